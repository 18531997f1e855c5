// The loss budget of a sampled path: free space, land cover, antenna patterns, hardware,
// dominant-edge diffraction, terrain reflection and scattering, atmospheric absorption.
#include "propagation/pathloss.h"

#include <algorithm>
#include <cmath>
#include <complex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "map/coords.h"
#include "map/maparea.h"
#include "model/sites.h"
#include "propagation/path.h"
#include "propagation/warnings.h"
#include "services/preferences.h"
#include "services/texts.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

double Db(double magnitude) { return -20.0 * std::log10(magnitude); }

const LandType& LandTypeOf(int32_t code) { return gLandTypes[static_cast<size_t>(code & (kMaxLandTypes - 1))]; }
}  // namespace

// Lee's piecewise approximation of the Fresnel knife-edge loss (Mobile Communications Engineering,
// 1982), with its lowest break at -0.5; tests/data/propagation/knife_edge.txt compares it with ITU-R
// P.526's J(nu).
double KnifeEdgeLoss(double v) {
    if (v <= -0.5) return 0.0;
    if (v <= 0) return Db(0.5 - 0.62 * v);
    if (v <= 1) return Db(0.5 * std::exp(-0.95 * v));
    if (v <= 2.4) return Db(0.4 - std::sqrt(0.1184 - (0.38 - 0.1 * v) * (0.38 - 0.1 * v)));
    return Db(0.225 / v);
}

double MagnitudeLoss(std::complex<double> z) {
    const double m = std::abs(z);
    return m < 0.0001 ? 100.0 : Db(m);
}

double AtmosphericLoss(double distance_m) { return gPreferences.atmosphericLoss * distance_m / 1000; }

// ITU-R P.525 with the program's 92.5 dB (92.45 there); tests/data/propagation/free_space.txt.
double FreeSpaceLoss_dB(double frequency_GHz, double distance_m) {
    return 20 * std::log10(frequency_GHz) + 92.5 + 20 * std::log10(distance_m / 1000);
}

double HorizontalPatternLossAtBearing(int bearing, int azimuth, const PatternArray& pattern) {
    // Bearings and azimuths from files may lie anywhere: the difference is wrapped into the
    // array, which for differences within -540..540 is the single +-360 fold.
    return PatternValueLoss(pattern[static_cast<size_t>(PatternIndexOf(bearing, azimuth))]);
}

double HorizontalPatternLoss(Point from, Point to, int azimuth, const PatternArray& pattern) {
    return HorizontalPatternLossAtBearing(MapBearing(from, to), azimuth, pattern);
}

