#pragma once
// The CDMA parameter calculator behind the "CDMA Parameters" dialog: a base station's digital
// gains and other settings, calibrated by a reference power and the gain value that stands for
// it, each shown converted into a power in the chosen unit. Nothing here is stored or read by
// any other calculation.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum CdmaPowerUnit : int32_t { kCdmaDbm = 0, kCdmaMilliwatt = 1, kCdmaWatt = 2 };

// The 27 values with their built-in defaults, in the dialog's order.
struct CDMAParameterSet {
    int32_t unit = kCdmaWatt;
    int32_t relativeValue = 255;  // the digital gain that stands for the reference power
    int32_t referencePower = 4;   // W for the units W and mW, dBm for dBm
    int32_t codeLength = 64;
    int32_t pilotGain = 216;
    int32_t pagingGain = 186;
    int32_t syncGain = 67;
    int32_t trafficGainMax = 160;
    int32_t trafficGainStart = 108;
    int32_t trafficGainMin = 80;
    float minPilotToTotal_dB = -7.5f;
    int32_t tAdd = 28;
    int32_t tDrop = 32;
    int32_t tTDrop = 3;
    int32_t tComp = 5;
    int32_t activeSearchWindow = 8;
    int32_t neighbourSearchWindow = 7;
    int32_t remainingSearchWindow = 0;
    int32_t pnOffset = 0;
    float ebNo_dB = 7.0f;
    int32_t nominalPower = 0;
    int32_t powerStep = 3;
    int32_t initialPower = 0;
    int32_t accessChannels = 0;
    int32_t backoff = 0;
    int32_t preambleSize = 3;
    int32_t maxCapsuleSize = 0;
};

// The texts of the 26 edits, values 2 to 27 in order: the integers with "%d", the two ratios
// with "%3.1f".
inline constexpr size_t kCdmaEditCount = 26;
using CdmaEditTexts = std::array<std::string, kCdmaEditCount>;
CdmaEditTexts CdmaTexts(const CDMAParameterSet& set);
// The values of the edits' texts as C's strtol and strtod read them (an empty text is 0).
CDMAParameterSet ReadCdmaTexts(const CdmaEditTexts& texts, int32_t unit);

// The 17 boxes beside the gains and settings (pilot, paging, sync, traffic max, start and min,
// Tadd, Tdrop, Ttdrop, Tcomp, the three search windows, PN offset, nominal power, power step,
// initial power): each value times r = reference / relative in W ("%9.6f"), in mW ("%8.3f"), or
// in dBm r = 10^(reference / 10) / relative and 10 log10 of the product ("%9.6f", empty for a
// value not above 0). None when the relative value is not positive: the boxes keep their texts.
inline constexpr size_t kCdmaBoxCount = 17;
std::optional<std::array<std::string, kCdmaBoxCount>> PowerBoxTexts(const CDMAParameterSet& set);
