// The pattern editor without its window: pointer mapping, display texts, the mouse edits, the
// ends of foreign tables and what the edit window paints.
#include "equipment/patedit.h"

#include <gtest/gtest.h>

#include "equipment/polarview.h"
#include "platform/recordcanvas.h"

namespace {
using Kind = RecordingCanvas::Kind;

// The Default antenna's horizontal co-polar table as the editor gets it: points at the ends only.
PatternArray DefaultLike() {
    PatternArray a;
    ExpandForEditing(Antenna_Data().horizontalCo, a);
    return a;
}
}  // namespace

TEST(PatternEditor, PointerMappingAndDisplays) {
    struct Case {
        Point pointer;
        int index;
        const char* degree;
        const char* value;
        const char* decibel;
        double kept;
    };
    const Case cases[] = {
        {{0, 0}, 0, " -180", "1", "0", 1.0},
        {{3, 3}, 1, " -179", "1", "0", 1.0},
        {{152, 102}, 150, "  -30", "0.5", "-6", 0.5},
        {{182, 52}, 180, "    0", "0.75", "-2.5", 0.75},
        {{212, 62}, 210, "   30", "0.7", "-3.1", 0.7},
        {{100, 143}, 98, "  -82", "0.3", "-10", 0.3},
        {{100, 199}, 98, "  -82", "0.02", "-34", 0.02},
        {{100, 201}, 98, "  -82", "0.01", "-40", 0.01},
        {{362, 202}, 360, "  180", "0", "-40", 0.0},
        {{365, 205}, 360, "  180", "0", "-40", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer.x * 1000 + c.pointer.y);
        EXPECT_EQ(PatternEditIndex(c.pointer.x), c.index);
        EXPECT_DOUBLE_EQ(PatternEditValue(c.pointer.y), c.kept);
        const PatternEditTexts t = PatternEditDisplay(c.index, PatternEditValue(c.pointer.y));
        EXPECT_EQ(t.degree, c.degree);
        EXPECT_EQ(t.value, c.value);
        EXPECT_EQ(t.decibel, c.decibel);
    }
    // Values back to pixels truncate the float's own value.
    struct Y {
        float value;
        int y;
    };
    for (const Y& c : {Y{1.0f, 2}, {0.0f, 202}, {0.5f, 102}, {0.29f, 144}, {0.3f, 141}, {0.7f, 62}, {-1.0f, 402}})
        EXPECT_EQ(PatternEditY(c.value), c.y) << c.value;
    EXPECT_EQ(PatternEditY(3e38f), -30000);
    EXPECT_EQ(PatternEditY(-3e38f), 30000);
}

TEST(PatternEditor, MouseEdits) {
    enum Press { Left, Right };
    struct Case {
        const char* what;
        Press press;
        int index;
        float value;
        bool symmetry;
        std::vector<std::pair<int, float>> changed;  // index, value afterwards
    };
    const float none = kNoPatternPoint;
    const Case cases[] = {
        {"left with symmetry", Left, 150, 0.5f, true, {{150, 0.5f}, {210, 0.5f}}},
        {"left without symmetry", Left, 150, 0.5f, false, {{150, 0.5f}}},
        {"left at the middle", Left, 180, 0.9f, true, {{180, 0.9f}}},
        {"left at an end", Left, 0, 0.3f, false, {{0, 0.3f}, {360, 0.3f}}},
        {"left at the other end", Left, 360, 0.3f, true, {{0, 0.3f}, {360, 0.3f}}},
        {"right at an end", Right, 360, 0, true, {{0, 0.0f}, {360, 0.0f}}},
        {"right without a point", Right, 77, 0, true, {}},
    };
    for (const Case& c : cases) {
        PatternArray a = DefaultLike();
        PatternArray expected = a;
        if (c.press == Left)
            SetPatternPoint(a, c.index, c.value, c.symmetry);
        else
            RemovePatternPoint(a, c.index, c.symmetry);
        for (auto [i, v] : c.changed) expected[static_cast<size_t>(i)] = v;
        EXPECT_EQ(a, expected) << c.what;
    }
    // A right press removes the point and its mirror.
    PatternArray a = DefaultLike();
    SetPatternPoint(a, 150, 0.5f, true);
    RemovePatternPoint(a, 150, true);
    EXPECT_EQ(a[150], none);
    EXPECT_EQ(a[210], none);
    EXPECT_EQ(a, DefaultLike());
}

