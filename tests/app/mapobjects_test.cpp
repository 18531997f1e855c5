// What the map view draws over its layers and what lies under the mouse.
#include <gtest/gtest.h>

#include <climits>

#include "app/mapobjects.h"
#include "areas/regions.h"
#include "areas/traces.h"
#include "map/maparea.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "tests/support/maptest.h"

namespace {
// A relay network of sites at map points (zoom 0, origin (0,0), so map points are pixels), each
// with two stations, current while the fixture lives.
class Scene {
public:
    // The view and the current network are globals, so the old view is copied first and put back
    // by the destructor; otherwise a later test would inherit this zoom and origin.
    Scene() {
        savedView_ = *gAreaView;
        gAreaView->zoom = 0;
        gAreaView->view = {0, 0, 800, 600};
        gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kRelay)));
        // gNetworks owns the network. The raw pointer here only saves each test a lookup, so it
        // must not outlive the entry in that list.
        net = gNetworks.back().get();
        gCurrentNetwork = net;
    }
    ~Scene() {
        ClearProjectObjects();
        *gAreaView = savedView_;
    }
    // Stations get the ids id * 10 and id * 10 + 1, so site 3 has 30 and 31 and no two sites share
    // one. The label is switched off so that only the symbol decides what a site reaches; a test
    // about labels turns it on again.
    TSite* Site(int id, Point at) {
        SiteData d;
        d.id = id;
        d.name = "S" + std::to_string(id);
        d.mapPosition = at;
        d.label.visible = 0;
        TSite* s = net->AddSite(d);
        for (int k = 0; k < 2; ++k) {
            StationData st;
            st.id = id * 10 + k;
            s->AddStation(st);
        }
        return s;
    }
    // Takes the first station of each site, or the second when the first already bears a link.
    // That lets two links join the same pair of sites, but a site has room for no more than two
    // links here.
    TLine* Link(TSite* a, TSite* b) {
        const int ka = a->GetStation(0)->GetLink() ? 1 : 0, kb = b->GetStation(0)->GetLink() ? 1 : 0;
        return net->AddLine(a->GetStation(ka)->GetId(), b->GetStation(kb)->GetId(), LineData());
    }
    TObstacle* Obstacle(int id, Point at) {
        ObstacleData d;
        d.id = id;
        d.mapPosition = at;
        gObstacles.push_back(std::make_unique<TObstacle>(d));
        return gObstacles.back().get();
    }
    TNetwork* net = nullptr;

private:
    AreaView savedView_;
};

// A trace or region stand-in that is hit everywhere.
class Everywhere : public TStuff {
public:
    explicit Everywhere(int type) : type_(type) {}
    int GetTypeCode() const override { return type_; }
    bool HitTest(Point) const override { return true; }

private:
    int type_;
};
}  // namespace

// 600 / 96 is 6.25 and gives 6, 300 / 96 is 3.125 and gives 3. 72 / 96 is below one and is raised
// to 1, since a scale of 0 would leave nothing to draw; a zero divisor gives 1 as well.
TEST(MapObjects, PrinterScaleIsAWholeRatioOfAtLeastOne) {
    EXPECT_EQ(PrinterDrawScale(600, 96), 6);
    EXPECT_EQ(PrinterDrawScale(72, 96), 1);
    EXPECT_EQ(PrinterDrawScale(300, 96), 3);
    EXPECT_EQ(PrinterDrawScale(600, 0), 1);
}

