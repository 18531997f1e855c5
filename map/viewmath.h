#pragma once
// The arithmetic of the map view: zooming about a point, the zoom menu built around the current
// zoom, scrolling by a step, and the texts of the status bar. Zoom index z: z > 0 shows one map
// point as z + 1 pixels, z < 0 shows 1 - z map points per pixel, 0 is one to one.
#include <array>
#include <string>

#include "platform/geometry.h"

// The map points that `pixels` pixels span at a zoom, truncated (64-bit inside, clamped).
int SpanInMapPoints(int pixels, int zoom);
// The view's span in map points: the client size converted.
Size ViewSpan(Size client, int zoom);
// Whether the view spans the whole area at the zoom (both spans at least the area's sizes).
bool ViewCoversArea(Size client, int zoom, Size area);
// A client point as a map point of a view with the given origin.
Point ClientToMapPoint(Point client, int zoom, Point origin);

enum class ZoomRefusal { None, TooSmall, ExceedsArea };
struct ZoomPlan {
    ZoomRefusal refusal = ZoomRefusal::None;
    int zoom = 0;
    Point origin;
};
// Zooming by `step` about a client point: refused with TooSmall when zooming in to a positive
// index n with min(w, h) / n < 3, with ExceedsArea when zooming out while the view already spans
// the whole area. Otherwise the view is centred on the point's map point at the new zoom; an
// origin below 0 becomes 0 (the right and bottom are not limited).
ZoomPlan PlanZoomAt(Point client, int step, int zoom, Point origin, Size clientSize, Size area);

// The zoom index behind each of the ten items of the zoom menu (CM_ZOOM0 + i) and their texts.
// The list starts one below the first zoom at which the view no longer spans the whole area
// (searched from z - 5) and never holds the current zoom.
struct ZoomMenu {
    std::array<int, 10> items{};
    std::array<std::string, 10> labels;
};
ZoomMenu BuildZoomItems(int zoom, Size clientSize, Size area);
// "3:1" for zoom 2, "1:1" for 0, "1:3" for -2.
std::string ZoomLabel(int zoom);

// The scroll step, 100 pixels in map points at the zoom (at least 1).
int ScrollStep(int zoom);
enum class ScrollKey { Left, Right, Up, Down };
// The origin after one scroll step: never below 0, never beyond the area's right and bottom edge
// (the last column and row can come into view). Unchanged when the view cannot move that way.
Point ScrollOrigin(ScrollKey key, Point origin, int zoom, Size clientSize, Size area);

// Status-bar texts. Height: "Height: %4u [m]", with the land type's extra height when not 0:
// "Height:  125(+10) [m]", "Height:  125(-5) [m]".
std::string HeightText(unsigned height, int extraHeight);
// "Scale: 4:1" for zoom 3, "Scale: 1:3" for zoom -2.
std::string ScaleText(int zoom);
// The height text of a map point of the open area: 0 and no extra height off the area.
std::string HeightTextAt(Point mapPoint);
