/*
 * Turns the run's settings into a loss for each distance: a free-space part plus two correction
 * terms, summed in dB and cut to a whole number. TWalfish fills inputs_ once, in its constructor,
 * and the sweep then reads that copy, so a later change of the settings does not reach the loss.
 */
#include "propagation/walfish.h"

#include <cmath>

#include "propagation/hata.h"
#include "services/texts.h"

// COST 231 Final Report, section 4.4.2 (Walfish-Ikegami); tests/data/propagation/walfish_ikegami.txt
// holds the published values.
double WalfishFreeSpace_dB(double f_MHz, double d_km) {
    return 32.4 + 20 * std::log10(d_km) + 20 * std::log10(f_MHz);  // COST 231 eq. 4.4.5
}

double WalfishRooftop_dB(const WalfishIkegamiInputs& in) {
    // The negated test also sends a NaN height to 0, and it keeps the logarithm below from taking
    // zero or a negative difference.
    if (!(in.hroof_m > in.hm_m)) return 0.0;
    const double l = -16.9 - 10 * std::log10(in.w_m) + 10 * std::log10(in.f_MHz) +
                     20 * std::log10(in.hroof_m - in.hm_m) + kWalfishStreetOrientation_dB;
    return l < 0 ? 0.0 : l;
}

// The report's multiple-screen diffraction term Lmsd with its ka, kd and kf.
double WalfishMultiScreen_dB(const WalfishIkegamiInputs& in, double d_km) {
    const double dh = in.hb_m - in.hroof_m;
    double lbsh, ka, kd;
    if (in.hb_m > in.hroof_m) {
        lbsh = -18 * std::log10(1 + dh);
        ka = 54;
        kd = 18;
    } else {
        lbsh = 0;
        // Here dh is zero or negative, so ka is at least 54. Both forms meet at 0.5 km: with dh =
        // -5 they give 58 there, and 56 at 0.25 km.
        ka = d_km >= 0.5 ? 54 - 0.8 * dh : 54 - 0.8 * dh * d_km / 0.5;
        // hb <= hroof with hroof = 0 would divide 0 by 0; the dialogs refuse a base antenna of 0 m
        // or below, so hroof = 0 always takes the branch above.
        kd = 18 - 15 * dh / in.hroof_m;
    }
    const double kf =
        in.areaType == kWalfishDenseUrban ? -4 + 1.5 * (in.f_MHz / 925 - 1) : -4 + 0.7 * (in.f_MHz / 925 - 1);
    const double l = lbsh + ka + kd * std::log10(d_km) + kf * std::log10(in.f_MHz) - 9 * std::log10(in.b_m);
    return l < 0 ? 0.0 : l;
}

WalfishIkegamiTerms WalfishIkegamiTerms_dB(const WalfishIkegamiInputs& in, double d) {
    WalfishIkegamiTerms t;
    t.freeSpace_dB = WalfishFreeSpace_dB(in.f_MHz, d);
    t.rooftop_dB = WalfishRooftop_dB(in);
    t.multiScreen_dB = WalfishMultiScreen_dB(in, d);
    return t;
}

double WalfishIkegamiLoss_dB(const WalfishIkegamiInputs& in, double d) {
    return WalfishIkegamiTerms_dB(in, d).Total_dB();
}

int WalfishIkegamiLoss(const WalfishIkegamiInputs& in, double d) {
    const double l = WalfishIkegamiLoss_dB(in, d);
    // NaN and the infinities fail the comparison; converting them to int would be undefined. NaN
    // counts as the largest loss.
    if (!(std::fabs(l) < 2e9)) return l > 0 || std::isnan(l) ? 2000000000 : -2000000000;
    // With the default inputs at 1 km the terms are 91.48 + 22.25 + 5.97 = 119.70, which becomes
    // 119.
    return static_cast<int>(l);
}

// Inputs() reads members of the base class, so it runs in the body, after the base is built.
TWalfish::TWalfish(const CoverageSettings& settings) : TCoverageLev(settings) { inputs_ = Inputs(); }

WalfishIkegamiInputs TWalfish::Inputs() const {
    WalfishIkegamiInputs in;
    in.f_MHz = frequency_ * 1000;
    in.hb_m = baseHeight_;
    in.hm_m = subscriberHeight_;
    in.hroof_m = settings_.roofHeight;
    in.w_m = settings_.streetWidth;
    in.b_m = settings_.buildingGap;
    in.areaType = settings_.areaType;
    return in;
}

bool TWalfish::Sweep(Run& run) {
    return DistanceLossSweep(*this, run, N_("Walfish-Ikegami Coverage"),
                             [this](double d_km) { return WalfishIkegamiLoss(d_km); });
}

bool TWalfish::Compute(Run& run) {
    return ComputeLevels(run, [&] { return Sweep(run); });
}
