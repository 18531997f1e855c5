/*
 * Puts a recording layer between paint code and a target Canvas and leaves out the primitives that
 * later ones would hide. Set calls note state, primitives become ops with the state they were made
 * under and a box they can touch, and Flush walks the ops backwards over a bit mask of surely
 * painted pixels, then draws the survivors forwards. Looks that repeat often are written straight
 * into the target's pixels as stamps. Images and clip changes flush first, as does the destructor,
 * so the order of painting is kept; the target must outlive this object.
 */
#include "platform/cullcanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {
// The toolkit draws odd pens half a pixel off the path and antialiases every edge over one more
// pixel: every bound reaches, and every interior keeps off its outline, this much further.
constexpr int kMargin = 1;

// A quarter of the int range leaves room for later arithmetic: the widest clamped box, from
// INT_MIN / 4 to INT_MAX / 4, is about INT_MAX / 2 wide, which still fits an int.
int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 4, INT_MAX / 4)); }

Rect Grow(const Rect& r, int d) {
    return {Clamp(1LL * r.left - d), Clamp(1LL * r.top - d), Clamp(1LL * r.right + d), Clamp(1LL * r.bottom + d)};
}

// Right and bottom are exclusive, so the single point (5, 7) gives {5, 7, 6, 8}. With no points
// the box stays inside out; a caller that can get an empty list has to deal with that itself, as
// AddPoints does.
Rect BoundOf(const Point* points, size_t count) {
    Rect r{INT_MAX / 4, INT_MAX / 4, INT_MIN / 4, INT_MIN / 4};
    for (size_t i = 0; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, Clamp(1LL * points[i].x + 1));
        r.bottom = std::max(r.bottom, Clamp(1LL * points[i].y + 1));
    }
    return r;
}

}  // namespace

CullingCanvas::CullingCanvas(Canvas& target, CullingBuffers* keep)
    : target_(target), b_(keep ? *keep : own_), size_(target.GetSize()) {
    // What an earlier paint left: its states index nothing of this one.
    b_.ops_.clear();
    // The shapes and stamps are left alone, as their keys spell out coordinates, pens and brushes
    // and not indices into these lists.
    b_.points_.clear();
    b_.text_.clear();
    b_.pens_.clear();
    b_.brushes_.clear();
    b_.fonts_.clear();
    if (size_.width < 0) size_.width = 0;
    if (size_.height < 0) size_.height = 0;
    // One bit a pixel, with each row starting on a new word: a width of 130 gives (130 + 63) / 64
    // = 3 words.
    words_ = (static_cast<size_t>(size_.width) + 63) / 64;
    b_.covered_.assign(words_ * static_cast<size_t>(size_.height), 0);
}

CullingCanvas::~CullingCanvas() { Flush(); }

// ---- state: kept, handed to the target when a kept primitive needs it ------------------------
void CullingCanvas::SetPen(const Pen& pen) {
    // Ops hold indices into the list of pens, so a new pen is appended and no entry is changed.
    // Setting the current pen again adds nothing; -1 stands for no pen set yet, which leaves the
    // target's own in use.
    if (pen_ >= 0 && b_.pens_[static_cast<size_t>(pen_)] == pen) return;
    b_.pens_.push_back(pen);
    pen_ = static_cast<int32_t>(b_.pens_.size() - 1);
}

void CullingCanvas::SetBrush(const Brush& brush) {
    if (brush_ >= 0 && b_.brushes_[static_cast<size_t>(brush_)] == brush) return;
    b_.brushes_.push_back(brush);
    brush_ = static_cast<int32_t>(b_.brushes_.size() - 1);
}

void CullingCanvas::SetFont(const FontSpec& font) {
    if (font_ >= 0 && b_.fonts_[static_cast<size_t>(font_)] == font) return;
    // Texts held back in the target's own font are drawn before the target gets another.
    if (textWithoutFont_) Flush();
    b_.fonts_.push_back(font);
    font_ = static_cast<int32_t>(b_.fonts_.size() - 1);
    // Texts are measured now, in the font they will be drawn in.
    target_.SetFont(font);
    targetFont_ = font_;
}

void CullingCanvas::SetTextColor(ColorRef color) {
    textColor_ = color;
    textColorSet_ = true;
}

void CullingCanvas::SetTextBackground(ColorRef color, bool opaque) {
    textBack_ = color;
    textOpaque_ = opaque;
    textBackSet_ = true;
}

// ---- primitives: held back with what they can touch --------------------------------------------
CullingBuffers::Op CullingCanvas::Current(Kind kind) const {
    Op op{};
    op.kind = kind;
    op.pen = pen_;
    op.brush = brush_;
    op.font = font_;
    op.textColor = textColor_;
    op.textBack = textBack_;
    op.textOpaque = textOpaque_;
    op.textColorSet = textColorSet_;
    op.textBackSet = textBackSet_;
    return op;
}

CullingBuffers::Op& CullingCanvas::Add(Kind kind) {
    ++asked_;
    return b_.ops_.emplace_back(Current(kind));
}

