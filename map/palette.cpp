/*
 * Divides the 256 palette entries among land type ramps, the background and the overlay colours,
 * and fills them. Build first trims the grades, then places the ramps one after another; the end
 * of the ramps fixes the position of everything behind them. It also tabulates the index for each
 * land type and shade, so lookups need no arithmetic. The index globals are shared state, valid
 * for the latest Build only.
 */
#include "map/palette.h"

#include <algorithm>

#include "services/display.h"

namespace {
TMapPalette gMapPaletteInstance;
}  // namespace

TMapPalette* gMapPalette = &gMapPaletteInstance;

// These starting values are the layout for no land types, with the same offsets that Build adds to
// gPaletteLandEnd; the two must stay in step.
int gPaletteLandEnd = 0;
int gPaletteBackground = 0;
int gPaletteLosBase = 1;
int gPaletteSignalBase = 3;
int gPaletteErpBase = 10;
int gPaletteBalanceBase = 17;
int gPaletteServiceBase = 21;
int gPaletteCIBase = 42;
int gPaletteHandoffBase = 49;

// Example: three types of 100 grades total 300. Level 67 gives 201, which fits, and 68 gives 204,
// an excess of 2, so the first two types get 67 and the third 68, 202 in all.
void NormalizeColorGrades(std::array<LandType, kMaxLandTypes>& types, int count) {
    count = std::clamp(count, 0, kMaxLandTypes);
    long long total = 0;
    for (int i = 0; i < count; ++i) {
        int32_t& g = types[static_cast<size_t>(i)].colorGrades;
        if (g < 1) g = 1;
        total += g;
    }
    if (total <= kMaxPaletteLandEntries) return;
    // Taking one grade at a time from the largest ramp ends with every ramp cut to a level L or
    // L + 1, the lowest codes holding L where the cut stops: find L, then cut.
    auto cappedTotal = [&](int level) {
        long long sum = 0;
        for (int i = 0; i < count; ++i) sum += std::min(types[static_cast<size_t>(i)].colorGrades, level);
        return sum;
    };
    // The search ends because the uncut total is known to exceed the limit.
    int level = 1;
    while (cappedTotal(level + 1) <= kMaxPaletteLandEntries) ++level;
    long long excess = cappedTotal(level + 1) - kMaxPaletteLandEntries;
    for (int i = 0; i < count; ++i) {
        int32_t& g = types[static_cast<size_t>(i)].colorGrades;
        if (g > level) {
            g = level + 1;
            if (excess > 0) {
                g = level;
                --excess;
            }
        }
    }
}

