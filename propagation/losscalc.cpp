/*
 * Computes the figures of a radio loss calculator, each formula working on one record that carries
 * both its inputs and its results. A formula works in locals and stores its results only once they
 * prove finite, so a refused call leaves the earlier figures in place. The default builders read
 * the current network and subscriber globals. The range builders only return question texts and
 * the formulas do not test those ranges, so a caller has to ask first.
 */
#include "propagation/losscalc.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "model/network.h"
#include "model/sites.h"
#include "propagation/covrun.h"
#include "propagation/hata.h"
#include "services/texts.h"

namespace {
bool Finite(double x) { return std::isfinite(x); }
}  // namespace

// The pieces do not quite join: 35 gives 2.39 and 36 gives 2.575, 55 gives 4.0 and 56 gives 3.886.
// On false, lori is not written.
bool StreetOrientation_dB(int32_t phi, double& lori) {
    if (phi >= 0 && phi <= 35)
        lori = -10 + 0.354 * phi;
    else if (phi >= 36 && phi <= 55)
        lori = 2.5 + 0.075 * (phi - 35);
    else if (phi >= 56 && phi <= 90)
        lori = 4.0 - 0.114 * (phi - 55);
    else
        return false;
    return true;
}

int UrbanLossWI(UrbanLossData& r) {
    // The default 10 floors with a 0 m roof give 30 m, level with the default base antenna, so dh
    // is 0 and the branch for an antenna not above the roofs is taken.
    const double hroof = 3.0 * r.floors + r.roofHeight_m;
    const double dh = r.hb_m - hroof;
    double lori;
    if (!StreetOrientation_dB(r.streetAngle_deg, lori)) return 1;
    // Logarithms of these would be minus infinity or not a number; a roof of 0 m with the base
    // antenna at or below it divides 0 by 0 in kd.
    if (!(r.streetWidth_m > 0 && r.buildingGap_m > 0 && r.d_km > 0 && r.f_MHz > 0 && r.hb_m > 0 && r.hm_m > 0))
        return 2;
    if (!(hroof > 0) && !(r.hb_m > hroof)) return 2;
    const double f = r.f_MHz, d = r.d_km;
    double lrts = 0;
    if (hroof > r.hm_m)
        lrts = -16.9 - 10 * std::log10(r.streetWidth_m) + 10 * std::log10(f) + 20 * std::log10(hroof - r.hm_m) + lori;
    if (lrts < 0) lrts = 0;
    const double l0 = 20 * (std::log10(d) + std::log10(f)) + 32.4;
    double lbsh, ka, kd;
    if (r.hb_m > hroof) {
        lbsh = -18 * std::log10(1 + dh);
        ka = 54;
        kd = 18;
    } else {
        lbsh = 0;
        // dh is 0 or negative here, so both terms grow as the antenna sinks: 6 m below a 30 m roof
        // gives kd 21 and, at 1 km, ka 58.8. The two forms of ka meet at 0.5 km.
        kd = 18 - 15 * dh / hroof;
        ka = d >= 0.5 ? 54 - 0.8 * dh : 54 - 1.6 * dh * d;
    }
    const double kf = r.townType == 1 ? -4 + 0.7 * (f / 925 - 1) : -4 + 1.5 * (f / 925 - 1);
    const double lmsd = lbsh + ka + kd * std::log10(d) + kf * std::log10(f) - 9 * std::log10(r.buildingGap_m);
    // The defaults give about 91.3 + 29.9 + 28.8 = 150.0 dB.
    const double total = lrts + lmsd > 0 ? l0 + lrts + lmsd : l0;
    if (!(Finite(l0) && Finite(lrts) && Finite(lmsd) && Finite(total))) return 2;
    r.freeSpace_dB = l0;
    r.rooftop_dB = lrts;
    r.multiScreen_dB = lmsd;
    r.total_dB = total;
    return 0;
}

int TreeLoss(TreeLossData& r) {
    const double d = r.depth_m;
    if (d < 0) return 1;
    const double fg = std::pow(r.f_MHz / 1000, 0.284);
    // The two laws nearly meet at 14 m: 6.30 against 6.28, each times fg.
    const double loss = d < 14 ? 0.45 * fg * d : 1.33 * fg * std::pow(d, 0.588);
    if (!Finite(loss)) return 2;
    r.loss_dB = loss;
    return 0;
}

int ParabolicGain(ParabolicGainData& r) {
    if (!(r.diameter_m > 0 && r.efficiency > 0 && r.f_MHz > 0)) return 1;
    // 300 / f_MHz is the wavelength in metres. The defaults make the dish 45 wavelengths wide, so
    // the gain is -2.22 + 33.06 + 9.938, about 40.8 dBi.
    const double gain = 10 * std::log10(r.efficiency) + 20 * std::log10(r.diameter_m / (300 / r.f_MHz)) + 9.938;
    if (!Finite(gain)) return 1;
    r.gain_dBi = gain;
    return 0;
}

