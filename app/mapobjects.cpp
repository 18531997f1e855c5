/*
 * Chooses the map objects that a repaint has to draw, paints them in layers, finds the object
 * under a point and does the rectangle arithmetic for dragging. DrawMapObjects passes what
 * CollectMapObjects picked to PaintInOrder, while region frames and traces have drawing functions
 * of their own. The network and obstacles come from the globals gCurrentNetwork, which may be
 * null, and gObstacles. Regions and traces are kept in map coordinates, so drawing and hitting
 * them goes through gAreaView's zoom, and the view must exist by then.
 */
#include "app/mapobjects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "areas/regions.h"
#include "areas/traces.h"
#include "map/maparea.h"
#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/strutil.h"

namespace {
// Half the int range leaves room for later arithmetic: even the widest clamped rectangle, from
// -1073741824 to 1073741823, has a width of 2147483647, which still fits an int.
int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); }

// The 1LL makes each sum 64-bit before it is clamped, so a coordinate near the int limit can't
// overflow.
Rect Inflate(const Rect& r, int d) {
    return {Clamp(1LL * r.left - d), Clamp(1LL * r.top - d), Clamp(1LL * r.right + d), Clamp(1LL * r.bottom + d)};
}

// How far a label hung on a connector can reach from the point it hangs on.
int LabelReach(const TLabelAttributes& label, int scale) {
    // The font height may be negative, hence the absolute value. This is a generous estimate, not
    // a measurement: too large only draws an object needlessly, too small would cut off its label.
    const long long fontPixels = std::llabs(static_cast<long long>(label.font.height)) * 2 + 4;
    const long long chars = static_cast<long long>(Utf8Length(label.text.empty() ? std::string("Text") : label.text));
    // For height -12, three characters and frame width 1, fontPixels is 28 and the box is 28 * 5 +
    // 2 + 12 = 154. An empty label counts as the four characters of "Text".
    const long long box = fontPixels * (chars + 2) + 2 * (label.frameWidth > 0 ? label.frameWidth : 0) + 12;
    return Clamp(std::llabs(static_cast<long long>(ScaledConnectorLength(label, scale))) + box);
}

// Half the scaled icon plus a margin of 2: size 16 gives 10 at scale 1 and 34 at scale 4.
int ObstacleReach(const TObstacle& o, int scale) {
    return Clamp(static_cast<long long>(scale) * std::llabs(static_cast<long long>(o.GetData().icon.size)) / 2 + 2);
}

// Cohen-Sutherland outcodes against a closed rectangle.
int OutCode(double x, double y, double l, double t, double r, double b) {
    // 0 means inside, edges included. Two codes that share a bit lie beyond the same edge.
    return (x < l ? 1 : 0) | (x > r ? 2 : 0) | (y < t ? 4 : 0) | (y > b ? 8 : 0);
}
}  // namespace

// Rounds to a whole factor of at least 1: 600 over 96 dpi is 6.25 and gives 6. An unknown
// resolution gives 1 and avoids dividing by zero.
int PrinterDrawScale(int printerDpi, int screenDpi) {
    if (screenDpi <= 0 || printerDpi <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(printerDpi) / screenDpi)));
}

// Symbol and label both start from the site's position, so the larger reach covers both; a hidden
// label doesn't count.
int SiteReach(const TSite& site, int scale) {
    const SiteData& d = site.GetData();
    const int symbol = Clamp(static_cast<long long>(scale) * std::llabs(static_cast<long long>(d.icon.size)) / 2 + 2);
    return d.label.visible ? std::max(symbol, LabelReach(d.label, scale)) : symbol;
}

