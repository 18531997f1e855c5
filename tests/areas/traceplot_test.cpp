// The trace profile chart: its layout, the level scale's steps, the texts under the mouse, the
// marks of the nodes, and what it paints in each mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "areas/cellvalues.h"
#include "areas/traceplot.h"
#include "areas/traceprofile.h"
#include "areas/traces.h"
#include "platform/recordcanvas.h"

// In an 800 by 300 window with levels from 20 down to -200, the plot is 611 pixels wide and 250
// high. That leaves 609 columns between its two edges and 250 / (20 + 200) = 1.136 pixels for each
// dB. The exact rectangles matter because the painting tests below compare against the same
// coordinates.
TEST(TracePlot, Layout) {
    const TraceProfileLayout l = LayoutTraceProfile({800, 300}, 7, 16, 20, -200);
    EXPECT_EQ(l.row, 29);
    EXPECT_EQ(l.plot, (Rect{35, 24, 646, 274}));
    EXPECT_EQ(l.columns, 609);
    EXPECT_DOUBLE_EQ(l.pixelsPerMetre, 0.5);
    EXPECT_NEAR(l.pixelsPerDb, 250.0 / 220, 1e-12);
    // Level 0 lies 20 dB below the top of the scale: 24 + 20 * 250 / 220 = 46.727. The value keeps
    // its fraction, and LevelViews truncates to a pixel after adding a level's offset to it.
    EXPECT_NEAR(l.zeroDbY, 46.727, 0.001);
    EXPECT_EQ(l.maxEdit, (Rect{666, 39, 716, 59}));
    EXPECT_EQ(l.maxSpin, (Rect{716, 39, 736, 59}));
    EXPECT_EQ(l.minEdit, (Rect{666, 79, 716, 99}));
    EXPECT_EQ(l.minSpin, (Rect{716, 79, 736, 99}));
    EXPECT_EQ(l.lengthLabel, (Point{666, 259}));
    // A window this narrow leaves no room beside the margins, so the count may drop to 1 or lower.
    // Variant 0 of NothingToPlot paints with such a layout.
    EXPECT_LE(LayoutTraceProfile({150, 300}, 7, 16, 20, -200).columns, 1);
}

// Each step moves one end of the scale by 10 and is refused if it would pass 20 or -200, or bring
// the two ends together. So -180 may drop to -190 above a minimum of -200, but -190 may not drop
// further, and a minimum of 0 may not rise to a maximum of 10.
TEST(TracePlot, ScaleSteps) {
    const struct {
        int max, min;
        bool maximum;  // the maximum's arrows, else the minimum's
        int step;
        int newMax, newMin;
    } cases[] = {
        {20, -200, true, +1, 20, -200},     {20, -200, true, -1, 10, -200},  {-180, -200, true, -1, -190, -200},
        {-190, -200, true, -1, -190, -200}, {20, -200, false, -1, 20, -200}, {20, -190, false, -1, 20, -200},
        {20, -200, false, +1, 20, -190},    {10, 0, false, +1, 10, 0},
    };
    for (const auto& c : cases) {
        int max = c.max, min = c.min;
        const bool moved = c.maximum ? StepMaximumLevel(max, min, c.step) : StepMinimumLevel(max, min, c.step);
        EXPECT_EQ(max, c.newMax) << c.max << " " << c.min;
        EXPECT_EQ(min, c.newMin) << c.max << " " << c.min;
        // The return value has to agree with what happened to the two numbers: a refused step
        // reports false and leaves both as they were.
        EXPECT_EQ(moved, max != c.max || min != c.min);
    }
}

