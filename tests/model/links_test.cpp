#include "model/links.h"

#include <gtest/gtest.h>

#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"

namespace {
using Kind = RecordingCanvas::Kind;

// Two relay sites with one station each: Hill (station 1, "S1") and Dale (station 2, "S2").
struct TwoSites {
    TwoSites() {
        SiteData h;
        h.id = 1;
        h.name = "Hill";
        SiteData d;
        d.id = 2;
        d.name = "Dale";
        d.mapPosition = {10, 0};
        hill = std::make_unique<TSite>(h, kRelay);
        dale = std::make_unique<TSite>(d, kRelay);
        StationData s1;
        s1.id = 1;
        s1.name = "S1";
        s1.transceiver.channel = 4;
        StationData s2;
        s2.id = 2;
        s2.name = "S2";
        s2.transceiver.channel = -4;
        a = hill->AddStation(s1);
        b = dale->AddStation(s2);
    }
    std::unique_ptr<TSite> hill, dale;
    TStation* a;
    TStation* b;
};
}  // namespace

TEST(Links, BindingAndTexts) {
    TwoSites s;
    {
        TLine line(s.a, s.b, LineData());
        EXPECT_EQ(s.a->GetLink(), &line);
        EXPECT_EQ(s.b->GetLink(), &line);
        EXPECT_EQ(s.a->GetData().transceiver.receiveChannel, -4);
        EXPECT_EQ(s.b->GetData().transceiver.receiveChannel, 4);
        EXPECT_EQ(line.GetIdText(), "1-2");
        EXPECT_EQ(line.GetName(), "S1-S2");
        EXPECT_EQ(line.GetLabel(), "S1(Hill)-S2(Dale)");
        // A station has at most one link, and a link joins two different stations.
        StationData s3;
        s3.id = 3;
        TStation* c = s.dale->AddStation(s3);
        EXPECT_FALSE(TLine::CanLink(s.a, c));
        EXPECT_FALSE(TLine::CanLink(c, c));
        EXPECT_FALSE(TLine::CanLink(c, nullptr));
        EXPECT_THROW(TLine(s.a, c, LineData()), ZelError);
        EXPECT_EQ(s.a->GetLink(), &line);  // the refused link left the binding alone
        EXPECT_EQ(c->GetLink(), nullptr);
    }
    EXPECT_EQ(s.a->GetLink(), nullptr);
    EXPECT_EQ(s.b->GetLink(), nullptr);
    EXPECT_EQ(s.a->GetData().transceiver.receiveChannel, -4);  // kept after the link went
}

TEST(Links, ProbeSideAndHitTest) {
    const struct {
        int width, side;
    } sides[] = {{1, 3}, {2, 5}, {3, 5}, {10, 13}, {0, 3}, {-7, 3}, {2000000000, 3 + (1 << 16)}};
    for (const auto& c : sides) EXPECT_EQ(LinkProbeSide(c.width), c.side) << c.width;

    const Point a{10, 10}, b{20, 10};
    const struct {
        Point p;
        bool hit;
    } cases[] = {{{10, 10}, true},  {{20, 10}, true}, {{9, 10}, true},   {{8, 10}, false},
                 {{21, 10}, false}, {{15, 11}, true}, {{15, 12}, false}, {{15, 9}, true}};
    for (const auto& c : cases) EXPECT_EQ(SegmentProbeHit(a, b, 3, c.p), c.hit) << c.p.x << "," << c.p.y;
    // From B to A the walk starts at B and leaves A out.
    EXPECT_TRUE(SegmentProbeHit(b, a, 3, {21, 10}));
    EXPECT_FALSE(SegmentProbeHit(b, a, 3, {9, 10}));
    EXPECT_TRUE(SegmentProbeHit(b, a, 3, {10, 10}));
    EXPECT_TRUE(SegmentProbeHit(a, b, 5, {15, 12}));
    EXPECT_FALSE(SegmentProbeHit(a, b, 5, {15, 13}));
    // The walk excludes B itself: a probe of side 1 never hits B, but hits A.
    EXPECT_FALSE(SegmentProbeHit(a, b, 1, b));
    EXPECT_TRUE(SegmentProbeHit(a, b, 1, a));
    EXPECT_FALSE(SegmentProbeHit(a, a, 3, a));  // no pixels
    // Steep and diagonal lines: every point of the walk is hit, a point beside it is not.
    EXPECT_TRUE(SegmentProbeHit({0, 0}, {3, 30}, 1, {1, 10}));  // 10 * 3 / 30 = 1
    EXPECT_TRUE(SegmentProbeHit({0, 0}, {3, 30}, 1, {2, 15}));  // 1.5 rounds to 2
    EXPECT_FALSE(SegmentProbeHit({0, 0}, {3, 30}, 1, {1, 15}));
    EXPECT_TRUE(SegmentProbeHit({0, 0}, {-30, -3}, 1, {-15, -2}));  // -1.5 rounds away from zero
    EXPECT_TRUE(SegmentProbeHit({100, 100}, {0, 0}, 3, {51, 49}));
    EXPECT_FALSE(SegmentProbeHit({100, 100}, {0, 0}, 3, {52, 49}));
    // A very long link costs no more than a short one and still finds its pixels.
    EXPECT_TRUE(SegmentProbeHit({-2000000000, 0}, {2000000000, 1}, 3, {0, 1}));
    EXPECT_FALSE(SegmentProbeHit({-2000000000, 0}, {2000000000, 1}, 3, {0, 3}));
}

