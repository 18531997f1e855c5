#include "propagation/distbracket.h"

#include <algorithm>
#include <cmath>

#include "map/maparea.h"
#include "map/projection.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Absolute widening of both ends (m): the chord's rounding is about 1e-8 m on an earth-sized
// ellipsoid, the geodesic solver's error below 1.5e-8 m.
constexpr double kWiden_m = 1e-6;
// Relative widening for the rounding of the chord's length and of the arc sine.
constexpr double kWidenRelative = 1e-12;
// Only chords far shorter than the radius of curvature are bracketed (the comparison holds for
// arcs up to half a circle; the bracket is of use only where it is narrow).
constexpr double kLongestChordOverRho = 0.1;
}  // namespace

void GeodesicBracket::Prepare(Point centre, int32_t half) {
    centre_ = centre;
    half_ = std::max<int32_t>(half, 0);
    const geod_geodesic& g = CurrentGeodesic();
    const double a = g.a, e2 = g.e2;
    // The normal sections' radii of curvature run between the meridian's at the equator a (1 - e2)
    // and the prime vertical's at the pole a / sqrt(1 - e2) (the other way round on a prolate
    // ellipsoid); a near sphere only.
    usable_ = IsMapAreaOpen() && a > 0 && std::isfinite(a) && std::fabs(g.f) <= 0.01 && gMapCellX > 0 && gMapCellY > 0;
    if (!usable_) return;
    rho_ = std::min({a * (1 - e2), a / std::sqrt(1 - e2), a});
    const size_t side = static_cast<size_t>(2 * half_ + 1);
    rowUsable_.assign(side, 0);
    axis_.resize(side);
    z_.resize(side);
    cos_.resize(side);
    sin_.resize(side);
    // The positions as MapPointToGeo gives them, in degrees as the solver gets them.
    auto latitude = [](long long y) { return (gAreaOriginLat - static_cast<double>(y) * gMapCellY) / 3600.0; };
    auto longitude = [](long long x) { return (static_cast<double>(x) * gMapCellX + gAreaOriginLon) / 3600.0; };
    const double lon0 = longitude(centre.x);
    for (int32_t k = 0; k < static_cast<int32_t>(side); ++k) {
        // A row beyond a pole has no geodesic (the solver answers with no number): left to it.
        const double lat = latitude(static_cast<long long>(centre.y) - half_ + k);
        rowUsable_[static_cast<size_t>(k)] = std::fabs(lat) < 90;
        const double phi = lat * kPi / 180;
        const double s = std::sin(phi), c = std::cos(phi);
        const double n = a / std::sqrt(1 - e2 * s * s);  // the prime vertical's radius
        axis_[static_cast<size_t>(k)] = n * c;
        z_[static_cast<size_t>(k)] = n * (1 - e2) * s;
        const double lambda = (longitude(static_cast<long long>(centre.x) - half_ + k) - lon0) * kPi / 180;
        cos_[static_cast<size_t>(k)] = std::cos(lambda);
        sin_[static_cast<size_t>(k)] = std::sin(lambda);
    }
}

bool GeodesicBracket::Bracket(Point p, double& lo, double& hi) const {
    if (!usable_) return false;
    const long long dx = static_cast<long long>(p.x) - centre_.x, dy = static_cast<long long>(p.y) - centre_.y;
    if (dx < -half_ || dx > half_ || dy < -half_ || dy > half_) return false;
    if (dx == 0 && dy == 0) {
        lo = hi = 0;  // MapDistance of a point to itself
        return true;
    }
    const size_t row = static_cast<size_t>(dy + half_), column = static_cast<size_t>(dx + half_);
    const size_t middle = static_cast<size_t>(half_);
    if (!rowUsable_[row] || !rowUsable_[middle]) return false;
    // The straight chord between the two points on the ellipsoid's surface (earth-centred axes, the
    // centre's meridian in the x-z plane).
    const double r = axis_[row];
    const double x = r * cos_[column] - axis_[middle], y = r * sin_[column], z = z_[row] - z_[middle];
    const double chord = std::sqrt(x * x + y * y + z * z);
    if (!(chord <= kLongestChordOverRho * rho_)) return false;
    const double arc = 2 * rho_ * std::asin(chord / (2 * rho_));
    lo = std::max(0.0, chord * (1 - kWidenRelative) - kWiden_m);
    hi = std::max(arc, chord) * (1 + kWidenRelative) + kWiden_m;
    return true;
}
