// Reflection and scattering of the quicker search against the method written out as the
// definition reads: the same visible samples, the same specular points and the same losses to the
// bit, on hand-made profiles with a known reflection point and on random ones.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "map/maparea.h"
#include "propagation/mirrorsearch.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

double MagnitudeLoss(std::complex<double> z) {
    const double m = std::abs(z);
    return m < 0.0001 ? 100.0 : -20.0 * std::log10(m);
}

std::vector<int32_t> ReferenceCandidates(const ReflectionProfile& p) {
    std::vector<int32_t> out;
    auto H = [&](int i) { return static_cast<double>(p.heights[i]); };
    const double a = p.a, b = p.b, s = p.step, l = p.length;
    for (int i = 1; i <= p.n - 2; ++i) {
        bool hidden = false;
        for (int j = 1; j < i && !hidden; ++j) hidden = H(j) > a + (H(i) - a) * j / i;
        for (int j = i + 1; j <= p.n - 2 && !hidden; ++j) hidden = H(j) > b + (H(i) - b) * (l - j * s) / (l - i * s);
        if (!hidden) out.push_back(i);
    }
    return out;
}

ReflectionResult Reference(const ReflectionProfile& p) {
    ReflectionResult result;
    auto H = [&](int i) { return static_cast<double>(p.heights[i]); };
    const double a = p.a, b = p.b, s = p.step, lambda = p.wavelength;
    const int n = p.n;
    std::complex<double> sr = 0.0, ss = 0.0;
    for (int i : ReferenceCandidates(p)) {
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
        if ((d1 < 0 && d2 < 0) || (d1 > 0 && d2 > 0)) continue;
        const double psi = (thetaA1 + thetaB1 + thetaA2 + thetaB2) / 4;
        const double rho = std::fabs(1 - std::fabs(d2 - d1) / kPi);
        const LandType& land = gLandTypes[static_cast<size_t>(p.landTypes[i] & 63)];
        const std::complex<double> eps(land.permittivity, -60 * lambda * land.conductivity);
        const double sinPsi = std::sin(psi), cosPsi = std::cos(psi);
        const std::complex<double> q = std::sqrt(eps - cosPsi * cosPsi);
        const std::complex<double> r =
            p.polarization == 0 ? (eps * sinPsi - q) / (eps * sinPsi + q) : (sinPsi - q) / (sinPsi + q);
        const double delta = std::sqrt((a - H(i)) * (a - H(i)) + xA * xA) +
                             std::sqrt((b - H(i)) * (b - H(i)) + xB * xB) -
                             std::sqrt((b - a) * (b - a) + (xA + xB) * (xA + xB));
        const std::complex<double> term = rho * r * std::exp(std::complex<double>(0, -2 * kPi * delta / lambda));
        if (rho < 0.999) {
            ss += 0.5 * term;
        } else {
            if (result.specularCount < 100) result.specularPoints[static_cast<size_t>(result.specularCount++)] = i;
            sr += term;
        }
    }
    result.loss = MagnitudeLoss(1.0 + sr);
    result.scattering = MagnitudeLoss(1.0 + ss / (1.0 + sr));
    return result;
}

struct LandScope {
    LandScope() : saved(gLandTypes) {
        for (auto& t : gLandTypes) {
            t.permittivity = 15;
            t.conductivity = 0.03;
        }
        gLandTypes[1].permittivity = 80;  // water
        gLandTypes[1].conductivity = 4;
    }
    ~LandScope() { gLandTypes = saved; }
    std::array<LandType, kMaxLandTypes> saved;
};

void ExpectSame(const ReflectionProfile& p, ReflectionSearch& search) {
    ASSERT_EQ(search.Candidates(p), ReferenceCandidates(p));
    const ReflectionResult fast = search.Reflect(p), ref = Reference(p);
    ASSERT_EQ(fast.loss, ref.loss);
    ASSERT_EQ(fast.scattering, ref.scattering);
    ASSERT_EQ(fast.specularCount, ref.specularCount);
    ASSERT_EQ(fast.specularPoints, ref.specularPoints);
}
}  // namespace

