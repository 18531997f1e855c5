#include "model/obstacle.h"

#include <gtest/gtest.h>

#include "map/maparea.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"

namespace {
// The project's obstacle list and the map's point sizes, restored afterwards.
class ObstacleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gObstacles.clear();
        savedX_ = gMapPointX;
        savedY_ = gMapPointY;
        savedView_ = gAreaView->view;
        savedZoom_ = gAreaView->zoom;
        gAreaView->view = {0, 0, 800, 600};
        gAreaView->zoom = 0;
    }
    void TearDown() override {
        gObstacles.clear();
        gMapPointX = savedX_;
        gMapPointY = savedY_;
        gAreaView->view = savedView_;
        gAreaView->zoom = savedZoom_;
    }
    static TObstacle* Add(int id, Point at, int length, int width, const char* name = "") {
        ObstacleData d;
        d.id = id;
        d.name = name;
        d.mapPosition = at;
        d.length = length;
        d.width = width;
        gObstacles.push_back(std::make_unique<TObstacle>(d));
        return gObstacles.back().get();
    }

private:
    double savedX_ = 0, savedY_ = 0;
    Rect savedView_;
    int savedZoom_ = 0;
};
}  // namespace

TEST_F(ObstacleFixture, FootprintOnTheGrid) {
    gMapPointX = 25.0;
    gMapPointY = 30.0;
    const struct {
        int length;
        int first, last;  // x inside, first > last: none
    } cases[] = {{10, 1, 0}, {13, 10, 10}, {38, 9, 10}, {75, 9, 11}, {100, 8, 11}};
    for (const auto& c : cases) {
        gObstacles.clear();
        Add(1, {10, 10}, c.length, 30);  // 30 m north-south: one point
        for (int x = 5; x <= 15; ++x) {
            const bool inside = x >= c.first && x <= c.last;
            EXPECT_EQ(FindObstacleAt({x, 10}) != nullptr, inside) << "length " << c.length << " x " << x;
        }
    }
    gObstacles.clear();
    Add(1, {10, 10}, 25, 90);  // cy 3: y 9..11
    for (int y = 7; y <= 13; ++y) EXPECT_EQ(FindObstacleAt({10, y}) != nullptr, y >= 9 && y <= 11) << y;
}

TEST_F(ObstacleFixture, FirstAddedWinsAndNoAreaFindsNothing) {
    gMapPointX = gMapPointY = 25.0;
    TObstacle* first = Add(1, {10, 10}, 100, 100);
    Add(2, {11, 11}, 100, 100);
    EXPECT_EQ(FindObstacleAt({10, 10}), first);
    // Sizes from files are not checked: negative and absurd ones neither crash nor wrap.
    Add(3, {500, 500}, -100, 100);
    Add(4, {900, 900}, 2000000000, 2000000000);
    EXPECT_EQ(FindObstacleAt({500, 500})->GetId(), 4);  // the negative one covers nothing
    EXPECT_EQ(FindObstacleAt({-30000000, 900})->GetId(), 4);
    gMapPointX = 0;  // no map area open
    EXPECT_EQ(FindObstacleAt({10, 10}), nullptr);
}

TEST_F(ObstacleFixture, TextsPaintingAndHitTest) {
    TObstacle* o = Add(4, {100, 100}, 100, 100, "Tower");
    EXPECT_EQ(o->GetIdText(), "4");
    EXPECT_EQ(o->GetName(), "Tower");
    EXPECT_EQ(o->GetLabel(), "Tower(#4)");
    EXPECT_TRUE(o->HitTest({94, 94}));
    EXPECT_TRUE(o->HitTest({106, 106}));
    EXPECT_FALSE(o->HitTest({107, 100}));
    EXPECT_FALSE(o->HitTest({93, 100}));
    // The symbol is drawn in every pass, scaled, with the obstacle kinds.
    o->GetData().icon.kind = 2;
    RecordingCanvas c;
    o->Paint(c, 2, 3);
    auto rects = c.OfKind(RecordingCanvas::Kind::Rectangle);
    ASSERT_EQ(rects.size(), 2u);  // the building: back and front (transparent: no background)
    EXPECT_EQ(rects[1]->rect, (Rect{87 + 6, 87 + 6, 87 + 6 + 13, 87 + 6 + 19}));  // w = 26: q 6, r 13, d 19
    EXPECT_TRUE(o->HitTest({106, 106}));                                          // not scaled
    // The view's origin and zoom place it on the window.
    gAreaView->view = {50, 50, 850, 650};
    gAreaView->zoom = 1;
    EXPECT_EQ(o->ClientPosition(), (Point{100, 100}));
    EXPECT_TRUE(o->HitTest({100, 100}));
    EXPECT_FALSE(o->HitTest({50, 50}));
    int32_t id = 0;
    Point at;
    Size size;
    o->GetGeometry(id, at, size);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(at, (Point{100, 100}));
    EXPECT_EQ(size, (Size{13, 13}));
}

TEST_F(ObstacleFixture, NewAndDelete) {
    InitObstacleDefaults();
    EXPECT_EQ(gObstacleGeneral.transparent, 0);
    EXPECT_EQ(gObstacleGeneral.size, 13);
    gObstacleGeneral.kind = 1;
    EXPECT_EQ(NewObstacleData({5, 6}).id, 1);
    Add(3, {0, 0}, 1, 1);
    TObstacle* seven = Add(7, {0, 0}, 1, 1);
    ObstacleData d = NewObstacleData({5, 6});
    EXPECT_EQ(d.id, 8);
    EXPECT_EQ(d.name, "");
    EXPECT_EQ(d.mapPosition, (Point{5, 6}));
    EXPECT_EQ(d.length, 100);
    EXPECT_EQ(d.width, 100);
    EXPECT_EQ(d.height, 50);
    EXPECT_EQ(d.conductivity, 0.03);
    EXPECT_EQ(d.permittivity, 81.0);
    EXPECT_EQ(d.icon, gObstacleGeneral);

    ScriptedPrompts prompts;
    EXPECT_TRUE(DeleteObstacle(seven));
    EXPECT_EQ(gObstacles.size(), 1u);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(DeleteObstacle(seven));  // gone already: refused (the dialog says so)
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(gObstacles.size(), 1u);
    InitObstacleDefaults();
}
