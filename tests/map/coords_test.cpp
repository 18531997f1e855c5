/*
 * Checks the conversions between geographic positions in arc seconds, their degree-minute-second
 * texts, map points and window points, along with distances and bearings on the ellipsoid. The
 * demo tests open an area first, because those conversions depend on it; without one they must
 * fall back to zeros. Two globals are shared with the code under test: gOutOfArea, which reports
 * whether a position fell outside, and gAreaView, whose view rectangle sets the window origin. The
 * tests therefore preset or restore them around the calls.
 */
#include "map/coords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "map/maparea.h"
#include "map/projection.h"
#include "platform/error.h"
#include "tests/support/maptest.h"

TEST(Coordinates, DegreesMinutesSeconds) {
    struct Case {
        double v;
        int degrees, minutes;
        float seconds;
    };
    // Each part carries the sign itself, so the parts simply add up: -200.5 is 0 degrees, -3
    // minutes and -20.5 seconds, and -180 - 20.5 gives the value back.
    const Case cases[] = {
        {59.6, 0, 0, 59.6f},     {-3600.4, -1, 0, -0.4f}, {198000, 55, 0, 0.0f},
        {-200.5, 0, -3, -20.5f}, {3661.25, 1, 1, 1.25f},
    };
    for (const Case& c : cases) {
        DmsPoint d = GeoToDms(GeoPoint(c.v, c.v));
        EXPECT_EQ(d.lonDegrees, c.degrees) << c.v;
        EXPECT_EQ(d.lonMinutes, c.minutes) << c.v;
        EXPECT_NEAR(d.lonSeconds, c.seconds, 1e-4) << c.v;
        EXPECT_EQ(d.latDegrees, c.degrees) << c.v;
        EXPECT_NEAR(d.latSeconds, c.seconds, 1e-4) << c.v;
        EXPECT_NEAR(d.lonDegrees * 3600.0 + d.lonMinutes * 60.0 + d.lonSeconds, c.v, 1e-3);
    }
    // The six-number constructor takes longitude first: 37*3600 + 2*60 + 48 = 133368, then 55*3600
    // + 60 + 36 = 198096.
    EXPECT_EQ(GeoPoint(37, 2, 48.0, 55, 1, 36.0), GeoPoint(133368, 198096));
}

