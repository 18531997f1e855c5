#include "areas/celltraffic.h"

#include <algorithm>
#include <cstdlib>

#include "areas/loadsums.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

bool AxisLaw::Prepare(int lawCode, double plusCells, double minusCells, double sigmaCells, double reach) {
    law = lawCode;
    plus = plusCells;
    minus = minusCells;
    sigma = sigmaCells;
    if (law != kLawUniform && law != kLawNormal && law != kLawRayleigh) return false;
    if (law == kLawUniform) return true;
    // trunc(t) of every cell lies within the region's reach from the origin.
    const int r = static_cast<int>(std::min(reach + 2, 1e8));
    first = -r;
    table.resize(static_cast<size_t>(2 * r + 1));
    for (int a = -r; a <= r; ++a)
        table[static_cast<size_t>(a + r)] = law == kLawNormal ? NormalDensity(a, sigma) : RayleighDensity(a, sigma);
    return true;
}

bool CellTraffic::Prepare() {
    if (!laws_) {
        area_km2_ = gMapPointX * gMapPointY * 1e-6;
        return true;
    }
    const double m = (gMapPointX + gMapPointY) * 0.5;  // metres a cell
    if (!(m > 0)) return false;
    const double sx = static_cast<double>(p_.sigmaX_km) * 1000 / m, sy = static_cast<double>(p_.sigmaY_km) * 1000 / m;
    const double xp = static_cast<double>(p_.xPlus_km) * 1000 / m, xm = static_cast<double>(p_.xMinus_km) * 1000 / m;
    const double yp = static_cast<double>(p_.yPlus_km) * 1000 / m, ym = static_cast<double>(p_.yMinus_km) * 1000 / m;
    const double theta = p_.rotation_deg * kPi / 180;
    cosT_ = std::cos(theta);
    sinT_ = std::sin(theta);
    ox_ = p_.origin.x - origin_.x;
    oy_ = p_.origin.y - origin_.y;
    // |u| and |v| stay below the distance of the farthest corner from the origin.
    const double reach = std::hypot(std::max(std::abs(ox_), std::abs(width_ - ox_)) + 1.0,
                                    std::max(std::abs(oy_), std::abs(height_ - oy_)) + 1.0);
    if (!fx_.Prepare(p_.lawX, xp, xm, sx, reach) || !fy_.Prepare(p_.lawY, yp, ym, sy, reach)) return false;
    double S = 0;
    if (p_.lawX == kLawUniform && p_.lawY == kLawUniform) {
        // Every weight is 0 or 1 and every partial sum a whole number far below 2^53: each
        // addition is exact, so the sum is the number of cells inside, counted in any order.
        S = static_cast<double>(CountCells(width_, height_, [this](int r, int c) { return Weight(r, c) != 0; }));
    } else {
        S = SumInCellOrder(width_, height_, [this](int r, int c) { return Weight(r, c); });
    }
    if (!std::isfinite(S) || !(S > 0)) return false;
    sum_ = S;
    return true;
}