double RoundedAtan_deg(double value) {
    const double x = std::atan(value) * 180.0 / kPi;
    return x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

int ElevationAngle_deg(double from, double to, double distance) {
    return static_cast<int>(RoundedAtan_deg((from - to) / distance));
}

ElevationAngles::ElevationAngles() {
    for (int k = 0; k < 90; ++k) half_[k] = std::tan((k + 0.5) * kPi / 180);
    // Within 1e-10 of a half degree's tangent the arc tangent decides, as in Of.
    for (int r = 0; r <= 90; ++r) {
        above_[r] = r > 0 ? half_[r - 1] * (1 + 1e-10) : -1.0;
        below_[r] = r < 90 ? half_[r] * (1 - 1e-10) : HUGE_VAL;
    }
}

double VerticalPatternLoss(double from, double to, double distance, int downtilt, const PatternArray& pattern) {
    if (!(distance > 0)) {
        PathWarning(N_("Error: Distance < 0"));
        return 0.0;
    }
    return PatternValueLoss(
        pattern[static_cast<size_t>(PatternIndexOf(ElevationAngle_deg(from, to, distance), downtilt))]);
}

// ---------------------------------------------------------------------------------------------
double TPath::FreeSpaceLoss(double distance) const { return FreeSpaceLoss_dB(frequency, distance); }

double TPath::LandLossAt(Point p) const { return LandTypeOf(GetLandTypeAt(p)).extraLoss; }

double TPath::HorizontalAntennaLoss() const {
    double loss = HorizontalPatternLoss(pointA, pointB, endA.antenna.azimuth, horizontalA);
    if (endB.name != kSubscriberName) loss += HorizontalPatternLoss(pointB, pointA, endB.antenna.azimuth, horizontalB);
    return loss;
}

double TPath::VerticalAntennaLoss() const {
    auto gainAt = [](const PatternArray& pattern, double elevation, int downtilt) {
        const double d = std::trunc(elevation - downtilt);
        const int index = PatternIndex(std::isfinite(d) ? static_cast<int>(std::fmod(d, 360.0)) : 0);
        const double v = pattern[static_cast<size_t>(index)];
        return v < 0.00001 ? -100.0 : 20 * std::log10(v);
    };
    const double gA = gainAt(verticalA, elevationA, endA.antenna.downtilt);
    const double gB = endB.name == kSubscriberName ? 0.0 : gainAt(verticalB, elevationB, endB.antenna.downtilt);
    return -(gA + gB);
}

// ---- diffraction
double TPath::NuProfile(int i0, double h0, int i1, double h1) {
    nu[static_cast<size_t>(i0)] = -1.0;
    nu[static_cast<size_t>(i1)] = -1.0;
    double best = -999.0;
    int i = i0 + 1;
#if defined(__SSE2__)
    // Two samples at a time (the divisions and the root take most of a path's time): each lane does
    // the loop's own operations in the loop's order, so every parameter is the loop's to the bit.
    const __m128d h0v = _mm_set1_pd(h0), rise = _mm_set1_pd(h1 - h0), span = _mm_set1_pd(i1 - i0);
    const __m128d half = _mm_set1_pd(0.5 * wavelength * step);
    for (; i + 1 < i1; i += 2) {
        const __m128d h =
            _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&heights[static_cast<size_t>(i)])));
        const __m128d fromStart = _mm_set_pd(i + 1 - i0, i - i0);
        const __m128d toEnd = _mm_set_pd(i1 - i - 1, i1 - i);
        const __m128d c = _mm_sub_pd(_mm_sub_pd(h, h0v), _mm_div_pd(_mm_mul_pd(fromStart, rise), span));
        const __m128d r = _mm_sqrt_pd(_mm_div_pd(_mm_mul_pd(_mm_mul_pd(half, toEnd), fromStart), span));
        double v[2];
        _mm_storeu_pd(v, _mm_div_pd(c, r));
        for (int k = 0; k < 2; ++k) {
            nu[static_cast<size_t>(i + k)] = v[k];
            if (v[k] > best) best = v[k];
        }
    }
#endif
    for (; i < i1; ++i) {
        const double c = (heights[static_cast<size_t>(i)] - h0) - (i - i0) * (h1 - h0) / (i1 - i0);
        const double r = std::sqrt(0.5 * wavelength * step * (i1 - i) * (i - i0) / (i1 - i0));
        const double v = c / r;
        nu[static_cast<size_t>(i)] = v;
        if (v > best) best = v;
    }
    return best;
}

void TPath::FindMaxNu(int i0, int i1, double& value, int& index) const {
    const int m = (i0 + i1) / 2, kMax = (i1 - i0) / 2;
    double best = -999.0;
    index = i0;
    auto look = [&](int i) {
        if (mask_[static_cast<size_t>(i)] == 1 && nu[static_cast<size_t>(i)] > best) {
            best = nu[static_cast<size_t>(i)];
            index = i;
        }
    };
    for (int k = 0; k <= kMax; ++k) {
        look(m - k);
        look(m + k);
    }
    value = best;
}

