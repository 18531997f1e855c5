#pragma once
// The objects drawn over the cached layers of the map view (sites, links, obstacles) and the
// geometry the view's mouse work needs: which object lies under a point, the resize handles and
// corners of analysis regions, and the rules that keep placed objects inside the map area.
#include <functional>
#include <vector>

#include "areas/regions.h"
#include "areas/traces.h"
#include "model/stuff.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

class TLine;
class TNetwork;
class TObstacle;
class TSite;

// The drawing scale on a printer: its resolution over the screen's, rounded, at least 1.
int PrinterDrawScale(int printerDpi, int screenDpi);

// How far from its window point a site's symbol and label can reach, in pixels (the label box
// is estimated from its font height and the length of its text).
int SiteReach(const TSite& site, int scale);
// Whether the segment a-b passes through the rectangle (right and bottom exclusive).
bool SegmentTouchesRect(Point a, Point b, const Rect& rect);

// What a paint of the rectangle draws, in list order. Links store their end points' window
// positions on the way.
struct MapObjectsToDraw {
    std::vector<TSite*> sites;
    std::vector<TObstacle*> obstacles;
    std::vector<TLine*> links;
};
// Sites and obstacles whose symbol or label reaches into the paint rectangle; links whose line
// or label crosses it (also when both ends lie outside).
MapObjectsToDraw CollectMapObjects(const Rect& paint, int scale);
// Calls paint(object, pass) in the drawing order: links 1, links 2, sites 2, links 3,
// obstacles 1, sites 3, sites 1 (1 symbol or line, 2 label connector, 3 label box).
void PaintInOrder(const MapObjectsToDraw& objects, const std::function<void(TStuff&, int)>& paint);
// Draws the objects that reach into the paint rectangle.
void DrawMapObjects(Canvas& canvas, const Rect& paint, int scale);

// Analysis regions and traces of the current network: the frames of the shown regions (one
// black pixel wide) and the visible traces (each segment in the trace's own pen, a small circle
// at every node), as the view draws them over its layers.
void DrawRegionFrames(Canvas& canvas);
void DrawTraces(Canvas& canvas);
// A region is hit inside its window rectangle; a trace within 5 pixels of a pixel of one of its
// segments (a hidden trace or one of a single node never).
bool RegionHit(const TStuff& region, Point client);
bool TraceHit(const TStuff& trace, Point client);
// Hiding and removing a trace: HideTrace, RemoveTrace (areas/traces.h).

// Whether an object is shown on the map (traces, regions and coverage entries can be hidden).
bool IsShownOnMap(const TStuff& object);
// The object under a window point: the sites of the current network, its links, the obstacles,
// then its shown traces, shown regions and shown coverage entries; null when there is none.
TStuff* HitTestMapObjects(Point client);
// Whether the object still belongs to the project (the current network or the obstacles).
bool IsProjectObject(const TStuff* object);

// Analysis-region handles: RegionHandleAt (areas/regions.h).
// The rectangle after its handle was dragged to p, normalised; the old rectangle when the new one
// would be less than one point wide or high.
Rect ResizeByHandle(const Rect& rect, int handle, Point p);
// The corner of a rectangle grabbed at p for a move (the quarter that holds p; points on a middle
// line belong to the right or bottom quarter): 0 top-left, 1 bottom-left, 2 top-right,
// 3 bottom-right; the corner point itself in `corner`.
int GrabbedCorner(const Rect& rect, Point p, Point& corner);
// The rectangle of the same size with its grabbed corner at p.
Rect MoveByCorner(const Rect& rect, int cornerIndex, Point p);
// A map rectangle clipped to the map area (0..gAreaWidth, 0..gAreaHeight).
Rect ClipToMapArea(const Rect& mapRect);
