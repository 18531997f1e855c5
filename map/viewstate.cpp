/*
 * Keeps the map view's shared globals and folds redraw requests into one pending level.
 * RequestRedraw merges a level and signals the redraw listener; a paint later collects the result
 * through TakeRedrawLevel, which also resets the state. The navigator has its own listener and
 * takes no part in this level bookkeeping.
 */
#include "map/viewstate.h"

#include <utility>

#include "map/maparea.h"

int32_t gMapType = kMapRelief;
Point gCursorMapPoint;
LightVector gViewLight = MakeLightVector(1, 1, -3);

namespace {
int gPendingLevel = kRedrawObjects;
bool gRequested = false;
std::function<void()> gRedrawListener;
std::function<void()> gNavigatorListener;
}  // namespace

int RedrawRank(int level) {
    switch (level) {
        case kRedrawPalette: return 0;
        case kRedrawRaster: return 1;
        case kRedrawResults: return 2;
        case kRedrawVectors: return 3;
        case kRedrawObjects: return 4;
        default: return 0;
    }
}

int MergeRedrawLevels(int pending, int level) {
    if (level < kRedrawPalette || level > kRedrawObjects) level = kRedrawPalette;
    // Ranks decide, not the numbers: pending 2 (rank 3) with a new 3 (rank 2) gives 3. On a tie
    // the pending level stays.
    return RedrawRank(level) < RedrawRank(pending) ? level : pending;
}

void RequestRedraw(int level) {
    // Level and flag are stored before the listener runs, so a listener that paints at once
    // already finds this request.
    gPendingLevel = MergeRedrawLevels(gPendingLevel, level);
    gRequested = true;
    if (gRedrawListener) gRedrawListener();
}

int PendingRedrawLevel() { return gPendingLevel; }

bool RedrawRequested() { return gRequested; }

int TakeRedrawLevel() {
    int level = gPendingLevel;
    gPendingLevel = kRedrawObjects;
    gRequested = false;
    return level;
}

void ResetRedrawLevel() {
    gPendingLevel = kRedrawObjects;
    gRequested = false;
}

void SetRedrawListener(std::function<void()> listener) { gRedrawListener = std::move(listener); }

void NotifyNavigator() {
    if (gNavigatorListener) gNavigatorListener();
}

void SetNavigatorListener(std::function<void()> listener) { gNavigatorListener = std::move(listener); }

bool IsInsideMapArea(Point p) {
    return IsMapAreaOpen() && p.x >= 0 && p.y >= 0 && p.x <= gAreaWidth && p.y <= gAreaHeight;
}
