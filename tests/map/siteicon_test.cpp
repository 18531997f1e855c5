/*
 * Checks the site and obstacle symbols by drawing them into a recording canvas and comparing the
 * recorded operations, so no pixels are involved. Icon builds the settings, Draw runs DrawSiteIcon
 * over a fixed 13 by 13 square, and Lines reduces the result to its line segments. The category
 * selects between two sets of kinds, so one kind number gives different shapes in each. Expected
 * points are exact integers: a change of rounding, of drawing order or of a line's direction fails
 * a test.
 */
#include "map/siteicon.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/recordcanvas.h"

namespace {
using Kind = RecordingCanvas::Kind;
using Segment = std::pair<Point, Point>;

const Rect kSquare{0, 0, 13, 13};  // w = 13, r = 6, C = (6, 6)

// Transparent by default, so that the recording holds just the symbol's own operations without the
// background square.
IconData Icon(int kind, bool transparent = true) {
    IconData icon;
    icon.kind = kind;
    icon.transparent = transparent ? 1 : 0;
    return icon;
}

// Copies the end points out in recorded order, so the result outlives the canvas and can be taken
// from a temporary one.
std::vector<Segment> Lines(const RecordingCanvas& c) {
    std::vector<Segment> out;
    for (const auto* op : c.OfKind(Kind::Line)) out.emplace_back(op->points[0], op->points[1]);
    return out;
}

RecordingCanvas Draw(const IconData& icon, int category, int azimuth, const Rect& square = kSquare) {
    RecordingCanvas c;
    DrawSiteIcon(c, square, icon, category, azimuth);
    return c;
}
}  // namespace

TEST(SiteIcon, DefaultsAndNames) {
    const IconData icon;
    EXPECT_EQ(icon.kind, 0);
    EXPECT_EQ(icon.size, 13);
    EXPECT_EQ(icon.thickness, 2);
    EXPECT_EQ(icon.transparent, 1);
    // 255 * 65536: blue sits in the third byte of a colour, red in the lowest.
    EXPECT_EQ(icon.color, 16711680u);       // blue
    EXPECT_EQ(icon.background, 16777215u);  // white
    SiteGeneralOptions o;
    o.icon.kind = 5;
    o.icon.size = 20;
    o.label.text = "kept";
    // Resets the icon part alone; the label set above must survive.
    o.SetIconDefaults();
    EXPECT_EQ(o.icon, IconData());
    EXPECT_EQ(o.label.text, "kept");
    EXPECT_STREQ(kSiteIconNames[0], "Omni");
    EXPECT_STREQ(kSiteIconNames[9], "Triangle");
    EXPECT_STREQ(kObstacleIconNames[0], "Mountine");
    EXPECT_STREQ(kObstacleIconNames[2], "Building");
}

// Azimuths run clockwise from straight up, while y grows downwards. For 45 degrees both offsets
// are 6 * 0.707 = 4.24, used as 4, which gives (6 + 4, 6 - 4) = (10, 2). Negative angles and a
// full turn are accepted as they come.
TEST(SiteIcon, DirectionalRadiusFollowsTheAzimuth) {
    const struct {
        int azimuth;
        Point end;
    } cases[] = {{0, {6, 0}},    {90, {12, 6}}, {45, {10, 2}}, {-90, {0, 6}},
                 {180, {6, 12}}, {-45, {2, 2}}, {360, {6, 0}}};
    for (const auto& t : cases) {
        RecordingCanvas c = Draw(Icon(1), kSiteIconCategory, t.azimuth);
        ASSERT_EQ(c.OfKind(Kind::Ellipse).size(), 1u) << t.azimuth;
        EXPECT_EQ(c.OfKind(Kind::Ellipse)[0]->rect, kSquare);
        EXPECT_TRUE(c.OfKind(Kind::Ellipse)[0]->brush.hollow);  // the circle is an outline
        EXPECT_EQ(Lines(c), (std::vector<Segment>{{{6, 6}, t.end}})) << t.azimuth;
    }
}

TEST(SiteIcon, SiteKindsDrawTheirLines) {
    // Diameters end at the centre plus or minus 6, so they span 0 to 12, while kinds 7 and 8 use
    // the square's own corners and reach 13. In kind 5 the ends are not symmetric: 6 * sin(30)
    // comes out just under 3 in floating point and is cut to 2, giving x = 8, but the opposite end
    // is cut to -3, giving x = 3.
    const struct {
        int kind;
        int azimuth;
        std::vector<Segment> lines;
    } cases[] = {
        {0, 0, {{{6, 3}, {6, 9}}, {{3, 6}, {9, 6}}}},
        {2, 0, {{{12, 6}, {0, 6}}}},
        {3, 0, {{{6, 6}, {11, 3}}, {{6, 6}, {6, 12}}, {{6, 6}, {1, 3}}}},
        {4, 0, {{{10, 2}, {2, 10}}, {{2, 2}, {10, 10}}}},
        {5, 0, {{{8, 1}, {3, 11}}, {{12, 6}, {0, 6}}, {{8, 11}, {3, 1}}}},  // offsets truncated
        {8, 0, {{{0, 0}, {13, 13}}}},
        {7, 0, {{{0, 0}, {13, 13}}, {{13, 0}, {0, 13}}}},
    };
    for (const auto& t : cases) {
        RecordingCanvas c = Draw(Icon(t.kind), kSiteIconCategory, t.azimuth);
        EXPECT_EQ(Lines(c), t.lines) << "kind " << t.kind;
    }
    // 12sector: six diameters.
    EXPECT_EQ(Lines(Draw(Icon(6), kSiteIconCategory, 0)).size(), 6u);
    // Cross and Diagonal outline the square; the triangle joins the top middle to the bottom corners.
    RecordingCanvas cross = Draw(Icon(7), kSiteIconCategory, 0);
    ASSERT_EQ(cross.OfKind(Kind::Polyline).size(), 1u);
    EXPECT_EQ(cross.OfKind(Kind::Polyline)[0]->points,
              (std::vector<Point>{{0, 0}, {13, 0}, {13, 13}, {0, 13}, {0, 0}}));
    EXPECT_TRUE(cross.OfKind(Kind::Ellipse).empty());
    RecordingCanvas triangle = Draw(Icon(9), kSiteIconCategory, 0);
    ASSERT_EQ(triangle.OfKind(Kind::Polyline).size(), 1u);
    EXPECT_EQ(triangle.OfKind(Kind::Polyline)[0]->points, (std::vector<Point>{{6, 0}, {13, 13}, {0, 13}, {6, 0}}));
}

