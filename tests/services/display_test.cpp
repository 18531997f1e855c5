// Display defaults, colours, fonts and the object-list helpers.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/recordcanvas.h"
#include "services/display.h"
#include "services/objlist.h"
#include "services/preferences.h"

TEST(Display, MakeColor) {
    struct Case {
        int r, g, b;
        ColorRef value;
    };
    // Red is the lowest byte, then green, then blue: 255 * 65536 = 16711680. In the last case the
    // red of 256 is cut to 0 instead of carrying into green, leaving 65536 + 256 = 65792.
    const Case cases[] = {{255, 0, 0, 255},        {0, 255, 0, 65280},        {0, 0, 255, 16711680},
                          {0, 255, 255, 16776960}, {192, 192, 192, 12632256}, {256, 1, 1, 65792}};
    for (const Case& c : cases) EXPECT_EQ(MakeColor(c.r, c.g, c.b), c.value);
}

TEST(Display, StoredFontHeightOnADevice) {
    struct Case {
        int stored, dpi, created;
    };
    // The result is the stored height times dpi / 72, rounded to nearest, with the sign turned: 11
    // * 96 / 72 = 14.67 gives 15, and 13 * 600 / 72 = 108.33 gives 108. Both clamped rows come to
    // 2147483648 in size, one more than an int can hold.
    const Case cases[] = {{-11, 96, 15},
                          {-11, 600, 92},
                          {-11, 300, 46},
                          {-11, 72, 11},
                          {-13, 120, 22},
                          {-13, 600, 108},
                          {15, 96, -20},
                          // heights of a damaged file: clamped, never overflowing
                          {1610612736, 96, -INT_MAX},
                          {INT_MIN, 72, INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(LogFontDeviceHeight(c.stored, c.dpi), c.created) << c.stored << "@" << c.dpi;
    // The default is 8 / 72 of the resolution, rounded and negative: 96 gives 10.67, so -11, and
    // 120 gives 13.33, so -13.
    const int defaults[][2] = {{96, -11}, {120, -13}, {144, -16}, {72, -8}};
    for (const auto& d : defaults) EXPECT_EQ(DefaultFontHeight(d[0]), d[1]);
}

TEST(Display, SelectLogFontMergesWeightAndFlags) {
    struct Case {
        int storedWeight, argWeight, expectWeight;
        uint8_t storedItalic;
        bool argItalic, expectItalic;
    };
    // A weight argument of 0 keeps the stored weight and any other replaces it. Italic is on when
    // either side asks for it, so the argument cannot switch a stored italic off.
    const Case cases[] = {{400, 0, 400, 0, false, false},
                          {400, 700, 700, 0, false, false},
                          {700, 0, 700, 0, true, true},
                          {400, 0, 400, 1, false, true}};
    for (const Case& c : cases) {
        LogFont f;
        f.height = -11;
        f.weight = c.storedWeight;
        f.italic = c.storedItalic;
        f.face = "Arial";
        RecordingCanvas canvas({10, 10}, 600);
        SelectLogFont(canvas, f, c.argWeight, c.argItalic);
        // The font is read from the recorded drawing operation, so some text must be drawn after
        // the selection.
        canvas.Text({0, 0}, "x");
        const FontSpec& desc = canvas.ops.back().font;
        EXPECT_EQ(desc.weight, c.expectWeight);
        EXPECT_EQ(desc.italic, c.expectItalic);
        // The canvas resolution of 600 takes part: 11 * 600 / 72 = 91.67, rounded to 92.
        EXPECT_EQ(desc.pixelHeight, 92);
        EXPECT_EQ(desc.face, "Arial");
    }
    LogFont f;
    f.height = -11;
    FontSpec courier = CourierFontSpec(f, 96);
    EXPECT_EQ(courier.face, "Courier");
    EXPECT_TRUE(courier.fixedPitch);
}

TEST(Display, CharsetFollowsTheBuild) {
    // The character set is a global that other tests in the process share, so it is put back at
    // the end. The checks between are EXPECT ones, which carry on after a failure and so still
    // reach that line.
    int saved = gFontCharset;
    GeneralOptions o;
    gFontCharset = 0;
    InitGeneralOptions(o, 96);
    // A global value of 0 is stored in the options as 1, while 204 below is taken over unchanged.
    EXPECT_EQ(o.font.charset, 1);
    EXPECT_EQ(o.font.height, -11);
    EXPECT_EQ(o.font.face, "Arial");
    EXPECT_EQ(LogFontSpec(o.font, 96).charset, 1);
    gFontCharset = 204;
    InitGeneralOptions(o, 96);
    EXPECT_EQ(o.font.charset, 204);
    o.font.charset = 1;  // an English project opened in the Russian build
    EXPECT_EQ(LogFontSpec(o.font, 96).charset, 204);
    gFontCharset = saved;
}

TEST(Display, Defaults) {
    GeneralOptions o;
    EXPECT_EQ(o.ciLevels.back(), 199);
    EXPECT_EQ(o.signalColors[0], MakeColor(192, 192, 192));
    EXPECT_EQ(o.serviceColors[20], MakeColor(255, 128, 64));
    EXPECT_EQ(o.handoffColors[4], MakeColor(255, 255, 0));
    EXPECT_EQ(o.losColors[1], MakeColor(255, 0, 255));
    EXPECT_EQ(o.scaleBar, 1);
    EXPECT_STREQ(gLineStyles[4].name, "DashDotDot");
    EXPECT_EQ(gLineStyles[3].penStyle, 3);
}

TEST(Preferences, Defaults) {
    Preferences p;
    GetDefaultPreferences(p);
    EXPECT_EQ(p.temperature, 15);
    EXPECT_EQ(p.rainZone, 4);
    EXPECT_EQ(p.climateZone, 4);
    EXPECT_DOUBLE_EQ(p.kFactor, 1.33);
    // This is the factor 1.33 applied to an earth radius of 6370000 m, so the two defaults must
    // change together.
    EXPECT_EQ(p.effectiveRadius, 8472100.0);
    EXPECT_DOUBLE_EQ(p.maxDistance, 90.0);
    EXPECT_DOUBLE_EQ(p.rainIntensity, 42.0);
    EXPECT_DOUBLE_EQ(p.climateKQ, 0.00002);
    EXPECT_DOUBLE_EQ(p.bitRate, 155.5);
    EXPECT_EQ(p.subscriberOnRoof, 0);
    EXPECT_EQ(p.defaultNetworkKind, 2);
    // The zone defaults are zero-based indexes into these name tables, so 4 is the fifth entry.
    EXPECT_EQ(kRainZoneLetters[4], 'E');
    EXPECT_STREQ(kClimateZoneNames[4], "Continental-temperate");
}

namespace {
// A minimal list element: the helpers get an id through GetId, and the tests read the field
// directly.
struct Obj {
    long long id;
    long long GetId() const { return id; }
};
std::vector<std::unique_ptr<Obj>> List(std::initializer_list<long long> ids) {
    std::vector<std::unique_ptr<Obj>> v;
    for (long long id : ids) v.push_back(std::make_unique<Obj>(Obj{id}));
    return v;
}
}  // namespace

TEST(ObjectList, Helpers) {
    // An empty list gives 0.
    EXPECT_EQ(MaxObjectId(List({})), 0);
    auto list = List({3, 7, 5, 7});
    EXPECT_EQ(MaxObjectId(list), 7);
    EXPECT_EQ(ObjectAt(list, -1), nullptr);
    // The list has four elements, so 4 is the first index past the end; it gives null just as a
    // negative one does.
    EXPECT_EQ(ObjectAt(list, 4), nullptr);
    EXPECT_EQ(ObjectAt(list, 1)->id, 7);
    // Two elements share the id 7, so the pointer is compared, as the id alone would not show
    // which was found.
    EXPECT_EQ(FindObjectByData(list, 7), list[1].get());  // the first of two
    EXPECT_TRUE(IsIdFree(list, 4));
    EXPECT_FALSE(IsIdFree(list, 5));
}
