/*
 * Converts between window pixels and map points for the map view and builds the zoom, scroll and
 * status-bar results from that. Every conversion goes through Span, which works in 64 bits, and
 * results are clamped back to int. The planning functions change no state: they return a new zoom
 * or origin for the caller to apply. Only HeightTextAt reads the open area's data.
 */
#include "map/viewmath.h"

#include <algorithm>
#include <climits>

#include "map/maparea.h"
#include "platform/strutil.h"
#include "services/texts.h"

namespace {
int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Division truncates towards zero, so at zoom 2 a width of 800 pixels spans 266 map points.
long long Span(long long pixels, int zoom) {
    if (zoom > 0) return pixels / (zoom + 1LL);
    return pixels * (1LL - zoom);
}
}  // namespace

int SpanInMapPoints(int pixels, int zoom) { return Clamp(Span(pixels, zoom)); }

Size ViewSpan(Size client, int zoom) {
    return {SpanInMapPoints(client.width, zoom), SpanInMapPoints(client.height, zoom)};
}

bool ViewCoversArea(Size client, int zoom, Size area) {
    return Span(client.width, zoom) >= area.width && Span(client.height, zoom) >= area.height;
}

Point ClientToMapPoint(Point client, int zoom, Point origin) {
    return {Clamp(Span(client.x, zoom) + origin.x), Clamp(Span(client.y, zoom) + origin.y)};
}

ZoomPlan PlanZoomAt(Point client, int step, int zoom, Point origin, Size clientSize, Size area) {
    ZoomPlan plan;
    plan.zoom = zoom;
    plan.origin = origin;
    const Point c = ClientToMapPoint(client, zoom, origin);
    long long next = static_cast<long long>(zoom) + step;
    if (step > 0) {
        // Testing next > 0 first also keeps the division from meeting zero. With a shorter side of
        // 600 pixels, index 200 passes (600 / 200 = 3) and 201 is refused. A refused plan keeps
        // the old zoom and origin.
        if (next > 0 && std::min(clientSize.width, clientSize.height) / next < 3) {
            plan.refusal = ZoomRefusal::TooSmall;
            return plan;
        }
    } else if (ViewCoversArea(clientSize, zoom, area)) {
        plan.refusal = ZoomRefusal::ExceedsArea;
        return plan;
    }
    plan.zoom = Clamp(next);
    const Size span = ViewSpan(clientSize, plan.zoom);
    // With c.x = 1000, a width of 800 and new zoom 1, the span is 400 and the origin becomes 800.
    plan.origin = {std::max(0, Clamp(static_cast<long long>(c.x) - span.width / 2)),
                   std::max(0, Clamp(static_cast<long long>(c.y) - span.height / 2))};
    return plan;
}

std::string ZoomLabel(int zoom) { return zoom > 0 ? StrPrintf("%d:1", zoom + 1) : StrPrintf("1:%lld", 1LL - zoom); }

ZoomMenu BuildZoomItems(int zoom, Size clientSize, Size area) {
    ZoomMenu menu;
    int s = zoom - 5;
    // An empty area is spanned at every zoom: the search then stops at once.
    if (area.width >= 1 && area.height >= 1)
        while (ViewCoversArea(clientSize, s, area) && s < INT_MAX - 20) ++s;
    --s;
    for (int j = 0; j < 10; ++j) {
        int candidate = s + j;
        // Raising s skips the current zoom for this and all later items. From zoom 0 with s at -6,
        // the candidates run -6 to -1, then 1 to 4, stored from the last slot back so that the
        // largest comes first.
        if (candidate == zoom) {
            ++s;
            candidate = s + j;
        }
        menu.items[static_cast<size_t>(9 - j)] = candidate;
        menu.labels[static_cast<size_t>(9 - j)] = ZoomLabel(candidate);
    }
    return menu;
}

int ScrollStep(int zoom) {
    if (zoom > 0) return std::max(1, 100 / (zoom + 1));
    return Clamp(100LL * (1LL - zoom));
}

Point ScrollOrigin(ScrollKey key, Point origin, int zoom, Size clientSize, Size area) {
    const long long d = ScrollStep(zoom);
    const Size span = ViewSpan(clientSize, zoom);
    long long x = origin.x, y = origin.y;
    const long long maxX = static_cast<long long>(area.width) - span.width;
    const long long maxY = static_cast<long long>(area.height) - span.height;
    switch (key) {
        case ScrollKey::Left: x = std::max(0LL, x - d); break;
        case ScrollKey::Up: y = std::max(0LL, y - d); break;
        case ScrollKey::Right:
            // An origin already past maxX, or a view wider than the area (maxX negative), stays
            // put; min alone would pull it backwards.
            if (x < maxX) x = std::min(maxX, x + d);
            break;
        case ScrollKey::Down:
            if (y < maxY) y = std::min(maxY, y + d);
            break;
    }
    return {Clamp(x), Clamp(y)};
}

std::string HeightText(unsigned height, int extraHeight) {
    if (extraHeight != 0) return StrPrintf("%s: %4u(%+d) %s", tr("Height"), height, extraHeight, tr("[m]"));
    return StrPrintf("%s: %4u %s", tr("Height"), height, tr("[m]"));
}

std::string ScaleText(int zoom) {
    if (zoom > 0) return StrPrintf("%s: %d:1", tr("Scale"), zoom + 1);
    return StrPrintf("%s: 1:%lld", tr("Scale"), 1LL - zoom);
}

std::string HeightTextAt(Point p) {
    if (p.x < 0 || p.y < 0 || p.x >= gAreaWidth || p.y >= gAreaHeight) return HeightText(0, 0);
    const int code = GetLandTypeAt(p);
    // A code outside the table counts as no extra height, which keeps the index within gLandTypes.
    const int extra = code >= 0 && code < kMaxLandTypes ? gLandTypes[static_cast<size_t>(code)].extraHeight : 0;
    return HeightText(GetTerrainHeight(p), extra);
}