// Clips the segment edge by edge until it is plainly inside or outside. For (0,0)-(20,10) and the
// rectangle 5,0,15,10, the start moves to (5,2.5), the end to (18,9) and then (14,7), and the
// answer is true.
bool SegmentTouchesRect(Point a, Point b, const Rect& rect) {
    if (rect.IsEmpty()) return false;
    // Right and bottom are exclusive in Rect, so the last pixel inside is one less.
    const double l = rect.left, t = rect.top, r = rect.right - 1, bt = rect.bottom - 1;
    double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    int c0 = OutCode(x0, y0, l, t, r, bt), c1 = OutCode(x1, y1, l, t, r, bt);
    // Each round moves one end onto one edge; the limit ends the loop even if rounding keeps a
    // code from becoming 0.
    for (int guard = 0; guard < 8; ++guard) {
        if (!(c0 | c1)) return true;
        if (c0 & c1) return false;
        const int c = c0 ? c0 : c1;
        double x = 0, y = 0;
        // The divisor can't be 0: this end is below the edge and the other isn't, or the
        // shared-bit test would have returned. The same holds for the other three edges.
        if (c & 8) {
            x = x0 + (x1 - x0) * (bt - y0) / (y1 - y0);
            y = bt;
        } else if (c & 4) {
            x = x0 + (x1 - x0) * (t - y0) / (y1 - y0);
            y = t;
        } else if (c & 2) {
            y = y0 + (y1 - y0) * (r - x0) / (x1 - x0);
            x = r;
        } else {
            y = y0 + (y1 - y0) * (l - x0) / (x1 - x0);
            x = l;
        }
        // The codes can't be equal here, as equal non-zero codes share a bit, so this tells which
        // end was moved.
        if (c == c0) {
            x0 = x;
            y0 = y;
            c0 = OutCode(x0, y0, l, t, r, bt);
        } else {
            x1 = x;
            y1 = y;
            c1 = OutCode(x1, y1, l, t, r, bt);
        }
    }
    return false;
}

// The result holds plain pointers to objects owned by the network and gObstacles, so it must be
// used before either list changes.
MapObjectsToDraw CollectMapObjects(const Rect& paint, int scale) {
    MapObjectsToDraw out;
    if (gCurrentNetwork) {
        for (const auto& s : gCurrentNetwork->Sites())
            if (Inflate(paint, SiteReach(*s, scale)).Contains(s->ClientPosition())) out.sites.push_back(s.get());
    }
    for (const auto& o : gObstacles)
        if (Inflate(paint, ObstacleReach(*o, scale)).Contains(o->ClientPosition())) out.obstacles.push_back(o.get());
    if (gCurrentNetwork) {
        for (const auto& l : gCurrentNetwork->Lines()) {
            TStation* a = l->GetStationA();
            TStation* b = l->GetStationB();
            // A line with a missing station or site has no place on the map and is skipped.
            if (!a || !b || !a->GetSite() || !b->GetSite()) continue;
            const Point pa = a->GetSite()->ClientPosition(), pb = b->GetSite()->ClientPosition();
            // Done before the visibility test, so the line's stored ends are refreshed even when
            // it isn't drawn.
            l->SetClientPositions(pa, pb);
            const int width = std::clamp(l->GetData().width, 1, 64);
            // The label hangs at the middle of the line and can reach into the paint area when the
            // line itself doesn't.
            const Point mid{Clamp((1LL * pa.x + pb.x) / 2), Clamp((1LL * pa.y + pb.y) / 2)};
            if (SegmentTouchesRect(pa, pb, Inflate(paint, width)) ||
                Inflate(paint, LabelReach(l->GetData().label, scale)).Contains(mid))
                out.links.push_back(l.get());
        }
    }
    return out;
}

// Passes run across all objects of a kind before the next begins, so layers don't depend on list
// order. What is painted later covers what came before; the sites' pass 1 comes last and ends on
// top.
void PaintInOrder(const MapObjectsToDraw& o, const std::function<void(TStuff&, int)>& paint) {
    for (TLine* l : o.links) paint(*l, 1);
    for (TLine* l : o.links) paint(*l, 2);
    for (TSite* s : o.sites) paint(*s, 2);
    for (TLine* l : o.links) paint(*l, 3);
    for (TObstacle* ob : o.obstacles) paint(*ob, 1);
    for (TSite* s : o.sites) paint(*s, 3);
    for (TSite* s : o.sites) paint(*s, 1);
}

