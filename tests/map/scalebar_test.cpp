// The scale bar and the legend of the map view, measured on a device of 4 pixels per millimetre.
#include <gtest/gtest.h>

#include <algorithm>

#include "map/scalebar.h"
#include "platform/recordcanvas.h"
#include "services/display.h"

namespace {
// Four pixels to one millimetre, horizontally and vertically; the expected positions below are
// millimetres times four.
const DeviceMm kFourPerMm{4, 1, 4, 1};
const Rect kRect{0, 0, 800, 600};

// Copies the options when it is created and writes them back at the end of the scope, also after a
// failed assertion. Declare it before changing an option.
struct Restore {
    GeneralOptions saved = gGeneralOptions;
    ~Restore() { gGeneralOptions = saved; }
};
}  // namespace

TEST(ScaleBar, LengthsAndLabels) {
    struct Case {
        // mx is the size of a map point in metres; l, m and o are the expected metres per pixel,
        // half length in metres and bar length in pixels.
        double mx;
        int zoom;
        int l;
        int m;
        const char* labels[3];
        const char* unit;
        int o;
    };
    // Worked for 25 m at zoom 1: 25 / 2 = 12.5 becomes 13 m per pixel. The bar may take 160
    // pixels, 40 mm, which is 2080 m; half of it, 1040, is rounded down to 1000. The bar then
    // needs 2000 / 13 = 153 pixels. From 1000 m on, the labels are in kilometres.
    const Case cases[] = {
        {100, 0, 100, 8000, {"0", "8", "16"}, "[km]", 160},    {100, 3, 25, 2000, {"0", "2", "4"}, "[km]", 160},
        {100, -1, 200, 10000, {"0", "10", "20"}, "[km]", 100}, {25, 1, 13, 1000, {"0", "1", "2"}, "[km]", 153},
        {30, 49, 1, 80, {"0", "80", "160"}, "[m]", 160},
    };
    for (const Case& c : cases) {
        ScaleBarLayout b = PlanScaleBar(kRect, kFourPerMm, c.mx, c.zoom);
        ASSERT_TRUE(b.drawn) << c.mx << " " << c.zoom;
        EXPECT_EQ(b.metresPerPixel, c.l);
        EXPECT_EQ(b.halfMetres, c.m);
        EXPECT_EQ(b.barPixels, c.o);
        EXPECT_EQ(b.unit, c.unit);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(b.labels[i], c.labels[i]);
    }
    // 30 / 100 rounds to 0 metres per pixel, which allows no length, so there is no bar.
    EXPECT_FALSE(PlanScaleBar(kRect, kFourPerMm, 30, 99).drawn);  // a pixel of 0.3 m
}

TEST(ScaleBar, RoundsTheHalfLengthDown) {
    // The first digit stays and the rest become zeros, which keeps the labels short and the bar
    // within its space.
    const std::pair<int, int> cases[] = {{99, 90}, {150, 100}, {999, 900}, {1000, 1000}, {9999, 9000}, {25000, 20000}};
    for (auto [in, out] : cases) EXPECT_EQ(RoundDownScaleLength(in), out) << in;
}

TEST(ScaleBar, DrawsItsEdgesTicksAndTextsAtTheAnchor) {
    Restore restore;
    gGeneralOptions.scaleBar = 1;
    gGeneralOptions.infoText = Rgb(1, 2, 3);
    RecordingCanvas canvas;
    DrawScaleBar(canvas, kRect, kFourPerMm, 100, 0);
    auto lines = canvas.OfKind(RecordingCanvas::Kind::Line);
    // The five outline lines come first and are checked by position; the lines that fill the
    // quarters follow them.
    ASSERT_GE(lines.size(), 5u);
    // The anchor is the lower right end, 10 mm from the right border and 3 mm from the bottom: 800
    // - 40 and 600 - 12. The bar runs 160 pixels to the left.
    EXPECT_EQ(lines[0]->points, (std::vector<Point>{{760, 588}, {600, 588}}));  // bottom edge
    EXPECT_EQ(lines[1]->points, (std::vector<Point>{{760, 580}, {600, 580}}));  // top edge, 2 mm up
    EXPECT_EQ(lines[2]->points, (std::vector<Point>{{760, 588}, {760, 576}}));  // ticks of 3 mm
    EXPECT_EQ(lines[3]->points, (std::vector<Point>{{680, 588}, {680, 576}}));
    EXPECT_EQ(lines[4]->points, (std::vector<Point>{{600, 588}, {600, 576}}));
    for (auto* l : lines) EXPECT_EQ(l->pen.color, Rgb(1, 2, 3));
    // The right quarter fills the lower half, the next one the upper half.
    bool lowerRight = false, upperSecond = false;
    // The bar is 8 pixels high with its middle at 584, and a quarter is 40 pixels wide. Row 586 is
    // therefore in the lower half and row 581 in the upper one, which gives the chequered look.
    for (auto* l : lines) {
        if (l->points[0] == Point{720, 586} && l->points[1] == Point{760, 586}) lowerRight = true;
        if (l->points[0] == Point{680, 581} && l->points[1] == Point{720, 581}) upperSecond = true;
    }
    EXPECT_TRUE(lowerRight);
    EXPECT_TRUE(upperSecond);
    auto texts = canvas.OfKind(RecordingCanvas::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]->text, "[km]");
    EXPECT_EQ(texts[0]->points[0].x, 768);  // 2 mm right of the anchor
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"[km]", "0", "8", "16"}));
    // Each label is centred above its tick and stands on the row 3 mm above the anchor.
    for (size_t i = 1; i < 4; ++i) {
        Size s = canvas.TextExtent(texts[i]->text);
        // The labels come from left to right: zero at the far end, half the length in the middle
        // and the full length at the anchor.
        const int tick = i == 1 ? 600 : i == 2 ? 680 : 760;
        EXPECT_EQ(texts[i]->points[0].x, tick - s.width / 2);
        EXPECT_EQ(texts[i]->points[0].y + s.height, 576);
    }
}

