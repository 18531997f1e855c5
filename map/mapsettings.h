#pragma once
// The rules behind the two display settings sheets (map parameters, object display) that need no
// window: the colour grades of the land types, the order of the result level thresholds, the
// heading of a levels page, the legend choice and the names of the trace entries.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/maparea.h"
#include "platform/canvas.h"

// ---------------------------------------------------------------------------------------------
// Land-type colour grades. The terrain page keeps the grades of all land types together at
// kGradeBudget or below; one land type has 1 .. kMaxTypeGrades grades.
inline constexpr int kGradeBudget = 128;
inline constexpr int kMinTypeGrades = 1;
inline constexpr int kMaxTypeGrades = 64;

// The grade count a land type takes when the user types `requested` while the other land types
// use `othersTotal`: the request when the total stays within the budget, else what is left of it,
// at least one grade (files allow totals above the budget). None for a request below one grade:
// such a count never reaches the grade table (the field's validator refuses it).
std::optional<int> AcceptedGradeCount(int requested, int othersTotal);
// The count after a step of the grade spin button: one grade more or less, held to
// 1 .. kMaxTypeGrades. A step up for which the budget has no grade left changes nothing, also
// when the other land types already use the whole budget or more; a step down is always taken
// (it never adds to the total).
int SteppedGradeCount(int current, int step, int othersTotal);
// The grades of other land types than `current` (the first `count` of types).
int OtherGradesTotal(const std::vector<LandType>& types, int current);

// The colour of every grade of every land type, land type after land type (ColorRamp from the
// dark to the light colour; a land type without grades adds none).
std::vector<ColorRef> GradeColorTable(const std::vector<LandType>& types);
// The first grade colour of land type `index` in that table.
int FirstGradeOf(const std::vector<LandType>& types, int index);

// The bands of a sample `width` pixels wide showing n grades: band j starts at j w / n and is
// w / n + 1 wide (so that neighbours overlap by a pixel rather than leave a gap).
struct SampleBand {
    int left = 0;
    int width = 0;
    friend bool operator==(const SampleBand&, const SampleBand&) = default;
};
std::vector<SampleBand> GradeBands(int width, int n);

// Whether a change of a land type needs a new map palette: its grades, colours or visibility.
bool LandTypeChangesPalette(const LandType& before, const LandType& after);

// ---------------------------------------------------------------------------------------------
// Result levels: six thresholds between seven colour bands, each at least its predecessor (the
// coverage drawing bands a level by the first threshold that is not below it).
bool LevelsAscending(const std::array<int32_t, 6>& levels);
// ">>> Received signal [dBm] >>>" for "Signal", ">>> Actual mobile ERP [dBm] >>>" for "ERP",
// ">>> C/(N+I) [dB] >>>" for "C/I"; empty for any other title. The words are translated.
std::string LevelsHeading(std::string_view title);

// ---------------------------------------------------------------------------------------------
// The legend radio buttons of the Main window page, in the order of the page.
struct LegendChoice {
    int32_t code;       // LegendKind
    const char* label;  // through tr()
    bool relay;         // offered for relay networks
};
inline constexpr int kLegendChoiceCount = 7;
extern const std::array<LegendChoice, kLegendChoiceCount> kLegendChoices;
// The radio (index into kLegendChoices) that shows a stored legend code: "Hide Legend" for a code
// outside 1 .. 6.
int LegendChoiceOf(int32_t code);
// The legend code the radios give back. Only the two relay radios are read for a relay network;
// the stored code stays when none of the radios read is checked.
int32_t LegendCodeOf(const std::array<bool, kLegendChoiceCount>& checked, bool relay, int32_t stored);

// ---------------------------------------------------------------------------------------------
// The trace entries of the Traces page: "Default", then "(%d)%s" for trace n (from 1) and its name.
std::string TraceEntryText(int position, std::string_view name);