TEST(TracePlot, BandsAndTexts) {
    const std::array<int32_t, 6> thresholds = {-100, -80, -60, -40, -20, 0};
    // Six thresholds make seven bands, and a level's band is the number of thresholds strictly
    // below it. A level equal to a threshold therefore stays in the lower band: -20 has four
    // thresholds below it and gives 4, while 0.1 lies above the six and gives 6.
    const std::pair<double, int> bands[] = {{-120, 0}, {-100, 0}, {-99.9, 1}, {-20, 4}, {-0.5, 5}, {0, 5}, {0.1, 6}};
    for (auto [level, band] : bands) EXPECT_EQ(LevelBand(level, thresholds), band) << level;
    EXPECT_EQ(HeightReadout(153, 20), "Height : 153 (+20)[m]");
    EXPECT_EQ(HeightReadout(153, 0), "Height : 153 [m]");
    EXPECT_EQ(DistanceReadout(12.34), "Distance: 12.3 [km]");
    EXPECT_EQ(StepReadout(49.6), "Step: 50 [m] ");
    // The first and last columns meet the first and last samples, so the ratio is 1218 / 608
    // rather than 1219 / 609: column 100 gives 100 * 1218 / 608 = 200.3, hence sample 200, and
    // column 608 gives 1218.
    EXPECT_EQ(SampleOfColumn(100, 1219, 609), 200);
    EXPECT_EQ(SampleOfColumn(608, 1219, 609), 1218);
    // With a single column that ratio would divide by zero, so the answer is sample 0.
    EXPECT_EQ(SampleOfColumn(5, 1219, 1), 0);
}

// 609 columns for 12 km: nodes at 0.5, 6.0, 6.3 and 12.0 km fall on columns 25, 304, 319, 609.
TEST(TracePlot, NodeMarks) {
    const Rect plot{35, 24, 646, 274};
    // The node at distance 0 gets no mark, which is why five distances yield four. A position is
    // the distance divided by the length of one column, truncated: 6.0 / (12.0 / 609) = 304.5
    // gives 304. The node at 6.3, just 15 columns further, stays a plain tick, and the final node
    // carries the unit in its text.
    const std::vector<NodeMark> marks = NodeMarks({0, 0.5, 6.0, 6.3, 12.0}, 12.0 / 609, plot);
    ASSERT_EQ(marks.size(), 4u);
    const std::pair<int, NodeMark::Kind> expected[] = {
        {25, NodeMark::Tick}, {304, NodeMark::Labelled}, {319, NodeMark::Tick}, {609, NodeMark::Last}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(marks[i].x, expected[i].first) << i;
        EXPECT_EQ(marks[i].kind, expected[i].second) << i;
    }
    EXPECT_EQ(marks[1].text, "6.0");
    EXPECT_EQ(marks[3].text, "12.0 [km]");
    // A column length of 0 would be a division by zero, so a trace without length gets no marks.
    EXPECT_TRUE(NodeMarks({0, 1}, 0.0, plot).empty());
}

namespace {
// A model filled by hand: 1219 samples of rising terrain, every tenth on an obstacle.
struct PaintFixture {
    PaintFixture() : trace(TraceData()), model(trace, nullptr) {
        model.length = 12;
        model.sampleCount = 1219;
        // One value more than sampleCount is stored, as a sampled trace holds more points than it
        // shows. Columns map to samples 0 to 1218, so index 1219 is not drawn. The odd samples'
        // extra height makes a painter that forgets extraHeights fail.
        for (int i = 0; i < 1220; ++i) {
            model.heights.push_back(100 + i / 10);
            model.extraHeights.push_back(i % 2 ? 15 : 0);
            model.colours.push_back(i % 10 == 0 ? kObstacleColour : Rgb(0, i % 256, 0));
        }
        view.layout = LayoutTraceProfile({800, 300}, 7, 16, kTopLevel, kBottomLevel);
        view.thresholds = {-100, -80, -60, -40, -20, 0};
        for (int b = 0; b < 7; ++b) view.colors[static_cast<size_t>(b)] = Rgb(10 * b, 0, 200);
        view.nodeDistances = {0, 12};
    }
    std::vector<const RecordingCanvas::Op*> Columns(const RecordingCanvas& c) const {
        std::vector<const RecordingCanvas::Op*> out;
        // The painted columns are told from the axes and tick lines by their starting point, 3
        // pixels above the bottom of the plot. A change of that offset in the painter would make
        // this list empty. The pointers refer to the canvas's recorded operations, so the canvas
        // must outlive them.
        for (const auto* op : c.OfKind(RecordingCanvas::Kind::Line))
            if (op->points[0].y == view.layout.plot.bottom - 3) out.push_back(op);
        return out;
    }
    // Members are initialised in the order of declaration, and the model is built on the trace, so
    // the trace has to come first.
    TTrace trace;
    TraceProfileModel model;
    TraceProfileView view;
};
}  // namespace

