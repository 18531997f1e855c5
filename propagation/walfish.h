#pragma once
// The Walfish-Ikegami loss of a built-up area (COST 231) for a subscriber without line of sight:
// free-space loss plus a roof-top-to-street diffraction term and a multiple-screen diffraction term
// that depend on the roof height of the buildings, the street width and the spacing of the
// buildings. This is the form of the coverage model: the street runs at 90 degrees to the path,
// and each correction term is kept at 0 or above on its own, so the total is never below the
// free-space loss (the loss calculator's variant is in losscalc.h).
//
// Units are in the names: f in MHz, heights and widths in metres, distances in km, losses in dB;
// log is the decimal logarithm.
#include <cstdint>

#include "propagation/coverage.h"

enum WalfishArea : int32_t { kWalfishDenseUrban = 0, kWalfishUrban = 1 };

struct WalfishIkegamiInputs {
    double f_MHz = 900;
    double hb_m = 30;                       // base antenna
    double hm_m = 1.5;                      // subscriber antenna
    double hroof_m = 15;                    // roof height of the buildings
    double w_m = 20;                        // street width
    double b_m = 40;                        // building gap
    int32_t areaType = kWalfishDenseUrban;  // 0 dense urban, any other urban
};

struct WalfishIkegamiTerms {
    double freeSpace_dB = 0;    // L0
    double rooftop_dB = 0;      // Lrts, 0 or above
    double multiScreen_dB = 0;  // Lmsd, 0 or above
    double Total_dB() const { return freeSpace_dB + rooftop_dB + multiScreen_dB; }
};

// The street-orientation term for streets at 90 degrees to the path: 4.0 - 0.114 (90 - 55).
inline constexpr double kWalfishStreetOrientation_dB = 4.0 - 0.114 * (90 - 55);

// L0 = 32.4 + 20 log d + 20 log f.
double WalfishFreeSpace_dB(double f_MHz, double d_km);
// Lrts = -16.9 - 10 log w + 10 log f + 20 log(hroof - hm) + 0.01 when hroof > hm, else 0; a
// negative value becomes 0.
double WalfishRooftop_dB(const WalfishIkegamiInputs& in);
// Lmsd = Lbsh + ka + kd log d + kf log f - 9 log b with dh = hb - hroof:
//   hb > hroof: Lbsh = -18 log(1 + dh), ka = 54, kd = 18;
//   otherwise:  Lbsh = 0, ka = 54 - 0.8 dh (d >= 0.5 km) or 54 - 0.8 dh d / 0.5, kd = 18 - 15 dh / hroof;
//   kf = -4 + 1.5 (f / 925 - 1) for dense urban, -4 + 0.7 (f / 925 - 1) otherwise.
// A negative value becomes 0.
double WalfishMultiScreen_dB(const WalfishIkegamiInputs& in, double d_km);

WalfishIkegamiTerms WalfishIkegamiTerms_dB(const WalfishIkegamiInputs& in, double d_km);
// L0 + Lrts + Lmsd.
double WalfishIkegamiLoss_dB(const WalfishIkegamiInputs& in, double d_km);
// The model loss in whole dB, truncated toward zero. A result that is not a number of sensible
// size (a distance or frequency of 0 gives minus infinity) saturates at +-2e9, which the grid then
// stores as its largest loss or as a negative one.
int WalfishIkegamiLoss(const WalfishIkegamiInputs& in, double d_km);

// The Walfish-Ikegami coverage model: the per-sample step of the Hata model with this loss.
class TWalfish : public TCoverageLev {
public:
    explicit TWalfish(const CoverageSettings& settings);
    // The model's inputs from the run: the frequency in MHz, the two antenna heights, the roof
    // height, street width and building gap, the area type.
    WalfishIkegamiInputs Inputs() const;
    // The model loss of the run at a distance (km) in whole dB.
    int WalfishIkegamiLoss(double d_km) const { return ::WalfishIkegamiLoss(inputs_, d_km); }
    // The sweep (Cancel asks CancelQuestion::Stop), then gap fill, merge, save and registration.
    bool Compute(Run& run) override;
    // The sweep alone over an already masked grid; false when cancelled.
    bool Sweep(Run& run);

private:
    WalfishIkegamiInputs inputs_;
};
