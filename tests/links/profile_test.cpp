// The profile chart on a recording canvas: layout, axes, masts, text block, overlays, the mouse
// read-out, narrow windows, and a path swapped twice.
#include "links/profile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "map/maparea.h"
#include "map/palette.h"
#include "platform/recordcanvas.h"
#include "propagation/path.h"
#include "services/display.h"
#include "services/preferences.h"
#include "tests/links/linktest.h"

namespace {
// 501 samples of 50 m (25 km) at 100 m with a plot maximum of 500 m.
TPath SyntheticPath(bool stations = true) {
    TPath p(Point{0, 0}, Point{0, 0}, 0, 0);
    p.pointCount = 501;
    p.step = 50;
    p.length = 25000;
    p.heights.assign(501, 100);
    p.landTypes.assign(501, 0);
    p.obstacles.assign(501, 0);
    p.plotMaximum = 500;
    p.antennaHeightA = 30;
    p.antennaHeightB = 20;
    p.frequency = 7.5;
    p.wavelength = 0.04;
    p.totalLoss = 140.25;
    p.meanHeight = 100;
    p.heightDeviation = 3;
    p.endA.name = stations ? "Hill" : "DefaultUser";
    p.endB.name = stations ? "Dale" : "DefaultUser";
    return p;
}

constexpr ProfileMetrics kMetrics{8, 16};
constexpr Size kClient{719, 578};

ProfileView View(bool transmitter = true) {
    ProfileView v;
    v.transmitter = transmitter;
    v.kFactor = 1.33;
    v.signal_dBm = -45.5;
    v.distance_km = 24.987;
    return v;
}

const RecordingCanvas::Op* TextOp(const RecordingCanvas& c, const std::string& text) {
    for (const auto& op : c.ops)
        if (op.kind == RecordingCanvas::Kind::Text && op.text == text) return &op;
    return nullptr;
}

bool HasLine(const RecordingCanvas& c, Point a, Point b) {
    for (const auto* op : c.OfKind(RecordingCanvas::Kind::Line))
        if (op->points[0] == a && op->points[1] == b) return true;
    return false;
}
}  // namespace

TEST(ProfileLayout, Geometry) {
    const ProfileLayout l = ComputeProfileLayout(kClient, kMetrics, 25000, 500, 501);
    ASSERT_FALSE(l.empty);
    EXPECT_EQ(l.topMargin, 57);
    EXPECT_EQ(l.chart, (Rect{40, 52, 543, 552}));
    EXPECT_EQ(l.columns, 501);
    EXPECT_DOUBLE_EQ(l.metresPerPixel, 50.0);
    EXPECT_DOUBLE_EQ(l.pixelsPerMetre, 1.0);
    EXPECT_EQ(l.Index(0), 0);
    EXPECT_EQ(l.Index(250), 250);
    EXPECT_EQ(l.Index(500), 500);
    EXPECT_EQ(l.Y(100), 447);
    EXPECT_EQ(l.Y(0), 547);
    EXPECT_EQ(l.Y(-3), 550);
    // Too narrow for a chart: no scale, so nothing divides by zero.
    for (int width : {218, 219, 0}) {
        const ProfileLayout narrow = ComputeProfileLayout({width, 578}, kMetrics, 25000, 500, 501);
        EXPECT_TRUE(narrow.empty) << width;
        RecordingCanvas canvas;
        PaintProfile(canvas, SyntheticPath(), narrow, View(), kMetrics);
        EXPECT_TRUE(canvas.ops.empty());
        ProfileStatus s;
        EXPECT_FALSE(ProfileMouseStatus(SyntheticPath(), narrow, {100, 100}, s));
    }
    EXPECT_FALSE(ComputeProfileLayout({220, 578}, kMetrics, 25000, 500, 501).empty);
}