void TPath::ObstacleSize(int& e, double& top, int& lo, int& hi, int i0, double h0, int i1, double h1) {
    const long long n = static_cast<long long>(pointCount) - 1;
    const int e0 = e;
    // The obstacle around the edge: the samples still free and above the -0.5 bound.
    lo = static_cast<int>(e * n / (2 * n - e));
    hi = static_cast<int>((2 * e * n) / (n + e));
    if (lo < i0) lo = i0;
    while (lo > i0 && mask_[static_cast<size_t>(lo)] == 1 && nu[static_cast<size_t>(lo)] > -0.5) --lo;
    if (hi > i1) hi = i1;
    while (hi < i1 && mask_[static_cast<size_t>(hi)] == 1 && nu[static_cast<size_t>(hi)] > -0.5) ++hi;
    // The steepest tangents from both chord ends over the obstacle (metres per sample).
    double sL = (heights[static_cast<size_t>(e)] - h0) / (e - i0);
    for (int k = lo + 1; k < e; ++k) sL = std::max(sL, (heights[static_cast<size_t>(k)] - h0) / (k - i0));
    double sR = (heights[static_cast<size_t>(e)] - h1) / (i1 - e);
    for (int k = e + 1; k < hi; ++k) sR = std::max(sR, (heights[static_cast<size_t>(k)] - h1) / (i1 - k));
    // The knife edge stands where the two tangents meet.
    if (sL + sR > 0.001) {
        const double meet = i0 + ((i1 - i0) * sR + (h1 - h0)) / (sR + sL);
        e = std::isfinite(meet) && std::fabs(meet) < 2e9 ? static_cast<int>(meet) : -1;
    }
    if (e < 0 || e > n) {
        PathWarning(N_("Invalid index in ObstacleSize"));
        e = e0;
    }
    top = (e - i0) * sL + h0;
}

double TPath::EdgeNu(int i, double height, int i0, double h0, int i1, double h1) const {
    if (!(i0 + 1 < i && i < i1 - 1)) return -1.0;
    const double c = (height - h0) - (i - i0) * (h1 - h0) / (i1 - i0);
    const double r = std::sqrt(0.5 * wavelength * step * (i1 - i) * (i - i0) / (i1 - i0));
    return c / r;
}

double TPath::DiffractionRecursive(int i0, double h0, int i1, double h1) {
    if (i1 - i0 < 2) return 0.0;
    double v;
    int e;
    FindMaxNu(i0, i1, v, e);
    double sum = 0.0;
    if (v > 0) {
        double t;
        int lo, hi;
        ObstacleSize(e, t, lo, hi, i0, h0, i1, h1);
        NuProfile(i0, h0, e, t);
        NuProfile(e, t, i1, h1);
        for (int k = lo; k <= hi; ++k) mask_[static_cast<size_t>(k)] = 0;
        v = EdgeNu(e, t, i0, h0, i1, h1);
        if (++edgeCount_ >= pointCount) {
            PathWarning(N_("Too many obstacles"));
            return 0.0;
        }
        sum = DiffractionRecursive(i0, h0, e, t) + DiffractionRecursive(e, t, i1, h1);
    }
    return KnifeEdgeLoss(v) + sum;
}

double TPath::DiffractionLoss() {
    const int32_t n = pointCount;
    if (n < 2 || nu.size() < static_cast<size_t>(n)) return 0.0;
    edgeCount_ = 1;
    try {
        mask_.assign(static_cast<size_t>(n), 1);
    } catch (const std::bad_alloc&) {
        PathWarning(N_("Error: Out of memory"));
        return 0.0;
    }
    mask_[0] = 0;
    mask_[static_cast<size_t>(n - 1)] = 0;
    const double a = LevelA(), b = LevelB();
    largestNu = NuProfile(0, a, n - 1, b);
    return DiffractionRecursive(0, a, n - 1, b);
}

// ---- reflection
int TPath::FindReflectionCandidates() {
    const int32_t n = pointCount;
    int count = 0;
    if (n < 3) return 0;
    const double a = LevelA(), b = LevelB(), s = step, l = length;
    // Sample j hides sample i from end A when H[j] > a + (H[i] - a) j / i for some 1 <= j < i, and
    // from end B when H[j] > b + (H[i] - b) (L - j s) / (L - i s) for some i < j <= n - 2. The
    // running maxima of the slopes decide almost every sample at once; a sample whose slope lies
    // within rounding of the maximum is decided by the exact comparison of every j.
    auto H = [this](int i) { return static_cast<double>(heights[static_cast<size_t>(i)]); };
    auto hiddenFromA = [&](int i) {
        for (int j = 1; j < i; ++j)
            if (H(j) > a + (H(i) - a) * j / i) return true;
        return false;
    };
    auto hiddenFromB = [&](int i) {
        for (int j = i + 1; j <= n - 2; ++j)
            if (H(j) > b + (H(i) - b) * (l - j * s) / (l - i * s)) return true;
        return false;
    };
    auto decide = [](double maxSlope, double slope, auto&& exact) {
        const double margin = 1e-9 * (1 + std::fabs(slope) + std::fabs(maxSlope));
        if (maxSlope > slope + margin) return true;
        if (maxSlope < slope - margin) return false;
        return exact();
    };
    // Suffix maxima of the slopes seen from B, computed once.
    std::vector<double>& suffix = scratch_;
    suffix.resize(static_cast<size_t>(n));
    double m = -HUGE_VAL;
    for (int j = n - 2; j >= 1; --j) {
        suffix[static_cast<size_t>(j)] = m;  // max over j' > j
        m = std::max(m, (H(j) - b) / (l - j * s));
    }
    double prefix = -HUGE_VAL;  // max over 1 <= j < i of (H[j] - a) / j
    for (int i = 1; i <= n - 2; ++i) {
        const bool fromA = !decide(prefix, (H(i) - a) / i, [&] { return hiddenFromA(i); });
        if (fromA) {
            const bool fromB =
                !decide(suffix[static_cast<size_t>(i)], (H(i) - b) / (l - i * s), [&] { return hiddenFromB(i); });
            if (fromB) reflectionCandidates[static_cast<size_t>(count++)] = i;
        }
        prefix = std::max(prefix, (H(i) - a) / i);
    }
    return count;
}

