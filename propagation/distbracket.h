#pragma once
// Brackets of the geodesic distances from one map point to the points of a square around it, as
// MapDistance measures them on the area's ellipsoid, without solving the geodesic: a sweep needs a
// distance only to take a whole number from it (a sample count, a loss in whole dB), and the
// bracket settles that number almost always; only where it straddles a boundary is the geodesic
// itself asked.
//
// The bracket of a geodesic of length s whose two ends lie a straight chord c apart through the
// ellipsoid: c <= s (no curve is shorter than its chord), and s <= 2 rho asin(c / 2 rho), rho the
// smallest radius of curvature of the ellipsoid's normal sections: a geodesic bends only as much as
// the surface under it, at most 1 / rho, and by Schur's comparison theorem a curve of curvature at
// most 1 / rho spans a chord at least as long as the circle arc of radius rho of the same length.
// Both ends are widened by far more than the rounding of the chord and the stated accuracy of the
// geodesic solver (15 nm), so that the solver's own result lies inside.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

class GeodesicBracket {
public:
    // The square of half side `half` map points around `centre`, on the open area's ellipsoid.
    void Prepare(Point centre, int32_t half);
    // lo <= the geodesic's length from the centre to p <= hi, metres (MapDistance is that length times
    // 0.001). False when p lies outside the square, or the ellipsoid or the distance allows no
    // bracket (the caller then asks MapDistance).
    bool Bracket(Point p, double& lo_m, double& hi_m) const;

private:
    Point centre_;
    int32_t half_ = 0;
    bool usable_ = false;
    double rho_ = 0;  // m, the smallest radius of curvature
    // Per row of the square: the distance from the axis and the height above the equator's plane
    // of its points; per column: the cosine and sine of its longitude less the centre's.
    std::vector<uint8_t> rowUsable_;  // rows on the ellipsoid (not beyond a pole)
    std::vector<double> axis_;
    std::vector<double> z_;
    std::vector<double> cos_;
    std::vector<double> sin_;
};
