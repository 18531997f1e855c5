#pragma once
// The project-wide state of the map view that every part of the program reads or changes: the
// map type, the map point under the mouse, the light of the relief, the redraw requests and the
// removal of every project object.
//
// Redraw requests. The map view keeps a cache of layers that are rebuilt in the fixed order
// palette (level 0), map raster (1), coverage and region results (3), vector layers (2), and
// then only the objects (4); a level starts the rebuild at its layer and runs through all the
// layers after it. A part that changes what the map shows calls RequestRedraw with the first
// layer that the change invalidates. Requests merge: the one that starts earliest in the rebuild
// order wins, so a coarse request is never lost to a finer one made before the paint.
#include <cstdint>
#include <functional>

#include "map/raster.h"
#include "platform/geometry.h"

// The map raster style: a MapType, plus kElevationLinesBit while elevation lines are shown (the
// project file keeps it).
enum MapType : int32_t { kMapNone = 0, kMapTerrain = 1, kMapHeight = 2, kMapRelief = 4 };
extern int32_t gMapType;
inline constexpr int kElevationLinesBit = 8;
// The map point under the mouse, written on every mouse move over the view.
extern Point gCursorMapPoint;
// The light of the view's relief: MakeLightVector(1, 1, -3) = (76, 76, -230).
extern LightVector gViewLight;

inline constexpr int kRedrawPalette = 0;
inline constexpr int kRedrawRaster = 1;
inline constexpr int kRedrawVectors = 2;
inline constexpr int kRedrawResults = 3;
inline constexpr int kRedrawObjects = 4;

// The position of a level in the rebuild order: 0 -> 0, 1 -> 1, 3 -> 2, 2 -> 3, 4 -> 4.
// Levels outside 0..4 count as 0 (a full rebuild is always safe).
int RedrawRank(int level);
// The level of a pending level and a new request together: the one that rebuilds more.
int MergeRedrawLevels(int pending, int level);

// Merges a request into the pending level and tells the view (which then repaints).
void RequestRedraw(int level);
// The level the next paint starts from (4 when nothing more was asked).
int PendingRedrawLevel();
// Whether anything was requested since the last paint took the level.
bool RedrawRequested();
// Taken at the start of a paint: returns the pending level and resets it to 4, so a request
// made while the paint runs is kept for the next one.
int TakeRedrawLevel();
// Forgets the pending request (the view is blank, or a project closes).
void ResetRedrawLevel();
// The view's listener, called after every request (null: none).
void SetRedrawListener(std::function<void()> listener);

// The overview window's repaint request after a change of zoom, origin, size or map type; a no-op
// while no overview window is open.
void NotifyNavigator();
void SetNavigatorListener(std::function<void()> listener);

// A map point where a site, an obstacle or a trace node may stand: 0 <= x <= gAreaWidth and
// 0 <= y <= gAreaHeight (the test of the conversion from geographic positions). False without
// a map area.
bool IsInsideMapArea(Point mapPoint);