double TPath::ReflectionLoss() {
    const int32_t n = pointCount;
    if (n < 3 || nu.size() < static_cast<size_t>(n)) {
        // No sample between the ends: nothing reflects and nothing scatters (not the result of
        // an earlier, longer prefix).
        specularCount = 0;
        scatteringResult = 0.0;
        return 0.0;
    }
    // An obstructed ray finds no mirror point: none may be left from an earlier call for the
    // profile window to draw.
    specularCount = 0;
    const double a = LevelA(), b = LevelB();
    largestNu = NuProfile(0, a, n - 1, b);
    if (largestNu > 0) return 0.0;  // the direct ray is obstructed
    const int candidates = FindReflectionCandidates();
    std::complex<double> sr = 0.0, ss = 0.0;
    const double s = step, lambda = wavelength;
    auto H = [this](int i) { return static_cast<double>(heights[static_cast<size_t>(i)]); };
    for (int c = 0; c < candidates; ++c) {
        const int i = reflectionCandidates[static_cast<size_t>(c)];
        const double dL = H(i) - H(i - 1), dR = H(i + 1) - H(i);
        const double alphaL = std::fabs(dL) > 1.5 ? std::atan(dL / s) : 0.0;
        const double alphaR = std::fabs(dR) > 1.5 ? std::atan(dR / s) : 0.0;
        const double xA = i * s, xB = (n - 1 - i) * s;
        const double m1 = (H(i) + H(i - 1)) / 2;
        const double thetaA1 = std::atan((a - m1) / (xA - s / 2)), thetaB1 = std::atan((b - m1) / (xB + s / 2));
        const double beta1 = (thetaB1 - thetaA1) / 2;
        const double m2 = (H(i) + H(i + 1)) / 2;
        const double thetaA2 = std::atan((a - m2) / (xA + s / 2)), thetaB2 = std::atan((b - m2) / (xB - s / 2));
        const double beta2 = (thetaB2 - thetaA2) / 2;
        const double d1 = beta1 - alphaL, d2 = beta2 - alphaR;
        if ((d1 < 0 && d2 < 0) || (d1 > 0 && d2 > 0)) continue;  // no mirror point
        const double psi = (thetaA1 + thetaB1 + thetaA2 + thetaB2) / 4;
        const double rho = std::fabs(1 - std::fabs(d2 - d1) / kPi);
        // The ground's electrical properties by the sample's true land type (an obstacle on it
        // does not change the code the table is indexed with).
        const LandType& land = LandTypeOf(landTypes[static_cast<size_t>(i)]);
        const std::complex<double> eps(land.permittivity, -60 * lambda * land.conductivity);
        const double sinPsi = std::sin(psi), cosPsi = std::cos(psi);
        const std::complex<double> q = std::sqrt(eps - cosPsi * cosPsi);
        const std::complex<double> r =
            endA.antenna.polarization == 0 ? (eps * sinPsi - q) / (eps * sinPsi + q) : (sinPsi - q) / (sinPsi + q);
        const double delta = std::sqrt((a - H(i)) * (a - H(i)) + xA * xA) +
                             std::sqrt((b - H(i)) * (b - H(i)) + xB * xB) -
                             std::sqrt((b - a) * (b - a) + (xA + xB) * (xA + xB));
        const std::complex<double> term = rho * r * std::exp(std::complex<double>(0, -2 * kPi * delta / lambda));
        if (rho < 0.999) {
            ss += 0.5 * term;
        } else {
            if (specularCount < kMaxSpecularPoints) specularPoints[static_cast<size_t>(specularCount++)] = i;
            sr += term;
        }
    }
    const double loss = MagnitudeLoss(1.0 + sr);
    scatteringResult = MagnitudeLoss(1.0 + ss / (1.0 + sr));
    return loss;
}

