/*
 * Checks the rules behind the map settings: colour ramps of land types, the budget of colour
 * grades they share, signal levels, legend choices and trace names. Most tests run a table of
 * inputs through one function that keeps no state. The exception is the palette test, which fills
 * the global land types, builds a TMapPalette from them and compares it with the table made for
 * the settings page.
 */
#include "map/mapsettings.h"

#include <gtest/gtest.h>

#include "map/palette.h"
#include "services/display.h"

namespace {
// Sets just the fields that decide the colours of the grades; the others keep the defaults of
// LandType.
LandType Type(int grades, ColorRef dark = Rgb(0, 0, 0), ColorRef light = Rgb(255, 255, 255)) {
    LandType t;
    t.colorGrades = grades;
    t.darkColor = dark;
    t.lightColor = light;
    return t;
}
}  // namespace

TEST(MapSettings, ColorRampTruncatesTowardsZero) {
    struct Case {
        int from, to, n;
        std::vector<unsigned> values;
    };
    // Entry i is from + (to - from) * i / (n - 1), with the fraction of the offset dropped. From
    // 10 to 0 in 4 steps the offsets -3.33 and -6.67 become -3 and -6, giving 7 and 4. A single
    // grade takes the first colour, which avoids dividing by n - 1 = 0, and no grades give an
    // empty ramp.
    const Case cases[] = {
        {0, 255, 5, {0, 63, 127, 191, 255}},
        {255, 0, 4, {255, 170, 85, 0}},
        {10, 0, 4, {10, 7, 4, 0}},  // a floor would give 10, 6, 3, 0
        {0, 255, 2, {0, 255}},
        {77, 200, 1, {77}},
        {100, 0, 7, {100, 84, 67, 50, 34, 17, 0}},
        {5, 9, 0, {}},
    };
    for (const Case& c : cases) {
        // Each channel ramps alone: red rises as given, green falls the other way.
        const std::vector<ColorRef> ramp = ColorRamp(Rgb(c.from, c.to, 0), Rgb(c.to, c.from, 0), c.n);
        ASSERT_EQ(ramp.size(), c.values.size()) << c.from << "->" << c.to;
        for (size_t i = 0; i < ramp.size(); ++i) EXPECT_EQ(RedOf(ramp[i]), c.values[i]) << c.from << " " << i;
        if (!ramp.empty()) {
            EXPECT_EQ(GreenOf(ramp.front()), static_cast<unsigned>(c.to));
        }
    }
}

TEST(MapSettings, PaletteAndPageShareTheRamp) {
    ResetLandTypeDefaults(gLandTypes);
    gLandTypeCount = 2;
    gLandTypes[0] = Type(5, Rgb(0, 10, 200), Rgb(255, 0, 100));
    gLandTypes[1] = Type(3, Rgb(10, 10, 10), Rgb(0, 0, 0));
    // Build() takes no arguments and works from the global land types and their count, so both
    // must be set first. The falling channels, such as green from 10 to 0, are where a different
    // rounding would show.
    TMapPalette palette;
    palette.Build();
    const std::vector<ColorRef> table = GradeColorTable({gLandTypes[0], gLandTypes[1]});
    // The grades lie type after type, 5 + 3 = 8 entries, so the second type starts at index 5.
    ASSERT_EQ(table.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table[static_cast<size_t>(i)], palette.Color(i)) << i;
    EXPECT_EQ(FirstGradeOf({gLandTypes[0], gLandTypes[1]}, 1), 5);
}

TEST(MapSettings, SampleBands) {
    const std::vector<SampleBand> three = GradeBands(100, 3);
    // Bands start 100 / 3 = 33 apart and are one longer than that, so each overlaps the next by
    // one and no gap shows. The last ends at 66 + 34 = 100. A single band is therefore one longer
    // than the height: 11 for 10.
    EXPECT_EQ(three, (std::vector<SampleBand>{{0, 34}, {33, 34}, {66, 34}}));
    EXPECT_TRUE(GradeBands(100, 0).empty());
    EXPECT_EQ(GradeBands(10, 1), (std::vector<SampleBand>{{0, 11}}));
}

TEST(MapSettings, GradeCounts) {
    struct Case {
        std::vector<int> grades;
        int current, typed;
        std::optional<int> taken;
    };
    // All types together may use 128 grades. Beside two types of 40 a typed 60 is cut to 128 - 80
    // = 48. A typed value below 1 is refused with nullopt rather than raised to 1.
    const Case cases[] =
        {
            {{40, 40, 30}, 2, 60, 48},      {{40, 40, 30}, 2, 40, 40},
            {{100, 30, 5}, 2, 20, 1},  // the others use 130 (a file allows it): one grade, never 0 or less
            {{100, 30, 5}, 2, 1, 1},        {{10, 5}, 1, 0, std::nullopt},
            {{10, 5}, 1, -3, std::nullopt}, {{64, 64}, 1, 64, 64},
        };
    for (const Case& c : cases) {
        std::vector<LandType> types;
        for (int g : c.grades) types.push_back(Type(g));
        EXPECT_EQ(AcceptedGradeCount(c.typed, OtherGradesTotal(types, c.current)), c.taken)
            << c.grades.size() << " types, typed " << c.typed;
    }
}

