#pragma once
// The traffic of every cell of a station load run: with the distribution laws, the cell's weight
// over the weights' sum times the subscribers' load; with the land types, the density of the
// cell's type over its area.
#include <cmath>
#include <cstddef>
#include <vector>

#include "areas/stationload.h"
#include "map/maparea.h"
#include "platform/geometry.h"

// The law weight of one axis at the rotated coordinate t, with the truncation [-minus, plus]
// (the Rayleigh law has none) and the weights of whole cells looked up in a table.
struct AxisLaw {
    int law = kLawUniform;
    double plus = 0;   // cells
    double minus = 0;  // cells
    double sigma = 0;  // cells
    int first = 0;     // the table's first whole cell
    std::vector<double> table;

    // False for an unknown law. reach: how far (in cells) any cell of the run lies from the origin.
    bool Prepare(int lawCode, double plusCells, double minusCells, double sigmaCells, double reach);
    double Weight(double t) const {
        if (law != kLawRayleigh && (t <= -minus || t >= plus)) return 0.0;
        if (law == kLawUniform) return 1.0;
        const long long a = static_cast<long long>(std::trunc(t)) - first;
        if (a < 0 || a >= static_cast<long long>(table.size())) {
            const int whole = static_cast<int>(std::trunc(t));
            return law == kLawNormal ? NormalDensity(whole, sigma) : RayleighDensity(whole, sigma);
        }
        return table[static_cast<size_t>(a)];
    }
};

// A cell's traffic is computed where it is needed, as often as needed, always by the same
// expressions: a region of millions of cells need not keep a value for each.
class CellTraffic {
public:
    CellTraffic(const ChannelCalcParams& p, Point origin, int width, int height, bool laws)
        : p_(p), origin_(origin), width_(width), height_(height), laws_(laws) {}

    // Prepares the laws and sums their weights over the cells, row by row; false when the laws
    // cannot spread anything.
    bool Prepare();

    // The traffic of the cell in row r and column c of the run.
    double At(int r, int c) const {
        if (!laws_) {
            const int code = GetLandTypeAt({origin_.x + c, origin_.y + r});
            const double density =
                code >= 0 && code < kMaxLandTypes ? gLandTypes[static_cast<size_t>(code)].traffic : 0;
            return density * area_km2_;
        }
        const double subscribers = p_.subscribers;
        const double e = p_.loadPerSubscriber_Erl;
        return Weight(r, c) * subscribers * e / sum_;
    }

private:
    double Weight(int r, int c) const {
        const double dy = r - oy_;  // southward
        const double dx = c - ox_;
        const double u = dx * cosT_ + dy * sinT_;
        const double v = dx * sinT_ - dy * cosT_;
        return fx_.Weight(u) * fy_.Weight(v);
    }

    const ChannelCalcParams& p_;
    Point origin_;
    int width_, height_;
    bool laws_;
    double area_km2_ = 0;
    double cosT_ = 1, sinT_ = 0;
    int ox_ = 0, oy_ = 0;
    AxisLaw fx_, fy_;
    double sum_ = 1;
};