void DrawMapObjects(Canvas& canvas, const Rect& paint, int scale) {
    PaintInOrder(CollectMapObjects(paint, scale), [&](TStuff& object, int pass) { object.Paint(canvas, scale, pass); });
}

namespace {
// The type code must be tested first, because the cast of Data() checks nothing itself.
const RegionData* RegionOf(const TStuff& o) {
    return o.GetTypeCode() == kRegionType ? static_cast<const RegionData*>(o.Data()) : nullptr;
}
const TTrace* TraceOf(const TStuff& o) {
    return o.GetTypeCode() == kTraceType ? dynamic_cast<const TTrace*>(&o) : nullptr;
}
}  // namespace

void DrawRegionFrames(Canvas& canvas) {
    if (!gCurrentNetwork) return;
    canvas.SetPen({Rgb(0, 0, 0), 1, PenStyle::Solid});
    canvas.SetBrush({0, true, -1});
    for (const auto& r : gCurrentNetwork->Regions()) {
        const RegionData* d = RegionOf(*r);
        if (!d || !d->shown) continue;
        // Normalized because a stored rectangle may have its corners swapped.
        canvas.Rectangle(MapRectToScreen(d->rect.Normalized(), gAreaView->zoom));
    }
}

void DrawTraces(Canvas& canvas) {
    if (!gCurrentNetwork) return;
    for (const auto& t : gCurrentNetwork->Traces()) {
        const TTrace* trace = TraceOf(*t);
        if (!trace || !trace->IsVisible() || trace->GetData().nodes.empty()) continue;
        const TTraceViewMode& mode = trace->ViewMode();
        canvas.SetPen({mode.color, std::clamp(mode.width, 1, 64), LinkPenStyle(mode.style)});
        canvas.SetBrush({Rgb(255, 255, 255), false, -1});
        const std::vector<Point>& nodes = trace->GetData().nodes;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Point p = MapPointToScreen(nodes[i], gAreaView->zoom);
            // The outgoing line is drawn before the node's dot, so the dot covers the line ends
            // that meet there. A trace of one node is just a dot.
            if (i + 1 < nodes.size()) canvas.Line(p, MapPointToScreen(nodes[i + 1], gAreaView->zoom));
            canvas.Ellipse({p.x - 2, p.y - 2, p.x + 2, p.y + 2});
        }
    }
}

bool RegionHit(const TStuff& region, Point p) {
    const RegionData* d = RegionOf(region);
    return d && MapRectToScreen(d->rect.Normalized(), gAreaView->zoom).Contains(p);
}

bool TraceHit(const TStuff& t, Point p) {
    const TTrace* trace = TraceOf(t);
    return trace && trace->HitTest(p);
}

// Objects with no visibility setting of their own count as shown, as does a trace object that
// isn't a TTrace.
bool IsShownOnMap(const TStuff& object) {
    switch (object.GetTypeCode()) {
        case kCoverageType: return static_cast<const TCoverage&>(object).GetKind() != 0;
        case kRegionType: {
            const RegionData* d = RegionOf(object);
            return d && d->shown;
        }
        case kTraceType: {
            const TTrace* trace = TraceOf(object);
            return trace ? trace->IsVisible() : true;
        }
        default: return true;
    }
}

