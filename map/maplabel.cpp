/*
 * Measures, places and draws the text labels of map symbols: a connector line from the symbol's
 * point and, at its end, a box with text. LabelConnectorEnd finds that end, LabelBoxSize measures
 * the box, and LabelInset and LabelBoxOrigin set the box against the end; DrawLabel then paints
 * it. LabelledSymbolExtent goes through the same steps without painting, and PreviewAnchor uses
 * its result to fit a sample into an area, so measuring and drawing must keep sharing these
 * helpers.
 */
#include "map/maplabel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "services/texts.h"

const char* const kLabelShapeNames[kLabelShapeCount] = {N_("Rectangle"), N_("RoundRect"), N_("Circle"), N_("Ellipse")};

TLabelAttributes gDefaultLabel;

namespace {
// Truncation towards zero of a value that may lie beyond int (angles and lengths from files).
long long TruncateOffset(double v) {
    // Casting NaN or infinity to an integer is undefined, so they count as no offset. The bound of
    // 4e18 is below the long long limit of about 9.2e18 and leaves room to add a coordinate.
    if (!std::isfinite(v)) return 0;
    return static_cast<long long>(std::clamp(v, -4e18, 4e18));
}

// Measuring and drawing both take their text from here, so the box of an empty label fits the word
// drawn in it. The pointer may refer to label.text and lasts only as long as that string.
const char* LabelText(const TLabelAttributes& label) { return label.text.empty() ? "Text" : label.text.c_str(); }

Pen LabelPen(const TLabelAttributes& label) {
    Pen pen;
    // Without a frame the outline takes the fill's colour and merges with the box;
    // DrawLabelConnector uses the same pen, so its line then has the background colour too.
    pen.color = label.frame ? label.frameColor : label.background;
    pen.width = std::max(1, label.frameWidth);
    pen.style = PenStyle::Solid;
    return pen;
}

// A rectangle with elliptic corners whose ellipse is ew x eh (the rounded box of the labels),
// as a polygon through the box's outer pixels.
std::vector<Point> RoundRectOutline(const Rect& box, int ew, int eh) {
    const double rx = ew / 2.0, ry = eh / 2.0;
    // The right and bottom edges of a Rect lie just outside it, hence the - 1 for the last pixels.
    const double l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
    // Corner order is top right, bottom right, bottom left, top left. It has to match the quarter
    // turns in the table below, or the outline would cross itself.
    const double centres[4][2] = {{r - rx, t + ry}, {r - rx, b - ry}, {l + rx, b - ry}, {l + rx, t + ry}};
    constexpr int kSteps = 6;  // segments a quarter
    // Clockwise from the top of the right edge's arc: angles measured from straight up. The sines
    // and cosines are the same for every box.
    struct Turns {
        double sin[4][kSteps + 1], cos[4][kSteps + 1];
        Turns() {
            for (int corner = 0; corner < 4; ++corner)
                for (int s = 0; s <= kSteps; ++s) {
                    const double a = (corner * 90.0 + s * 90.0 / kSteps) * std::numbers::pi / 180.0;
                    sin[corner][s] = std::sin(a);
                    cos[corner][s] = std::cos(a);
                }
        }
    };
    static const Turns turns;
    std::vector<Point> points;
    points.reserve(4 * (kSteps + 1));
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= kSteps; ++s) {
            // y is subtracted because it grows downwards. The first corner runs from (r - rx, t)
            // on the top edge to (r, t + ry) on the right edge.
            double x = centres[corner][0] + rx * turns.sin[corner][s],
                   y = centres[corner][1] - ry * turns.cos[corner][s];
            points.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
        }
    }
    return points;
}
}  // namespace

LogFont TLabelAttributes::DefaultLabelFont(int screenDpiY) {
    LogFont f;
    // A resolution of zero or less counts as 96 dots per inch.
    f.height = DefaultFontHeight(screenDpiY > 0 ? screenDpiY : 96);
    f.weight = 400;
    f.charset = static_cast<uint8_t>(gFontCharset == 204 ? 204 : 1);
    f.face = "Arial";
    return f;
}