Rect CullingCanvas::PenBound(const Rect& box) const {
    // A pen's round caps and joins reach half its width beyond the path.
    const int width = pen_ >= 0 ? std::clamp(b_.pens_[static_cast<size_t>(pen_)].width, 1, 1 << 20) : 1;
    // A pen 3 wide gives (3 + 1) / 2 + 1 = 3 pixels on each side. Rounding up only enlarges the
    // box; a box too small would let Flush drop something still visible.
    return Grow(box, (width + 1) / 2 + kMargin);
}

void CullingCanvas::Line(Point from, Point to) {
    Op& op = Add(Kind::Line);
    op.rect = {from.x, from.y, to.x, to.y};
    const Point ends[] = {from, to};
    op.touched = PenBound(BoundOf(ends, 2));
}

void CullingCanvas::AddPoints(Kind kind, const Point* points, size_t count) {
    Op& op = Add(kind);
    // Points are copied into one shared list and found again by index, so the caller's array may
    // go once the call returns. No points give an empty box, which Flush drops.
    op.first = static_cast<uint32_t>(b_.points_.size());
    op.count = static_cast<uint32_t>(count);
    b_.points_.insert(b_.points_.end(), points, points + count);
    op.touched = count ? PenBound(BoundOf(points, count)) : Rect{};
}

void CullingCanvas::Polyline(const Point* points, size_t count) { AddPoints(Kind::Polyline, points, count); }

void CullingCanvas::Polygon(const Point* points, size_t count) { AddPoints(Kind::Polygon, points, count); }

void CullingCanvas::AddShape(Kind kind, const Rect& rect) {
    Op& op = Add(kind);
    op.rect = rect;
    op.touched = PenBound(rect.Normalized());
}

void CullingCanvas::Rectangle(const Rect& rect) { AddShape(Kind::Rectangle, rect); }

void CullingCanvas::Ellipse(const Rect& rect) { AddShape(Kind::Ellipse, rect); }

void CullingCanvas::FillRect(const Rect& rect, ColorRef color) {
    Op& op = Add(Kind::FillRect);
    op.rect = rect;
    op.fill = color;
    op.touched = Grow(rect.Normalized(), kMargin);
}

void CullingCanvas::Text(Point at, std::string_view utf8) {
    if (font_ < 0) textWithoutFont_ = true;
    // A label measures its text just before it draws it.
    const Size extent = TextExtent(utf8);
    Op& op = Add(Kind::Text);
    op.rect = {at.x, at.y, at.x, at.y};
    op.first = static_cast<uint32_t>(b_.text_.size());
    op.count = static_cast<uint32_t>(utf8.size());
    b_.text_.insert(b_.text_.end(), utf8.begin(), utf8.end());
    // Glyphs may reach beyond the measured box (italic overhangs, accents): a quarter of the height
    // more on every side. A turned text stays within its diagonal around the corner.
    const int w = std::max(0, extent.width), h = std::max(0, extent.height);
    const int reach = h / 4 + kMargin + 1;
    const int escapement = font_ >= 0 ? b_.fonts_[static_cast<size_t>(font_)].escapement : 0;
    if (escapement % 3600 == 0) {
        op.touched = Grow(Rect{at.x, at.y, Clamp(1LL * at.x + w), Clamp(1LL * at.y + h)}, reach);
    } else {
        // The text turns about its corner, so a circle there holds it at each angle: a 30 x 40
        // text has a diagonal of 50 and a reach of 12, giving a radius of 62.
        const int radius = Clamp(static_cast<long long>(std::ceil(std::hypot(w, h))) + reach);
        op.touched = Grow(Rect{at.x, at.y, at.x, at.y}, radius);
    }
}

Size CullingCanvas::TextExtent(std::string_view utf8) {
    // Only the last measurement is kept, enough for a caller that measures and then draws. The
    // target can be asked directly because SetFont hands it each new font at once and Flush
    // restores the current one at its end.
    if (measuredFont_ == font_ && font_ >= 0 && measured_ == utf8) return measuredExtent_;
    measuredExtent_ = target_.TextExtent(utf8);
    measured_.assign(utf8);
    measuredFont_ = font_;
    return measuredExtent_;
}

int CullingCanvas::TextDescent(std::string_view utf8) { return target_.TextDescent(utf8); }

// ---- what is drawn at once -----------------------------------------------------------------------
void CullingCanvas::IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                                 const ColorRef* palette) {
    // The pixels belong to the caller and are not copied, so the image is drawn within this call,
    // and the held ops, which lie beneath it, have to go first.
    Flush();
    ++asked_;
    ++drawn_;
    target_.IndexedImage(dest, pixels, width, height, stride, palette);
}

void CullingCanvas::SetClip(const Rect& rect) {
    // Held ops were made under the old clip, and Flush reads clip_ and clipped_, so it runs before
    // the target or these fields change.
    Flush();
    target_.SetClip(rect);
    clip_ = rect.Normalized();
    clipped_ = true;
}

void CullingCanvas::ResetClip() {
    Flush();
    target_.ResetClip();
    clipped_ = false;
}

int CullingCanvas::DpiY() const { return target_.DpiY(); }

Size CullingCanvas::GetSize() const { return size_; }