TEST(TracePlot, TerrainView) {
    PaintFixture f;
    RecordingCanvas canvas({800, 300});
    PaintTraceProfile(canvas, f.model, f.view);
    const auto columns = f.Columns(canvas);
    ASSERT_EQ(columns.size(), 609u);
    for (int c = 0; c < 609; ++c) {
        const int s = SampleOfColumn(c, 1219, 609);
        const RecordingCanvas::Op& op = *columns[static_cast<size_t>(c)];
        EXPECT_EQ(op.points[0].x, 35 + c + 1);
        EXPECT_EQ(op.pen.color, f.model.colours[static_cast<size_t>(s)]) << c;
        // Terrain and extra height are added before scaling, and the result is truncated. Column
        // 100 shows sample 200, which is 120 m high with nothing on it: 274 - 120 * 0.5 = 214.
        EXPECT_EQ(op.points[1].y, static_cast<int>(274 - (f.model.heights[static_cast<size_t>(s)] +
                                                          f.model.extraHeights[static_cast<size_t>(s)]) *
                                                             0.5))
            << c;
    }
    EXPECT_NE(std::count_if(columns.begin(), columns.end(), [](auto* op) { return op->pen.color == kObstacleColour; }),
              0);
    const auto lines = canvas.OfKind(RecordingCanvas::Kind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto* l : lines) {
        EXPECT_EQ(l->pen.color, Rgb(0, 0, 0));
        EXPECT_EQ(l->points.front(), (Point{35, 274}));
        // The outline starts in the lower left corner of the plot and then takes one point for
        // each of the 609 columns.
        EXPECT_EQ(l->points.size(), 610u);
    }
    const std::vector<std::string> texts = canvas.Texts();
    for (const char* t : {"Max Level", "Min Level", "Trace Length 12.0 [km]", "100", "500", "[m]", "12.0 [km]"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
}

TEST(TracePlot, LevelViews) {
    PaintFixture f;
    f.model.levelCount = 1219;
    f.model.levelsValid = true;                                                        // levels as a file gives them
    // Converting 1e300 to int is undefined in C++, so the painter has to limit the value before it
    // makes a pixel of it. The limits checked below are one pixel beyond the plot's top and
    // bottom.
    for (int i = 0; i < 1219; ++i) f.model.levels.push_back(i < 600 ? -50.0 : 1e300);  // a file's absurd value
    f.model.fileLevelCount = 3;
    f.model.comparison = {-60, -70, -80};
    {  // bands
        f.view.mode = kShowLevelBands;
        RecordingCanvas canvas({800, 300});
        PaintTraceProfile(canvas, f.model, f.view);
        const auto columns = f.Columns(canvas);
        ASSERT_EQ(columns.size(), 609u);
        // -50 has the thresholds -100, -80 and -60 below it, hence band 3. The huge value lies
        // above the six, hence band 6.
        EXPECT_EQ(columns.front()->pen.color, f.view.colors[3]);
        EXPECT_EQ(columns.back()->pen.color, f.view.colors[6]);
    }
    for (int mode : {kShowLevels, kShowComparison}) {
        f.view.mode = mode;
        RecordingCanvas canvas({800, 300});
        PaintTraceProfile(canvas, f.model, f.view);
        EXPECT_TRUE(f.Columns(canvas).empty());
        const auto lines = canvas.OfKind(RecordingCanvas::Kind::Polyline);
        ASSERT_EQ(lines.size(), mode == kShowLevels ? 1u : 2u);
        EXPECT_EQ(lines[0]->pen.color, Rgb(255, 0, 0));
        for (const auto* l : lines)
            for (Point p : l->points) {
                EXPECT_GE(p.y, 23);
                EXPECT_LE(p.y, 275);
            }
        EXPECT_EQ(lines[0]->points.front().y, static_cast<int>(f.view.layout.zeroDbY + 50 * f.view.layout.pixelsPerDb));
        if (mode == kShowComparison) {
            EXPECT_EQ(lines[1]->pen.color, Rgb(0, 0, 255));
            // The comparison has three values of its own, not one for each sample, and is spread
            // over the whole width: the last column shows the last value, -80.
            EXPECT_EQ(lines[1]->points.back().y,
                      static_cast<int>(f.view.layout.zeroDbY + 80 * f.view.layout.pixelsPerDb));
        }
        const std::vector<std::string> texts = canvas.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "-200"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "[dB]"), texts.end());
    }
}