// Starts from a fresh object, so fields not named here get their initial values; text and font
// come after it because the assignment would wipe them.
void TLabelAttributes::SetDefaults(int screenDpiY) {
    *this = TLabelAttributes();
    text = "Text";
    font = DefaultLabelFont(screenDpiY);
}

// The angle is in degrees clockwise from straight up: from (100, 100), angle 90 and length 50 end
// at (150, 100). Offsets are cut towards zero, then added in long long and clamped.
Point LabelConnectorEnd(Point from, int angle, int length) {
    const double a = angle * std::numbers::pi / 180.0;
    return {ClampToInt(from.x + TruncateOffset(length * std::sin(a))),
            ClampToInt(from.y + TruncateOffset(-length * std::cos(a)))};
}

int ScaledConnectorLength(const TLabelAttributes& label, int scale) {
    // Multiplies in long long so that a large length cannot overflow before the clamp; a scale of
    // 0 counts as 1.
    return ClampToInt(static_cast<long long>(std::max(1, scale)) * label.length);
}

// Leaves the label's font selected in the canvas, which DrawLabel relies on. A circle takes the
// longer side for both: a text of 60 by 16 gives a box of 70 by 70, with the margin of 10.
Size LabelBoxSize(Canvas& canvas, const TLabelAttributes& label) {
    SelectLogFont(canvas, label.font);
    Size s = canvas.TextExtent(LabelText(label));
    if (label.shape == kLabelCircle) s.width = s.height = std::max(s.width, s.height);
    return {s.width + 10, s.height + 10};
}

// How far a rounded shape's corner is pushed past the anchor, since its outline does not reach the
// box's corner. Adding 0.5 rounds to the nearest: height 40 gives 4, 8 and 6 for round rectangle,
// circle and ellipse.
int LabelInset(int shape, int boxHeight) {
    switch (shape) {
        case kLabelRoundRect: return static_cast<int>(boxHeight * 0.1 + 0.5);
        case kLabelCircle: return static_cast<int>(boxHeight * 0.2 + 0.5);
        case kLabelEllipse: return static_cast<int>(boxHeight * 0.15 + 0.5);
        default: return 0;
    }
}

// Only the corner positions use the inset b. For position 0, point (100, 100), box 60 by 20 and b
// = 4, the box starts at (44, 96) and its top-right corner passes the point by 4 both ways. An
// unknown position puts the top-left corner on the point.
Point LabelBoxOrigin(Point at, int position, Size box, int b) {
    const long long x = at.x, y = at.y, w = box.width, h = box.height;
    long long left = x, top = y;
    switch (position) {
        case 0:
            left = x - w + b;
            top = y - b;
            break;  // top-right corner
        case 1:
            left = x - w;
            top = y - h / 2;
            break;  // middle of the right side
        case 2:
            left = x - w + b;
            top = y - h + b;
            break;  // bottom-right corner
        case 3:
            left = x - w / 2;
            top = y - h;
            break;  // middle of the bottom
        case 4:
            left = x - b;
            top = y - h + b;
            break;  // bottom-left corner
        case 5:
            left = x;
            top = y - h / 2;
            break;  // middle of the left side
        case 6:
            left = x - b;
            top = y - b;
            break;  // top-left corner
        case 7:
            left = x - w / 2;
            top = y;
            break;  // middle of the top
        default: break;
    }
    return {ClampToInt(left), ClampToInt(top)};
}

