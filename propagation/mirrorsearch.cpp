#include "propagation/mirrorsearch.h"

#include <cmath>
#include <complex>

#include "map/maparea.h"
#include "propagation/pathloss.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// -1 or +1 when x is clearly below or above y (far beyond rounding), 0 when too close to say.
int ClearOrder(double x, double y) {
    const double tolerance = 1e-9 * (std::fabs(x) + std::fabs(y)) + 1e-300;
    if (!(std::isfinite(x) && std::isfinite(y))) return 0;
    if (x < y - tolerance) return -1;
    if (x > y + tolerance) return 1;
    return 0;
}
}  // namespace

const std::vector<int32_t>& ReflectionSearch::Candidates(const ReflectionProfile& p) {
    candidates_.clear();
    const int32_t n = p.n;
    if (n < 3) return candidates_;
    const int32_t* h = p.heights;
    const double a = p.a, b = p.b, s = p.step, l = p.length;
    auto H = [h](int32_t i) { return static_cast<double>(h[i]); };
    // The method's own tests, sample by sample, for slopes too close to the maximum to tell.
    auto hiddenFromA = [&](int32_t i) {
        for (int32_t j = 1; j < i; ++j)
            if (H(j) > a + (H(i) - a) * j / i) return true;
        return false;
    };
    auto hiddenFromB = [&](int32_t i) {
        for (int32_t j = i + 1; j <= n - 2; ++j)
            if (H(j) > b + (H(i) - b) * (l - j * s) / (l - i * s)) return true;
        return false;
    };
    // Sample j hides i from B when (H[j] - b) / (L - j s) > (H[i] - b) / (L - i s) for some i < j <= n-2;
    // the running maximum from B's side is kept as a fraction and compared crosswise.
    visibleFromB_.assign(static_cast<size_t>(n), 0);
    double num = 0, den = 0;
    bool any = false;
    for (int32_t i = n - 2; i >= 1; --i) {
        const double ni = H(i) - b, di = l - i * s;
        bool hidden = false;
        if (any) {
            const int order = ClearOrder(num * di, ni * den);
            hidden = order > 0 ? true : order < 0 ? false : hiddenFromB(i);
        }
        visibleFromB_[static_cast<size_t>(i)] = hidden ? 0 : 1;
        if (!any || ni * den > num * di) {
            num = ni;
            den = di;
            any = true;
        }
    }
    any = false;
    for (int32_t i = 1; i <= n - 2; ++i) {
        const double ni = H(i) - a, di = i;
        bool hidden = false;
        if (any) {
            const int order = ClearOrder(num * di, ni * den);
            hidden = order > 0 ? true : order < 0 ? false : hiddenFromA(i);
        }
        if (!hidden && visibleFromB_[static_cast<size_t>(i)]) candidates_.push_back(i);
        if (!any || ni * den > num * di) {
            num = ni;
            den = di;
            any = true;
        }
    }
    return candidates_;
}

ReflectionResult ReflectionSearch::Reflect(const ReflectionProfile& p) {
    ReflectionResult result;
    const int32_t n = p.n;
    const double a = p.a, b = p.b, s = p.step, lambda = p.wavelength;
    const int32_t* h = p.heights;
    auto H = [h](int32_t i) { return static_cast<double>(h[i]); };
    std::complex<double> sr = 0.0, ss = 0.0;
    for (int32_t i : Candidates(p)) {
        const double dL = H(i) - H(i - 1), dR = H(i + 1) - H(i);
        const double xA = i * s, xB = (n - 1 - i) * s;
        const double m1 = (H(i) + H(i - 1)) / 2;
        const double m2 = (H(i) + H(i + 1)) / 2;
        const double pA1 = (a - m1) / (xA - s / 2), pB1 = (b - m1) / (xB + s / 2);
        const double pA2 = (a - m2) / (xA + s / 2), pB2 = (b - m2) / (xB - s / 2);
        // On level half-cells the tilt is 0 and the sign of beta is the order of the two ray slopes
        // (the arc tangent keeps order): both half-cells tilting one way is no mirror point.
        if (std::fabs(dL) <= 1.5 && std::fabs(dR) <= 1.5) {
            const int first = ClearOrder(pB1, pA1), second = ClearOrder(pB2, pA2);
            if (first != 0 && first == second) continue;
        }
        const double alphaL = std::fabs(dL) > 1.5 ? std::atan(dL / s) : 0.0;
        const double alphaR = std::fabs(dR) > 1.5 ? std::atan(dR / s) : 0.0;
        const double thetaA1 = std::atan(pA1), thetaB1 = std::atan(pB1);
        const double beta1 = (thetaB1 - thetaA1) / 2;
        const double thetaA2 = std::atan(pA2), thetaB2 = std::atan(pB2);
        const double beta2 = (thetaB2 - thetaA2) / 2;
        const double d1 = beta1 - alphaL, d2 = beta2 - alphaR;
        if ((d1 < 0 && d2 < 0) || (d1 > 0 && d2 > 0)) continue;  // no mirror point
        const double psi = (thetaA1 + thetaB1 + thetaA2 + thetaB2) / 4;
        const double rho = std::fabs(1 - std::fabs(d2 - d1) / kPi);
        // The ground's electrical properties by the sample's land type.
        const LandType& land = gLandTypes[static_cast<size_t>(p.landTypes[i] & (kMaxLandTypes - 1))];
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
            if (result.specularCount < static_cast<int32_t>(result.specularPoints.size()))
                result.specularPoints[static_cast<size_t>(result.specularCount++)] = i;
            sr += term;
        }
    }
    result.loss = MagnitudeLoss(1.0 + sr);
    result.scattering = MagnitudeLoss(1.0 + ss / (1.0 + sr));
    return result;
}
