// The culling canvas hands its target only what later solid fills do not hide wholly, in the
// original order and each in its own pen, brush, font and colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cullcanvas.h"
#include "platform/recordcanvas.h"

namespace {
using Kind = RecordingCanvas::Kind;

const Pen kThin{Rgb(0, 0, 0), 1, PenStyle::Solid};
const Brush kSolid{Rgb(255, 255, 0), false, -1};

// What reaches the target, one letter a primitive (L line, P polygon, R rectangle, E ellipse,
// F fill, T text, I image).
std::string Drawn(const RecordingCanvas& target) {
    std::string s;
    for (const auto& op : target.ops) s += "LpPREFTI"[static_cast<int>(op.kind)];
    return s;
}

struct Case {
    const char* name;
    std::function<void(Canvas&)> paint;
    const char* drawn;  // what reaches the target
};
}  // namespace

TEST(CullingCanvas, SkipsWhatLaterSolidFillsCoverWholly) {
    const Rect big{100, 100, 300, 200};
    const Case cases[] = {
        {"a rectangle under a later one",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.SetBrush(kSolid);
             c.Rectangle({150, 120, 200, 150});
             c.Rectangle(big);
         },
         "R"},
        {"a line and a text under a later ellipse",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.Line({180, 140}, {220, 160});
             c.SetFont({});
             c.Text({190, 145}, "ab");
             c.SetBrush(kSolid);
             c.Ellipse({100, 50, 300, 250});
         },
         "E"},
        {"under a convex polygon",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.Line({180, 140}, {220, 160});
             c.SetBrush(kSolid);
             const Point diamond[] = {{200, 0}, {400, 150}, {200, 300}, {0, 150}};
             c.Polygon(diamond, 4);
         },
         "P"},
        {"a later fill rectangle",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.Line({180, 140}, {220, 160});
             c.FillRect(big, Rgb(1, 2, 3));
         },
         "F"},
        {"what lies outside the picture",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.Line({-50, -50}, {-10, -20});
             c.Rectangle({900, 100, 950, 150});
             c.Line({10, 10}, {20, 20});
         },
         "L"},
        {"a shape that reaches past the later fill's edge stays",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.SetBrush(kSolid);
             c.Rectangle({101, 120, 150, 150});
             c.Rectangle(big);
         },
         "RR"},
        {"a wide pen reaches further",
         [&](Canvas& c) {
             c.SetPen({Rgb(0, 0, 0), 9, PenStyle::Solid});
             c.Line({105, 150}, {200, 150});
             c.SetPen(kThin);
             c.Line({105, 160}, {200, 160});
             c.SetPen(kThin);
             c.SetBrush(kSolid);
             c.Rectangle(big);
         },
         "LR"},
        {"hollow and hatched brushes hide nothing",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.Line({180, 140}, {220, 160});
             c.SetBrush({Rgb(0, 0, 0), true, -1});
             c.Rectangle(big);
             c.SetBrush({Rgb(0, 0, 0), false, 4});
             c.Ellipse({100, 50, 300, 250});
         },
         "LRE"},
        {"an outline that winds twice hides nothing",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.Line({180, 140}, {220, 160});
             c.SetBrush(kSolid);
             const Point twice[] = {{100, 100}, {300, 100}, {300, 200}, {100, 200},
                                    {100, 100}, {300, 100}, {300, 200}, {100, 200}};
             c.Polygon(twice, 8);
         },
         "LP"},
        {"a fill drawn earlier hides nothing",
         [&](Canvas& c) {
             c.SetBrush(kSolid);
             c.Rectangle(big);
             c.SetPen(kThin);
             c.Line({180, 140}, {220, 160});
         },
         "RL"},
        {"under a clip, what the clip hides and what a later fill covers within it",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.SetBrush(kSolid);
             c.SetClip({0, 0, 400, 130});
             c.Line({180, 118}, {220, 124});
             c.Line({180, 140}, {220, 160});
             c.Rectangle(big);
             c.Line({10, 10}, {20, 20});
             c.ResetClip();
         },
         "RL"},
        {"an image is drawn at once, after what came before",
         [&](Canvas& c) {
             c.SetPen(kThin);
             c.Line({180, 140}, {220, 160});
             const uint8_t pixel = 0;
             const ColorRef palette[256] = {};
             c.IndexedImage({0, 0, 10, 10}, &pixel, 1, 1, 1, palette);
             c.SetBrush(kSolid);
             c.Rectangle(big);
         },
         "LIR"},
    };
    for (const Case& k : cases) {
        RecordingCanvas target({800, 600});
        {
            CullingCanvas culling(target);
            k.paint(culling);
        }
        EXPECT_EQ(Drawn(target), k.drawn) << k.name;
    }
}

