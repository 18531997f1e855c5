#pragma once
// The Hata coverage model ("Hata (COST 231)" in the menus): the Okumura-Hata empirical loss of
// frequency, the two antenna heights, the distance and the kind of terrain around the subscriber,
// plus the transmitting antenna's vertical-pattern loss toward each cell. The constants are the
// program's own: 26.26 for log f (not 26.16) and 3.21 in the dense-urban correction above
// 200 MHz (not 3.2); there is no switch to the COST 231 constants above 1500 MHz.
#include <cstdint>
#include <functional>
#include <vector>

#include "propagation/coverage.h"

enum HataArea : int32_t { kHataDenseUrban = 0, kHataUrban = 1, kHataSuburban = 2, kHataRural = 3 };

// The model loss in dB (real-valued), f in MHz, heights in m, d in km, log the decimal logarithm:
// a = 3.21 (log 11.75 hm)^2 - 4.97 for dense urban above 200 MHz, 8.29 (log 1.54 hm)^2 - 1.1 for
// dense urban otherwise, (1.1 log f - 0.7) hm - (1.56 log f - 0.8) elsewhere;
// L = 69.55 + 26.26 log f - 13.82 log hb - a + (44.9 - 6.55 log hb) log d;
// suburban L - 2 (log(f / 28))^2 - 5.4; rural L - 4.78 (log f)^2 + 18.33 log f - 40.94.
double HataLoss_dB(double f_MHz, double hb_m, double hm_m, double d_km, int32_t areaType);

// The per-sample step that the Hata and Walfish-Ikegami models share, over an already masked grid:
// along every radial of the bare raster (the base lowered by its own clutter), every sample from 2
// on whose cell is still to compute gets modelLoss(its distance in km), a whole number of dB, plus
// the vertical-pattern loss of the serving sector toward the sample (raised by the subscriber,
// lowered by its clutter). Cancel asks CancelQuestion::Stop; title is the progress window's. False
// when cancelled.
bool DistanceLossSweep(TCoverageLev& model, Run& run, const char* title,
                       const std::function<int(double d_km)>& modelLoss);

class THata : public TCoverageLev {
public:
    using TCoverageLev::TCoverageLev;

    // The model loss of the run at a distance (km) in whole dB (truncated).
    int HataLoss(double d_km) const;

    // The sweep (Cancel asks CancelQuestion::Stop, "Are you sure to cancel action?": Yes ends the
    // run with nothing written), then gap fill, merge, save and registration.
    bool Compute(Run& run) override;

    // The sweep alone over an already masked grid (what Compute does between the mask and the gap
    // fill); false when cancelled. For tests and the benchmark.
    bool Sweep(Run& run);
};