TEST(MapObjects, SegmentsThatCrossARectangle) {
    const Rect r{100, 100, 200, 200};
    struct Case {
        Point a, b;
        bool touches;
    };
    // Right and bottom edges are exclusive: x = 199 touches and x = 200 does not. Comparing
    // bounding boxes would not do: the line from (0,190) to (190,0) has a box overlapping the
    // rectangle, yet x + y = 190 passes outside the corner (100,100), while x + y = 250 cuts
    // through it.
    const Case cases[] = {
        {{150, 150}, {160, 160}, true}, {{0, 150}, {300, 150}, true},  {{0, 0}, {300, 300}, true},
        {{0, 0}, {90, 300}, false},     {{0, 250}, {250, 0}, true},    {{0, 190}, {190, 0}, false},
        {{199, 0}, {199, 300}, true},   {{200, 0}, {200, 300}, false}, {{-100000, 150}, {100000, 150}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentTouchesRect(c.a, c.b, r), c.touches) << c.a.x << "," << c.a.y << " " << c.b.x;
}

TEST(MapObjects, APaintDrawsWhatReachesIntoItsRectangle) {
    Scene s;
    TSite* inside = s.Site(1, {150, 150});
    TSite* outside = s.Site(2, {500, 500});
    TSite* left = s.Site(3, {50, 150});
    TSite* right = s.Site(4, {350, 150});
    TSite* labelled = s.Site(5, {260, 150});
    labelled->GetData().label.visible = 1;
    labelled->GetData().label.angle = 270;  // the label hangs to the left, into the rectangle
    TLine* oneEnd = s.Link(inside, outside);
    // Both ends lie outside, at x = 50 and x = 350, so this link is found only if the line between
    // them is tested, not just its sites.
    TLine* crossing = s.Link(left, right);
    TLine* away = s.Link(outside, s.Site(6, {600, 500}));
    TObstacle* near = s.Obstacle(1, {203, 150});  // its symbol straddles the edge
    TObstacle* far = s.Obstacle(2, {400, 400});
    MapObjectsToDraw d = CollectMapObjects({100, 100, 200, 200}, 1);
    EXPECT_EQ(d.sites, (std::vector<TSite*>{inside, labelled}));
    EXPECT_EQ(d.links, (std::vector<TLine*>{oneEnd, crossing}));
    EXPECT_EQ(d.obstacles, (std::vector<TObstacle*>{near}));
    (void)away;
    (void)far;
    // The links know where their ends are on the window.
    EXPECT_EQ(crossing->ClientPositionA(), (Point{50, 150}));
    // This end lies well beyond the right edge at 200: the positions are those of the sites, not
    // cut to the painted rectangle.
    EXPECT_EQ(crossing->ClientPositionB(), (Point{350, 150}));
}

// A damaged file's symbol size (any 32-bit value) neither breaks the reach arithmetic nor hides
// the object.
TEST(MapObjects, SymbolsOfAnyStoredSizeAreDrawn) {
    Scene s;
    TSite* site = s.Site(1, {150, 150});
    TObstacle* obstacle = s.Obstacle(1, {160, 160});
    // INT_MIN has no positive counterpart in 32 bits and INT_MAX overflows on any growth, while
    // -16 and 0 would give a reach that is negative or empty. Both objects are centred inside the
    // rectangle, so each must be collected whatever the size.
    for (int size : {INT_MIN, INT_MAX, -16, 0}) {
        site->GetData().icon.size = size;
        obstacle->GetData().icon.size = size;
        MapObjectsToDraw d = CollectMapObjects({100, 100, 200, 200}, 6);
        EXPECT_EQ(d.sites, (std::vector<TSite*>{site})) << size;
        EXPECT_EQ(d.obstacles, (std::vector<TObstacle*>{obstacle})) << size;
    }
}

TEST(MapObjects, PassesInTheirOrder) {
    Scene s;
    TSite* s1 = s.Site(1, {10, 10});
    TSite* s2 = s.Site(2, {60, 10});
    TLine* l1 = s.Link(s1, s2);
    TLine* l2 = s.Link(s1, s2);
    TObstacle* o = s.Obstacle(1, {30, 30});
    MapObjectsToDraw d = CollectMapObjects({0, 0, 800, 600}, 1);
    std::vector<std::string> order;
    PaintInOrder(d, [&](TStuff& obj, int pass) {
        std::string name = &obj == l1   ? "L1"
                           : &obj == l2 ? "L2"
                           : &obj == s1 ? "S1"
                           : &obj == s2 ? "S2"
                           : &obj == o  ? "O"
                                        : "?";
        order.push_back(name + "p" + std::to_string(pass));
    });
    // Pass numbers are not a drawing order: sites go through 2, 3 and then 1, and obstacles come
    // between the third pass of the links and that of the sites. What is painted later covers what
    // came before, so pass 1 of the sites ends on top. Within a pass the collected order holds.
    EXPECT_EQ(order, (std::vector<std::string>{"L1p1", "L2p1", "L1p2", "L2p2", "S1p2", "S2p2", "L1p3", "L2p3", "Op1",
                                               "S1p3", "S2p3", "S1p1", "S2p1"}));
}

TEST(MapObjects, HitTestPriority) {
    Scene s;
    const Point p{100, 100};
    EXPECT_EQ(HitTestMapObjects(p), nullptr);
    s.net->AddCoverage(5, 0);  // hidden: never hit
    EXPECT_EQ(HitTestMapObjects(p), nullptr);
    RegionData rd({80, 80, 120, 120}, 0);
    s.net->AddRegion(std::make_unique<TRectRegion>(0, rd));
    TStuff* region = s.net->GetRegion(0);
    EXPECT_EQ(HitTestMapObjects(p), region);
    TraceData td;
    // The midpoint of these nodes is (100,100), so the trace runs exactly through p, over the
    // region.
    td.nodes = {{50, 95}, {150, 105}};
    s.net->AddTrace(std::make_unique<TTrace>(td));
    TStuff* trace = s.net->GetTrace(0);
    EXPECT_EQ(HitTestMapObjects(p), trace);
    EXPECT_EQ(HitTestMapObjects({100, 110}), region);  // more than 5 pixels off the trace
    HideTrace(*trace);
    EXPECT_EQ(HitTestMapObjects(p), region);  // a hidden trace is never hit
    static_cast<TRectRegion*>(region)->GetData().shown = 0;
    // Region and trace both stay hidden from here on, so the steps below rank only obstacle, link
    // and site, each new one taking p from the one before.
    EXPECT_EQ(HitTestMapObjects(p), nullptr);
    TObstacle* o = s.Obstacle(1, p);
    EXPECT_EQ(HitTestMapObjects(p), o);
    TSite* a = s.Site(1, {50, 100});
    TSite* b = s.Site(2, {150, 100});
    TLine* l = s.Link(a, b);
    EXPECT_EQ(HitTestMapObjects(p), l);
    TSite* on = s.Site(3, p);
    EXPECT_EQ(HitTestMapObjects(p), on);
    EXPECT_TRUE(IsProjectObject(on));
    EXPECT_TRUE(IsProjectObject(o));
    // Hidden is not gone: the trace was hidden above and still belongs to the project.
    EXPECT_TRUE(IsProjectObject(trace));
    s.net->RemoveSite(on);
    EXPECT_FALSE(IsProjectObject(on));
    EXPECT_FALSE(IsProjectObject(nullptr));
}

TEST(MapObjects, RegionFramesAndTraces) {
    Scene s;
    RegionData shown({10, 20, 110, 70}, 0), hidden({0, 0, 5, 5}, 0);
    hidden.shown = 0;
    s.net->AddRegion(std::make_unique<TRectRegion>(0, shown));
    s.net->AddRegion(std::make_unique<TRectRegion>(0, hidden));
    TraceData td;
    td.nodes = {{10, 10}, {40, 10}, {40, 50}};
    auto trace = std::make_unique<TTrace>(td);
    // The look is set before the move, because the local pointer is null once the network has
    // taken the trace.
    trace->ViewMode().color = Rgb(1, 2, 3);
    trace->ViewMode().width = 3;
    s.net->AddTrace(std::move(trace));
    RecordingCanvas frames;
    DrawRegionFrames(frames);
    auto rects = frames.OfKind(RecordingCanvas::Kind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->rect, (Rect{10, 20, 110, 70}));
    EXPECT_EQ(rects[0]->pen.color, Rgb(0, 0, 0));
    EXPECT_TRUE(rects[0]->brush.hollow);
    RecordingCanvas traces;
    DrawTraces(traces);
    auto lines = traces.OfKind(RecordingCanvas::Kind::Line);
    auto circles = traces.OfKind(RecordingCanvas::Kind::Ellipse);
    // Three nodes make two segments and three node marks; the last mark reaches 2 pixels to each
    // side of (40,50).
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->points, (std::vector<Point>{{40, 10}, {40, 50}}));
    EXPECT_EQ(lines[0]->pen, (Pen{Rgb(1, 2, 3), 3, PenStyle::Solid}));
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[2]->rect, (Rect{38, 48, 42, 52}));
    HideTrace(*s.net->GetTrace(0));
    RecordingCanvas none;
    DrawTraces(none);
    EXPECT_TRUE(none.ops.empty());
}