// Levels that were never computed are not drawn: none at all before a calculation (the placeholder
// 0 of a new trace's file), and none where no site reached the samples (their placeholder 0 stays
// in the levels): the curve breaks there and the band view leaves those columns uncoloured.
TEST(TracePlot, LevelsNeverComputedAreNotDrawn) {
    const struct {
        const char* what;
        bool valid;
        int missingFrom, missingTo;  // samples no site reached
        size_t segments, bandColumns;
    } cases[] = {
        {"computed everywhere", true, 0, 0, 1, 609},
        {"not reached in the middle", true, 400, 800, 2, 409},
        {"not reached at the start", true, 0, 300, 1, 459},
        {"never computed", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaintFixture f;
        f.model.levelCount = 1219;
        f.model.levelsValid = c.valid;
        f.model.levels.assign(1220, -50.0);
        f.model.minimumLoss.assign(1220, 130.0);
        for (int i = c.missingFrom; i < c.missingTo; ++i) {
            f.model.levels[static_cast<size_t>(i)] = 0.0;
            // A loss of 1280 is the starting value of the search for the smallest loss, so finding
            // it still there means that no site served the sample. The level 0 alone would not
            // tell, as 0 could also be a real level.
            f.model.minimumLoss[static_cast<size_t>(i)] = 1280.0;
        }
        f.view.mode = kShowLevels;
        RecordingCanvas levels({800, 300});
        PaintTraceProfile(levels, f.model, f.view);
        const auto lines = levels.OfKind(RecordingCanvas::Kind::Polyline);
        ASSERT_EQ(lines.size(), c.segments);
        const int zero = static_cast<int>(f.view.layout.zeroDbY);
        size_t points = 0;
        for (const auto* l : lines)
            for (Point p : l->points) {
                EXPECT_NE(p.y, zero);
                ++points;
            }
        f.view.mode = kShowLevelBands;
        RecordingCanvas bands({800, 300});
        PaintTraceProfile(bands, f.model, f.view);
        EXPECT_EQ(f.Columns(bands).size(), c.bandColumns);
        EXPECT_EQ(points, c.bandColumns);  // one point of the curve for each coloured column
    }
}

// No columns, no length, no samples: the frame and the axes, and nothing read that is not there.
TEST(TracePlot, NothingToPlot) {
    PaintFixture f;
    for (int variant = 0; variant < 4; ++variant) {
        PaintFixture g;
        if (variant == 0) g.view.layout = LayoutTraceProfile({150, 300}, 7, 16, kTopLevel, kBottomLevel);
        if (variant == 1) g.model.length = 0;
        if (variant == 2) {
            g.model.sampleCount = 0;
            // With the heights gone, a painter that did not check the sample count would read past
            // the end of an empty vector.
            g.model.heights.clear();
        }
        if (variant == 3) {
            g.view.mode = kShowLevels;  // no level held
        }
        RecordingCanvas canvas({800, 300});
        PaintTraceProfile(canvas, g.model, g.view);
        EXPECT_TRUE(g.Columns(canvas).empty()) << variant;
        EXPECT_TRUE(canvas.OfKind(RecordingCanvas::Kind::Polyline).empty()) << variant;
        EXPECT_EQ(canvas.OfKind(RecordingCanvas::Kind::Rectangle).size(), 1u) << variant;
    }
}
