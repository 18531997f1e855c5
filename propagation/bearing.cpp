#include "propagation/bearing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <geodesic.h>

#include "map/coords.h"
#include "map/maparea.h"
#include "map/projection.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerArcSecond = kPi / (180.0 * 3600.0);
// The normal-section azimuth differs from the geodesic's by far less than this within any
// coverage radius; a bearing whose fraction lies this close to one half is left to the geodesic.
constexpr double kRoundingMargin = 0.002;
}  // namespace

FastBearing::FastBearing(Point from) : from_(from) {
    const geod_geodesic& g = CurrentGeodesic();
    a_ = g.a;
    e2_ = g.f * (2 - g.f);
    const GeoPoint geo = MapPointToGeo(from);
    const double lat = geo.y * kRadiansPerArcSecond;
    sinLat1_ = std::sin(lat);
    cosLat1_ = std::cos(lat);
    const double n = a_ / std::sqrt(1 - e2_ * sinLat1_ * sinLat1_);
    x1_ = n * cosLat1_;
    z1_ = n * (1 - e2_) * sinLat1_;
}

FastBearing::Row FastBearing::RowOf(int y) const {
    const double lat = (gAreaOriginLat - y * gMapCellY) * kRadiansPerArcSecond;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double n = a_ / std::sqrt(1 - e2_ * sinLat * sinLat);
    return {n * cosLat, n * (1 - e2_) * sinLat - z1_};
}

FastBearing::Column FastBearing::ColumnOf(int x) const {
    const double dLon = (x - from_.x) * gMapCellX * kRadiansPerArcSecond;
    return {std::cos(dLon), std::sin(dLon)};
}

int FastBearing::To(Point to, const Row& row, const Column& column) const {
    if (to == from_) return 0;
    // Both points on the ellipsoid in a frame turned so that the first lies on its meridian; the
    // direction to the second, seen in the first's east and north, is the normal-section azimuth.
    double east, north;
    Direction(row, column, east, north);
    return FromDirection(to, east, north);
}

int FastBearing::FromDirection(Point to, double east, double north) const {
    const double azimuth = std::atan2(east, north) * (180 / kPi);
    const double magnitude = std::fabs(azimuth);
    const double fraction = magnitude - std::floor(magnitude);
    // Near a half degree the rounding, near due south the sign could go either way.
    if (!std::isfinite(azimuth) || std::fabs(fraction - 0.5) < kRoundingMargin || magnitude > 180 - kRoundingMargin)
        return MapBearing(from_, to);
    return static_cast<int>(std::lround(azimuth));
}

namespace {
// The whole degrees b = -179 .. 179 as windows of directions (east, north) strictly inside which To
// rounds to b without a doubt: from b - 0.5 to b + 0.5 less a margin a little wider than To's own.
// Due south (180 or -180 by the side the geodesic leaves on) has no window. The table reaches
// three degrees further on each side with windows that hold no direction, so that a walk may try
// a neighbour of any degree without a test of its range.
struct DegreeWindow {
    double sinLo, cosLo, sinHi, cosHi;
};
constexpr int kWindowDegrees = 179;
constexpr int kWindowReach = kWindowDegrees + 3;
using DegreeWindowTable = std::array<DegreeWindow, 2 * kWindowReach + 1>;
const DegreeWindowTable& DegreeWindows() {
    static const auto windows = [] {
        DegreeWindowTable w{};  // zero: no direction is strictly inside
        const double m = kRoundingMargin + 1e-6;
        for (int b = -kWindowDegrees; b <= kWindowDegrees; ++b) {
            const double lo = (b - 0.5 + m) * kPi / 180, hi = (b + 0.5 - m) * kPi / 180;
            w[static_cast<size_t>(b + kWindowReach)] = {std::sin(lo), std::cos(lo), std::sin(hi), std::cos(hi)};
        }
        return w;
    }();
    return windows;
}

// sin(azimuth - lo) > 0 and sin(hi - azimuth) > 0 for the window's lo and hi (less than a degree
// apart): the azimuth lies between them. Rounding moves the answer by far less than the margin.
// b lies within kWindowReach.
inline bool InsideWindow(const DegreeWindowTable& windows, int b, double east, double north) {
    const DegreeWindow& w = windows[static_cast<size_t>(b + kWindowReach)];
    return east * w.cosLo - north * w.sinLo > 0 && north * w.sinHi - east * w.cosHi > 0;
}
// Any degree as a starting point of a walk.
int WalkStart(int hint) { return hint < -kWindowReach + 1 || hint > kWindowReach - 1 ? 0 : hint; }
}  // namespace

int FastBearing::ToAlong(Point to, const Row& row, const Column& column, int& hint) const {
    if (to == from_) return 0;
    double east, north;
    Direction(row, column, east, north);
    const DegreeWindowTable& windows = DegreeWindows();
    const int start = WalkStart(hint);
    for (int degree : {start, start + 1, start - 1})
        if (InsideWindow(windows, degree, east, north)) return hint = degree;
    return hint = FromDirection(to, east, north);
}

void FastBearing::FillAlong(int y, const Row& row, int x0, const Column* columns, int count, uint16_t* out, int offset,
                            int& hint) const {
    const DegreeWindowTable& windows = DegreeWindows();
    const int antenna = y == from_.y ? from_.x - x0 : -1;  // the antenna's column in the run
    int degree = WalkStart(hint);                          // where the walk stands
    for (int k = 0; k < count; ++k) {
        double east, north;
        Direction(row, columns[k], east, north);
        int answer = degree;
        if (!InsideWindow(windows, degree, east, north)) {
            if (InsideWindow(windows, degree + 1, east, north))
                answer = ++degree;
            else if (InsideWindow(windows, degree - 1, east, north))
                answer = --degree;
            else if (k == antenna)
                answer = 0;  // the walk goes on from the degree before
            else
                answer = degree = std::clamp(FromDirection({x0 + k, y}, east, north), -180, 180);
        }
        out[k] = static_cast<uint16_t>(answer + offset);
    }
    hint = degree;
}