// ---- the coverage mask -------------------------------------------------------------------------
bool CullingCanvas::Covered(const Rect& r) const {
    // Needs a non-empty box within the picture, which Flush gets by intersecting. Columns 70 to
    // 129 run from word 1 to word 2: m0 selects bits 6 and up of the first, m1 bits 0 and 1 of the
    // last.
    const size_t w0 = static_cast<size_t>(r.left) >> 6, w1 = static_cast<size_t>(r.right - 1) >> 6;
    const uint64_t m0 = ~uint64_t{0} << (r.left & 63);
    const uint64_t m1 = ~uint64_t{0} >> (63 - ((r.right - 1) & 63));
    for (int y = r.top; y < r.bottom; ++y) {
        const uint64_t* row = b_.covered_.data() + static_cast<size_t>(y) * words_;
        if (w0 == w1) {
            if ((row[w0] & (m0 & m1)) != (m0 & m1)) return false;
            continue;
        }
        if ((row[w0] & m0) != m0) return false;
        for (size_t w = w0 + 1; w < w1; ++w)
            if (row[w] != ~uint64_t{0}) return false;
        if ((row[w1] & m1) != m1) return false;
    }
    return true;
}

void CullingCanvas::MarkRow(int y, int x0, int x1) {
    // Callers may pass pixels outside the clip and the picture. Both are cut away here, since
    // nothing is painted beyond the clip and the mask has no bits for pixels beyond the picture.
    if (clipped_) {
        if (y < clip_.top || y >= clip_.bottom) return;
        x0 = std::max(x0, clip_.left);
        x1 = std::min(x1, clip_.right);
    }
    if (y < 0 || y >= size_.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, size_.width);
    if (x0 >= x1) return;
    uint64_t* row = b_.covered_.data() + static_cast<size_t>(y) * words_;
    const size_t w0 = static_cast<size_t>(x0) >> 6, w1 = static_cast<size_t>(x1 - 1) >> 6;
    const uint64_t m0 = ~uint64_t{0} << (x0 & 63);
    const uint64_t m1 = ~uint64_t{0} >> (63 - ((x1 - 1) & 63));
    if (w0 == w1) {
        row[w0] |= m0 & m1;
        return;
    }
    row[w0] |= m0;
    for (size_t w = w0 + 1; w < w1; ++w) row[w] = ~uint64_t{0};
    row[w1] |= m1;
}

// A pixel (x, y) is surely painted by a polygon's fill when the square [x - d, x + 1 + d] x
// [y - d, y + 1 + d] lies inside it: no edge touches the square and a corner of it lies where the
// polygon winds once (inside by either fill rule). Labels repeat a few outlines at many places, so
// the pixels are found once per outline, relative to its first point.
const std::vector<CullingBuffers::Span>& CullingCanvas::PolygonSpans(const Point* p, size_t n, int d) {
    // The key is the raw bytes of the count and of the offsets from the first point, so the same
    // outline elsewhere finds the same entry. The margin d is not in it: entries are right only
    // while each call passes the same d, as Mark does with kMargin.
    std::string key(reinterpret_cast<const char*>(&n), sizeof n);
    for (size_t i = 0; i < n; ++i) {
        const int rel[2] = {p[i].x - p[0].x, p[i].y - p[0].y};
        key.append(reinterpret_cast<const char*>(rel), sizeof rel);
    }
    auto it = b_.shapes_.find(key);
    if (it != b_.shapes_.end()) return it->second;
    if (b_.shapes_.size() >= kMaxShapes) b_.shapes_.clear();
    std::vector<Span>& spans = b_.shapes_[key];
    std::vector<double> ex, ey;
    ex.reserve(n);
    ey.reserve(n);
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < n; ++i) {
        ex.push_back(p[i].x - p[0].x);
        ey.push_back(p[i].y - p[0].y);
        minX = std::min(minX, p[i].x - p[0].x);
        maxX = std::max(maxX, p[i].x - p[0].x);
        minY = std::min(minY, p[i].y - p[0].y);
        maxY = std::max(maxY, p[i].y - p[0].y);
    }
    // How many times the polygon winds round a point on no edge.
    auto winding = [&](double x, double y) {
        // An edge counts on a half-open span of y, so a vertex at height y is not counted twice.
        // For the square (0, 0), (10, 0), (10, 10), (0, 10) and the point (5, 5), the edge at x =
        // 10 goes up with side = 50 and adds 1; the one at x = 0 goes down with side = 50 and adds
        // nothing, giving 1.
        int w = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const bool up = ey[i] <= y && ey[j] > y, down = ey[i] > y && ey[j] <= y;
            if (!up && !down) continue;
            const double side = (ex[j] - ex[i]) * (y - ey[i]) - (x - ex[i]) * (ey[j] - ey[i]);
            if (up && side > 0) ++w;
            if (down && side < 0) --w;
        }
        return w;
    };
    std::vector<std::pair<int, int>> blocked;
    // The band from y - d to y + 1 + d is the height of the squares tested. For a 10 x 10 square
    // at the origin and d = 1, rows 1 and 8 touch the horizontal edges, so rows 2 to 7 remain,
    // each with the span [2, 8).
    for (int y = minY + d; y + 1 + d <= maxY; ++y) {
        const double b0 = y - d, b1 = y + 1 + d;
        blocked.clear();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const double ya = ey[i], yb = ey[j];
            if (std::max(ya, yb) < b0 || std::min(ya, yb) > b1) continue;
            double x0 = ex[i], x1 = ex[j];
            if (ya != yb) {
                // The part of the edge within the band.
                const double ta = std::clamp((b0 - ya) / (yb - ya), 0.0, 1.0),
                             tb = std::clamp((b1 - ya) / (yb - ya), 0.0, 1.0);
                x0 = ex[i] + (ex[j] - ex[i]) * ta;
                x1 = ex[i] + (ex[j] - ex[i]) * tb;
            }
            const double lo = std::min(x0, x1), hi = std::max(x0, x1);
            // The pixels whose square meets [lo, hi]: an upright edge at x = 10 with d = 1 blocks
            // pixels 8 to 11.
            blocked.emplace_back(static_cast<int>(std::ceil(lo - 1 - d)), static_cast<int>(std::floor(hi + d)));
        }
        std::sort(blocked.begin(), blocked.end());
        int x = minX + d;
        const int end = maxX - d;         // pixels x < end keep their square within the outline's box
        auto gap = [&](int g0, int g1) {  // pixels [g0, g1) touched by no edge
            if (g0 >= g1) return;
            // Neighbouring squares overlap and no edge touches them, so the winding is the same
            // across the whole gap and one corner decides for it. The sign only tells which way
            // round the outline runs, hence the absolute value.
            if (std::abs(winding(g0 - d, b0)) == 1) spans.push_back({y, g0, g1});
        };
        for (const auto& [bx0, bx1] : blocked) {
            if (bx0 > x) gap(x, std::min(bx0, end));
            x = std::max(x, bx1 + 1);
            if (x >= end) break;
        }
        gap(x, end);
    }
    return spans;
}

