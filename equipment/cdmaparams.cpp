/*
 * Converts the calculator's parameter set to edit texts and back, and computes the power texts
 * shown beside the settings. Both directions of the edit conversion walk one table of member
 * pointers, so the order of the edits is defined in a single place. The two float ratios have null
 * entries in that table and are handled by their own index. The power texts are computed from a
 * set alone and do not touch the edits.
 */
#include "equipment/cdmaparams.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/strutil.h"

namespace {
// The integer members in the order of the edits, with the index of the edit of each; the two
// ratios are edits 9 (value 11) and 18 (value 20).
constexpr size_t kRatioEdit = 9;
constexpr size_t kEbNoEdit = 18;

// Set may be const or not, so the same table serves for writing texts and for storing values. The
// pointers refer into s and are valid only while it lives. A new edit must be placed here in its
// order, with the edit count and the ratio indexes adjusted to match.
template <class Set>
auto Integers(Set& s) {
    // The null entries are cast to the pointer type of the members because the array's element
    // type is deduced and all entries must agree.
    return std::array{&s.relativeValue,
                      &s.referencePower,
                      &s.codeLength,
                      &s.pilotGain,
                      &s.pagingGain,
                      &s.syncGain,
                      &s.trafficGainMax,
                      &s.trafficGainStart,
                      &s.trafficGainMin,
                      static_cast<decltype(&s.tAdd)>(nullptr),
                      &s.tAdd,
                      &s.tDrop,
                      &s.tTDrop,
                      &s.tComp,
                      &s.activeSearchWindow,
                      &s.neighbourSearchWindow,
                      &s.remainingSearchWindow,
                      &s.pnOffset,
                      static_cast<decltype(&s.tAdd)>(nullptr),
                      &s.nominalPower,
                      &s.powerStep,
                      &s.initialPower,
                      &s.accessChannels,
                      &s.backoff,
                      &s.preambleSize,
                      &s.maxCapsuleSize};
}

// Reads the leading whole number: "12.7" gives 12, and text without a number gives 0. Where long
// is wider than 32 bits, the clamp keeps a huge entry at the limit instead of letting the cast
// change it.
int32_t ToLong(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

float ToFloat(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }
}  // namespace

CdmaEditTexts CdmaTexts(const CDMAParameterSet& set) {
    CdmaEditTexts texts;
    const auto integers = Integers(set);
    for (size_t i = 0; i < kCdmaEditCount; ++i)
        if (integers[i]) texts[i] = StrPrintf("%d", *integers[i]);
    // One decimal is kept, so a ratio of 7.26 becomes "7.3" and reads back as 7.3.
    texts[kRatioEdit] = StrPrintf("%3.1f", static_cast<double>(set.minPilotToTotal_dB));
    texts[kEbNoEdit] = StrPrintf("%3.1f", static_cast<double>(set.ebNo_dB));
    return texts;
}

CDMAParameterSet ReadCdmaTexts(const CdmaEditTexts& texts, int32_t unit) {
    CDMAParameterSet set;
    // The unit has no edit text, so the caller has to supply it.
    set.unit = unit;
    const auto integers = Integers(set);
    for (size_t i = 0; i < kCdmaEditCount; ++i)
        if (integers[i]) *integers[i] = ToLong(texts[i]);
    set.minPilotToTotal_dB = ToFloat(texts[kRatioEdit]);
    set.ebNo_dB = ToFloat(texts[kEbNoEdit]);
    return set;
}

std::optional<std::array<std::string, kCdmaBoxCount>> PowerBoxTexts(const CDMAParameterSet& s) {
    // The relative value is the divisor below, so zero must be turned away before any box is
    // computed.
    if (s.relativeValue <= 0) return std::nullopt;
    // The order here is the order of the boxes. It differs from the edits by leaving out the code
    // length and the ratios, among others.
    const int32_t values[kCdmaBoxCount] = {s.pilotGain,
                                           s.pagingGain,
                                           s.syncGain,
                                           s.trafficGainMax,
                                           s.trafficGainStart,
                                           s.trafficGainMin,
                                           s.tAdd,
                                           s.tDrop,
                                           s.tTDrop,
                                           s.tComp,
                                           s.activeSearchWindow,
                                           s.neighbourSearchWindow,
                                           s.remainingSearchWindow,
                                           s.pnOffset,
                                           s.nominalPower,
                                           s.powerStep,
                                           s.initialPower};
    std::array<std::string, kCdmaBoxCount> out;
    const double relative = s.relativeValue;
    for (size_t i = 0; i < kCdmaBoxCount; ++i) {
        const double v = values[i];
        switch (s.unit) {
            // Since relative is a double, the division keeps its fraction: reference 4, relative
            // 255 and gain 216 give 3.388235 W.
            case kCdmaWatt: out[i] = StrPrintf("%9.6f", v * (s.referencePower / relative)); break;
            case kCdmaMilliwatt: out[i] = StrPrintf("%8.3f", v * (s.referencePower / relative * 1000)); break;
            default: {
                // The dBm reference is turned into milliwatts first, as gains scale linear power.
                // Reference 30, relative 255 and gain 216 give about 847 mW, or 29.28 dBm. Any
                // unit other than W and mW is treated this way.
                const double r = std::pow(10.0, s.referencePower / 10.0) / relative;
                // The logarithm has no finite result for zero or a negative value, so such a box
                // becomes empty.
                out[i] = v > 0 ? StrPrintf("%9.6f", 10 * std::log10(v * r)) : std::string();
                break;
            }
        }
    }
    return out;
}
