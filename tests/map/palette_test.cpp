/*
 * Builds palettes from small sets of land types and compares the index layout, the colour ramps
 * and the shade lookup with worked numbers. UseLandTypes fills the global land type table; Build
 * then turns it into colours and moves the global gPalette bases, so the types must be set first
 * and the palette built before a base or a colour is read. The bases are globals, whichever
 * palette object was built last. GetLandTypeColor is compared with gMapPalette, so its test builds
 * that one instead of a local object.
 */
#include "map/palette.h"

#include <gtest/gtest.h>

#include "platform/prompts.h"
#include "services/display.h"
#include "tests/support/maptest.h"

namespace {
// Land types 0 .. count - 1 with their default colours and the given grades.
void UseLandTypes(std::vector<int> grades) {
    // The reset has to come first, or it would overwrite the grades set below. It also clears
    // colours and grades left by an earlier test.
    ResetLandTypeDefaults(gLandTypes);
    gLandTypeCount = static_cast<int>(grades.size());
    for (size_t i = 0; i < grades.size(); ++i) gLandTypes[i].colorGrades = grades[i];
}

// The grades add up to 108, which is where the land part of the palette ends in the tests that use
// this set.
std::vector<int> DemoGrades() { return {32, 1, 1, 1, 1, 32, 32, 4, 1, 1, 1, 1}; }
}  // namespace

TEST(MapPalette, Layout) {
    struct Case {
        std::vector<int> grades;
        std::vector<int> first;
        int landEnd;
    };
    const Case cases[] = {
        {{32, 1, 1}, {0, 32, 33}, 34},
        {DemoGrades(), {0, 32, 33, 34, 35, 36, 68, 100, 104, 105, 106, 107}, 108},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        UseLandTypes(c.grades);
        TMapPalette palette;
        palette.Build();
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(palette.FirstIndex(static_cast<int>(i)), c.first[i]);
        // From here on the layout is fixed: one background entry, then groups of 2, 7, 7, 4, 21, 7
        // and 5 entries. That makes 54, from e to e + 53.
        const int e = c.landEnd;
        EXPECT_EQ(gPaletteLandEnd, e);
        EXPECT_EQ(gPaletteBackground, e);
        EXPECT_EQ(gPaletteLosBase, e + 1);
        EXPECT_EQ(gPaletteSignalBase, e + 3);
        EXPECT_EQ(gPaletteErpBase, e + 10);
        EXPECT_EQ(gPaletteBalanceBase, e + 17);
        EXPECT_EQ(gPaletteServiceBase, e + 21);
        EXPECT_EQ(gPaletteCIBase, e + 42);
        EXPECT_EQ(gPaletteHandoffBase, e + 49);
        EXPECT_EQ(palette.Color(e), Rgb(255, 255, 255));
        const GeneralOptions& o = gGeneralOptions;
        EXPECT_EQ(palette.Color(gPaletteLosBase + 1), o.losColors[1]);
        EXPECT_EQ(palette.Color(gPaletteSignalBase + 6), o.signalColors[6]);
        EXPECT_EQ(palette.Color(gPaletteErpBase), o.erpColors[0]);
        EXPECT_EQ(palette.Color(gPaletteBalanceBase + 3), o.balanceColors[3]);
        EXPECT_EQ(palette.Color(gPaletteServiceBase + 20), o.serviceColors[20]);
        EXPECT_EQ(palette.Color(gPaletteCIBase + 6), o.ciColors[6]);
        EXPECT_EQ(palette.Color(gPaletteHandoffBase + 4), o.handoffColors[4]);
        EXPECT_EQ(palette.Flags(gPaletteHandoffBase + 4), 1);
        // Entries behind the last group stay zero in colour and flags. With no land types at all
        // this tail starts at index 54.
        for (int i = gPaletteHandoffBase + 5; i < 256; ++i) {
            EXPECT_EQ(palette.Color(i), 0u) << i;
            EXPECT_EQ(palette.Flags(i), 0) << i;
        }
        EXPECT_EQ(palette.TotalGrades(), e);
    }
}

