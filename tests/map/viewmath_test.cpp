// Zoom, zoom menu, scrolling and status texts of the map view, and the merging of redraw requests.
#include <gtest/gtest.h>

#include "map/coords.h"
#include "map/viewmath.h"
#include "map/viewstate.h"
#include "tests/support/maptest.h"

// Levels merge by rank and not by number: 3 has rank 2 and 2 has rank 3, so {2, 3} and {3, 2} both
// end at 3, while {2, 1} ends at 1.
TEST(RedrawRequests, MergeByTheRebuildOrder) {
    struct Case {
        std::vector<int> requests;
        int level;
    };
    const Case cases[] = {
        {{4}, 4},    {{1, 4}, 1}, {{4, 3}, 3},    {{3, 2}, 3}, {{2, 3}, 3},
        {{2, 1}, 1}, {{0, 4}, 0}, {{2, 4, 2}, 2}, {{7}, 0},  // a level outside 0..4 rebuilds everything
    };
    for (const Case& c : cases) {
        // The pending level is shared state, so each case starts by clearing what the case or test
        // before it may have left.
        ResetRedrawLevel();
        for (int r : c.requests) RequestRedraw(r);
        // An idle state also reports level 4, so the case {4} shows that a request is remembered
        // apart from its level.
        EXPECT_TRUE(RedrawRequested());
        EXPECT_EQ(TakeRedrawLevel(), c.level) << ::testing::PrintToString(c.requests);
        EXPECT_EQ(PendingRedrawLevel(), 4);
        EXPECT_FALSE(RedrawRequested());
    }
    EXPECT_EQ(RedrawRank(3), 2);
    EXPECT_EQ(RedrawRank(2), 3);
}

// Taking the level empties the pending state before the painting begins. If it were emptied after
// the paint, the request for 1 made in between would be lost.
TEST(RedrawRequests, ARequestMadeWhileThePaintRunsIsKeptForTheNextPaint) {
    ResetRedrawLevel();
    int notified = 0;
    SetRedrawListener([&] { ++notified; });
    RequestRedraw(3);
    int level = TakeRedrawLevel();  // the paint starts
    RequestRedraw(1);               // asked while it runs
    EXPECT_EQ(level, 3);
    EXPECT_EQ(TakeRedrawLevel(), 1);
    // Both requests call the listener, and taking a level adds no call.
    EXPECT_EQ(notified, 2);
    // The listener refers to the local counter, so it must be detached before this function
    // returns; a later request would otherwise write to a dead variable.
    SetRedrawListener(nullptr);
}

TEST(Zoom, RefusalsChangeNothing) {
    struct Case {
        Size client;
        int zoom;
        int step;
        ZoomRefusal refusal;
        int newZoom;
    };
    const Size area{2000, 2000};
    // Both limits work with the new zoom number, not with the scale shown to the user. Zooming in
    // needs the smaller client side divided by that number to reach 3. Zooming out is refused when
    // both sides span the area: at -3 the view counts as 2400 x 1800, which is wider than 2000 but
    // not as high, so it passes.
    const Case cases[] = {
        {{200, 150}, 50, +1, ZoomRefusal::TooSmall, 50},     // 150 / 51 = 2
        {{200, 150}, 49, +1, ZoomRefusal::None, 50},         // 150 / 50 = 3
        {{800, 600}, -3, -1, ZoomRefusal::ExceedsArea, -3},  // 3200 x 2400 spans 2000 x 2000
        {{800, 600}, -2, -1, ZoomRefusal::None, -3},         // 1800 < 2000
    };
    for (const Case& c : cases) {
        ZoomPlan p = PlanZoomAt({c.client.width / 2, c.client.height / 2}, c.step, c.zoom, {10, 20}, c.client, area);
        EXPECT_EQ(p.refusal, c.refusal) << c.zoom;
        EXPECT_EQ(p.zoom, c.newZoom) << c.zoom;
        if (c.refusal != ZoomRefusal::None) {
            EXPECT_EQ(p.origin, (Point{10, 20}));
        }
    }
}

