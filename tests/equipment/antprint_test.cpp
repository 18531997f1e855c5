// The antenna's printed page on an A4 sheet at 600 dpi, with a report font of 25 x 51 pixels.
#include "equipment/antprint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "equipment/polarview.h"
#include "platform/recordcanvas.h"
#include "services/display.h"

namespace {
using Kind = RecordingCanvas::Kind;
using Op = RecordingCanvas::Op;

constexpr Size kA4Pixels{4960, 7016};
constexpr Size kA4Millimetres{210, 297};

// The report font of 6 points: 50 pixels at 600 dpi, so the sample text measures 25 x 50.
struct ReportFontAt600 {
    ReportFontAt600() : saved(ReportFont()) { ReportFont().height = -6; }
    ~ReportFontAt600() { ReportFont() = saved; }
    LogFont saved;
};

const Op* TextOp(const RecordingCanvas& canvas, const std::string& text) {
    for (const Op* op : canvas.OfKind(Kind::Text))
        if (op->text == text) return op;
    return nullptr;
}

// The polylines of a colour, relative to a plot's corner.
std::vector<std::vector<Point>> Curves(const RecordingCanvas& canvas, ColorRef color, Point origin) {
    std::vector<std::vector<Point>> out;
    for (const Op* op : canvas.OfKind(Kind::Polyline)) {
        if (op->pen.color != color) continue;
        EXPECT_EQ(op->pen.width, 2);
        std::vector<Point> points;
        for (Point p : op->points) points.push_back({p.x - origin.x, p.y - origin.y});
        out.push_back(points);
    }
    return out;
}
}  // namespace

TEST(AntennaPrintout, LayoutOfTheA4Page) {
    ReportFontAt600 font;
    RecordingCanvas canvas(kA4Pixels, 600);
    const AntennaPageLayout p = LayOutAntennaPage(canvas, kA4Pixels, kA4Millimetres);
    EXPECT_EQ(p.charWidth, 25);
    EXPECT_EQ(p.lineHeight, 51);
    EXPECT_EQ(p.marginX, 472);
    EXPECT_EQ(p.marginY, 472);
    EXPECT_EQ(p.usableWidth, 4016);
    EXPECT_EQ(p.plotHeight, 6006);
    EXPECT_EQ(p.plot, (Size{3766, 1798}));
    EXPECT_EQ(p.vertical, (Point{597, 2525}));
    EXPECT_EQ(p.horizontal, (Point{597, 4527}));
    // A device that knows no millimetres gets no margins rather than a division by zero.
    const AntennaPageLayout none = LayOutAntennaPage(canvas, kA4Pixels, {0, 0});
    EXPECT_EQ(none.marginX, 0);
    EXPECT_EQ(none.marginY, 0);
}

TEST(AntennaPrintout, TheDefaultAntenna) {
    ReportFontAt600 font;
    RecordingCanvas canvas(kA4Pixels, 600);
    PaintAntennaPage(canvas, Antenna_Data(), kA4Pixels, kA4Millimetres, "12.3.2026");

    const auto frames = canvas.OfKind(Kind::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->rect, (Rect{472, 472, 472 + 4016, 472 + 6057}));
    EXPECT_TRUE(frames[0]->brush.hollow);

    // Texts stand on their lines: the top is the line less the font's height.
    struct Line {
        std::string text;
        Point at;  // left, and the line the text stands on
    };
    const Line lines[] = {
        {"ZEL2:", {497, 523}},
        {"12.3.2026", {4488 - 9 * 25, 523}},
        {"Antenna: Default", {497, 625}},
        {"Manufacturer:  ", {497, 727}},
        {"Gain: 0.00 [dBi]", {497, 829}},
        {"Fmin:  0.001 [GHz]", {497, 931}},
        {"Fmax: 150.000 [GHz]", {497, 1033}},
        {"Vertical Pattern", {597, 2525}},
        {"Horizontal Pattern", {597, 4527}},
    };
    for (const Line& l : lines) {
        const Op* op = TextOp(canvas, l.text);
        ASSERT_NE(op, nullptr) << l.text;
        EXPECT_EQ(op->points[0], (Point{l.at.x, l.at.y - 50})) << l.text;
        EXPECT_EQ(op->fillColor, 0u) << l.text;  // transparent
    }
    bool headerLine = false;
    for (const Op* op : canvas.OfKind(Kind::Line))
        headerLine |= op->points == std::vector<Point>{{472, 523}, {4488, 523}};
    EXPECT_TRUE(headerLine);

    // The grid of the first plot.
    std::vector<int> xs, ys;
    for (const Op* op : canvas.OfKind(Kind::Line)) {
        const Point a = op->points[0], b = op->points[1];
        if (a.x == b.x && a.y == 2525 && b.y == 2525 + 1798) xs.push_back(a.x - 597);
        if (a.y == b.y && a.x == 597 && b.x == 597 + 3766 && a.y >= 2525 && a.y <= 2525 + 1798)
            ys.push_back(a.y - 2525);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 470, 941, 1412, 1883, 2353, 2824, 3295, 3766}));
    EXPECT_EQ(ys, (std::vector<int>{0, 179, 359, 539, 719, 899, 1078, 1258, 1438, 1618, 1798}));

    // The co-polar tables: the vertical one in the first plot, the horizontal one in the second.
    const auto redUpper = Curves(canvas, kPatternRed, {597, 2525});
    ASSERT_EQ(redUpper.size(), 2u);
    EXPECT_EQ(redUpper[0],
              (std::vector<Point>{{0, 1798}, {931, 1798}, {941, 0}, {2824, 0}, {2834, 1798}, {3766, 1798}}));
    const auto redLower = Curves(canvas, kPatternRed, {597, 4527});
    EXPECT_EQ(redLower[1], (std::vector<Point>{{0, 0}, {3766, 0}}));
    EXPECT_EQ(Curves(canvas, kPatternBlue, {0, 0}).size(), 2u);

    // Angle labels centred under the grid lines.
    for (int j = 0; j <= 8; ++j) {
        const std::string label = std::to_string(j * 45 - 180);
        int found = 0;
        for (const Op* op : canvas.OfKind(Kind::Text)) {
            if (op->text != label) continue;
            EXPECT_EQ(op->points[0].x - 597, j * 3766 / 8 - static_cast<int>(label.size()) * 25 / 2) << label;
            const int y = op->points[0].y;
            EXPECT_TRUE(y == 2525 + 1823 || y == 4527 + 1823) << label;
            ++found;
        }
        EXPECT_EQ(found, 2) << label;
    }
}

TEST(AntennaPrintout, ValuesTruncateAndAbsurdOnesStayInRange) {
    ReportFontAt600 font;
    Antenna_Data a;
    a.verticalCo = {{-180, 0.3f}, {0, 3e38f}, {180, 0.3f}};
    RecordingCanvas canvas(kA4Pixels, 600);
    PaintAntennaPage(canvas, a, kA4Pixels, kA4Millimetres, "1.1.2026");
    const auto red = Curves(canvas, kPatternRed, {597, 2525});
    ASSERT_EQ(red.size(), 2u);
    ASSERT_EQ(red[0].size(), 3u);
    EXPECT_EQ(red[0][0], (Point{0, 1258}));  // 1798 - 1798 x 0.3f = 1258.6: truncated
    EXPECT_EQ(red[0][1].y, -30000);          // held at the pixel limit, not undefined
}