TEST(ProfilePaint, AxesMastsAndTexts) {
    TPath path = SyntheticPath();
    path.endA.antenna.downtilt = 2;
    path.endB.antenna.downtilt = -3;
    const ProfileLayout l = ComputeProfileLayout(kClient, kMetrics, 25000, 500, 501);
    RecordingCanvas c({719, 578});
    PaintProfile(c, path, l, View(), kMetrics);
    // Height ticks and their labels.
    const int ticks[] = {53, 176, 300, 424, 548};
    const char* values[] = {"500", "375", "250", "125", "0"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(HasLine(c, {37, ticks[k]}, {40, ticks[k]})) << k;
        EXPECT_NE(TextOp(c, values[k]), nullptr) << values[k];
    }
    // Distance ticks and labels.
    const int xs[] = {41, 103, 166, 229, 292, 355, 418, 481, 543};
    const char* km[] = {"0.0", "3.1", "6.2", "9.4", "12.5", "15.6", "18.7", "21.9", "25.0"};
    for (int k = 0; k < 9; ++k) {
        EXPECT_TRUE(HasLine(c, {xs[k], 552}, {xs[k], 555})) << k;
        EXPECT_NE(TextOp(c, km[k]), nullptr) << km[k];
    }
    // Masts from the ground (y 447) to the tops, downtilt marks of tan(dt) x 15 x 50 pixels.
    EXPECT_TRUE(HasLine(c, {42, 447}, {42, 417}));
    EXPECT_TRUE(HasLine(c, {541, 447}, {541, 427}));
    EXPECT_TRUE(HasLine(c, {41, 417}, {51, 417 + 26}));
    EXPECT_TRUE(HasLine(c, {542, 427}, {532, 427 - 39}));
    EXPECT_TRUE(HasLine(c, {41, 417}, {542, 427}));  // the line of sight
    // The text block at y = 3 + k x 70, labels at chart right + cw.
    const char* labels[] = {"Losses:", "Frequency:", "Signal:", "Mean height:", "StdDev:"};
    for (int k = 0; k < 5; ++k) {
        const auto* op = TextOp(c, labels[k]);
        ASSERT_NE(op, nullptr) << labels[k];
        EXPECT_EQ(op->points[0], (Point{551, 3 + 70 * k}));
    }
    // Values right-aligned at client right - cw, or after their label when that is longer.
    const struct {
        const char* label;
        const char* value;
    } block[] = {{"Losses:", "140.2 [dB] "},
                 {"Frequency:", "7500.0 [MHz]"},
                 {"Signal:", "-45.5 [dBm]"},
                 {"Mean height:", "100 [m]"}};
    for (const auto& v : block) {
        const auto* label = TextOp(c, v.label);
        const auto* value = TextOp(c, v.value);
        ASSERT_NE(value, nullptr) << v.value;
        EXPECT_EQ(value->points[0].y, label->points[0].y);
        const int width = c.TextExtent(v.value).width;
        EXPECT_GE(value->points[0].x, label->points[0].x + c.TextExtent(v.label).width + 4) << v.value;
        EXPECT_TRUE(value->points[0].x + width == 711 ||
                    value->points[0].x == label->points[0].x + c.TextExtent(v.label).width + 4)
            << v.value;
    }
    // The bottom texts at y = 565.
    for (const char* text : {"Tx:Hill Ha=30", "Rx:Dale Ha=20", "k = 1.33"}) {
        const auto* op = TextOp(c, text);
        ASSERT_NE(op, nullptr) << text;
        EXPECT_EQ(op->points[0].y, 565) << text;
    }
    EXPECT_EQ(TextOp(c, "Tx:Hill Ha=30")->points[0].x, 16);
}