// An arrow of the grade spin button: one more while the budget has a grade left, one less always,
// also where the other land types alone use more than the budget (a file allows it).
TEST(MapSettings, GradeSteps) {
    // One type may have at most 64 grades, even when nothing else uses the budget. At 52 beside 76
    // the total is 128, so a step up stays at 52, and beside 75 it reaches 53. Beside 130 a step
    // up also stays at 52: unlike a typed number, an arrow does not cut the value to the budget.
    // Results below 1 become 1.
    const struct {
        int current, step, others, stepped;
    } cases[] = {
        {64, 1, 0, 64},  {1, -1, 0, 1},    {32, 1, 0, 33},    {-40, 1, 0, 1},   {52, 1, 76, 52}, {52, -1, 76, 51},
        {52, 1, 75, 53}, {52, 1, 130, 52}, {52, -1, 130, 51}, {-40, 1, 130, 1}, {70, 1, 0, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SteppedGradeCount(c.current, c.step, c.others), c.stepped)
            << c.current << " by " << c.step << " beside " << c.others;
}

TEST(MapSettings, PaletteChanges) {
    const LandType base = Type(32);
    // Each change is made to a fresh copy of base, so only that one field differs in the
    // comparison.
    auto with = [&](auto change) {
        LandType t = base;
        change(t);
        return LandTypeChangesPalette(base, t);
    };
    EXPECT_FALSE(with([](LandType& t) { t.conductivity = 5; }));
    EXPECT_FALSE(with([](LandType& t) { t.traffic = 3; }));
    EXPECT_FALSE(with([](LandType& t) { t.extraHeight = 9; }));
    EXPECT_TRUE(with([](LandType& t) { t.colorGrades = 33; }));
    EXPECT_TRUE(with([](LandType& t) { t.darkColor = Rgb(1, 2, 3); }));
    EXPECT_TRUE(with([](LandType& t) { t.lightColor = Rgb(1, 2, 3); }));
    // Visibility counts as a palette change although the colours and the number of grades stay the
    // same.
    EXPECT_TRUE(with([](LandType& t) { t.visible = !t.visible; }));
}

TEST(MapSettings, LevelsInOrder) {
    struct Case {
        std::array<int32_t, 6> levels;
        bool ok;
    };
    // Equal neighbours are allowed, even six zeros, and negative levels are too. A drop is found
    // at either end: 10 to 5 at the start, 50 to 45 at the last pair.
    const Case cases[] = {
        {{10, 10, 20, 30, 40, 50}, true},  {{10, 5, 20, 30, 40, 50}, false}, {{10, 20, 30, 40, 50, 45}, false},
        {{-10, 0, 20, 40, 60, 199}, true}, {{0, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelsAscending(c.levels), c.ok) << c.levels[1];
}

TEST(MapSettings, LevelsHeadings) {
    EXPECT_EQ(LevelsHeading("Signal"), ">>> Received signal [dBm] >>>");
    EXPECT_EQ(LevelsHeading("ERP"), ">>> Actual mobile ERP [dBm] >>>");
    EXPECT_EQ(LevelsHeading("C/I"), ">>> C/(N+I) [dB] >>>");
    // An unknown name gives an empty heading instead of an error.
    EXPECT_EQ(LevelsHeading("X"), "");
}

TEST(MapSettings, LegendChoices) {
    // What the page shows for a stored code, and what it writes back after a click (-1: none).
    struct Case {
        bool relay;
        int32_t stored;
        int shown;
        int clicked;
        int32_t written;
    };
    // The stored code 9 is unknown, so choice 0 is shown and kLegendNone is written back even
    // without a click.
    const Case cases[] = {
        {false, kLegendNone, 0, -1, kLegendNone},
        {true, kLegendService, 4, -1, kLegendService},  // checked but disabled: kept
        {true, kLegendService, 4, 1, kLegendSignal},
        {false, kLegendCI, 3, 6, kLegendBalance},
        {false, 9, 0, -1, kLegendNone},
        {true, kLegendHandoff, 5, 0, kLegendNone},
    };
    for (const Case& c : cases) {
        const int shown = LegendChoiceOf(c.stored);
        EXPECT_EQ(shown, c.shown) << c.stored;
        std::array<bool, kLegendChoiceCount> checked{};
        // Exactly one choice is marked, the clicked one or else the one shown, as on a page of
        // radio buttons. The stored code is passed along as well, since the result may have to
        // keep it.
        checked[static_cast<size_t>(c.clicked >= 0 ? c.clicked : shown)] = true;
        EXPECT_EQ(LegendCodeOf(checked, c.relay, c.stored), c.written) << c.stored << " click " << c.clicked;
    }
    EXPECT_STREQ(kLegendChoices[3].label, "C/(N+I)");
    EXPECT_EQ(kLegendChoices[6].code, kLegendBalance);
}

TEST(MapSettings, TraceEntries) {
    // The name follows the bracket without a space, so a name that starts with a digit stays apart
    // from the number.
    EXPECT_EQ(TraceEntryText(1, "A"), "(1)A");
    EXPECT_EQ(TraceEntryText(12, "7 hills"), "(12)7 hills");
}