Rect LabelledSymbolExtent(Canvas& canvas, const TLabelAttributes& label, Point at, Size symbol, bool shown) {
    // The symbol's square, its halves truncated as the icons draw it.
    const int left = at.x - symbol.width / 2, top = at.y - symbol.height / 2;
    // The far edges are built from the near ones to keep the full size when it is odd: 15 around x
    // = 100 runs from 93 to 108.
    Rect r{left, top, left + symbol.width, top + symbol.height};
    if (!shown) return r;
    const Point end = LabelConnectorEnd(at, label.angle, label.length);
    const Size box = LabelBoxSize(canvas, label);
    const Point origin = LabelBoxOrigin(end, label.position, box, LabelInset(label.shape, box.height));
    auto add = [&r](int x0, int y0, int x1, int y1) {
        r.left = std::min(r.left, x0);
        r.top = std::min(r.top, y0);
        r.right = std::max(r.right, x1);
        r.bottom = std::max(r.bottom, y1);
    };
    // The ends are sorted because the connector may run in any direction, and 1 is added because
    // the far edges of a Rect are exclusive.
    add(std::min(at.x, end.x), std::min(at.y, end.y), std::max(at.x, end.x) + 1, std::max(at.y, end.y) + 1);
    add(origin.x, origin.y, origin.x + box.width + 1, origin.y + box.height + 1);
    return r;
}

// Measures the figure with its anchor at the centre of the area, then moves the anchor by the
// shift the figure needs.
Point PreviewAnchor(Canvas& canvas, const TLabelAttributes& label, const Rect& area, Size symbol, bool shown) {
    const Point centre{area.left + area.Width() / 2, area.top + area.Height() / 2};
    const Rect figure = LabelledSymbolExtent(canvas, label, centre, symbol, shown);
    // The shift along one axis that brings [low, high) into [areaLow, areaHigh).
    auto shift = [](int low, int high, int areaLow, int areaHigh) {
        // A figure too long for the area is aligned to its low edge and runs over the high one.
        // Otherwise [70, 120) in [0, 100) gives -20 and ends up at [50, 100).
        if (high - low > areaHigh - areaLow) return areaLow - low;
        if (low < areaLow) return areaLow - low;
        if (high > areaHigh) return areaHigh - high;
        return 0;
    };
    return {centre.x + shift(figure.left, figure.right, area.left, area.right),
            centre.y + shift(figure.top, figure.bottom, area.top, area.bottom)};
}

void DrawLabel(Canvas& canvas, const TLabelAttributes& label, Point at) {
    const Size box = LabelBoxSize(canvas, label);
    const Point origin = LabelBoxOrigin(at, label.position, box, LabelInset(label.shape, box.height));
    const Rect r{origin.x, origin.y, ClampToInt(static_cast<long long>(origin.x) + box.width),
                 ClampToInt(static_cast<long long>(origin.y) + box.height)};
    canvas.SetPen(LabelPen(label));
    canvas.SetBrush(Brush{label.background, false, -1});
    canvas.SetTextColor(label.textColor);
    // Transparency leaves out the box only; the text is drawn in any case, as it is for an unknown
    // shape.
    if (!label.transparent) {
        switch (label.shape) {
            case kLabelRectangle: canvas.Rectangle(r); break;
            case kLabelRoundRect: {
                std::vector<Point> outline = RoundRectOutline(r, box.width / 4, box.height / 4);
                canvas.Polygon(outline.data(), outline.size());
                break;
            }
            case kLabelCircle:
            case kLabelEllipse: canvas.Ellipse(r); break;
            default: break;
        }
    }
    // The text is measured in the same font as the box (LabelBoxSize left it selected) and
    // centred on the box, top-aligned at the middle of the spare height.
    const char* text = LabelText(label);
    const Size t = canvas.TextExtent(text);
    canvas.SetTextBackground(label.background, false);
    // In a circle box of 70 by 70, a text of 60 by 16 starts 5 to the right of and 27 below the
    // box's corner.
    canvas.Text({ClampToInt(static_cast<long long>(r.left) + box.width / 2 - t.width / 2),
                 ClampToInt(static_cast<long long>(r.top) + (box.height - t.height) / 2)},
                text);
}

void DrawLabelConnector(Canvas& canvas, const TLabelAttributes& label, Point from, Point to) {
    // A transparent label gets no line, even when its connector is switched on.
    if (label.transparent || !label.connector) return;
    canvas.SetPen(LabelPen(label));
    canvas.Line(from, to);
}