TEST(Links, HitTestUsesTheSitesOnTheWindow) {
    const Rect view = gAreaView->view;
    const int zoom = gAreaView->zoom;
    gAreaView->view = {0, 0, 800, 600};
    gAreaView->zoom = 1;  // two pixels a map point: Hill at (0, 0), Dale at (20, 0)
    TwoSites s;
    LineData d;
    d.width = 3;
    TLine line(s.a, s.b, d);
    EXPECT_TRUE(line.HitTest({19, 2}));
    EXPECT_FALSE(line.HitTest({10, 3}));
    EXPECT_TRUE(line.HitTest({21, 0}));
    gAreaView->view = view;
    gAreaView->zoom = zoom;
}

TEST(Links, PaintingPasses) {
    TwoSites s;
    LineData d;
    d.color = Rgb(1, 2, 3);
    d.width = 4;
    d.style = 2;
    d.label.SetDefaults(96);
    d.label.angle = 90;
    TLine line(s.a, s.b, d);
    line.SetClientPositions({-3, 0}, {0, 0});

    RecordingCanvas p1;
    line.Paint(p1, 5, 1);  // the scale is not applied to links
    ASSERT_EQ(p1.ops.size(), 1u);
    EXPECT_EQ(p1.ops[0].points, (std::vector<Point>{{-3, 0}, {0, 0}}));
    EXPECT_EQ(p1.ops[0].pen, (Pen{Rgb(1, 2, 3), 4, PenStyle::Dot}));

    RecordingCanvas p2;
    line.Paint(p2, 1, 2);
    ASSERT_EQ(p2.ops.size(), 1u);
    EXPECT_EQ(p2.ops[0].points, (std::vector<Point>{{-1, 0}, {24, 0}}));  // midpoint -1, not -2

    // Pass 3 draws the label when the connector or the frame flag is set; visible is ignored.
    const struct {
        uint8_t connector, frame, visible;
        bool connectorDrawn, labelDrawn;
    } cases[] = {{1, 1, 0, true, true}, {0, 1, 1, false, true}, {1, 0, 1, true, true}, {0, 0, 1, false, false}};
    for (const auto& c : cases) {
        line.GetData().label.connector = c.connector;
        line.GetData().label.frame = c.frame;
        line.GetData().label.visible = c.visible;
        RecordingCanvas r2, r3;
        line.Paint(r2, 1, 2);
        line.Paint(r3, 1, 3);
        EXPECT_EQ(!r2.ops.empty(), c.connectorDrawn);
        EXPECT_EQ(!r3.OfKind(Kind::Text).empty(), c.labelDrawn);
    }
    EXPECT_EQ(LinkPenStyle(4), PenStyle::DashDotDot);
    EXPECT_EQ(LinkPenStyle(5), PenStyle::Solid);
    EXPECT_EQ(LinkPenStyle(-1), PenStyle::Solid);
}

TEST(Links, AStationThatGoesFirstLeavesNoDanglingEnd) {
    ScriptedPrompts prompts;
    TwoSites s;
    TLine line(s.a, s.b, LineData());
    s.hill.reset();  // a site on its own cannot take the link out of a network list
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(line.GetStationA(), nullptr);
    EXPECT_EQ(line.GetStationB(), s.b);
    EXPECT_EQ(line.GetName(), "-S2");
    EXPECT_FALSE(line.HitTest({0, 0}));
}

TEST(Links, Defaults) {
    gDefaultLabel.SetDefaults(96);
    gLineGeneral.width = 7;
    InitLineDefaults();
    EXPECT_EQ(gLineGeneral.label.shape, kLabelEllipse);
    EXPECT_EQ(gLineGeneral.label.text, gDefaultLabel.text);
    EXPECT_EQ(gLineGeneral.style, 0);
    EXPECT_EQ(gLineGeneral.width, 1);
    EXPECT_EQ(gLineGeneral.color, 0u);
}
