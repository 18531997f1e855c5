#pragma once
// Whole-degree bearings from one map point (a site) to many cells of a rectangle, row by row,
// with the answer of MapBearing (the geodesic azimuth rounded half away from zero).
//
// The region analyses need one bearing per site and cell: a million cells and a few dozen sites
// ask for tens of millions. Along a row FastBearing::ToAlong tries the last cell's bearing first
// without an arc tangent; the answer is MapBearing's for every cell.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "equipment/pattern.h"
#include "platform/geometry.h"
#include "propagation/bearing.h"

class TSite;

// The serving sector of every whole-degree bearing from a site (SectorAtBearing with the site's
// station count and its first station's azimuth), indexed by bearing + 180; -1 without stations.
std::array<int16_t, 361> SectorsByBearing(const TSite& site);

// What a site gives a bearing as FastBearing returns it (-180 .. 180): its serving station and,
// when asked, the loss of its composite pattern there, looked up instead of recomputed for every
// cell.
struct BearingTables {
    std::array<int16_t, 361> sector{};
    std::array<double, 361> patternLoss{};
    // The tables of a site of `stations` stations, the first at azimuth0; composite may be null.
    void Make(int stations, int azimuth0, const PatternArray* composite);
    // The entry of a bearing (held within -180 .. 180).
    static size_t Index(int bearing) { return static_cast<size_t>(std::clamp(bearing, -180, 180) + 180); }
};

class CellBearings {
public:
    // Bearings from `from` to the cells of columns [columns.left, columns.right); the rows are
    // set one at a time.
    CellBearings(Point from, int columnLeft, int columnRight);

    // Makes row y the current row.
    void SetRow(int y);
    // The bearing to (x, current row), x in the columns; -180..180.
    int At(int x);
    // The bearings of the columns [x0, x1) of the current row, in order.
    void Fill(int x0, int x1, int16_t* out);

    Point From() const { return bearing_.From(); }

private:
    FastBearing bearing_;
    int left_;
    std::vector<FastBearing::Column> columns_;
    FastBearing::Row row_;
    int y_ = 0;
    int last_ = 0;  // the hint of ToAlong
};

// The column terms of the bearings from one point over columns [columnLeft, columnRight), made
// once and then only read: threads that sweep rows apart each walk their rows with a Walker of
// their own over the same columns.
class SharedBearings {
public:
    SharedBearings(Point from, int columnLeft, int columnRight);

    class Walker {
    public:
        explicit Walker(const SharedBearings& shared) : shared_(&shared) {}
        void SetRow(int y) {
            row_ = shared_->bearing_.RowOf(y);
            y_ = y;
        }
        // The bearing to (x, current row), x in the columns; -180..180.
        int At(int x) {
            return shared_->bearing_.ToAlong({x, y_}, row_, shared_->columns_[static_cast<size_t>(x - shared_->left_)],
                                             last_);
        }

    private:
        const SharedBearings* shared_;
        FastBearing::Row row_;
        int y_ = 0;
        int last_ = 0;
    };

private:
    FastBearing bearing_;
    int left_;
    std::vector<FastBearing::Column> columns_;
};