int GasAttenuation(AtmosphericLossData& r) {
    const double f = r.f_MHz / 1000;
    const double rho = 2.5 * r.humidity_gm3 + 7.5;
    if ((f >= 57 && f <= 63) || f >= 350) return 2;
    // Written as a negation so that a frequency that is not a number, which passes the test above,
    // is refused too.
    if (!(f > 0)) return 2;
    double oxygen;
    if (f < 57) {
        oxygen = (0.00719 + 6.09 / (f * f + 0.227) + 4.81 / ((f - 57) * (f - 57) + 1.5)) * (f * f) * 0.001;
    } else {
        oxygen = (3.79e-7 * f + 0.24 / ((f - 63) * (f - 63) + 1.59) + 0.028 / ((f - 118) * (f - 118) + 1.47)) *
                 ((f + 198) * (f + 198)) * 0.001;
    }
    const double water = (0.05 + 0.0021 * rho + 3.6 / ((f - 22.2) * (f - 22.2) + 8.5) +
                          10.6 / ((f - 183.3) * (f - 183.3) + 9.0) + 8.9 / ((f - 325.4) * (f - 325.4) + 26.3)) *
                         (f * f) * rho * 0.0001;
    const double loss = (oxygen + water) * r.distance_km;
    if (!Finite(loss)) return 2;
    r.loss_dB = loss;
    return 0;
}

int ReceiverThreshold(ThresholdData& r) {
    if (!(r.bandwidth_MHz > 0)) return 1;
    // A 0.2 MHz channel gives -6.99 - 114, about -121 dBm, before the two margins are added.
    const double t = 10 * std::log10(r.bandwidth_MHz) - 114 + r.noiseFactor_dB + r.cni_dB;
    if (!Finite(t)) return 1;
    r.threshold_dBm = t;
    return 0;
}

int CostHataLoss(HataCalcData& r) {
    if (!(r.f_MHz > 0 && r.hm_m > 0 && r.hb_m > 0 && r.d_km > 0)) return 1;
    // The base height is passed before the subscriber height, the reverse of the record's field
    // order.
    const double loss = HataLoss_dB(r.f_MHz, r.hb_m, r.hm_m, r.d_km, r.terrain);
    if (!Finite(loss)) return 1;
    r.loss_dB = loss;
    return 0;
}

ThresholdData DefaultThresholdData() {
    ThresholdData r;
    if (gCurrentNetwork) {
        r.bandwidth_MHz = gCurrentNetwork->GetData().bandwidth * 1000;
        r.cni_dB = gCurrentNetwork->GetData().cni;
    }
    return r;
}

HataCalcData DefaultHataCalcData() {
    HataCalcData r;
    if (gCurrentNetwork) {
        const NetworkData& n = gCurrentNetwork->GetData();
        r.f_MHz = (n.lowerFreq + n.upperFreq) / 2 * 1000;
    }
    r.hm_m = gSubscriber.antenna.height;
    r.hb_m = gSubscriber.antenna.height;
    return r;
}

std::vector<std::string> UrbanLossRangeQuestions(const UrbanLossData& r) {
    std::vector<std::string> questions;
    const double f = r.f_MHz / 1000;
    if (f < 0.8 || f > 2.0) questions.push_back(RestrictionQuestion(N_("Frequency"), r.f_MHz, N_("[MHz]"), true));
    if (r.hm_m < 1 || r.hm_m > 3)
        questions.push_back(RestrictionQuestion(N_("Subscriber antenna height"), r.hm_m, N_("[m]"), false));
    return questions;
}

std::vector<std::string> HataCalcRangeQuestions(const HataCalcData& r) {
    std::vector<std::string> questions;
    const double f = r.f_MHz / 1000;
    // The limits themselves raise no question: 200 and 400 MHz pass, 300 MHz is asked about.
    if (f < 0.15 || f > 2.0 || (f > 0.2 && f < 0.4))
        questions.push_back(RestrictionQuestion(N_("Frequency"), r.f_MHz, N_("[MHz]"), true));
    if (r.hm_m < 1 || r.hm_m > 10)
        questions.push_back(RestrictionQuestion(N_("Subscriber antenna height"), r.hm_m, N_("[m]"), false));
    return questions;
}

// ---------------------------------------------------------------------------------------------
namespace {
// Skips the blanks scanf skips and an optional sign; the rest starts at the returned position.
size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}
}  // namespace

bool ScanLeadingInt(std::string_view text, int32_t& value) {
    bool negative;
    const size_t start = SkipBlanksAndSign(text, negative);
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign itself, so without the digit test "--5" would be read as 5.
    if (first == last || !std::isdigit(static_cast<unsigned char>(*first))) return false;
    // 64 bits hold the magnitude 2147483648, which is needed to read the lowest int32 before the
    // sign is applied.
    int64_t v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc()) return false;
    if (negative) v = -v;
    // Beyond int32 the number is refused rather than wrapped.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

std::string FormatFixed(double value, int decimals) {
    char buffer[400];
    // The largest double has 309 digits before the point, so the buffer holds any finite value
    // with up to 89 decimals; a text that does not fit becomes "0". No terminator is written,
    // hence the string is built from r.ptr.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buffer, r.ptr);
}