// Flat, perfectly smooth ground between equal antennas: every sample is seen from both tops, the
// only mirror point is the middle one, and it is specular (rho = 1).
TEST(ReflectionSearch, KnownMirrorPointOnFlatGround) {
    LandScope land;
    std::vector<int32_t> h(21, 100), types(21, 0);
    ReflectionProfile p{h.data(), types.data(), 21, 130, 130, 100, 2000, 0.3 / 0.9, 0};
    ReflectionSearch search;
    EXPECT_EQ(search.Candidates(p).size(), 19u);
    const ReflectionResult r = search.Reflect(p);
    ASSERT_EQ(r.specularCount, 1);
    EXPECT_EQ(r.specularPoints[0], 10);
    // One ray off a nearly grazing smooth plane: the coefficient's magnitude is close to 1, so the
    // loss depends on the phase of the path difference.
    const double delta = 2 * std::sqrt(30.0 * 30.0 + 1000.0 * 1000.0) - 2000.0;
    EXPECT_NEAR(delta, 0.89980, 1e-4);
    ExpectSame(p, search);
    // Antennas of 30 m and 5 m over the same plane, sampled every 10 m: the mirror point lies where
    // 30 / x = 5 / (2000 - x), x = 1714 m, sample 171.
    std::vector<int32_t> fine(201, 100), fineTypes(201, 0);
    ReflectionProfile q{fine.data(), fineTypes.data(), 201, 130, 105, 10, 2000, 0.3 / 0.9, 1};
    const ReflectionResult moved = search.Reflect(q);
    ASSERT_EQ(moved.specularCount, 1);
    EXPECT_NEAR(moved.specularPoints[0], 171, 1);
    ExpectSame(q, search);
}

TEST(ReflectionSearch, HiddenSamplesAreNoCandidates) {
    LandScope land;
    // A hill at sample 10 hides the foot of its far side from A.
    std::vector<int32_t> h(21, 100), types(21, 0);
    h[10] = 125;
    ReflectionProfile p{h.data(), types.data(), 21, 130, 130, 100, 2000, 0.3 / 0.9, 0};
    ReflectionSearch search;
    const std::vector<int32_t> c = search.Candidates(p);
    EXPECT_EQ(std::count(c.begin(), c.end(), 11), 0);
    EXPECT_EQ(std::count(c.begin(), c.end(), 10), 1);
    ExpectSame(p, search);
}

TEST(ReflectionSearch, RandomProfilesAgreeToTheBit) {
    LandScope land;
    std::mt19937 random(77);
    ReflectionSearch search;
    for (int round = 0; round < 400; ++round) {
        const int n = 3 + static_cast<int>(random() % (round < 300 ? 150 : 900));
        std::vector<int32_t> h(static_cast<size_t>(n)), types(static_cast<size_t>(n));
        double level = 200;
        for (int i = 0; i < n; ++i) {
            switch (round % 4) {
                case 0: level += static_cast<int>(random() % 5) - 2; break;  // gentle: level half-cells
                case 1: level += static_cast<int>(random() % 9) - 4; break;  // rough
                case 2: level = 200; break;                                  // flat: ties everywhere
                default: level = 200 + 10 * std::sin(i / 7.0); break;        // rolling
            }
            const double x = i * 50.0, l = (n - 1) * 50.0;
            h[static_cast<size_t>(i)] =
                static_cast<int32_t>(std::trunc(4 * (x / 1000) * ((l - x) / 1000) / (51 * 1.33) + level));
            types[static_cast<size_t>(i)] = static_cast<int32_t>(random() % 3);
        }
        ReflectionProfile p{h.data(),
                            types.data(),
                            n,
                            h[0] + 20.0 + round % 7 * 10,
                            h[static_cast<size_t>(n - 1)] + 1.0 + round % 3,
                            50.0,
                            (n - 1) * 50.0,
                            round % 2 ? 0.3 / 0.9 : 0.3 / 7.5,
                            round % 2};
        ExpectSame(p, search);
    }
}
