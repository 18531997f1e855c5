#pragma once
// Rain attenuation of a terrestrial path: the specific attenuation gamma = k R^alpha of ITU-R
// P.838 (1992) with the rain rates of ITU-R P.837-1, reduced over the path by d0 = 35 e^(-0.015 R).
// Pure functions over constant tables.
#include <array>

// The time percentages (%) of the rain-rate columns.
inline constexpr int kRainColumns = 7;
extern const std::array<double, kRainColumns> kRainTimePercentages;

inline constexpr int kRainZones = 15;  // A B C D E F G H J K L M N P Q
// ITU-R P.837-1 Table 1: rainfall intensity (mm/h) exceeded for the column's percentage of time.
extern const std::array<std::array<double, kRainColumns>, kRainZones> kRainRates;

// One row of ITU-R P.838 (1992) Table 1.
struct RainCoefficients {
    double f_GHz;
    double kH, kV, alphaH, alphaV;
};
inline constexpr int kRainCoefficientRows = 26;
extern const std::array<RainCoefficients, kRainCoefficientRows> kRainCoefficientTable;

// k and alpha at a frequency for a polarisation (0 vertical, any other value horizontal): a
// table frequency uses its row; between two rows, log k and alpha are interpolated over log f;
// above the table the 400 GHz row. Below 1 GHz (and for a frequency that is no positive number)
// the 1 GHz row: rain hardly attenuates there, and the last row would give a sub-GHz link the
// attenuation of 400 GHz.
void RainCoefficientsAt(double f_GHz, int polarization, double& k, double& alpha);

// The attenuation (dB) of a path of d_km at f_GHz in the rain rate of a zone (0..14, clamped into
// that range) and a time-percentage column (0..6, clamped).
double RainAttenuation(double d_km, double f_GHz, int polarization, int rainZone, int column);

// The smallest tabulated time percentage (%) whose rain attenuation does not exceed the margin
// (dB): the first column 0..5 whose attenuation is at most the margin, else 1.0.
double RainTimePercentage(double d_km, double f_GHz, int polarization, int rainZone, double margin_dB);