void TMapPalette::Build() {
    count_ = std::clamp(gLandTypeCount, 0, kMaxLandTypes);
    // Must come before the layout, which relies on grades of at least 1 and a total that leaves
    // room for the overlays.
    NormalizeColorGrades(gLandTypes, count_);
    int next = 0;
    for (int i = 0; i < count_; ++i) {
        first_[static_cast<size_t>(i)] = next;
        grades_[static_cast<size_t>(i)] = gLandTypes[static_cast<size_t>(i)].colorGrades;
        next += grades_[static_cast<size_t>(i)];
    }
    for (int i = count_; i < kMaxLandTypes; ++i) first_[static_cast<size_t>(i)] = grades_[static_cast<size_t>(i)] = 0;
    // Set before any ramp is filled, since set_color_range checks its range against this value.
    gPaletteLandEnd = next;

    colors_.fill(0);
    flags_.fill(0);
    for (int i = 0; i < count_; ++i) {
        const LandType& t = gLandTypes[static_cast<size_t>(i)];
        set_color_range(t.darkColor, t.lightColor, first_[static_cast<size_t>(i)],
                        first_[static_cast<size_t>(i)] + grades_[static_cast<size_t>(i)]);
    }
    gPaletteBackground = gPaletteLandEnd;
    set_color_range(Rgb(255, 255, 255), Rgb(255, 255, 255), gPaletteLandEnd, gPaletteLandEnd + 1);

    // With 202 land entries the background is 202, line of sight starts at 203 and handoff at 251,
    // ending at 255, the last entry.
    gPaletteLosBase = gPaletteLandEnd + 1;
    gPaletteSignalBase = gPaletteLandEnd + 3;
    gPaletteErpBase = gPaletteLandEnd + 10;
    gPaletteBalanceBase = gPaletteLandEnd + 17;
    gPaletteServiceBase = gPaletteLandEnd + 21;
    gPaletteCIBase = gPaletteLandEnd + 42;
    gPaletteHandoffBase = gPaletteLandEnd + 49;
    const GeneralOptions& o = gGeneralOptions;
    // Writes the arrays directly, as set_color_range refuses indexes beyond the background.
    auto copy = [this](int base, const auto& group) {
        for (size_t k = 0; k < group.size(); ++k) {
            colors_[static_cast<size_t>(base) + k] = group[k];
            flags_[static_cast<size_t>(base) + k] = 1;
        }
    };
    copy(gPaletteLosBase, o.losColors);
    copy(gPaletteSignalBase, o.signalColors);
    copy(gPaletteErpBase, o.erpColors);
    copy(gPaletteBalanceBase, o.balanceColors);
    copy(gPaletteServiceBase, o.serviceColors);
    copy(gPaletteCIBase, o.ciColors);
    copy(gPaletteHandoffBase, o.handoffColors);

    for (auto& row : shadeIndex_) row.fill(0);
    for (int i = 0; i < count_; ++i) {
        // Grades are at least 1 here, so the unsigned value cannot wrap. With first index 10 and 5
        // grades, shade 0 gives 10, 128 gives 12, 254 gives 13, and only 255 reaches 14.
        unsigned steps = static_cast<unsigned>(grades_[static_cast<size_t>(i)] - 1);
        for (unsigned shade = 0; shade < 256; ++shade)
            shadeIndex_[static_cast<size_t>(i)][shade] =
                static_cast<uint8_t>(static_cast<unsigned>(first_[static_cast<size_t>(i)]) + steps * shade / 255);
    }
    ++version_;
}

// An end at or before first, within the limits, writes nothing and still returns true.
bool TMapPalette::set_color_range(ColorRef from, ColorRef to, int first, int end) {
    if (first < 0 || first > gPaletteLandEnd || end < 0 || end > gPaletteLandEnd + 1) return false;
    const std::vector<ColorRef> ramp = ColorRamp(from, to, end - first);
    for (size_t i = 0; i < ramp.size(); ++i) {
        colors_[static_cast<size_t>(first) + i] = ramp[i];
        flags_[static_cast<size_t>(first) + i] = 1;
    }
    return true;
}

int TMapPalette::TotalGrades() const {
    int total = 0;
    for (int i = 0; i < count_; ++i) total += grades_[static_cast<size_t>(i)];
    return total;
}

std::vector<ColorRef> ColorRamp(ColorRef from, ColorRef to, int n) {
    std::vector<ColorRef> ramp;
    if (n <= 0) return ramp;
    ramp.reserve(static_cast<size_t>(n));
    // One colour has no step to take; the formula below would divide by n - 1 = 0.
    if (n == 1) {
        ramp.push_back(from);
        return ramp;
    }
    // Integer steps that truncate towards zero (C division), also on a falling channel.
    auto channel = [n](unsigned a, unsigned b, int i) {
        // The casts to int let a channel fall without unsigned wrap. From 200 to 100 in 4 entries
        // gives 200, 167, 134, 100.
        return static_cast<unsigned>(static_cast<int>(a) + i * (static_cast<int>(b) - static_cast<int>(a)) / (n - 1));
    };
    for (int i = 0; i < n; ++i)
        ramp.push_back(Rgb(channel(RedOf(from), RedOf(to), i), channel(GreenOf(from), GreenOf(to), i),
                           channel(BlueOf(from), BlueOf(to), i)));
    return ramp;
}

// LandIndex takes the shade first, the reverse of the order here; it also clamps shades outside 0
// to 255.
ColorRef GetLandTypeColor(int code, int shade) { return gMapPalette->Color(gMapPalette->LandIndex(shade, code)); }