TEST(ScaleBar, AbsentWhenSwitchedOff) {
    Restore restore;
    gGeneralOptions.scaleBar = 0;
    RecordingCanvas canvas;
    DrawScaleBar(canvas, kRect, kFourPerMm, 100, 0);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST(Legend, CellsLabelsAndTitle) {
    Restore restore;
    LegendLayout signal = PlanLegend(kRect, kFourPerMm, kLegendSignal, 0);
    ASSERT_EQ(signal.cells.size(), 7u);
    // Cells are 40 pixels wide but only 39 apart, so that neighbours share a border line.
    const int lefts[7] = {20, 59, 98, 137, 176, 215, 254};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(signal.cells[i], (Rect{lefts[i], 576, lefts[i] + 40, 588}));
    // Signal labels name the limits between cells, so seven cells have six labels, at the left
    // edges of the second to the last.
    EXPECT_EQ(signal.labelX, (std::vector<int>{59, 98, 137, 176, 215, 254}));
    EXPECT_EQ(signal.labels.front(), "-100");
    // The title keeps clear of the cells by their full widths, ignoring the shared borders: 20 + 7
    // * 40 + 10 = 310.
    EXPECT_EQ(signal.titleAt, (Point{310, 588}));
    EXPECT_EQ(signal.title, "Signal [dBm]");

    // The last argument is the number of groups, and a service cell is 20 pixels wide. Here a
    // label names the cell itself and stands at its middle: 20 + 10 = 30, then 19 further on.
    LegendLayout service = PlanLegend(kRect, kFourPerMm, kLegendService, 3);
    ASSERT_EQ(service.cells.size(), 3u);
    EXPECT_EQ(service.cells[1].left, 39);
    EXPECT_EQ(service.cells[2].left, 58);
    EXPECT_EQ(service.cells[0].Width(), 20);
    EXPECT_EQ(service.labels, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(service.labelX, (std::vector<int>{30, 49, 68}));
    EXPECT_EQ(service.titleAt.x, 90);

    LegendLayout none = PlanLegend(kRect, kFourPerMm, kLegendService, 0);
    // No groups still means a legend: the title is drawn alone, at 20 + 10 = 30.
    EXPECT_TRUE(none.drawn);
    EXPECT_TRUE(none.cells.empty());
    EXPECT_EQ(none.titleAt.x, 30);

    EXPECT_EQ(PlanLegend(kRect, kFourPerMm, kLegendHandoff, 0).labels,
              (std::vector<std::string>{"NH", "ST", "STST", "SR", "STSR"}));
    EXPECT_EQ(PlanLegend(kRect, kFourPerMm, kLegendBalance, 0).title, "Link Balance");
    EXPECT_EQ(PlanLegend(kRect, kFourPerMm, kLegendErp, 0).title, "ERP [dBm]");
    // Kinds that are not known, including 0 for no legend, are reported as not drawn.
    EXPECT_FALSE(PlanLegend(kRect, kFourPerMm, 0, 0).drawn);
    EXPECT_FALSE(PlanLegend(kRect, kFourPerMm, 7, 0).drawn);
    // More groups than colours are drawn as many as there are colours.
    EXPECT_EQ(PlanLegend(kRect, kFourPerMm, kLegendService, 99).cells.size(), 21u);
}

TEST(Legend, DrawsTheCellsInTheirColoursThenTheTexts) {
    Restore restore;
    gGeneralOptions.currentLegend = kLegendCI;
    RecordingCanvas canvas;
    DrawLegend(canvas, kRect, kFourPerMm, 0);
    auto rects = canvas.OfKind(RecordingCanvas::Kind::Rectangle);
    ASSERT_EQ(rects.size(), 7u);
    // The rectangles come in the order of the colour table, so cell i has to carry colour i.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(rects[i]->brush.color, gGeneralOptions.ciColors[i]);
    // The title is the last text drawn.
    EXPECT_EQ(canvas.Texts().back(), "C/(N+I)");
    // The kind comes from the options, so setting it to 0 is enough to leave the canvas untouched.
    gGeneralOptions.currentLegend = 0;
    RecordingCanvas empty;
    DrawLegend(empty, kRect, kFourPerMm, 0);
    EXPECT_TRUE(empty.ops.empty());
}