// A kept primitive is drawn in the pen, brush, font and text colour it was asked in, though the
// skipped ones between asked for others; the counts say what was skipped.
TEST(CullingCanvas, KeptPrimitivesKeepTheirOwnState) {
    RecordingCanvas target({800, 600});
    CullingCanvas c(target);
    c.SetPen({Rgb(1, 0, 0), 3, PenStyle::Dash});
    c.SetTextColor(Rgb(0, 0, 9));
    c.SetFont({"Serif", 20});
    c.Text({10, 10}, "kept");
    c.SetPen({Rgb(2, 0, 0), 1, PenStyle::Solid});
    c.SetTextColor(Rgb(0, 0, 8));
    FontSpec small{"Sans", 9};
    c.SetFont(small);
    c.Text({160, 130}, "hidden");
    c.Line({150, 150}, {160, 160});
    c.SetBrush(kSolid);
    c.Rectangle({100, 100, 300, 200});
    c.SetPen({Rgb(3, 0, 0), 2, PenStyle::Solid});
    c.Line({400, 400}, {410, 410});
    c.Flush();
    ASSERT_EQ(Drawn(target), "TRL");
    EXPECT_EQ(target.ops[0].font.face, "Serif");
    EXPECT_EQ(target.ops[0].textColor, Rgb(0, 0, 9));
    EXPECT_EQ(target.ops[1].pen.color, Rgb(2, 0, 0));
    EXPECT_EQ(target.ops[1].brush, kSolid);
    EXPECT_EQ(target.ops[2].pen.color, Rgb(3, 0, 0));
    EXPECT_EQ(c.AskedCount(), 5u);
    EXPECT_EQ(c.DrawnCount(), 3u);
    // The target is left as the whole drawing leaves it: measuring goes on in the last font.
    EXPECT_EQ(c.TextExtent("abc"), target.TextExtent("abc"));
    target.Text({0, 0}, "x");
    EXPECT_EQ(target.ops.back().font, small);
    EXPECT_EQ(target.ops.back().textColor, Rgb(0, 0, 8));
}

// A text asked before any font is drawn in the target's own font, before another is set.
TEST(CullingCanvas, TextBeforeAnyFontKeepsTheTargetsFont) {
    RecordingCanvas target({800, 600});
    FontSpec own{"Own", 11};
    target.SetFont(own);
    {
        CullingCanvas c(target);
        c.Text({10, 10}, "first");
        c.SetFont({"Other", 30});
        c.Text({10, 50}, "second");
    }
    ASSERT_EQ(Drawn(target), "TT");
    EXPECT_EQ(target.ops[0].font, own);
    EXPECT_EQ(target.ops[1].font.face, "Other");
}

// A target without pixels of its own draws every repeated primitive itself.
TEST(CullingCanvas, WithoutPixelsNothingIsStamped) {
    RecordingCanvas target({800, 600});
    CullingCanvas c(target);
    c.SetPen(kThin);
    for (int i = 0; i < 100; ++i) c.Line({10 + 5 * i, 10}, {14 + 5 * i, 20});
    c.Flush();
    EXPECT_EQ(target.ops.size(), 100u);
    EXPECT_EQ(c.StampedCount(), 0u);
}