// The text block takes the room its widest line needs: every value ends right-aligned a
// character inside the window, after its label, also where 22 characters cannot hold label and
// value (a frequency of four digits in MHz lost its "]" there); short lines keep 22 characters.
TEST(ProfilePaint, TheTextBlockHoldsItsWidestLine) {
    for (const bool transmitter : {true, false}) {
        TPath path = SyntheticPath();
        path.frequency = 7.439;
        path.totalLoss = 1140.25;
        RecordingCanvas c({719, 578});
        // The cell of the chart's own fixed-pitch font, as the window measures it.
        SelectCourierFont(c, ReportFont());
        const ProfileMetrics m{c.TextExtent("x").width, c.TextExtent("x").height};
        const ProfileView view = View(transmitter);
        const int block = ProfileTextBlockWidth(c, path, view, m);
        const ProfileLayout l = ComputeProfileLayout(kClient, m, 25000, 500, 501, block);
        EXPECT_EQ(l.chart.right, kClient.width - block) << transmitter;
        PaintProfile(c, path, l, view, m);
        const std::vector<ProfileTextRow> rows = ProfileTextRows(path, view);
        ASSERT_EQ(rows.size(), transmitter ? 5u : 2u);
        for (const ProfileTextRow& row : rows) {
            const auto* label = TextOp(c, row.label);
            const auto* value = TextOp(c, row.value);
            ASSERT_NE(label, nullptr) << row.label;
            ASSERT_NE(value, nullptr) << row.value;
            EXPECT_EQ(value->points[0].x + c.TextExtent(row.value).width, kClient.width - m.cw) << row.value;
            EXPECT_GE(value->points[0].x, label->points[0].x + c.TextExtent(row.label).width + m.cw / 2) << row.value;
        }
        if (transmitter) {
            EXPECT_GT(block, 22 * m.cw);
        } else {
            EXPECT_EQ(block, 22 * m.cw);
        }
    }
}

TEST(ProfilePaint, WithoutTransmitter) {
    const ProfileLayout l = ComputeProfileLayout(kClient, kMetrics, 25000, 500, 501);
    RecordingCanvas c({719, 578});
    PaintProfile(c, SyntheticPath(false), l, View(false), kMetrics);
    EXPECT_FALSE(HasLine(c, {42, 447}, {42, 417}));
    EXPECT_FALSE(HasLine(c, {41, 417}, {542, 427}));
    EXPECT_EQ(TextOp(c, "Losses:"), nullptr);
    ASSERT_NE(TextOp(c, "Mean height:"), nullptr);
    EXPECT_EQ(TextOp(c, "Mean height:")->points[0].y, 3);
    EXPECT_EQ(TextOp(c, "Tx:DefaultUser Ha=30"), nullptr);
    EXPECT_NE(TextOp(c, "k = 1.33"), nullptr);
}

// The window's own factor bends the earth, whatever the project's factor is now.
TEST(ProfilePaint, TerrainColumnsObstacleAndEarth) {
    TPath path = SyntheticPath();
    gLandTypes[2].extraHeight = 10;
    std::fill(path.landTypes.begin(), path.landTypes.end(), 2);
    path.obstacles[10] = 1;
    const double k = gPreferences.kFactor;
    gPreferences.kFactor = 1.0;
    const ProfileLayout l = ComputeProfileLayout(kClient, kMetrics, 25000, 500, 501);
    RecordingCanvas c({719, 578});
    PaintProfile(c, path, l, View(), kMetrics);
    gPreferences.kFactor = k;
    std::vector<const RecordingCanvas::Op*> columns;
    for (const auto* op : c.OfKind(RecordingCanvas::Kind::FillRect))
        if (op->rect.Height() > 1) columns.push_back(op);
    ASSERT_EQ(columns.size(), 501u);
    EXPECT_EQ(columns[10]->fillColor, kProfileObstacleColor);
    EXPECT_EQ(columns[11]->fillColor, GetLandTypeColor(2, 128));
    // The middle column rests on the earth's bulge at k = 1.33: trunc(4 x 12.5 x 12.5 / 67.83) = 9.
    EXPECT_EQ(columns[250]->rect, (Rect{291, 448, 292, 552 - 2 - 9 + 1}));
    // The bare-ground polyline lies 10 m under the surface but at the obstacle.
    const auto polylines = c.OfKind(RecordingCanvas::Kind::Polyline);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0]->points[10].y, polylines[1]->points[10].y);
    EXPECT_EQ(polylines[0]->points[11].y, polylines[1]->points[11].y + 10);
    EXPECT_EQ(polylines[0]->points.size(), 500u);
    ResetLandTypeDefaults(gLandTypes);
}