TEST(PatternEditor, TheEndsOfForeignTables) {
    Antenna_Data a;
    a.horizontalCo = {{-90, 0.5f}, {90, 0.5f}};  // neither -180 nor 180
    a.verticalCo = {{-180, 0.2f}, {0, 1.0f}};    // no 180
    EditedPatterns e = ExpandAntennaForEditing(a);
    EXPECT_EQ(e.horizontalCo[0], 0.5f);
    EXPECT_EQ(e.horizontalCo[360], 0.5f);
    EXPECT_EQ(e.verticalCo[0], 0.2f);
    EXPECT_EQ(e.verticalCo[360], 1.0f);
    Antenna_Data back = a;
    StoreEditedPatterns(e, back);  // OK with no edit
    EXPECT_EQ(back.horizontalCo, (PatternTable{{-180, 0.5f}, {-90, 0.5f}, {90, 0.5f}, {180, 0.5f}}));
    EXPECT_EQ(back.verticalCo, (PatternTable{{-180, 0.2f}, {0, 1.0f}, {180, 1.0f}}));
    EXPECT_EQ(back.horizontalCross, a.horizontalCross);
    EXPECT_TRUE(IsCompletePatternTable(back.horizontalCo));
    // The editor's curve starts where the value is.
    PatternEditor editor;
    editor.SetPatterns(&e.horizontalCo, &e.horizontalCross);
    RecordingCanvas canvas({kPatternEditWidth, kPatternEditHeight});
    editor.Paint(canvas);
    const auto curves = canvas.OfKind(Kind::Polyline);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->points.front(), (Point{2, 102}));
    EXPECT_EQ(curves[0]->points, (std::vector<Point>{{2, 102}, {92, 102}, {272, 102}, {362, 102}}));
}

TEST(PatternEditor, WindowStateAndPainting) {
    PatternArray co = DefaultLike(), cross;
    ExpandForEditing(Antenna_Data().horizontalCross, cross);
    PatternEditor editor;
    {
        RecordingCanvas canvas({kPatternEditWidth, kPatternEditHeight});
        editor.Paint(canvas);  // no arrays yet: the grid
        EXPECT_EQ(canvas.OfKind(Kind::Line).size(), 11u + 13u + 5u);
        EXPECT_TRUE(canvas.OfKind(Kind::Polyline).empty());
        EXPECT_FALSE(editor.LeftPressed({100, 100}));
    }
    editor.SetPatterns(&co, &cross);
    // The highlight comes on over a point and goes off away from it, each with a repaint.
    EXPECT_FALSE(editor.PointerMoved({100, 100}).repaint);
    auto move = editor.PointerMoved({2, 50});
    EXPECT_TRUE(move.repaint);
    EXPECT_TRUE(editor.Highlighted());
    EXPECT_EQ(editor.HighlightIndex(), 0);
    EXPECT_TRUE(editor.PointerMoved({100, 100}).repaint);
    EXPECT_FALSE(editor.Highlighted());

    // The mouse edits the co-polar array, then the cross-polar one.
    EXPECT_TRUE(editor.LeftPressed({152, 102}));
    EXPECT_EQ(co[150], 0.5f);
    EXPECT_EQ(co[210], 0.5f);
    editor.SetSymmetry(false);
    editor.EditCrossPolar(true);
    EXPECT_TRUE(editor.LeftPressed({100, 143}));
    EXPECT_EQ(cross[98], 0.3f);
    EXPECT_EQ(cross[262], kNoPatternPoint);
    editor.PointerMoved({100, 10});  // over the new point
    RecordingCanvas canvas({kPatternEditWidth, kPatternEditHeight});
    editor.Paint(canvas);
    const auto curves = canvas.OfKind(Kind::Polyline);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->pen.color, kPatternRed);
    EXPECT_EQ(curves[0]->points.size(), 4u);  // both ends and the two new points
    EXPECT_EQ(curves[1]->pen.color, kPatternBlue);
    EXPECT_EQ(curves[1]->points, (std::vector<Point>{{2, 202}, {100, 141}, {362, 202}}));
    const auto rings = canvas.OfKind(Kind::Ellipse);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]->rect, (Rect{97, 138, 104, 145}));
    EXPECT_EQ(rings[0]->pen.color, kPatternRed);  // red while the cross-polar array is edited

    // A loaded pattern replaces the edited array; its ends take the value of -180.
    PatternArray loaded;
    loaded.fill(kNoPatternPoint);
    loaded[0] = 0.1f;
    loaded[180] = 1.0f;
    loaded[360] = 0.7f;
    EXPECT_TRUE(editor.Load(loaded));
    EXPECT_EQ(cross[0], 0.1f);
    EXPECT_EQ(cross[360], 0.1f);
    EXPECT_EQ(cross[98], kNoPatternPoint);
    EXPECT_EQ(co[150], 0.5f);
    EXPECT_EQ(CompressPatternTable(cross), (PatternTable{{-180, 0.1f}, {0, 1.0f}, {180, 0.1f}}));
}