TEST(Coordinates, PositionTexts) {
    struct Case {
        double v;
        const char* longitude;
        const char* latitude;
    };
    // Rounding to hundredths happens before the split and before the letter is chosen. 198059.996
    // rounds to 198060 and carries into the minutes, and -0.001 rounds to zero and so reads E or
    // N. Otherwise the letter alone holds the sign. Formatting sets no latitude limit: 648000
    // gives N 180.
    const Case cases[] = {
        {-200.5, "W 0-3-20.50", "S 0-3-20.50"},
        {-0.3, "W 0-0-0.30", "S 0-0-0.30"},
        {0, "E 0-0-0.00", "N 0-0-0.00"},
        {133368, "E 37-2-48.00", "N 37-2-48.00"},
        {198059.996, "E 55-1-0.00", "N 55-1-0.00"},  // never "60.00" seconds
        {59.995, "E 0-1-0.00", "N 0-1-0.00"},
        {59.994, "E 0-0-59.99", "N 0-0-59.99"},
        {-0.001, "E 0-0-0.00", "N 0-0-0.00"},
        {648000, "E 180-0-0.00", "N 180-0-0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLongitude(GeoPoint(c.v, 0)), c.longitude) << c.v;
        EXPECT_EQ(FormatLatitude(GeoPoint(0, c.v)), c.latitude) << c.v;
    }
    // A value that is not a number must still give a well-formed text.
    EXPECT_EQ(FormatLatitude(GeoPoint(0, std::numeric_limits<double>::quiet_NaN())), "N 0-0-0.00");
}

TEST(Coordinates, DemoChain) {
    DemoAreaOpen open;
    struct Case {
        double lon, lat;
        bool check;
        Point p;
        bool out;
    };
    // The north-west corner lies at 131520, 198960, with 2.8 seconds per column and 1.6 per row,
    // so 133200 is column 1680 / 2.8 = 600. At 131515.9 the position is 1.46 columns west and is
    // pulled to the edge; at 131515.7 it is 1.54 and counts as outside. Unchecked calls return
    // points beyond the edge, such as column 1201, but values too large or not finite give {0, 0}.
    const Case cases[] = {
        {133200, 198000, true, {600, 600}, false},
        {131515.9, 198962.3, true, {0, 0}, false},  // up to 1.5 cells west and north land on the edge
        {131515.7, 198960, true, {0, 0}, true},
        {134880, 197040, true, {1200, 1200}, false},  // the far edge counts as inside
        {134882.8, 198000, true, {0, 0}, true},
        {134882.8, 198000, false, {1201, 600}, false},
        {131520, 198960 - 1.6 * 1201, true, {0, 0}, true},
        {1e300, 198000, true, {0, 0}, true},
        {1e300, 198000, false, {0, 0}, false},
        {std::numeric_limits<double>::quiet_NaN(), 198000, true, {0, 0}, true},
        {133200, -std::numeric_limits<double>::infinity(), false, {0, 0}, false},
    };
    for (const Case& c : cases) {
        // Preset to the opposite of the expected value, so the call has to write the flag in both
        // cases, unchecked calls included.
        gOutOfArea = !c.out;
        EXPECT_EQ(GeoToMapPoint(c.lon, c.lat, c.check), c.p) << c.lon << " " << c.lat;
        EXPECT_EQ(gOutOfArea, c.out) << c.lon << " " << c.lat;
    }
    struct Text {
        Point p;
        const char* longitude;
        const char* latitude;
    };
    const Text texts[] = {
        {{0, 0}, "E 36-32-0.00", "N 55-16-0.00"},        {{600, 600}, "E 37-0-0.00", "N 55-0-0.00"},
        {{1199, 1199}, "E 37-27-57.20", "N 54-44-1.60"}, {{660, 540}, "E 37-2-48.00", "N 55-1-36.00"},
        {{940, 520}, "E 37-15-52.00", "N 55-2-8.00"},
    };
    for (const Text& t : texts) {
        GeoPoint g = MapPointToGeo(t.p);
        EXPECT_EQ(FormatLongitude(g), t.longitude);
        EXPECT_EQ(FormatLatitude(g), t.latitude);
        // Text and back must hit the same cell: hundredths of a second are far finer than the
        // smallest cell step of 1.6 seconds.
        EXPECT_EQ(ParseMapPoint(t.longitude, t.latitude), t.p);
        EXPECT_FALSE(gOutOfArea);
        EXPECT_EQ(GeoToMapPoint(g, true), t.p);
    }
    struct Parse {
        const char* longitude;
        const char* latitude;
        Point p;
        bool out;
    };
    // Dashes may be blanks and the blank after the letter may be left out, but all three numbers
    // are required: "E 37" with "N 55" would name {600, 600} if missing parts counted as zero, yet
    // it is rejected. Every failure gives {0, 0} with the flag set, so only the flag tells it from
    // the real corner cell.
    const Parse parses[] = {
        {"E 37-0-0.00", "N 55-0-0.00", {600, 600}, false},
        {"E37-0-0", "N55-0-0", {600, 600}, false},
        {"E 37 0 0", "N 55 0 0", {600, 600}, false},
        {"W 37-0-0", "N 55-0-0", {0, 0}, true},
        {"E 37-0-0", "S 55-0-0", {0, 0}, true},
        {"E 37", "N 55", {0, 0}, true},
        {"", "N 55-0-0.00", {0, 0}, true},
        {"E 37-0-x", "N 55-0-0.00", {0, 0}, true},
        {"E 99999999999-0-0", "N 55-0-0", {0, 0}, true},
    };
    for (const Parse& p : parses) {
        gOutOfArea = !p.out;
        EXPECT_EQ(ParseMapPoint(p.longitude, p.latitude), p.p) << p.longitude;
        EXPECT_EQ(gOutOfArea, p.out) << p.longitude;
    }
}

TEST(Coordinates, NoAreaOpen) {
    CloseMapArea();
    // Cleared first to show that a checked call sets it; the unchecked call after it must clear it
    // again.
    gOutOfArea = false;
    EXPECT_EQ(GeoToMapPoint(133200, 198000, true), (Point{0, 0}));
    EXPECT_TRUE(gOutOfArea);
    EXPECT_EQ(GeoToMapPoint(133200, 198000, false), (Point{0, 0}));
    EXPECT_FALSE(gOutOfArea);
    EXPECT_EQ(ParseMapPoint("E 37-0-0.00", "N 55-0-0.00"), (Point{0, 0}));
    EXPECT_TRUE(gOutOfArea);
    EXPECT_EQ(MapDistance({0, 0}, {10, 10}), 0.0);
    EXPECT_EQ(MapBearing({0, 0}, {10, 10}), 0);
    EXPECT_EQ(MapDistanceAtHeights({0, 0}, {10, 10}, 30, 40), 0.0);
}

TEST(Coordinates, WindowAndMapPoints) {
    // The view is shared global state, so it is put back at the end for the tests that follow.
    Rect saved = gAreaView->view;
    gAreaView->view = Rect{100, 50, 900, 650};
    // A zoom of 2 shows each map cell as 3 window pixels, so 10 pixels are 10 / 3 = 3 cells from
    // the view's left edge at 100. A zoom of -2 reverses this: one pixel covers 3 cells, giving
    // 100 + 30. Zero is one to one.
    EXPECT_EQ(ScreenToMapPoint({10, 7}, 2), (Point{103, 52}));
    EXPECT_EQ(ScreenToMapPoint({10, 7}, -2), (Point{130, 71}));
    EXPECT_EQ(ScreenToMapPoint({10, 7}, 0), (Point{110, 57}));
    EXPECT_EQ(ScreenToMapPoint({-5, -4}, 1), (Point{98, 48}));  // towards zero
    for (int x = -9; x <= 30; x += 3)
        for (int y = -6; y <= 12; y += 3) {
            // Both round trips multiply by 3 before dividing by 3, so they are exact. The other
            // order loses the remainder, as the next check shows: pixel 10 became column 103,
            // which comes back as pixel 9.
            EXPECT_EQ(MapPointToScreen(ScreenToMapPoint({x, y}, -2), -2), (Point{x, y}));
            EXPECT_EQ(ScreenToMapPoint(MapPointToScreen({100 + x, 50 + y}, 2), 2), (Point{100 + x, 50 + y}));
        }
    EXPECT_EQ(MapPointToScreen({103, 52}, 2), (Point{9, 6}));
    EXPECT_EQ(MapPointToScreen({99, 50}, -1), (Point{0, 0}));  // -1 / 2 towards zero
    EXPECT_EQ(ScreenToMapRect(Rect{10, 7, 20, 17}, 2), (Rect{103, 52, 106, 55}));
    EXPECT_EQ(MapRectToScreen(Rect{103, 52, 106, 55}, 2), (Rect{9, 6, 18, 15}));
    // Absurd zooms and points stay defined.
    EXPECT_EQ(ScreenToMapPoint({2000000000, 0}, -1000).x, std::numeric_limits<int>::max());
    EXPECT_EQ(MapPointToScreen({-2000000000, 0}, 1000).x, std::numeric_limits<int>::min());
    gAreaView->view = saved;
}

TEST(Coordinates, DemoDistancesAndBearings) {
    DemoAreaOpen open;
    struct Case {
        Point from, to;
        double km;
        int bearing;
    };
    // Bearings are whole degrees clockwise from north, with western directions negative: left is
    // -90 and straight down is 180. Swapping the ends of a line turns 86 into -94. Identical
    // points have no direction and give 0.
    const Case cases[] = {
        {{600, 600}, {601, 600}, 0.049774, 90},   {{600, 600}, {600, 601}, 0.049478, 180},
        {{600, 600}, {700, 600}, 4.977404, 90},   {{600, 600}, {500, 600}, 4.977404, -90},
        {{0, 0}, {1199, 1199}, 84.146673, 134},   {{660, 540}, {940, 520}, 13.961054, 86},
        {{940, 520}, {660, 540}, 13.961054, -94}, {{660, 540}, {560, 1000}, 23.299483, -168},
        {{600, 600}, {600, 600}, 0, 0},           {{600, 600}, {600, 599}, 0.049478, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MapDistance(c.from, c.to), c.km, 1e-6)
            << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y;
        EXPECT_EQ(MapBearing(c.from, c.to), c.bearing) << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y;
    }
    // Terrain 202 m and 453 m under antennas of 30 and 40 m.
    EXPECT_NEAR(MapDistanceAtHeights({660, 540}, {940, 520}, 30, 40), (6370000 + 362.5) * 13.961054 / 6370000, 1e-6);
    EXPECT_NEAR(MapDistanceAtHeights({660, 540}, {940, 520}, 30, 40), 13.961848, 1e-6);

    // A failed geodesic set-up leaves the area's ellipsoid in use.
    for (std::vector<std::string> bad : {std::vector<std::string>{}, std::vector<std::string>{"ellps=nonsense"},
                                         std::vector<std::string>{"ellps=krass", "units=furlongs"}}) {
        EXPECT_THROW(SetupGeodesic(bad), ZelError);
        EXPECT_NEAR(MapDistance({660, 540}, {940, 520}), 13.961054, 1e-6);
    }
}

// Reference geodesics between demo map points computed with PROJ's command-line tool.
TEST(Coordinates, DemoGeodesicsAgreeWithProjTool) {
    DemoAreaOpen open;
    std::ifstream in(SourceDir() + "/tests/data/map/geod_demo_krass.txt");
    ASSERT_TRUE(in) << "test data missing";
    std::string line;
    int pairs = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Point a, b;
        double azimuth, backAzimuth, metres;
        // Each data line holds the two map points, the azimuths at both ends in degrees and the
        // length in metres; blank lines and those starting with # were skipped above.
        s >> a.x >> a.y >> b.x >> b.y >> azimuth >> backAzimuth >> metres;
        ASSERT_TRUE(s) << line;
        EXPECT_NEAR(MapDistance(a, b) * 1000, metres, 0.001) << line;
        GeoPoint ga = MapPointToGeo(a), gb = MapPointToGeo(b);
        // Positions are kept in arc seconds, while the geodesic call takes degrees, longitude
        // before latitude.
        GeodesicLine g = GeodesicInverse(ga.x / 3600, ga.y / 3600, gb.x / 3600, gb.y / 3600);
        // The remainder compares directions on the circle, so 180 and -180 count as equal.
        EXPECT_NEAR(std::remainder(g.azimuth1 - azimuth, 360.0), 0, 1e-6) << line;
        // azimuth2 points onward along the line at its far end, whereas the reference looks back
        // to the start, hence the half turn.
        EXPECT_NEAR(std::remainder(g.azimuth2 + 180 - backAzimuth, 360.0), 0, 1e-6) << line;
        EXPECT_EQ(MapBearing(a, b), static_cast<int>(std::lround(azimuth))) << line;
        ++pairs;
    }
    // Without a minimum, an empty or cut-off data file would pass without comparing anything.
    EXPECT_GE(pairs, 30);
}