TEST(MapPalette, Ramps) {
    UseLandTypes({5, 32, 4, 1});
    gLandTypes[0].darkColor = Rgb(0, 0, 0);
    gLandTypes[0].lightColor = Rgb(255, 255, 255);
    gLandTypes[1].darkColor = Rgb(84, 168, 0);  // the forest ramp
    gLandTypes[1].lightColor = Rgb(132, 255, 9);
    gLandTypes[2].darkColor = Rgb(0, 234, 17);  // the park ramp
    gLandTypes[2].lightColor = Rgb(210, 255, 233);
    gLandTypes[3].darkColor = Rgb(1, 2, 3);
    gLandTypes[3].lightColor = Rgb(200, 200, 200);
    TMapPalette palette;
    palette.Build();
    // Grade i of n is dark + (light - dark) * i / (n - 1), rounded down: 255 * 1 / 4 gives 63.
    const ColorRef expected[] = {Rgb(0, 0, 0), Rgb(63, 63, 63), Rgb(127, 127, 127), Rgb(191, 191, 191),
                                 Rgb(255, 255, 255)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(palette.Color(i), expected[i]) << i;
    // Grade 15 of 32: 84 + 48 * 15 / 31 = 107, 168 + 87 * 15 / 31 = 210 and 0 + 9 * 15 / 31 = 4.
    EXPECT_EQ(palette.Color(5 + 15), Rgb(107, 210, 4));
    EXPECT_EQ(palette.Color(5 + 31), Rgb(132, 255, 9));
    const ColorRef park[] = {Rgb(0, 234, 17), Rgb(70, 241, 89), Rgb(140, 248, 161), Rgb(210, 255, 233)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(palette.Color(37 + i), park[i]) << i;
    EXPECT_EQ(palette.Color(41), Rgb(1, 2, 3));  // one grade: the dark colour
    EXPECT_EQ(palette.Flags(41), 1);
}

TEST(MapPalette, LandIndexes) {
    UseLandTypes(DemoGrades());
    gMapPalette->Build();
    struct Case {
        int shade, code, index;
    };
    // The index is the type's first entry plus shade * (grades - 1) / 255: type 5 starts at 36,
    // and 128 * 31 / 255 = 15 gives 51. Shades are limited to 0..255 first, so 999 acts as 255 and
    // -5 as 0. A code outside the types in use gives index 0, whatever the shade.
    const Case cases[] = {{128, 5, 51},   {255, 0, 31},  {128, 0, 15}, {0, 0, 0},    {200, 6, 92}, {0, 12, 0},
                          {255, 11, 107}, {128, 7, 101}, {128, -1, 0}, {999, 0, 31}, {-5, 5, 36}};
    for (const Case& c : cases) EXPECT_EQ(gMapPalette->LandIndex(c.shade, c.code), c.index) << c.shade << " " << c.code;
    EXPECT_EQ(GetLandTypeColor(5, 128), gMapPalette->Color(51));
    EXPECT_EQ(GetLandTypeColor(12, 128), gMapPalette->Color(0));  // not in use: as the raster draws it
    EXPECT_EQ(GetLandTypeColor(63, 255), gMapPalette->Color(0));
}

TEST(MapPalette, GradesAlwaysFit) {
    // All 64 codes at the default grades total 319.
    UseLandTypes(std::vector<int>(64, 0));
    // The call above serves to set the count of 64; this puts the default grades back in place of
    // its zeros.
    ResetLandTypeDefaults(gLandTypes);
    TMapPalette palette;
    palette.Build();
    int total = 0;
    for (const LandType& t : gLandTypes) {
        EXPECT_GE(t.colorGrades, 1);
        total += t.colorGrades;
    }
    EXPECT_EQ(total, kMaxPaletteLandEntries);
    EXPECT_EQ(gPaletteLandEnd, 202);
    // 202 land entries and the 54 fixed ones fill the 256 entries exactly.
    EXPECT_EQ(gPaletteHandoffBase + 4, 255);
    EXPECT_EQ(palette.LandIndex(255, 63), 201);

    struct Case {
        std::vector<int> grades, expected;
    };
    // Grades below 1 become 1. A total above 202 is cut by shrinking the largest types: 150 + 60 +
    // 60 is 68 too many, and the 150 alone drops to 82. Equal types share the cut, the earlier
    // ones losing the odd entry. The two huge grades have a sum that does not fit 32 bits.
    const Case cases[] = {
        {{0, -3, 5}, {1, 1, 5}},       {{100, 100, 100}, {67, 67, 68}},
        {{300, 1, 1}, {200, 1, 1}},    {{2000000000, 2000000000}, {101, 101}},
        {{150, 60, 60}, {82, 60, 60}},
    };
    for (const Case& c : cases) {
        UseLandTypes(c.grades);
        palette.Build();
        // Build stores the reduced grades in the land types themselves, so the table and the
        // palette agree afterwards.
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(gLandTypes[i].colorGrades, c.expected[i]) << i;
    }
}

// Refused without a box: the palette is built inside a paint.
TEST(MapPalette, InvalidRangeIsRefusedAndChangesNothing) {
    UseLandTypes({32, 1, 1});
    TMapPalette palette;
    palette.Build();
    ScriptedPrompts prompts;
    const ColorRef before = palette.Color(35);
    // The end is exclusive and may be at most gPaletteLandEnd + 1, here 35, so that the background
    // can be set but not the group after it. The third call is refused although its range is
    // empty, because it starts at 35.
    EXPECT_FALSE(palette.set_color_range(Rgb(1, 2, 3), Rgb(4, 5, 6), 30, gPaletteLandEnd + 2));
    EXPECT_FALSE(palette.set_color_range(Rgb(1, 2, 3), Rgb(4, 5, 6), -1, 3));
    EXPECT_FALSE(palette.set_color_range(Rgb(1, 2, 3), Rgb(4, 5, 6), gPaletteLandEnd + 1, gPaletteLandEnd + 1));
    EXPECT_EQ(palette.Color(30), Rgb(111 + 30 * 96 / 31, 111 + 30 * 96 / 31, 111 + 30 * 96 / 31));
    EXPECT_EQ(palette.Color(35), before);
    EXPECT_TRUE(palette.set_color_range(Rgb(9, 9, 9), Rgb(9, 9, 9), gPaletteLandEnd, gPaletteLandEnd + 1));
    EXPECT_EQ(palette.Color(gPaletteLandEnd), Rgb(9, 9, 9));
    EXPECT_TRUE(palette.set_color_range(Rgb(9, 9, 9), Rgb(9, 9, 9), 5, 5));  // empty: nothing to do
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(MapPalette, VersionChangesWithEveryBuild) {
    UseLandTypes({4});
    TMapPalette palette;
    unsigned v = palette.Version();
    palette.Build();
    EXPECT_GT(palette.Version(), v);
    v = palette.Version();
    palette.Build();
    EXPECT_GT(palette.Version(), v);
}