double TPath::ScatteringLoss() const { return largestNu <= 0 ? scatteringResult : 0.0; }

// ---- budgets
double TPath::CalcBudget() {
    const double gainA = FindAntennaGain(endA.antenna.model);
    const double gainB = FindAntennaGain(endB.antenna.model);
    const double d = MapDistanceAtHeights(pointA, pointB, antennaHeightA, antennaHeightB) * 1000;
    freeSpaceLoss = FreeSpaceLoss(std::max(d, 1.0));
    atmosphericLoss = AtmosphericLoss(d);
    landLoss = LandLossAt(pointB);
    antennaLoss = VerticalAntennaLoss() + HorizontalAntennaLoss();
    diffractionLoss = DiffractionLoss();
    reflectionLoss = ReflectionLoss();
    scatteringLoss = ScatteringLoss();
    hardwareLoss = endA.txFeeder.hardwareLoss + endB.rxFeeder.hardwareLoss;
    totalLoss = landLoss + antennaLoss + hardwareLoss + diffractionLoss + reflectionLoss + scatteringLoss +
                atmosphericLoss + freeSpaceLoss;
    receivedLevel = endA.transceiver.power + gainA + gainB - totalLoss;
    return receivedLevel;
}

double TPath::CalcLossTo(Point to, int32_t flags) {
    lossFlags = flags;
    pointB = to;
    const double d = MapDistanceAtHeights(pointA, pointB, antennaHeightA, antennaHeightB) * 1000;
    // The point lies on the sampled profile: its prefix is the path. The geodesic length can land
    // just past a step boundary, so the count never exceeds the samples that exist.
    const int32_t sampled = static_cast<int32_t>(heights.size());
    pointCount = std::min(PathPointCount(d, step), std::max(sampled, 1));
    length = (pointCount - 1) * step;
    if (length == 0) length = 1.0;
    // A subscriber on the ground stands below the clutter of the last two samples; they get their
    // height back whatever way this call ends.
    struct Lowered {
        TPath& path;
        int32_t index[2] = {-1, -1};
        int32_t amount[2] = {0, 0};
        ~Lowered() {
            for (int k = 0; k < 2; ++k)
                if (index[k] >= 0) path.heights[static_cast<size_t>(index[k])] += amount[k];
        }
    } lowered{*this};
    if (!gPreferences.subscriberOnRoof) {
        for (int k = 0; k < 2; ++k) {
            const int32_t i = pointCount - 1 - k;
            if (i < 0 || i >= sampled) continue;
            lowered.index[k] = i;
            lowered.amount[k] = ClutterHeightAt(i);
            heights[static_cast<size_t>(i)] -= lowered.amount[k];
        }
    }
    largestNu = -1.0;
    // A point at end A has no distance: the logarithm gets the same 1 m floor as the snapped length.
    freeSpaceLoss = FreeSpaceLoss(std::max(d, 1.0));
    landLoss = (flags & kLossLand) ? LandLossAt(pointB) : 0.0;
    atmosphericLoss = (flags & kLossAtmospheric) ? AtmosphericLoss(d) : 0.0;
    diffractionLoss = (flags & kLossDiffraction) ? DiffractionLoss() : 0.0;
    if (flags & kLossReflection) {
        reflectionLoss = ReflectionLoss();
        scatteringLoss = ScatteringLoss();
    } else {
        reflectionLoss = 0.0;
        scatteringLoss = 0.0;
    }
    totalLoss = freeSpaceLoss + landLoss + atmosphericLoss + reflectionLoss + scatteringLoss + diffractionLoss;
    return totalLoss;
}