TEST(Zoom, CentresOnThePointAndStopsAtTheLeftAndTopEdges) {
    struct Case {
        int zoom;
        Point origin;
        Point p;
        int step;
        int newZoom;
        Point newOrigin;
    };
    // The map point under p becomes the middle of the new view. In the first case it is 600 + 400
    // = 1000 and 700 + 300 = 1000; at 2:1 the client shows 400 x 300 points, so the origin is 1000
    // - 200 = 800 and 1000 - 150 = 850. In the fourth case 100 - 800 would be negative and becomes
    // 0.
    const Case cases[] = {
        {0, {600, 700}, {400, 300}, +1, 1, {800, 850}},     {1, {800, 850}, {400, 300}, +1, 2, {867, 900}},
        {0, {600, 700}, {400, 300}, -1, -1, {200, 400}},    {0, {0, 0}, {100, 50}, -1, -1, {0, 0}},
        {0, {1800, 1800}, {700, 500}, +1, 1, {2300, 2150}},  // the right and bottom are not limited
    };
    for (const Case& c : cases) {
        ZoomPlan p = PlanZoomAt(c.p, c.step, c.zoom, c.origin, {800, 600}, {2000, 2000});
        EXPECT_EQ(p.refusal, ZoomRefusal::None);
        EXPECT_EQ(p.zoom, c.newZoom);
        EXPECT_EQ(p.origin, c.newOrigin) << c.zoom << " " << c.step;
    }
}

TEST(Zoom, MenuSkipsTheCurrentZoomAndStartsWhereTheViewStopsSpanningTheArea) {
    struct Case {
        int zoom;
        std::array<int, 10> items;
        std::array<const char*, 10> labels;
    };
    // The ten items end at the lowest zoom allowed, here -3, and run upwards without the current
    // one. At zoom 0 the gap lies in the middle and the top is 7; at -3 the lowest item itself
    // drops out and the list ends at -2.
    const Case cases[] = {
        {0, {7, 6, 5, 4, 3, 2, 1, -1, -2, -3}, {"8:1", "7:1", "6:1", "5:1", "4:1", "3:1", "2:1", "1:2", "1:3", "1:4"}},
        {-3, {7, 6, 5, 4, 3, 2, 1, 0, -1, -2}, {"8:1", "7:1", "6:1", "5:1", "4:1", "3:1", "2:1", "1:1", "1:2", "1:3"}},
    };
    for (const Case& c : cases) {
        ZoomMenu m = BuildZoomItems(c.zoom, {800, 600}, {2000, 2000});
        EXPECT_EQ(m.items, c.items) << c.zoom;
        for (size_t i = 0; i < 10; ++i) EXPECT_EQ(m.labels[i], c.labels[i]);
    }
    // Item 203 at zoom 0 is 4:1, a step of 4.
    EXPECT_EQ(BuildZoomItems(0, {800, 600}, {2000, 2000}).items[3] - 0, 4);
    // An empty area or a client of nothing still gives ten items and ends.
    ZoomMenu empty = BuildZoomItems(0, {800, 600}, {0, 0});
    EXPECT_EQ(std::count(empty.items.begin(), empty.items.end(), 0), 0);
    ZoomMenu none = BuildZoomItems(2, {0, 0}, {100, 100});
    EXPECT_EQ(std::count(none.items.begin(), none.items.end(), 2), 0);
}

