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
// azimuth that falls back to the geodesic where the whole degree could differ, and kept per map
// point of the coverage square's part on the map area, so a repaint only bands the stored losses.
// The kept bearings are bounded by bytes (a sixteenth of the machine's memory, 64 MB to 2 GB),
// not by count: a screen full of large coverages stays kept. What does not fit has its bearings
// walked along its rows at every paint, a few operations a pixel without an arc tangent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

class MapDib;
class TCoverage;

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
// The passes of one coverage into a work buffer of the rectangle (width x height bytes, row by row
// from the top): line-of-sight pixels get their palette index; level pixels add the mark of their
// band, its number of low bits set (band 3: 0b111), so that after all level coverages a pixel holds
// the mark of the best band.
void DrawLosCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage);
void DrawLevelCoverage(std::vector<uint8_t>& buffer, const Rect& rect, const TCoverage& coverage);

// The whole-degree geodesic bearing from one map point to many: MapBearing's answer, computed with
// the normal-section azimuth on the area's ellipsoid (which differs from the geodesic's by less
// than 1e-5 degree within a few hundred kilometres) and the geodesic itself wherever the rounding
// could go either way.
class FastBearing {
public:
    explicit FastBearing(Point from);
    int To(Point to) const { return To(to, RowOf(to.y), ColumnOf(to.x)); }
    Point From() const { return from_; }

    // The terms of a map row and a map column, for many points of the same rows and columns.
    struct Row {
        double nCosLat = 0;  // prime vertical radius x cos(latitude)
        double dz = 0;       // the polar coordinate's difference to the first point
    };
    struct Column {
        double cosDLon = 0;
        double sinDLon = 0;
    };
    Row RowOf(int y) const;
    Column ColumnOf(int x) const;
    int To(Point to, const Row& row, const Column& column) const;
    // To's answer for points met one after another (the cells of a row): the whole degree of the
    // last answer (kept in hint) and its two neighbours are tried first with a test that needs no
    // arctangent. Start hint at any value.
    int ToAlong(Point to, const Row& row, const Column& column, int& hint) const;
    // ToAlong's answers for the points (x0 + k, y), k < count, of one row (row is RowOf(y),
    // columns[k] is ColumnOf(x0 + k)), each stored as answer + offset.
    void FillAlong(int y, const Row& row, int x0, const Column* columns, int count, uint16_t* out, int offset,
                   int& hint) const;

private:
    // The direction to the point, seen in the antenna's east and north.
    void Direction(const Row& row, const Column& column, double& east, double& north) const {
        const double dx = row.nCosLat * column.cosDLon - x1_;
        east = row.nCosLat * column.sinDLon;
        north = -sinLat1_ * dx + cosLat1_ * row.dz;
    }
    int FromDirection(Point to, double east, double north) const;

    Point from_;
    double sinLat1_ = 0, cosLat1_ = 0, x1_ = 0, z1_ = 0;  // the antenna in the frame turned to its meridian
    double e2_ = 0, a_ = 0;
};

// Forgets the kept bearings (the map area or the project changed).
void ForgetCoverageDrawingCache();
// Sets the bytes the kept bearings may take (0: the machine's default) and forgets them.
void SetCoverageDrawingCacheBudget(size_t bytes);
// What the drawing has done so far: bearings walked (not taken from the kept ones), and what is
// kept now against the budget.
struct CoverageDrawingStats {
    uint64_t bearingsComputed = 0;
    size_t keptBytes = 0;
    size_t budgetBytes = 0;
};
CoverageDrawingStats CoverageDrawingStatistics();
