#pragma once
// The loss terms that need no path: knife-edge diffraction, atmospheric absorption and the antenna
// pattern losses toward a point or at an elevation. The budget terms of a sampled path are members
// of TPath (path.h) and live in pathloss.cpp with these.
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

// The loss of a vertical pattern at the elevation from one height to another over a horizontal
// distance: the angle atan((from - to) / distance) in whole degrees (rounded half away from zero)
// minus the downtilt indexes the pattern. A distance that is not positive shows "Error: Distance < 0"
// and gives 0.
double VerticalPatternLoss(double heightFrom_m, double heightTo_m, double distance_m, int downtilt_deg,
                           const PatternArray& pattern);
// The whole-degree elevation angle of VerticalPatternLoss (distance > 0).
int ElevationAngle_deg(double heightFrom_m, double heightTo_m, double distance_m);
// The pattern index of an angle relative to a pointing (bearing - azimuth, elevation - downtilt),
// the difference brought into -180..180 (any angle read from a file stays inside the array).
inline int PatternIndexOf(long long angle, long long pointing) {
    return PatternIndex(static_cast<int>((angle - pointing) % 360));
}