TEST(ProfileMouse, ReadOut) {
    const TPath path = SyntheticPath();
    const ProfileLayout l = ComputeProfileLayout(kClient, kMetrics, 25000, 500, 501);
    struct Case {
        int x;
        const char* d1;
        const char* d2;
    } cases[] = {
        {41, "d1: 0.0 [km] ", "d2: 25.0 [km] "},
        {291, "d1: 12.5 [km] ", "d2: 12.5 [km] "},
        {541, "d1: 25.0 [km] ", "d2: 0.0 [km] "},
    };
    for (const Case& c : cases) {
        ProfileStatus s;
        ASSERT_TRUE(ProfileMouseStatus(path, l, {c.x, 300}, s)) << c.x;
        EXPECT_EQ(s.d1, c.d1);
        EXPECT_EQ(s.d2, c.d2);
        EXPECT_EQ(s.height, "Height: 100 [m] ");
    }
    ProfileStatus s;
    ASSERT_TRUE(ProfileMouseStatus(path, l, {41, 300}, s));
    EXPECT_EQ(s.clearance, "Path clearance: -1.0  ");
    // Outside the chart shrunk by a pixel nothing changes.
    s = ProfileStatus{};
    EXPECT_FALSE(ProfileMouseStatus(path, l, {40, 300}, s));
    EXPECT_FALSE(ProfileMouseStatus(path, l, {542, 300}, s));
    EXPECT_FALSE(ProfileMouseStatus(path, l, {300, 52}, s));
    EXPECT_TRUE(s.d1.empty());
    // A land type with clutter shows the ground and the clutter.
    TPath forest = SyntheticPath();
    gLandTypes[2].extraHeight = 10;
    forest.landTypes.assign(501, 2);
    forest.heights.assign(501, 110);
    ASSERT_TRUE(ProfileMouseStatus(forest, l, {291, 300}, s));
    EXPECT_EQ(s.height, "Height: 100(+10) [m] ");
    ResetLandTypeDefaults(gLandTypes);

    const ProfileStatus initial = InitialProfileStatus(49.6);
    EXPECT_EQ(initial.height, "Height: 0 [m]");
    EXPECT_EQ(initial.step, "Step: 50 [m] ");
    EXPECT_EQ(initial.d1, "d1: 0 [km]");
    EXPECT_EQ(initial.d2, "d2: 0 [km]");
    EXPECT_EQ(initial.clearance, "Path clearance: > -1");
}

TEST(ProfilePrint, Header) {
    RecordingCanvas c({719, 600});
    const int top = PaintProfilePrintHeader(c, {719, 600}, "Path: A-B", "1.2.2026", kMetrics);
    // RecordingCanvas text is one font height high: the header is that plus 3.
    EXPECT_EQ(top, ProfilePrintHeaderHeight(c));
    const auto* header = TextOp(c, "ZEL Profile print:  Path: A-B");
    ASSERT_NE(header, nullptr);
    const int h = top - 3;
    EXPECT_EQ(header->points[0], (Point{8, h + 2 - h}));
    EXPECT_TRUE(HasLine(c, {0, h + 1}, {719, h + 1}));
    ASSERT_NE(TextOp(c, "1.2.2026"), nullptr);
}

// Swapping the ends twice gives the first profile and signal back.
TEST(ProfileSwap, TwiceIsTheSame) {
    LinkProject project;
    TestArea area({200, 200, 2.8, 1.6}, [](int x, int y) { return TestCell(100 + (x * 7 + y * 3) % 40, x % 3); });
    StationData a, b;
    a.id = 1;
    a.name = "A";
    b.id = 2;
    b.name = "B";
    b.transceiver.channel = -1;
    TPath path(a, b, {20, 30}, {170, 160}, 0, 0);
    ASSERT_EQ(path.MakeProfile(), 1);
    const std::vector<int32_t> heights = path.heights;
    const double signal = path.CalcBudget();
    path.Reverse();
    const double reverse = path.CalcBudget();
    path.Reverse();
    EXPECT_EQ(path.heights, heights);
    EXPECT_DOUBLE_EQ(path.CalcBudget(), signal);
    EXPECT_NE(reverse, signal);  // the other direction runs on the other channel
}