TEST(RegionGeometry, HandlesByTheirOrder) {
    const Rect r{100, 100, 200, 180};
    struct Case {
        Point p;
        int cursor, handle;
    };
    // Handles are numbered by column, top to bottom: 0 to 2 on the left, 3 and 4 in the middle, 5
    // to 7 on the right. Opposite handles share a cursor.
    const Case cases[] = {
        {{101, 140}, 1343, 1}, {{198, 139}, 1343, 6}, {{150, 102}, 1344, 3}, {{152, 177}, 1344, 4},
        {{100, 100}, 1345, 0}, {{197, 102}, 1346, 5}, {{102, 178}, 1346, 2}, {{199, 179}, 1345, 7},
        {{150, 140}, 0, -1},   {{200, 180}, 0, -1},   {{99, 140}, 0, -1},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a miss must really write -1.
        int handle = 99;
        EXPECT_EQ(RegionHandleAt(r, c.p, handle), c.cursor) << c.p.x << "," << c.p.y;
        EXPECT_EQ(handle, c.handle) << c.p.x << "," << c.p.y;
    }
}

TEST(RegionGeometry, ResizeIsNormalisedAndNeverEmpty) {
    const Rect r{100, 100, 200, 180};
    // A handle dragged past the opposite edge swaps the two: handle 2 puts the bottom at 70, above
    // the top at 100, and the result runs from 70 to 100.
    const Rect expected[8] = {
        {90, 70, 200, 180},  {90, 100, 200, 180}, {90, 70, 200, 100},  {100, 70, 200, 180},
        {100, 70, 200, 100}, {90, 70, 100, 180},  {90, 100, 100, 180}, {90, 70, 100, 100},
    };
    for (int h = 0; h < 8; ++h) EXPECT_EQ(ResizeByHandle(r, h, {90, 70}), expected[h]) << h;
    EXPECT_EQ(ResizeByHandle(r, 1, {200, 150}), r);  // no width left
    EXPECT_EQ(ResizeByHandle(r, 4, {150, 100}), r);
    // An unknown handle number changes nothing.
    EXPECT_EQ(ResizeByHandle(r, 9, {0, 0}), r);
}