void CullingCanvas::MarkPolygon(const Op& op, int d) {
    const Point* p = b_.points_.data() + op.first;
    const size_t n = op.count;
    // Giving up on an outline marks nothing, which costs at most some needless drawing. The limits
    // bound the work of PolygonSpans and keep its coordinate differences small.
    if (n < 3 || n > kMaxShapePoints) return;
    const Rect box = BoundOf(p, n);
    if (box.Width() > kMaxShapeSide || box.Height() > kMaxShapeSide) return;
    for (const Span& s : PolygonSpans(p, n, d)) MarkRow(p[0].y + s.dy, p[0].x + s.x0, p[0].x + s.x1);
}

// Marks only pixels that the fill surely paints over. Marking too few keeps an op that could have
// gone; marking too many would lose something visible, so lines, polylines and text mark nothing.
void CullingCanvas::Mark(const Op& op) {
    const Rect r = op.rect;
    const auto markBox = [&] {
        for (long long y = 1LL * r.top + kMargin; y < 1LL * r.bottom - kMargin; ++y)
            MarkRow(static_cast<int>(y), Clamp(1LL * r.left + kMargin), Clamp(1LL * r.right - kMargin));
    };
    switch (op.kind) {
        case Kind::FillRect:
            if (!r.IsEmpty()) markBox();
            return;
        case Kind::Rectangle:
        case Kind::Ellipse:
        case Kind::Polygon: break;
        default: return;
    }
    if (op.brush < 0) return;
    const Brush& brush = b_.brushes_[static_cast<size_t>(op.brush)];
    if (brush.hollow || brush.hatch != -1) return;
    if (op.kind == Kind::Polygon) {
        MarkPolygon(op, kMargin);
        return;
    }
    if (r.IsEmpty() || r.Width() > 4 * size_.width + 4 || r.Height() > 4 * size_.height + 4) return;
    if (op.kind == Kind::Rectangle) {
        markBox();
        return;
    }
    // The ellipse inscribed in the box: the row's slice at the band's end farther from the centre.
    const double a = r.Width() / 2.0, b = r.Height() / 2.0, cx = r.left + a, cy = r.top + b;
    for (long long y = 1LL * r.top + kMargin; y < 1LL * r.bottom - kMargin; ++y) {
        // For the box {0, 0, 20, 20} and row 10, the band from 9 to 12 has its farther end 2 from
        // the centre: far = 0.2, half = 10 x 0.98 - 1 = 8.8, and the columns from ceil(1.2) = 2 up
        // to but not including floor(18.8) = 18 are marked.
        const double far = std::max(std::fabs(y - kMargin - cy), std::fabs(y + 1 + kMargin - cy)) / b;
        if (far >= 1.0) continue;
        const double half = a * std::sqrt(1.0 - far * far) - kMargin;
        if (half < 0.5) continue;
        MarkRow(static_cast<int>(y), Clamp(static_cast<long long>(std::ceil(cx - half))),
                Clamp(static_cast<long long>(std::floor(cx + half))));
    }
}

// ---- drawing what shows --------------------------------------------------------------------------
namespace {
// Whether a target last given states[applied] (-1: none yet) needs states[wanted] to be given.
template <class T>
bool Differs(const std::vector<T>& states, int32_t applied, int32_t wanted) {
    // States are compared by value, so two entries that hold equal states need no call: with pens
    // A, B, A where the op using B was dropped, the target gets A once.
    return applied < 0 || !(states[static_cast<size_t>(applied)] == states[static_cast<size_t>(wanted)]);
}
}  // namespace

