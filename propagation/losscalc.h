#pragma once
// The loss calculator: six small engineering formulas on records of their inputs and results
// (urban loss after Walfish-Ikegami, loss through trees, parabolic reflector gain, atmospheric gas
// attenuation, receiver threshold, COST 231 Hata loss). Each formula fills the result fields of its
// record and returns 0, or a non-zero code and leaves the record's results as they were when the
// inputs lie outside its domain or the result would not be a number.
//
// The pages of the calculator read and show their numbers as text in the C locale whatever the
// user's locale is; the text helpers here read a leading number as scanf would ("12abc" is 12,
// "abc" reads nothing).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- records (fields in the order of the pages' data)
struct UrbanLossData {
    double streetWidth_m = 15;  // w
    double buildingGap_m = 30;  // b
    int32_t floors = 10;
    double roofHeight_m = 0;       // added to 3 m a floor
    double hb_m = 30;              // base antenna
    double hm_m = 1.5;             // mobile antenna
    int32_t streetAngle_deg = 90;  // phi
    double f_MHz = 880;
    double d_km = 1;
    uint8_t townType = 1;       // 1 "Midsized city", 0 "Metropolitan center"
    double freeSpace_dB = 0;    // L0
    double rooftop_dB = 0;      // Lrts
    double multiScreen_dB = 0;  // Lmsd
    double total_dB = 0;        // L
};

struct TreeLossData {
    double f_MHz = 880;
    double depth_m = 10;  // the depth of vegetation on the path ("Tree height")
    double loss_dB = 0;
};

struct ParabolicGainData {
    double diameter_m = 1.5;
    double f_MHz = 9000;
    double efficiency = 0.6;  // aperture efficiency
    double gain_dBi = 0;
};

struct AtmosphericLossData {
    double f_MHz = 880;
    double distance_km = 10;
    double humidity_gm3 = 10;
    double loss_dB = 0;
};

struct ThresholdData {
    double bandwidth_MHz = 0;
    double noiseFactor_dB = 0;
    double cni_dB = 0;  // required C/(N+I)
    double threshold_dBm = 0;
};

struct HataCalcData {
    double f_MHz = 0;
    double hm_m = 0;
    double hb_m = 0;
    double d_km = 10;
    int32_t terrain = 3;  // 0 dense urban, 1 urban, 2 suburban, 3 rural
    double loss_dB = 0;
};

// The street-orientation term Lori of a street angle in whole degrees: 0..35 -10 + 0.354 phi,
// 36..55 2.5 + 0.075 (phi - 35), 56..90 4.0 - 0.114 (phi - 55); false for any other angle.
bool StreetOrientation_dB(int32_t phi_deg, double& lori);

// hroof = 3 floors + roof; Lrts = -16.9 - 10 log w + 10 log f + 20 log(hroof - hm) + Lori when
// hroof > hm, else 0, a negative Lrts taken as 0; L0 = 20 (log d + log f) + 32.4; Lmsd = Lbsh + ka +
// kd log d + kf log f - 9 log b, kept when negative (kf with 0.7 for a midsized city, 1.5 for a
// metropolitan centre); L = L0 + Lrts + Lmsd when Lrts + Lmsd > 0, else L0.
// Refused (1): a street angle outside 0..90; (2): a width, gap, distance, frequency or antenna
// height of 0 or below, or a roof height of 0 or below with the base antenna not above it (the
// formula would take the logarithm of 0 or divide 0 by 0), or a result that is not a number.
int UrbanLossWI(UrbanLossData& data);
// 0.45 fG^0.284 d below 14 m, 1.33 fG^0.284 d^0.588 from 14 m (fG in GHz). Refused (1): a
// negative depth; (2) a result that is not a number.
int TreeLoss(TreeLossData& data);
// 10 log eta + 20 log(D / (300 / f)) + 9.938 (9.938, not 9.943). Refused (1): a diameter,
// efficiency or frequency of 0 or below.
int ParabolicGain(ParabolicGainData& data);
// Oxygen and water-vapour lines of the simplified method with rho = 2.5 humidity + 7.5 and the
// oxygen constant 0.24 above 63 GHz (not 0.265), times the distance. Refused (2): 57..63 GHz and
// from 350 GHz on, a frequency of 0 or below, or a result that is not a number.
int GasAttenuation(AtmosphericLossData& data);
// 10 log B - 114 + NF + C/(N+I). Refused (1): a bandwidth of 0 or below or a result that is not a
// number.
int ReceiverThreshold(ThresholdData& data);
// The Hata loss of the coverage model (hata.h), as a real number. Refused (1): a frequency, antenna
// height or distance of 0 or below (their logarithms are taken), or a result that is not a number.
int CostHataLoss(HataCalcData& data);

// The defaults of the two pages that take them from the project: the current network's channel
// bandwidth (MHz) and C/NI; the middle of its band (MHz) and the subscriber's antenna height for
// both heights. Without a network the band and bandwidth are 0.
ThresholdData DefaultThresholdData();
HataCalcData DefaultHataCalcData();

// The model restriction questions of the urban loss page (band 0.8..2.0 GHz, hm 1..3 m) and the
// Hata page (band 0.15..2.0 GHz without 0.2..0.4 GHz, hm 1..10 m), in the order they are asked;
// the page's window asks them (Yes, No) and the formula runs only when every one is answered Yes:
// the asking stops at the first that is not.
std::vector<std::string> UrbanLossRangeQuestions(const UrbanLossData& data);
std::vector<std::string> HataCalcRangeQuestions(const HataCalcData& data);

// ---- number texts in the C locale
// The leading number of a text as scanf's "%d" reads it: blanks, an optional sign, the longest
// number; false (value unchanged) when there is none or it does not fit. Reals: ScanLeadingDouble.
bool ScanLeadingInt(std::string_view text, int32_t& value);
// "%0.<decimals>lf" written with a point whatever the locale.
std::string FormatFixed(double value, int decimals);
