#pragma once
// Drawing the coverages of the current network into the map view's coverage layer: the shown
// line-of-sight coverages first, then the level coverages as the received level banded by the
// project's six signal thresholds, each pixel showing the best band of all level coverages. Level
// bands cover line-of-sight pixels where both exist.
//
// A coverage whose file is missing, damaged or from another map area, or whose station or site
// no longer exists, draws nothing; of a file whose header is sound but some rows damaged (a file
// cut short) the sound rows are drawn. A damaged file is reported once, to the thread's warning
// scope (the map view shows its paint's warnings once the paint is done).
//
// Speed: a level pixel needs the geodesic bearing from the antenna to the pixel's map point (for
// the pattern loss and the serving sector). Bearings are computed with a fast normal-section
// azimuth that falls back to the geodesic where the whole degree could differ (FastBearing,
// bearing.h), and kept per map point of the coverage square's part on the map area (covcache.h),
// so a repaint only bands the stored losses.
// The kept bearings are bounded by bytes (a sixteenth of the machine's memory, 64 MB to 2 GB),
// not by count: a screen full of large coverages stays kept. What does not fit has its bearings
// walked along its rows at every paint, a few operations a pixel without an arc tangent.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/geometry.h"

class MapDib;

// Band 1..7 of a level: 1 + the number of thresholds strictly below it.
int SignalBand(int level, const std::array<int32_t, 6>& thresholds);
// trunc(power + gain + subscriber gain - loss - horizontal loss - hardware loss) as a signed
// 16-bit level (the sum clamped to that range).
int ReceivedLevel(double power, double gain, double subscriberGain, double loss, double horizontalLoss,
                  double hardwareLoss);

// The terms of a level that do not depend on the pixel: the serving sector's power and gain, the
// subscriber's gain and the hardware loss of both ends.
struct BandTerms {
    double power = 0;
    double gain = 0;
    double subscriberGain = 0;
    double hardwareLoss = 0;
};
// The band of every stored loss 1..255 toward one bearing (row[0] is 0, no value):
// SignalBand(ReceivedLevel(power, gain, subscriberGain, loss, horizontalLoss, hardwareLoss)).
void FillBandRow(uint8_t* row, const BandTerms& terms, double horizontalLoss, const std::array<int32_t, 6>& thresholds);

// Paints the shown coverages of the current network into the layer for the window rectangle
// (pixel coordinates of the layer; clipped to it).
void DrawCoverages(MapDib& layer, const Rect& rect);

// Forgets the kept bearings (the map area or the project changed).
void ForgetCoverageDrawingCache();
// Sets the bytes the kept bearings may take (0: the machine's default) and forgets them.
void SetCoverageDrawingCacheBudget(size_t bytes);
// What the drawing has done so far: bearings walked (not taken from the kept ones), and the bytes
// kept now.
struct CoverageDrawingStats {
    uint64_t bearingsComputed = 0;
    size_t keptBytes = 0;
};
CoverageDrawingStats CoverageDrawingStatistics();
