#pragma once
// Whole-degree bearings from one map point (a site) to many cells of a rectangle, row by row,
// with the answer of MapBearing (the geodesic azimuth rounded half away from zero).
//
// The region analyses need one bearing per site and cell: a million cells and a few dozen sites
// ask for tens of millions. Along a row FastBearing::ToAlong tries the last cell's bearing first
// without an arc tangent; the answer is MapBearing's for every cell.
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "equipment/pattern.h"
#include "platform/geometry.h"
#include "propagation/bearing.h"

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

// The column terms of the bearings from one point over columns [columnLeft, columnRight), made
// once and then only read: threads that sweep rows apart each walk their rows with a Walker of
// their own over the same columns.
class SharedBearings {
public:
    SharedBearings(Point from, int columnLeft, int columnRight);

    class Walker {
    public:
        Walker() = default;
        explicit Walker(const SharedBearings& shared) : shared_(&shared) {}
        // Makes row y the current row (nothing when it is already).
        void SetRow(int y) {
            if (y == y_) return;
            row_ = shared_->bearing_.RowOf(y);
            y_ = y;
        }
        // The bearing to (x, current row), x in the columns; -180..180.
        int At(int x) {
            return shared_->bearing_.ToAlong({x, y_}, row_, shared_->columns_[static_cast<size_t>(x - shared_->left_)],
                                             last_);
        }

    private:
        const SharedBearings* shared_ = nullptr;
        FastBearing::Row row_;
        int y_ = INT_MIN;
        int last_ = 0;  // the hint of ToAlong
    };

private:
    FastBearing bearing_;
    int left_;
    std::vector<FastBearing::Column> columns_;
};

// The bearings of one walker over columns of its own, for one thread.
class CellBearings {
public:
    CellBearings(Point from, int columnLeft, int columnRight)
        : shared_(std::make_unique<SharedBearings>(from, columnLeft, columnRight)), walker_(*shared_) {}
    void SetRow(int y) { walker_.SetRow(y); }
    int At(int x) { return walker_.At(x); }

private:
    std::unique_ptr<SharedBearings> shared_;
    SharedBearings::Walker walker_;
};
