#pragma once
// The loss terms that need no path: knife-edge diffraction, atmospheric absorption and the antenna
// pattern losses toward a point or at an elevation. The budget terms of a sampled path are members
// of TPath (path.h) and live in pathloss.cpp with these.
#include <complex>

#include "equipment/pattern.h"
#include "platform/geometry.h"

// Knife-edge diffraction loss J(nu) in dB, piecewise: 0 up to -0.5 (the lowest break is -0.5,
// not -1), -20 log10(0.5 - 0.62 nu) up to 0, -20 log10(0.5 exp(-0.95 nu)) up to 1,
// -20 log10(0.4 - sqrt(0.1184 - (0.38 - 0.1 nu)^2)) up to 2.4, -20 log10(0.225 / nu) beyond.
double KnifeEdgeLoss(double nu);

// The project's atmospheric loss per kilometre times the distance.
double AtmosphericLoss(double distance_m);

// Free-space loss 20 log10(f GHz) + 92.5 + 20 log10(d km) (92.5, not 92.45).
double FreeSpaceLoss_dB(double frequency_GHz, double distance_m);

// The loss of a sampled pattern toward a point: the bearing from `from` to `to` (whole degrees)
// minus the antenna's azimuth, brought into -180..180, indexes the pattern; -20 log10(v), or
// 100 dB when v < 0.00001.
double HorizontalPatternLoss(Point from, Point to, int azimuth_deg, const PatternArray& pattern);
// The same for a bearing already known (the part after the geodesic).
double HorizontalPatternLossAtBearing(int bearing_deg, int azimuth_deg, const PatternArray& pattern);

// -20 log10 |z|, or 100 dB when |z| is below 0.0001: the sums of the reflected rays.
double MagnitudeLoss(std::complex<double> z);

// atan(value) in whole degrees, rounded half away from zero (x + 0.5 truncated for x > 0,
// x - 0.5 truncated otherwise).
double RoundedAtan_deg(double value);

// The loss of a vertical pattern at the elevation from one height to another over a horizontal
// distance: the angle atan((from - to) / distance) in whole degrees (rounded half away from zero)
// minus the downtilt indexes the pattern. A distance that is not positive shows "Error: Distance < 0"
// and gives 0.
double VerticalPatternLoss(double heightFrom_m, double heightTo_m, double distance_m, int downtilt_deg,
                           const PatternArray& pattern);
// The whole-degree elevation angle of VerticalPatternLoss (distance > 0).
int ElevationAngle_deg(double heightFrom_m, double heightTo_m, double distance_m);
// ElevationAngle_deg for the many samples of a coverage sweep: the whole degree is read off a table of
// the tangents of the half degrees; only a value within rounding of one of them takes the arc
// tangent itself. The answer is always ElevationAngle_deg's.
class ElevationAngles {
public:
    ElevationAngles();
    int Of(double heightFrom_m, double heightTo_m, double distance_m) const {
        const double v = (heightFrom_m - heightTo_m) / distance_m;
        const double a = v < 0 ? -v : v;
        if (!(a < 1e6)) return ElevationAngle_deg(heightFrom_m, heightTo_m, distance_m);
        // A first guess from a rational arc tangent (within 0.3 degree), then the table.
        const double guess = a <= 1 ? a / (1 + 0.28 * a * a) : 1.5707963267948966 - a / (a * a + 0.28);
        int r = static_cast<int>(guess * 57.29577951308232 + 0.5);
        while (r > 0 && a < half_[static_cast<size_t>(r - 1)]) --r;
        while (r < 90 && a >= half_[static_cast<size_t>(r)]) ++r;
        // Within rounding of a half degree the arc tangent decides.
        if ((r > 0 && a - half_[static_cast<size_t>(r - 1)] <= 1e-10 * half_[static_cast<size_t>(r - 1)]) ||
            (r < 90 && half_[static_cast<size_t>(r)] - a <= 1e-10 * half_[static_cast<size_t>(r)]))
            return ElevationAngle_deg(heightFrom_m, heightTo_m, distance_m);
        return v < 0 ? -r : r;
    }
    // The same whole degree for the quotient taken as q = (from - to) x (1 / d) (a product instead of a
    // division: a few units in its last place off, far inside the margin at the half degrees), with the
    // table walked from the whole degree r of a neighbouring sample (0..90), which it receives.
    int OfQuotient(double heightFrom_m, double heightTo_m, double distance_m, double q, int& r) const {
        const double a = q < 0 ? -q : q;
        if (!(a < 1e6)) return ElevationAngle_deg(heightFrom_m, heightTo_m, distance_m);
        while (r > 0 && a < half_[static_cast<size_t>(r - 1)]) --r;
        while (r < 90 && a >= half_[static_cast<size_t>(r)]) ++r;
        if (!(above_[static_cast<size_t>(r)] < a && a < below_[static_cast<size_t>(r)]))
            return ElevationAngle_deg(heightFrom_m, heightTo_m, distance_m);
        return q < 0 ? -r : r;
    }

private:
    double half_[90];   // tan((k + 0.5) degrees)
    double above_[91];  // the whole degree r is certain above this (tan(r - 0.5 degrees) widened)
    double below_[91];  // and below this (tan(r + 0.5 degrees) narrowed)
};

// The pattern index of an angle relative to a pointing (bearing - azimuth, elevation - downtilt),
// the difference brought into -180..180 (any angle read from a file stays inside the array).
inline int PatternIndexOf(long long angle, long long pointing) {
    return PatternIndex(static_cast<int>((angle - pointing) % 360));
}