TEST(RegionGeometry, MovesByTheGrabbedCorner) {
    const Rect r{100, 100, 200, 180};
    struct Case {
        Point p;
        int corner;
        Point cornerPoint;
        Rect moved;
    };
    // Corners count 0 top left, 1 bottom left, 2 top right, 3 bottom right. The corner point is
    // the last pixel inside, hence 199 and 179, whereas the move puts the edge itself on the
    // target: corner 3 at (300,300) gives right and bottom 300, with the size of 100 by 80 kept.
    const Case cases[] = {
        {{120, 120}, 0, {100, 100}, {300, 300, 400, 380}}, {{120, 160}, 1, {100, 179}, {300, 220, 400, 300}},
        {{170, 120}, 2, {199, 100}, {200, 300, 300, 380}}, {{170, 160}, 3, {199, 179}, {200, 220, 300, 300}},
        {{150, 140}, 3, {199, 179}, {200, 220, 300, 300}},  // the middle lines belong right and down
    };
    for (const Case& c : cases) {
        Point corner;
        EXPECT_EQ(GrabbedCorner(r, c.p, corner), c.corner);
        EXPECT_EQ(corner, c.cornerPoint);
        EXPECT_EQ(MoveByCorner(r, c.corner, {300, 300}), c.moved);
    }
}

TEST(RegionGeometry, ClippedToTheArea) {
    DemoAreaOpen area;
    EXPECT_EQ(ClipToMapArea({-10, 5, 20, 30}), (Rect{0, 5, 20, 30}));
    EXPECT_EQ(ClipToMapArea({gAreaWidth - 5, 0, gAreaWidth + 50, gAreaHeight + 3}),
              (Rect{gAreaWidth - 5, 0, gAreaWidth, gAreaHeight}));
    // Swapped edges are put in order as well as clipped.
    EXPECT_EQ(ClipToMapArea({20, 30, 10, 5}), (Rect{10, 5, 20, 30}));
}