TEST(SiteIcon, BackgroundSquareUnlessTransparent) {
    IconData icon = Icon(12, false);
    icon.thickness = 3;
    RecordingCanvas c = Draw(icon, kSiteIconCategory, 0);
    ASSERT_EQ(c.ops.size(), 1u);  // an unknown kind: the background square only
    EXPECT_EQ(c.ops[0].kind, Kind::Rectangle);
    EXPECT_EQ(c.ops[0].rect, kSquare);
    EXPECT_EQ(c.ops[0].pen, (Pen{icon.background, 3, PenStyle::Solid}));
    EXPECT_EQ(c.ops[0].brush.color, icon.background);
    EXPECT_FALSE(c.ops[0].brush.hollow);
    EXPECT_TRUE(Draw(Icon(12, true), kSiteIconCategory, 0).ops.empty());
    // The symbol's own lines come in its colour and thickness, after the square.
    RecordingCanvas omni = Draw(Icon(0, false), kSiteIconCategory, 0);
    // The square, the two lines of kind 0 and one more shape.
    ASSERT_EQ(omni.ops.size(), 4u);
    EXPECT_EQ(omni.ops[0].kind, Kind::Rectangle);
    EXPECT_EQ(omni.ops[1].pen, (Pen{IconData().color, 2, PenStyle::Solid}));
}

TEST(SiteIcon, ObstacleKinds) {
    RecordingCanvas mountain = Draw(Icon(0), kObstacleIconCategory, 0);
    EXPECT_EQ(Lines(mountain),
              (std::vector<Segment>{{{9, 3}, {6, 6}}, {{9, 3}, {13, 13}}, {{4, 0}, {0, 13}}, {{4, 0}, {9, 13}}}));

    // The building's rectangles are filled with the background even when the symbol is transparent.
    IconData building = Icon(2, true);
    building.background = Rgb(10, 20, 30);
    RecordingCanvas b = Draw(building, kObstacleIconCategory, 0);
    // These are pointers into the canvas, so it has to stay a named variable while they are used.
    auto rects = b.OfKind(Kind::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0]->rect, (Rect{5, 1, 11, 10}));
    // Recorded second, this one overlaps the first from (5, 3) to (9, 10); its filling hides the
    // edges behind it, which a hollow brush would let through.
    EXPECT_EQ(rects[1]->rect, (Rect{3, 3, 9, 12}));
    for (const auto* r : rects) {
        EXPECT_EQ(r->brush.color, Rgb(10, 20, 30));
        EXPECT_FALSE(r->brush.hollow);
    }
    EXPECT_EQ(Lines(b), (std::vector<Segment>{{{5, 6}, {7, 6}}, {{5, 9}, {7, 9}}}));

    RecordingCanvas mast = Draw(Icon(1), kObstacleIconCategory, 0);
    ASSERT_EQ(mast.OfKind(Kind::Polyline).size(), 1u);
    EXPECT_EQ(mast.OfKind(Kind::Polyline)[0]->points, (std::vector<Point>{{6, 0}, {9, 13}, {6, 10}, {3, 13}, {6, 0}}));
    EXPECT_EQ(Lines(mast), (std::vector<Segment>{{{3, 3}, {10, 3}}}));

    // Any category but 1 is an obstacle; an unknown obstacle kind draws nothing further.
    EXPECT_EQ(Lines(Draw(Icon(0), 0, 0)), Lines(mountain));
    // The same number draws three diameters in the site category.
    EXPECT_TRUE(Draw(Icon(5), kObstacleIconCategory, 0).ops.empty());
}

// The icons are not transparent here, so a square that was accepted would leave at least its
// background in the recording.
TEST(SiteIcon, DegenerateSizesFromFiles) {
    // Sizes and thicknesses read from a project are not range-checked.
    EXPECT_TRUE(Draw(Icon(0, false), kSiteIconCategory, 0, Rect{5, 5, 5, 5}).ops.empty());
    EXPECT_TRUE(Draw(Icon(0, false), kSiteIconCategory, 0, Rect{5, 5, -20, -20}).ops.empty());
    EXPECT_TRUE(Draw(Icon(0, false), kSiteIconCategory, 0, IconSquare({0, 0}, 2000000000)).ops.empty());
    IconData thin = Icon(1);
    // A width below one is raised to 1, so the line is still drawn.
    thin.thickness = -5;
    RecordingCanvas c = Draw(thin, kSiteIconCategory, 0);
    EXPECT_EQ(c.OfKind(Kind::Line)[0]->pen.width, 1);
    // The left edge is the centre minus half the size, 100 - 6 = 94, and the right edge is 94 + 13
    // = 107. With an odd size the extra pixel falls to the right and bottom.
    EXPECT_EQ(IconSquare({100, 100}, 13), (Rect{94, 94, 107, 107}));
    EXPECT_EQ(IconSquare({100, 100}, 26), (Rect{87, 87, 113, 113}));
}