// The first hit wins, so the order sets priority: sites, lines and obstacles come before traces,
// regions and coverages, which could otherwise hide them from the mouse.
TStuff* HitTestMapObjects(Point p) {
    if (gCurrentNetwork) {
        for (const auto& s : gCurrentNetwork->Sites())
            if (s->HitTest(p)) return s.get();
        for (const auto& l : gCurrentNetwork->Lines())
            if (l->HitTest(p)) return l.get();
    }
    for (const auto& o : gObstacles)
        if (o->HitTest(p)) return o.get();
    if (gCurrentNetwork) {
        for (const auto& t : gCurrentNetwork->Traces())
            if (IsShownOnMap(*t) && (TraceHit(*t, p) || t->HitTest(p))) return t.get();
        for (const auto& r : gCurrentNetwork->Regions())
            if (IsShownOnMap(*r) && (RegionHit(*r, p) || r->HitTest(p))) return r.get();
        for (const auto& c : gCurrentNetwork->Coverages())
            if (IsShownOnMap(*c) && c->HitTest(p)) return c.get();
    }
    return nullptr;
}

// Compares addresses only and never reads the object, so a caller can check whether a remembered
// pointer is still in the project.
bool IsProjectObject(const TStuff* object) {
    if (!object) return false;
    for (const auto& o : gObstacles)
        if (o.get() == object) return true;
    if (!gCurrentNetwork) return false;
    auto in = [object](const auto& list) {
        return std::any_of(list.begin(), list.end(), [object](const auto& p) { return p.get() == object; });
    };
    return in(gCurrentNetwork->Sites()) || in(gCurrentNetwork->Lines()) || in(gCurrentNetwork->Coverages()) ||
           in(gCurrentNetwork->Regions()) || in(gCurrentNetwork->Traces());
}

// Dragging past the opposite edge flips the rectangle: 10,10,50,40 with handle 0 at (70,20)
// becomes 50,20,70,40. A result without width or height is refused and the old rectangle kept.
Rect ResizeByHandle(const Rect& rect, int handle, Point p) {
    if (handle < 0 || handle > 7) return rect;
    // Handles 0..2 stand on the left edge and 5..7 on the right; 0, 3 and 5 on the top edge and
    // 2, 4 and 7 on the bottom.
    Rect r = rect;
    if (handle <= 2) r.left = p.x;
    if (handle >= 5) r.right = p.x;
    if (handle == 0 || handle == 3 || handle == 5) r.top = p.y;
    if (handle == 2 || handle == 4 || handle == 7) r.bottom = p.y;
    r = r.Normalized();
    if (r.Width() < 1 || r.Height() < 1) return rect;
    return r;
}

// Picks the corner of the quarter that holds p, numbered 0 left top, 1 left bottom, 2 right top, 3
// right bottom. In 0,0,100,50 the point (80,10) gives 2 and the corner (99,0).
int GrabbedCorner(const Rect& r, Point p, Point& corner) {
    const bool right = p.x >= r.left + r.Width() / 2;
    const bool bottom = p.y >= r.top + r.Height() / 2;
    const int index = (right ? 2 : 0) + (bottom ? 1 : 0);
    corner = {right ? r.right - 1 : r.left, bottom ? r.bottom - 1 : r.top};
    return index;
}

// Uses GrabbedCorner's numbering and keeps the size: a 100 by 50 rectangle with corner 3 at
// (200,90) becomes 100,40,200,90.
Rect MoveByCorner(const Rect& r, int corner, Point p) {
    const int w = r.Width(), h = r.Height();
    switch (corner) {
        case 0: return {p.x, p.y, p.x + w, p.y + h};
        case 1: return {p.x, p.y - h, p.x + w, p.y};
        case 2: return {p.x - w, p.y, p.x, p.y + h};
        case 3: return {p.x - w, p.y - h, p.x, p.y};
        default: return r;
    }
}

// The limits include the area's full width and height because right and bottom are exclusive. A
// rectangle wholly outside collapses to an empty one on the border, so callers should test for
// that.
Rect ClipToMapArea(const Rect& r) {
    Rect n = r.Normalized();
    n.left = std::clamp(n.left, 0, gAreaWidth);
    n.right = std::clamp(n.right, 0, gAreaWidth);
    n.top = std::clamp(n.top, 0, gAreaHeight);
    n.bottom = std::clamp(n.bottom, 0, gAreaHeight);
    return n;
}
