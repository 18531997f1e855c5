/*
 * Estimates the rain attenuation of a path, and the time percentage that a fade margin covers,
 * from a table of rain rates and a table of frequency coefficients. RainAttenuation gets k and
 * alpha from RainCoefficientsAt, takes the rate for the zone and column, and shortens the path for
 * the limited extent of rain. RainTimePercentage runs it column by column against the margin.
 */
#include "links/rain.h"

#include <algorithm>
#include <cmath>

// Entry i belongs to column i of kRainRates, so the two must keep the same order.
const std::array<double, kRainColumns> kRainTimePercentages = {0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1.0};

// ITU-R P.837-1 Table 1, one row a zone, columns 0.001 % .. 1 % (zone A at 1 %: "< 0.1" held as 0.1).
const std::array<std::array<double, kRainColumns>, kRainZones> kRainRates = {{
    {22, 14, 8, 5, 2, 0.8, 0.1},       // A
    {32, 21, 12, 6, 3, 2, 0.5},        // B
    {42, 26, 15, 9, 5, 2.8, 0.7},      // C
    {42, 29, 19, 13, 8, 4.5, 2.1},     // D
    {70, 41, 22, 12, 6, 2.4, 0.6},     // E
    {78, 54, 28, 15, 8, 4.5, 1.7},     // F
    {65, 45, 30, 20, 12, 7, 3},        // G
    {83, 55, 32, 18, 10, 4, 2},        // H
    {55, 45, 35, 28, 20, 13, 8},       // J
    {100, 70, 42, 23, 12, 4.2, 1.5},   // K
    {150, 105, 60, 33, 15, 7, 2},      // L
    {120, 95, 63, 40, 22, 11, 4},      // M
    {180, 140, 95, 65, 35, 15, 5},     // N
    {250, 200, 145, 105, 65, 34, 12},  // P
    {170, 142, 115, 96, 72, 49, 24},   // Q
}};

// ITU-R P.838 (1992) Table 1: f (GHz), kH, kV, alphaH, alphaV.
const std::array<RainCoefficients, kRainCoefficientRows> kRainCoefficientTable = {{
    {1, 0.0000387, 0.0000352, 0.912, 0.880}, {2, 0.000154, 0.000138, 0.963, 0.923},
    {4, 0.000650, 0.000591, 1.121, 1.075},   {6, 0.00175, 0.00155, 1.308, 1.265},
    {7, 0.00301, 0.00265, 1.332, 1.312},     {8, 0.00454, 0.00395, 1.327, 1.310},
    {10, 0.0101, 0.00887, 1.276, 1.264},     {12, 0.0188, 0.0168, 1.217, 1.200},
    {15, 0.0367, 0.0335, 1.154, 1.128},      {20, 0.0751, 0.0691, 1.099, 1.065},
    {25, 0.124, 0.113, 1.061, 1.030},        {30, 0.187, 0.167, 1.021, 1.000},
    {35, 0.263, 0.233, 0.979, 0.963},        {40, 0.350, 0.310, 0.939, 0.929},
    {45, 0.442, 0.393, 0.903, 0.897},        {50, 0.536, 0.479, 0.873, 0.868},
    {60, 0.707, 0.642, 0.826, 0.824},        {70, 0.851, 0.784, 0.793, 0.793},
    {80, 0.975, 0.906, 0.769, 0.769},        {90, 1.06, 0.999, 0.753, 0.754},
    {100, 1.12, 1.06, 0.743, 0.744},         {120, 1.18, 1.13, 0.731, 0.732},
    {150, 1.31, 1.27, 0.710, 0.711},         {200, 1.45, 1.42, 0.689, 0.690},
    {300, 1.36, 1.35, 0.688, 0.689},         {400, 1.32, 1.31, 0.683, 0.684},
}};

namespace {
// Polarization 0 selects the vertical coefficients and any other value the horizontal ones.
double KOf(const RainCoefficients& row, int polarization) { return polarization == 0 ? row.kV : row.kH; }
double AlphaOf(const RainCoefficients& row, int polarization) { return polarization == 0 ? row.alphaV : row.alphaH; }
}  // namespace

void RainCoefficientsAt(double f, int polarization, double& k, double& alpha) {
    const auto& t = kRainCoefficientTable;
    // Starting at the last row serves frequencies at or above the table's end, which the loop
    // never matches. The loop also runs only while this is unchanged, so a frequency below the
    // table skips it.
    const RainCoefficients* single = &t.back();
    // The negated test is also true for NaN, which a plain less-than would let through.
    if (!(f >= t.front().f_GHz)) single = &t.front();  // below the table, or not a number
    for (int i = 0; single == &t.back() && i + 1 < kRainCoefficientRows; ++i) {
        if (f == t[i].f_GHz) {
            single = &t[i];
            break;
        }
        if (t[i].f_GHz < f && f < t[i + 1].f_GHz) {
            // P.838: logarithmic scales for f and k, linear for alpha.
            const RainCoefficients& lo = t[i];
            const RainCoefficients& hi = t[i + 1];
            // At 5 GHz, between the rows for 4 and 6, s is log(1.25) / log(1.5), about 0.550;
            // vertical polarization then gives k of about 0.00100 and alpha of about 1.180.
            const double s = std::log10(f / lo.f_GHz) / std::log10(hi.f_GHz / lo.f_GHz);
            const double kLo = KOf(lo, polarization), kHi = KOf(hi, polarization);
            k = std::pow(10.0, std::log10(kLo) + s * std::log10(kHi / kLo));
            alpha = AlphaOf(lo, polarization) + s * (AlphaOf(hi, polarization) - AlphaOf(lo, polarization));
            return;
        }
    }
    k = KOf(*single, polarization);
    alpha = AlphaOf(*single, polarization);
}

double RainAttenuation(double d_km, double f_GHz, int polarization, int rainZone, int column) {
    double k = 0, alpha = 0;
    RainCoefficientsAt(f_GHz, polarization, k, alpha);
    // A zone or column out of range falls back to the nearest end of the table.
    const int zone = std::clamp(rainZone, 0, kRainZones - 1);
    const double r =
        kRainRates[static_cast<size_t>(zone)][static_cast<size_t>(std::clamp(column, 0, kRainColumns - 1))];
    const double gamma_dBkm = k * std::pow(r, alpha);  // P.838 eq. 1
    // At 32 mm/h this is about 21.7 km, so a path of 10 km counts as about 6.8 km of full rain.
    const double d0_km = 35.0 * std::exp(-0.015 * r);  // path reduction, R of the column itself
    return gamma_dBkm * d_km / (1.0 + d_km / d0_km);
}

double RainTimePercentage(double d_km, double f_GHz, int polarization, int rainZone, double margin_dB) {
    // The search stops at the first column whose attenuation fits the margin, or at index 6, so 1
    // % is returned even when no column fits.
    int i = 0;
    while (i < 6 && RainAttenuation(d_km, f_GHz, polarization, rainZone, i) > margin_dB) ++i;
    return kRainTimePercentages[static_cast<size_t>(i)];
}