bool CullingCanvas::UsesBrush(Kind kind) {
    return kind == Kind::Polygon || kind == Kind::Rectangle || kind == Kind::Ellipse;
}

void CullingCanvas::Apply(const Op& op) {
    if (op.textColorSet && (!appliedTextColorSet_ || appliedTextColor_ != op.textColor)) {
        target_.SetTextColor(op.textColor);
        appliedTextColor_ = op.textColor;
        appliedTextColorSet_ = true;
    }
    if (op.textBackSet &&
        (!appliedTextBackSet_ || appliedTextBack_ != op.textBack || appliedTextOpaque_ != op.textOpaque)) {
        target_.SetTextBackground(op.textBack, op.textOpaque);
        appliedTextBack_ = op.textBack;
        appliedTextOpaque_ = op.textOpaque;
        appliedTextBackSet_ = true;
    }
    // A fill brings its own colour and text is drawn without a pen, so neither makes the target
    // change pens.
    const bool usesPen = op.kind != Kind::FillRect && op.kind != Kind::Text;
    if (usesPen && op.pen >= 0 && Differs(b_.pens_, appliedPen_, op.pen)) {
        target_.SetPen(b_.pens_[static_cast<size_t>(op.pen)]);
        appliedPen_ = op.pen;
    }
    if (UsesBrush(op.kind) && op.brush >= 0 && Differs(b_.brushes_, appliedBrush_, op.brush)) {
        target_.SetBrush(b_.brushes_[static_cast<size_t>(op.brush)]);
        appliedBrush_ = op.brush;
    }
    if (op.kind == Kind::Text && op.font >= 0 && Differs(b_.fonts_, targetFont_, op.font)) {
        target_.SetFont(b_.fonts_[static_cast<size_t>(op.font)]);
        targetFont_ = op.font;
    }
}

