// The polar view of a pattern: where values land on the 60 dB scale, what the grid is made of,
// and how the view fills the gaps of an edited array.
#include "equipment/polarview.h"

#include <gtest/gtest.h>

#include <limits>

#include "equipment/antenna.h"
#include "platform/recordcanvas.h"

namespace {
using Kind = RecordingCanvas::Kind;

PatternArray Filled(float value) {
    PatternArray a;
    a.fill(value);
    return a;
}

std::vector<const RecordingCanvas::Op*> Polylines(const RecordingCanvas& canvas, ColorRef color) {
    std::vector<const RecordingCanvas::Op*> out;
    for (const auto* op : canvas.OfKind(Kind::Polyline))
        if (op->pen.color == color) out.push_back(op);
    return out;
}
}  // namespace

TEST(PolarView, PointsOnTheScale) {
    const PolarView view;
    ASSERT_EQ(view.Side(), 203);
    EXPECT_EQ(view.Radius(), 100);
    EXPECT_EQ(view.Centre(), 101);
    struct Case {
        int index;
        float value;
        Point expected;
    };
    const Case cases[] = {
        {180, 1.0f, {201, 101}},                              // the main lobe: to the right, whole inside the window
        {90, 1.0f, {101, 1}},                                 // -90 up
        {270, 1.0f, {101, 201}},                              // +90 down
        {0, 1.0f, {1, 101}},                                  // -180 left
        {45, 1.0f, {30, 30}},       {180, 0.5f, {191, 101}},  // -6 dB
        {135, 0.5f, {165, 37}},     {180, 0.0316228f, {151, 101}},  // -30 dB: half the radius
        {180, 0.001f, {101, 101}},                                  // -60 dB: the centre
        {180, 0.0005f, {101, 101}},                                 // below the scale
        {180, -1.0f, {101, 101}},   {180, std::numeric_limits<float>::quiet_NaN(), {101, 101}},
    };
    for (const Case& c : cases) {
        const Point p = view.CurvePoint(c.index, c.value);
        EXPECT_EQ(p, c.expected) << c.index << " " << c.value;
    }
    // An absurd value from a file lands far outside, without overflowing the conversion.
    const Point far = view.CurvePoint(180, 3e38f);
    EXPECT_GT(far.x, 201);
    EXPECT_LE(far.x, 30000);
    EXPECT_EQ(RoundedPatternPixel(1e300), 30000);
    EXPECT_EQ(RoundedPatternPixel(-1e300), -29999);  // -30000 + 0.5, truncated toward zero
    EXPECT_EQ(PatternPixel(-6e40), -30000);
    EXPECT_EQ(PatternPixel(141.99), 141);
    EXPECT_EQ(RoundedPatternPixel(141.5), 142);
}

TEST(PolarView, GridAndCurves) {
    PolarView view;
    {
        // No data yet: the grid alone.
        RecordingCanvas canvas({203, 203});
        view.Paint(canvas);
        EXPECT_EQ(canvas.OfKind(Kind::Ellipse).size(), 3u);
        EXPECT_EQ(canvas.OfKind(Kind::Line).size(), 12u + 4u + 2u);
        EXPECT_TRUE(canvas.OfKind(Kind::Polyline).empty());
        const auto ellipses = canvas.OfKind(Kind::Ellipse);
        EXPECT_EQ(ellipses[0]->rect, (Rect{1, 1, 202, 202}));
        EXPECT_EQ(ellipses[0]->pen.color, kPatternBlack);
        EXPECT_EQ(ellipses[1]->rect, (Rect{51, 51, 152, 152}));
        EXPECT_EQ(ellipses[2]->rect, (Rect{91, 91, 112, 112}));
        for (const auto* e : ellipses) EXPECT_EQ(e->brush.color, Rgb(255, 255, 255));
        const auto lines = canvas.OfKind(Kind::Line);
        EXPECT_EQ(lines[0]->points[1], (Point{201, 101}));  // the radial of 0 degrees ends on the circle
        EXPECT_EQ(lines[0]->pen.color, kPatternGrey);
        EXPECT_EQ(lines[12]->pen.color, kPatternBlack);
    }
    PatternArray co = Filled(1.0f), cross = Filled(0.1f);
    view.SetPatterns(co, cross);
    for (bool showCross : {false, true}) {
        view.ShowCrossPolar(showCross);
        RecordingCanvas canvas({203, 203});
        view.Paint(canvas);
        const auto red = Polylines(canvas, kPatternRed);
        ASSERT_EQ(red.size(), 1u);
        EXPECT_EQ(red[0]->points.size(), 360u);
        EXPECT_EQ(red[0]->points[0], (Point{1, 101}));
        EXPECT_EQ(red[0]->points[180], (Point{201, 101}));
        const auto blue = Polylines(canvas, kPatternBlue);
        EXPECT_EQ(blue.size(), showCross ? 1u : 0u);
        if (showCross) {
            EXPECT_EQ(blue[0]->points[180], (Point{168, 101}));  // -20 dB
        }
    }
}

TEST(PolarView, FillBetweenPoints) {
    PatternArray in;
    in.fill(kNoPatternPoint);
    in[0] = 0.0f;
    in[180] = 1.0f;
    in[360] = 0.0f;
    PatternArray out;
    FillViewPattern(in, out);
    struct Case {
        int index;
        float value;
    };
    for (const Case& c : {Case{0, 0.0f}, {45, 0.25f}, {90, 0.5f}, {180, 1.0f}, {270, 0.5f}, {360, 0.0f}})
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(c.index)], c.value) << c.index;

    // Complete arrays come out bit for bit, whatever the record.
    Antenna_Data a;
    a.horizontalCo = {{-180, 0.123f}, {-7, 0.77f}, {3, 0.91f}, {180, 0.3f}};
    for (const Antenna_Data& record : {Antenna_Data(), a})
        for (int plane : {kHorizontalPlane, kVerticalPlane})
            for (bool co : {true, false}) {
                PatternArray sampled, filled;
                record.GetPattern(sampled, plane, co);
                FillViewPattern(sampled, filled);
                EXPECT_EQ(filled, sampled);
            }

    // An end without a point takes the nearest point's value instead of running toward -1.
    in.fill(kNoPatternPoint);
    in[90] = 0.4f;
    in[270] = 0.8f;
    FillViewPattern(in, out);
    EXPECT_EQ(out[0], 0.4f);
    EXPECT_EQ(out[90], 0.4f);
    EXPECT_FLOAT_EQ(out[180], 0.6f);
    EXPECT_EQ(out[300], 0.8f);
    EXPECT_EQ(out[360], 0.8f);
    in.fill(kNoPatternPoint);
    FillViewPattern(in, out);
    EXPECT_EQ(out, Filled(0.0f));
}
