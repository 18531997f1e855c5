/*
 * Computes what the settings sheets accept and show: grade counts within a shared budget, colour
 * tables, sample bands, level headings and legend codes. The functions change no shared state; the
 * grade counts rest on a total of the other land types, which OtherGradesTotal can supply.
 * GradeColorTable and FirstGradeOf must walk the land types in the same order, or a first index
 * would point into another type's colours.
 */
#include "map/mapsettings.h"

#include <algorithm>

#include "map/palette.h"
#include "platform/strutil.h"
#include "services/display.h"
#include "services/texts.h"

// With 100 grades used elsewhere, a request for 60 gets 128 - 100 = 28; with 140 used elsewhere it
// gets 1.
std::optional<int> AcceptedGradeCount(int requested, int othersTotal) {
    if (requested < kMinTypeGrades) return std::nullopt;
    if (static_cast<long long>(requested) + othersTotal <= kGradeBudget) return requested;
    return std::max(kMinTypeGrades, kGradeBudget - othersTotal);
}

// At 20 grades with 108 elsewhere, a step up would make 129, so 20 stays. The last clamp still
// lifts a current count of 0 to 1.
int SteppedGradeCount(int current, int step, int othersTotal) {
    const long long next =
        std::clamp<long long>(static_cast<long long>(current) + step, kMinTypeGrades, kMaxTypeGrades);
    if (next <= current || next + othersTotal <= kGradeBudget) return static_cast<int>(next);
    return std::clamp(current, kMinTypeGrades, kMaxTypeGrades);
}

// Negative counts add nothing, and the cap at 1 << 30 keeps the sum within int. A `current`
// outside the list leaves no type out.
int OtherGradesTotal(const std::vector<LandType>& types, int current) {
    long long total = 0;
    for (size_t i = 0; i < types.size(); ++i)
        if (static_cast<int>(i) != current) total += std::max(0, types[i].colorGrades);
    return static_cast<int>(std::min<long long>(total, 1 << 30));
}

std::vector<ColorRef> GradeColorTable(const std::vector<LandType>& types) {
    std::vector<ColorRef> table;
    for (const LandType& t : types) {
        const std::vector<ColorRef> ramp = ColorRamp(t.darkColor, t.lightColor, t.colorGrades);
        table.insert(table.end(), ramp.begin(), ramp.end());
    }
    return table;
}

// Counts 10, 20 and 5 put type 2 at 30; an index past the end gives the whole total.
int FirstGradeOf(const std::vector<LandType>& types, int index) {
    int first = 0;
    for (int i = 0; i < index && i < static_cast<int>(types.size()); ++i)
        first += std::max(0, types[static_cast<size_t>(i)].colorGrades);
    return first;
}

// Width 100 in 3 bands: starts 0, 33 and 66, each 34 wide, ending exactly at 100. In 4 bands the
// last ends at 75 + 26 = 101, one pixel past the sample.
std::vector<SampleBand> GradeBands(int width, int n) {
    std::vector<SampleBand> bands;
    if (n <= 0 || width <= 0) return bands;
    for (int j = 0; j < n; ++j)
        bands.push_back({static_cast<int>(static_cast<long long>(j) * width / n), width / n + 1});
    return bands;
}

bool LandTypeChangesPalette(const LandType& a, const LandType& b) {
    return a.colorGrades != b.colorGrades || a.darkColor != b.darkColor || a.lightColor != b.lightColor ||
           a.visible != b.visible;
}

bool LevelsAscending(const std::array<int32_t, 6>& levels) { return std::is_sorted(levels.begin(), levels.end()); }

std::string LevelsHeading(std::string_view title) {
    const char* what = nullptr;
    const char* unit = nullptr;
    if (title == "Signal") {
        what = "Received signal";
        unit = "[dBm]";
    } else if (title == "ERP") {
        what = "Actual mobile ERP";
        unit = "[dBm]";
    } else if (title == "C/I") {
        what = "C/(N+I)";
        unit = "[dB]";
    } else {
        return std::string();
    }
    return StrPrintf(">>> %s %s >>>", tr(what), tr(unit));
}

const std::array<LegendChoice, kLegendChoiceCount> kLegendChoices = {{
    {kLegendNone, N_("Hide Legend"), true},
    {kLegendSignal, N_("Signal level"), true},
    {kLegendErp, N_("Mobile ERP"), false},
    {kLegendCI, N_("C/(N+I)"), false},
    {kLegendService, N_("Service"), false},
    {kLegendHandoff, N_("Handoff"), false},
    {kLegendBalance, N_("Balance"), false},
}};

// Starts at 1 because index 0 is also the answer for a code that matches nothing.
int LegendChoiceOf(int32_t code) {
    for (int i = 1; i < kLegendChoiceCount; ++i)
        if (kLegendChoices[static_cast<size_t>(i)].code == code) return i;
    return 0;
}

// For a relay network the radios from index 2 on are ignored even when checked.
int32_t LegendCodeOf(const std::array<bool, kLegendChoiceCount>& checked, bool relay, int32_t stored) {
    int32_t code = stored;
    // The page reads "Signal level" before "Hide Legend", then the others in page order; radios
    // check one at a time, so the order only matters for a state no user can make.
    if (checked[1]) code = kLegendSignal;
    if (checked[0]) code = kLegendNone;
    if (!relay)
        for (int i = 2; i < kLegendChoiceCount; ++i)
            if (checked[static_cast<size_t>(i)]) code = kLegendChoices[static_cast<size_t>(i)].code;
    return code;
}

std::string TraceEntryText(int position, std::string_view name) {
    return StrPrintf("(%d)%s", position, std::string(name).c_str());
}