// ---- stamps ----------------------------------------------------------------------------------
namespace {
template <typename T>
void Put(std::string& key, const T& value) {
    // Callers pass single fields, since the padding bytes of a whole struct could differ between
    // equal values and split their keys.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// v x k / 255, rounded as the toolkit's blending rounds it.
inline int Blend(uint8_t v, int k) {
    // For v = 200 and k = 128, t = 25728 and (25728 + 100) >> 8 = 100. With k = 255 the value
    // comes back unchanged, and with k = 0 it becomes 0.
    const int t = v * k + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Noise for the check of a stamp: the same every time.
uint8_t Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
}
}  // namespace

// Builds a key that is equal for primitives that look the same wherever they lie, or returns false
// for those to be drawn the ordinary way. With no pen set here, or no brush where one is used, the
// look depends on the target's own state, which a key cannot describe.
bool CullingCanvas::StampKey(const Op& op, const Rect& picture, std::string& key) const {
    if (op.kind == Kind::FillRect || op.kind == Kind::Text || op.pen < 0) return false;
    const bool usesBrush = UsesBrush(op.kind);
    if (usesBrush && op.brush < 0) return false;
    const Rect& t = op.touched;
    if (t.IsEmpty() || t.Width() > kMaxStampSide || t.Height() > kMaxStampSide) return false;
    // ApplyStamp does no clipping, so the whole touched box has to lie inside the picture.
    if (t.left < picture.left || t.top < picture.top || t.right > picture.right || t.bottom > picture.bottom)
        return false;
    key.clear();
    Put(key, op.kind);
    const Pen& pen = b_.pens_[static_cast<size_t>(op.pen)];
    Put(key, pen.color);
    Put(key, pen.width);
    Put(key, pen.style);
    if (usesBrush) {
        const Brush& brush = b_.brushes_[static_cast<size_t>(op.brush)];
        Put(key, brush.color);
        Put(key, brush.hollow);
        Put(key, brush.hatch);
    }
    // Coordinates are taken from the corner of the touched box: a line from (100, 50) to (110, 50)
    // with a pen 1 wide has that corner at (98, 48) and gives (2, 2) and (12, 2), as does the same
    // line elsewhere.
    auto point = [&](int x, int y) {
        Put(key, x - t.left);
        Put(key, y - t.top);
    };
    switch (op.kind) {
        case Kind::Line:
        case Kind::Rectangle:
        case Kind::Ellipse:
            point(op.rect.left, op.rect.top);
            point(op.rect.right, op.rect.bottom);
            break;
        case Kind::Polyline:
        case Kind::Polygon:
            Put(key, op.count);
            for (uint32_t i = 0; i < op.count; ++i) point(b_.points_[op.first + i].x, b_.points_[op.first + i].y);
            break;
        default: return false;
    }
    return true;
}

// The primitive is drawn over each of the 256 greys, one tile each, and over noise on more tiles,
// on a picture of the target's kind. A pixel's channel becomes what it became over the grey of its
// value; the red, green and blue of a pixel are blended each on its own. The stamp is good only if
// it foretells every noise tile exactly and the primitive left the ring round its box alone.
CullingBuffers::Stamp CullingCanvas::MakeStamp(const Op& op) {
    CullingBuffers::Stamp stamp;
    constexpr int kGreys = 256, kChecks = 16, kColumns = 17, kRing = 2;
    const int tw = op.touched.Width(), th = op.touched.Height();
    const int pw = tw + 2 * kRing, ph = th + 2 * kRing;
    const int rowsOfTiles = (kGreys + kChecks + kColumns - 1) / kColumns;
    std::unique_ptr<Canvas> picture = target_.NewPicture({kColumns * pw, rowsOfTiles * ph});
    if (!picture) return stamp;
    auto corner = [&](int tile) { return Point{tile % kColumns * pw + kRing, tile / kColumns * ph + kRing}; };
    auto pixel = [](const PixelRows& rows, int x, int y) {
        return rows.data + static_cast<ptrdiff_t>(y) * rows.stride + static_cast<ptrdiff_t>(x) * rows.pixelBytes;
    };
    // The grounds: the greys, then noise, each with its ring.
    PixelRows rows;
    std::vector<uint8_t> grounds;  // the noise tiles' grounds, to foretell them
    if (!picture->BeginPixels(rows)) return stamp;
    uint32_t noise = 12345;
    for (int tile = 0; tile < kGreys + kChecks; ++tile) {
        const Point c = corner(tile);
        for (int y = c.y - kRing; y < c.y + th + kRing; ++y)
            for (int x = c.x - kRing; x < c.x + tw + kRing; ++x) {
                uint8_t* p = pixel(rows, x, y);
                if (tile < kGreys) {
                    p[rows.red] = p[rows.green] = p[rows.blue] = static_cast<uint8_t>(tile);
                } else {
                    p[rows.red] = Noise(noise);
                    p[rows.green] = Noise(noise);
                    p[rows.blue] = Noise(noise);
                    // Three bytes a pixel, ring included, tile by tile and row by row; the check
                    // further down reads them back in exactly this order.
                    grounds.insert(grounds.end(), {p[rows.red], p[rows.green], p[rows.blue]});
                }
            }
    }
    picture->EndPixels();
    picture->SetPen(b_.pens_[static_cast<size_t>(op.pen)]);
    if (op.brush >= 0) picture->SetBrush(b_.brushes_[static_cast<size_t>(op.brush)]);
    for (int tile = 0; tile < kGreys + kChecks; ++tile) {
        const Point c = corner(tile);
        DrawOn(*picture, op, c.x - op.touched.left, c.y - op.touched.top);
    }
    if (!picture->BeginPixels(rows)) return stamp;
    // Every pixel of the box over every grey; the ring must stay as it was.
    std::vector<uint8_t> table(768);
    for (int y = -kRing; y < th + kRing; ++y)
        for (int x = -kRing; x < tw + kRing; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < tw && y < th;
            bool same = true;
            for (int v = 0; v < kGreys; ++v) {
                const Point c = corner(v);
                const uint8_t* p = pixel(rows, c.x + x, c.y + y);
                table[static_cast<size_t>(v)] = p[rows.red];
                table[256 + static_cast<size_t>(v)] = p[rows.green];
                table[512 + static_cast<size_t>(v)] = p[rows.blue];
                same = same && p[rows.red] == v && p[rows.green] == v && p[rows.blue] == v;
            }
            // A pixel that kept each grey needs no entry, so a stamp grows with the pixels changed
            // and not with the box.
            if (same) continue;
            if (!inside) {
                picture->EndPixels();
                return stamp;
            }
            // The row goes in the upper 16 bits and the column in the lower: x = 3, y = 2 gives
            // 131075. A column of 65536 or more would spill into the row, which bounds
            // kMaxStampSide.
            stamp.offsets.push_back(static_cast<uint32_t>(y) * 65536u + static_cast<uint32_t>(x));
            stamp.tables.insert(stamp.tables.end(), table.begin(), table.end());
        }
    // The noise tiles, foretold.
    size_t g = 0;
    bool good = true;
    for (int tile = kGreys; tile < kGreys + kChecks && good; ++tile) {
        const Point c = corner(tile);
        size_t next = 0;  // the next changed pixel of the stamp
        for (int y = -kRing; y < th + kRing; ++y)
            for (int x = -kRing; x < tw + kRing; ++x, g += 3) {
                const uint8_t r = grounds[g], gr = grounds[g + 1], b = grounds[g + 2];
                uint8_t er = r, eg = gr, eb = b;
                const uint32_t at = static_cast<uint32_t>(y) * 65536u + static_cast<uint32_t>(x);
                // The offsets were pushed row by row in this same order, so one cursor finds them.
                // At negative coordinates in the ring the cast wraps, and the tests of y and x
                // keep those out.
                if (y >= 0 && x >= 0 && next < stamp.offsets.size() && stamp.offsets[next] == at) {
                    const uint8_t* t = stamp.tables.data() + next * 768;
                    er = t[r];
                    eg = t[256 + gr];
                    eb = t[512 + b];
                    ++next;
                }
                const uint8_t* p = pixel(rows, c.x + x, c.y + y);
                if (p[rows.red] != er || p[rows.green] != eg || p[rows.blue] != eb) good = false;
            }
    }
    picture->EndPixels();
    stamp.valid = good;
    if (!good) {
        stamp.offsets.clear();
        stamp.tables.clear();
        return stamp;
    }
    // A table that is a blend over all 256 values is kept as the blend: four bytes, no look-ups.
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> tables;
    for (size_t i = 0; i < stamp.offsets.size(); ++i) {
        const uint8_t* t = stamp.tables.data() + i * 768;
        const int left = 255 - (t[255] - t[0]);
        bool blend = left >= 0 && left <= 255;
        for (int c = 0; c < 3 && blend; ++c)
            for (int v = 0; v < 256 && blend; ++v)
                blend = t[c * 256 + v] == std::min(255, t[c * 256] + Blend(static_cast<uint8_t>(v), left));
        if (blend) {
            stamp.blends.push_back({stamp.offsets[i], static_cast<uint8_t>(left), t[0], t[256], t[512]});
        } else {
            offsets.push_back(stamp.offsets[i]);
            tables.insert(tables.end(), t, t + 768);
        }
    }
    // Offsets and tables are filtered in step, so the table of the n-th offset still starts at
    // byte n x 768, which ApplyStamp relies on as it walks both.
    stamp.offsets = std::move(offsets);
    stamp.tables = std::move(tables);
    return stamp;
}

// Replays the op's changes on whatever ground is there now, so stamps have to be applied in
// painting order between ops. The caller has opened the rows. Within one stamp the order does not
// matter, as each pixel occurs once.
void CullingCanvas::ApplyStamp(const PixelRows& rows, const Op& op, const CullingBuffers::Stamp& stamp) {
    uint8_t* corner = rows.data + static_cast<ptrdiff_t>(op.touched.top) * rows.stride +
                      static_cast<ptrdiff_t>(op.touched.left) * rows.pixelBytes;
    for (const CullingBuffers::Stamp::Blend& b : stamp.blends) {
        uint8_t* p = corner + static_cast<ptrdiff_t>(b.at >> 16) * rows.stride +
                     static_cast<ptrdiff_t>(b.at & 0xFFFF) * rows.pixelBytes;
        p[rows.red] = static_cast<uint8_t>(std::min(255, b.red + Blend(p[rows.red], b.left)));
        p[rows.green] = static_cast<uint8_t>(std::min(255, b.green + Blend(p[rows.green], b.left)));
        p[rows.blue] = static_cast<uint8_t>(std::min(255, b.blue + Blend(p[rows.blue], b.left)));
    }
    const uint8_t* table = stamp.tables.data();
    for (uint32_t at : stamp.offsets) {
        const int x = op.touched.left + static_cast<int>(at & 0xFFFF), y = op.touched.top + static_cast<int>(at >> 16);
        uint8_t* p = rows.data + static_cast<ptrdiff_t>(y) * rows.stride + static_cast<ptrdiff_t>(x) * rows.pixelBytes;
        // The old value picks the new one: red from the first 256 bytes of the pixel's table,
        // green from the next 256, blue from the last.
        p[rows.red] = table[p[rows.red]];
        p[rows.green] = table[256 + p[rows.green]];
        p[rows.blue] = table[512 + p[rows.blue]];
        table += 768;
    }
}

void CullingCanvas::DrawOn(Canvas& canvas, const Op& op, int dx, int dy) {
    auto move = [&](Point p) { return Point{p.x + dx, p.y + dy}; };
    const Rect r{op.rect.left + dx, op.rect.top + dy, op.rect.right + dx, op.rect.bottom + dy};
    switch (op.kind) {
        case Kind::Line: canvas.Line({r.left, r.top}, {r.right, r.bottom}); break;
        case Kind::Rectangle: canvas.Rectangle(r); break;
        case Kind::Ellipse: canvas.Ellipse(r); break;
        case Kind::Polyline:
        case Kind::Polygon: {
            std::vector<Point> moved(op.count);
            for (uint32_t i = 0; i < op.count; ++i) moved[i] = move(b_.points_[op.first + i]);
            if (op.kind == Kind::Polyline)
                canvas.Polyline(moved.data(), moved.size());
            else
                canvas.Polygon(moved.data(), moved.size());
            break;
        }
        default: break;
    }
}

void CullingCanvas::Draw(const Op& op) {
    switch (op.kind) {
        case Kind::Line: target_.Line({op.rect.left, op.rect.top}, {op.rect.right, op.rect.bottom}); break;
        case Kind::Polyline: target_.Polyline(b_.points_.data() + op.first, op.count); break;
        case Kind::Polygon: target_.Polygon(b_.points_.data() + op.first, op.count); break;
        case Kind::Rectangle: target_.Rectangle(op.rect); break;
        case Kind::Ellipse: target_.Ellipse(op.rect); break;
        case Kind::FillRect: target_.FillRect(op.rect, op.fill); break;
        case Kind::Text:
            target_.Text({op.rect.left, op.rect.top}, std::string_view(b_.text_.data() + op.first, op.count));
            break;
    }
}

void CullingCanvas::Flush() {
    if (!b_.ops_.empty()) {
        const Rect picture =
            clipped_ ? clip_.Intersect({0, 0, size_.width, size_.height}) : Rect{0, 0, size_.width, size_.height};
        // What an earlier Flush drew lies beneath these ops and hides none of them, so the mask
        // starts empty.
        std::fill(b_.covered_.begin(), b_.covered_.end(), 0);
        b_.keep_.assign(b_.ops_.size(), 0);
        // Going from last to first, the mask holds what later ops paint over this one. A primitive
        // partly in view is kept whole; one outside the picture or the clip is dropped like a
        // hidden one.
        for (size_t i = b_.ops_.size(); i-- > 0;) {
            const Op& op = b_.ops_[i];
            const Rect touched = op.touched.Intersect(picture);
            if (touched.IsEmpty() || Covered(touched)) continue;
            b_.keep_[i] = 1;
            Mark(op);
        }
        // Primitives kept many times over with the same look (the symbols of a large network) are
        // stamped into the target's pixels instead.
        b_.keyIndex_.clear();
        b_.keyOf_.assign(b_.ops_.size(), -1);
        b_.repeats_.clear();
        // Stamps are written into the pixels past the target's own clipping, so they are used only
        // with no clip set.
        if (!clipped_ && !stampsFailed_) {
            if (b_.stamps_.size() >= kMaxStamps || b_.stampBytes_ > kMaxStampBytes) {
                b_.stamps_.clear();
                b_.stampBytes_ = 0;
            }
            std::string key;
            for (size_t i = 0; i < b_.ops_.size(); ++i) {
                if (!b_.keep_[i] || !StampKey(b_.ops_[i], picture, key)) continue;
                // Each distinct look gets the next number, so the lists about looks can be plain
                // arrays: looks A, B, A give keyOf_ 0, 1, 0 and repeats_ 2, 1.
                auto [it, added] = b_.keyIndex_.try_emplace(key, static_cast<int32_t>(b_.repeats_.size()));
                if (added) b_.repeats_.push_back(0);
                ++b_.repeats_[static_cast<size_t>(it->second)];
                b_.keyOf_[i] = it->second;
            }
        }
        b_.stampOf_.assign(b_.repeats_.size(), nullptr);
        b_.lookedUp_.assign(b_.repeats_.size(), 0);
        // These pointers stay good because keyIndex_ is not changed again in this call.
        std::vector<const std::string*> keys(b_.repeats_.size());
        for (const auto& [key, index] : b_.keyIndex_) keys[static_cast<size_t>(index)] = &key;
        PixelRows rows;
        bool open = false;
        int made = 0;
        for (size_t i = 0; i < b_.ops_.size(); ++i) {
            if (!b_.keep_[i]) continue;
            const Op& op = b_.ops_[i];
            CullingBuffers::Stamp* stamp = nullptr;
            if (b_.keyOf_[i] >= 0 && !stampsFailed_) {
                const size_t k = static_cast<size_t>(b_.keyOf_[i]);
                // Each look is looked up once a Flush. One refused a stamp, for too few repeats or
                // because kMaxStampsMade is reached, is drawn the ordinary way until a later
                // Flush.
                if (!b_.lookedUp_[k]) {
                    b_.lookedUp_[k] = 1;
                    auto it = b_.stamps_.find(*keys[k]);
                    if (it == b_.stamps_.end() && b_.repeats_[k] >= kMinRepeats && made < kMaxStampsMade) {
                        if (open) {
                            target_.EndPixels();
                            open = false;
                        }
                        ++made;
                        // A stamp that is not valid is stored too, so the same look is not tried
                        // again while the map keeps it.
                        it = b_.stamps_.emplace(*keys[k], MakeStamp(op)).first;
                        b_.stampBytes_ +=
                            it->second.tables.size() + 4 * it->second.offsets.size() + 8 * it->second.blends.size();
                    }
                    if (it != b_.stamps_.end() && it->second.valid) b_.stampOf_[k] = &it->second;
                }
                stamp = b_.stampOf_[k];
            }
            if (stamp && !open) {
                // The rows stay open across a run of stamped ops. If the target has no pixels to
                // give, this op and the later ones are drawn the ordinary way.
                open = target_.BeginPixels(rows);
                if (!open) stampsFailed_ = true;
            }
            if (stamp && open) {
                ApplyStamp(rows, op, *stamp);
                ++drawn_;
                ++stamped_;
                continue;
            }
            if (open) {
                target_.EndPixels();
                open = false;
            }
            Apply(op);
            Draw(op);
            ++drawn_;
        }
        if (open) target_.EndPixels();
        // The pens, brushes and fonts stay, since pen_, brush_ and font_ still index them.
        b_.ops_.clear();
        b_.points_.clear();
        b_.text_.clear();
        textWithoutFont_ = false;
    }
    // The target is left as the whole drawing would have left it.
    Apply(Current(Kind::Polygon));
    // The polygon above brings pen, brush and text colours up to date, but Apply gives a font only
    // for text. TextExtent counts on the target holding font_, and kept texts may have left an
    // earlier one there.
    if (font_ >= 0 && Differs(b_.fonts_, targetFont_, font_)) {
        target_.SetFont(b_.fonts_[static_cast<size_t>(font_)]);
        targetFont_ = font_;
    }
}