TEST(Scroll, StepsStopAtTheEdgesAndShowTheLastColumn) {
    struct Case {
        ScrollKey key;
        Point before;
        Point after;
    };
    // At zoom 0 a step is 100 points, and the largest origin is 2000 - 800 = 1200 across and 1500
    // - 600 = 900 down. A step from 1150 is cut to 1200. An origin already past the limit, such as
    // 950, stays where it is and is not pulled back.
    const Case cases[] = {
        {ScrollKey::Left, {30, 0}, {0, 0}},       {ScrollKey::Left, {0, 0}, {0, 0}},
        {ScrollKey::Right, {1000, 0}, {1100, 0}}, {ScrollKey::Right, {1150, 0}, {1200, 0}},
        {ScrollKey::Right, {1200, 0}, {1200, 0}}, {ScrollKey::Down, {0, 850}, {0, 900}},
        {ScrollKey::Up, {0, 50}, {0, 0}},         {ScrollKey::Down, {0, 950}, {0, 950}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollOrigin(c.key, c.before, 0, {800, 600}, {2000, 1500}), c.after)
            << static_cast<int>(c.key) << " " << c.before.x << "," << c.before.y;
    // The step is 100 points divided or multiplied by the scale: 100 / 4 = 25 at zoom 3 and 100 *
    // 2 = 200 at zoom -1. At zoom 120 the division gives 0, which is raised to 1 so that a key
    // press still moves the view.
    EXPECT_EQ(ScrollStep(3), 25);
    EXPECT_EQ(ScrollStep(-1), 200);
    EXPECT_EQ(ScrollStep(120), 1);
    EXPECT_EQ(ScrollStep(0), 100);
    // An area smaller than the view never scrolls right.
    EXPECT_EQ(ScrollOrigin(ScrollKey::Right, {0, 0}, 0, {800, 600}, {500, 500}), (Point{0, 0}));
}

TEST(StatusTexts, HeightAndScale) {
    EXPECT_EQ(ScaleText(3), "Scale: 4:1");
    EXPECT_EQ(ScaleText(0), "Scale: 1:1");
    EXPECT_EQ(ScaleText(-2), "Scale: 1:3");
    EXPECT_EQ(HeightText(125, 0), "Height:  125 [m]");
    EXPECT_EQ(HeightText(125, 10), "Height:  125(+10) [m]");
    EXPECT_EQ(HeightText(125, -5), "Height:  125(-5) [m]");
    // The sign has to survive although degrees and minutes are both zero.
    EXPECT_EQ(FormatLongitude(GeoPoint(-0.3, 0)), "W 0-0-0.30");
}

TEST(StatusTexts, HeightOffTheAreaIsZeroWithoutTheExtraHeight) {
    DemoAreaOpen area;
    int saved = gLandTypes[0].extraHeight;
    // Gives land type 0 a visible extra height, so a lookup that fell back to type 0 outside the
    // area would show up as (+7).
    gLandTypes[0].extraHeight = 7;
    EXPECT_EQ(HeightTextAt({-1, 5}), "Height:    0 [m]");
    // Columns run from 0 to gAreaWidth - 1, so this is the first one outside.
    EXPECT_EQ(HeightTextAt({gAreaWidth, 0}), "Height:    0 [m]");
    // The land type table is global and must be put back for the tests that follow.
    gLandTypes[0].extraHeight = saved;
    Point inside{100, 100};
    unsigned h = GetTerrainHeight(inside);
    int extra = gLandTypes[static_cast<size_t>(GetLandTypeAt(inside))].extraHeight;
    EXPECT_EQ(HeightTextAt(inside), HeightText(h, extra));
}

TEST(MapArea, PlacementsInsideTheArea) {
    EXPECT_FALSE(IsInsideMapArea({0, 0}));  // no area
    DemoAreaOpen area;
    EXPECT_TRUE(IsInsideMapArea({0, 0}));
    // Unlike the height lookup, this check accepts the far edges themselves; one point further is
    // outside.
    EXPECT_TRUE(IsInsideMapArea({gAreaWidth, gAreaHeight}));
    EXPECT_FALSE(IsInsideMapArea({gAreaWidth + 1, 0}));
    EXPECT_FALSE(IsInsideMapArea({0, -1}));
}
