/*
 * Tests the text layers of the map: their default list, their line in the project, the parsing of
 * label files and the drawing of the labels. The drawing tests set up a LayerArea, fill the global
 * layer list with FourLayers, write label files into the area's directory and then run
 * DrawTextLayers on a recording canvas. The list and the area view are global, so each test sets
 * the state it needs before it draws. Problems with files travel as returned strings or through
 * the area's collected warnings, and several tests check that no message box was shown.
 */
#include "map/textlayers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/textfile.h"
#include "tests/map/layertest.h"

namespace {
// A label file line for a map point of the test area.
std::string Position(int x, int y) { return StrPrintf("%.2f %.2f\n", LayerArea::Lon(x), LayerArea::Lat(y)); }

// A negative height is a character height in points: -9 gives 9 * 96 / 72 = 12 pixels, and -12
// gives 16.
LogFont TestFont(int height, int weight = 400) {
    LogFont f;
    f.height = height;
    f.weight = weight;
    f.face = "Test Sans";
    return f;
}

// Four visible layers over the files "a.txt" .. "d.txt" of the test area, in black, 12-pixel
// high at 96 dpi (-9: nine points).
void FourLayers() {
    // The list is global and may still hold the layers of an earlier test.
    gTextLayers.clear();
    for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        auto layer = std::make_unique<TMapText>();
        layer->name = f;
        // A bare name, looked up in the area's directory. The files do not exist until a test
        // writes them.
        layer->file = f;
        layer->font = TestFont(-9);
        gTextLayers.push_back(std::move(layer));
    }
}

struct DrawnText {
    std::string text;
    Point at;
};
// Keeps the recorded order, which follows the layers and then the labels within a file. The
// position is the top left corner of the text, not its anchor.
std::vector<DrawnText> Drawn(const RecordingCanvas& canvas) {
    std::vector<DrawnText> out;
    for (const RecordingCanvas::Op* op : canvas.OfKind(RecordingCanvas::Kind::Text))
        out.push_back({op->text, op->points[0]});
    return out;
}
}  // namespace

TEST(TextLayers, Defaults) {
    // The report font is shared state, so it is changed just for the call and put back before the
    // checks. The layers must have taken their own copy of it by then.
    LogFont keep = ReportFont();
    ReportFont() = TestFont(-13, 700);
    TextLayerList layers = MakeDefaultTextLayers();
    ReportFont() = keep;
    const char* const names[] = {"Города", "ПГТ", "ПСТ", "ПДТ"};
    const char* const files[] = {"41110000.txt", "41200000.txt", "42100000.txt", "43100000.txt"};
    ASSERT_EQ(layers.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*layers[i], (TMapText{names[i], files[i], TestFont(-13, 700), Rgb(0, 0, 0), 1}));
    }
}

TEST(TextLayers, ResetReportsEveryMissingFile) {
    LayerArea area;
    const std::vector<std::string> warnings = ResetTextLayers();
    ASSERT_EQ(gTextLayers.size(), 4u);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "File was not found... " + area.File("41110000.txt"),
                            "File was not found... " + area.File("41200000.txt"),
                            "File was not found... " + area.File("42100000.txt"),
                            "File was not found... " + area.File("43100000.txt"),
                        }));
    WriteFile(area.File("41110000.txt"), "");
    // The layer asks for "41200000.txt"; this file must satisfy it although its ending is in
    // capitals, so no warning for it is expected below.
    WriteFile(area.File("41200000.TXT"), "");  // copied from a system that ignores letter case
    WriteFile(area.File("42100000.txt"), "");
    // Reset builds the list anew: a layer hidden here must come back visible.
    gTextLayers[0]->visible = 0;
    EXPECT_EQ(ResetTextLayers(), std::vector<std::string>{"File was not found... " + area.File("43100000.txt")});
    EXPECT_EQ(gTextLayers[0]->visible, 1);
    EXPECT_TRUE(area.prompts.shown.empty());
    // The check alone gives the same answer as the reset, without touching the layers.
    EXPECT_EQ(TextLayerFileWarnings(gTextLayers),
              std::vector<std::string>{"File was not found... " + area.File("43100000.txt")});
}

// The line carries the visibility, the name and the colour; the file and font are not in it.
// Parsing returns null on success, or else a text naming the first part that failed, in the order
// visibility, description, colour.
TEST(TextLayers, ProjectLines) {
    TextLayerList layers = MakeDefaultTextLayers();
    EXPECT_EQ(FormatMapTextLine(*layers[0]), "1,Города,0");
    layers[3]->visible = 0;
    layers[3]->color = Rgb(255, 255, 255);
    EXPECT_EQ(FormatMapTextLine(*layers[3]), "0,ПДТ,16777215");
    for (const auto& layer : layers) {
        // Values that no layer has, so an output left unwritten would be noticed.
        uint8_t visible = 9;
        std::string name;
        ColorRef color = 9;
        ASSERT_EQ(ParseMapTextLine(FormatMapTextLine(*layer), visible, name, color), nullptr);
        EXPECT_EQ(visible, layer->visible);
        EXPECT_EQ(name, layer->name);
        EXPECT_EQ(color, layer->color);
    }
    struct Case {
        const char* line;
        const char* message;
        uint8_t visible;
        const char* name;
        ColorRef color;
    };
    // Numbers are read up to the first character that does not fit, so "5x" is 5 and is stored as
    // 1, and "255z" is 255. Blanks around a name belong to it. 4294967296 is one more than 32 bits
    // hold and is refused instead of wrapping to 0.
    const Case cases[] = {
        {" 5x,ПГТ,255z", nullptr, 1, "ПГТ", 255},
        {"1,N,0,more", nullptr, 1, "N", 0},  // the colour runs to the line end; the rest is ignored
        {"1, N ,7", nullptr, 1, " N ", 7},
        {"", "MapText data", 0, "", 0},
        {"x,N,0", "MapText visible", 0, "", 0},
        {",N,0", "MapText visible", 0, "", 0},
        {"1", "MapText description", 0, "", 0},
        {"1,,0", "MapText description", 0, "", 0},
        {"1,N", "MapText Color", 0, "", 0},
        {"1,N,", "MapText Color", 0, "", 0},
        {"1,N,x", "MapText Color", 0, "", 0},
        {"1,N,-1", "MapText Color", 0, "", 0},
        {"1,N,4294967296", "MapText Color", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        uint8_t visible = 9;
        std::string name = "unchanged";
        ColorRef color = 9;
        const char* message = ParseMapTextLine(c.line, visible, name, color);
        // The outputs are written only after the whole line has been accepted. For "1,N,x" the
        // first two parts are good, yet all three variables must keep their old values.
        if (c.message) {
            ASSERT_NE(message, nullptr);
            EXPECT_STREQ(message, c.message);
            EXPECT_EQ(visible, 9);
            EXPECT_EQ(name, "unchanged");
            EXPECT_EQ(color, 9u);
        } else {
            EXPECT_EQ(message, nullptr);
            EXPECT_EQ(visible, c.visible);
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(color, c.color);
        }
    }
}

TEST(TextLayers, SettingsApplyToTheFirstLayerOfThatName) {
    TextLayerList layers = MakeDefaultTextLayers();
    // Any visibility other than zero is stored as 1, so the 7 given here reads back as 1. The
    // layer's name and file stay as they were.
    EXPECT_TRUE(ApplyTextLayerSettings(layers, "ПСТ", {7, Rgb(1, 2, 3), TestFont(-20)}));
    EXPECT_EQ(*layers[2], (TMapText{"ПСТ", "42100000.txt", TestFont(-20), Rgb(1, 2, 3), 1}));
    EXPECT_EQ(SettingsOf(*layers[2]), (TextLayerSettings{1, Rgb(1, 2, 3), TestFont(-20)}));
    // Names are compared with their letter case, and an unknown name is answered with false.
    EXPECT_FALSE(ApplyTextLayerSettings(layers, "пст", {0, 0, TestFont(-1)}));
    EXPECT_EQ(FindTextLayer(layers, "ПДТ"), layers[3].get());
    EXPECT_EQ(FindTextLayer(layers, "X"), nullptr);
}

TEST(TextLayers, LabelFiles) {
    const std::string longText(150, 'W');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<MapLabel> labels;
        int damagedLine;  // 0: not damaged
    };
    const Case cases[] = {
        {"only comments", "# towns\n#\n", {}, 0},
        {"one label", "Town\n135000 200700\n", {{"Town", {135000, 200700}}}, 0},
        {"the position without a line end", "Town\n135000 200700", {{"Town", {135000, 200700}}}, 0},
        {"the last text without a line end", "A\n1 2\nB", {{"A", {1, 2}}}, 0},
        {"a position of one number", "Town\n123\nNext\n1 2\n", {}, 2},
        {"damage after a label", "A\n1 2\nB\n123\nC\n3 4\n", {{"A", {1, 2}}}, 4},
        {"a text at the end without its position", "A\n1 2\nB\n", {{"A", {1, 2}}}, 4},
        {"numbers must be separated by blanks", "A\n1e3,2\n", {}, 2},
        {"nan is no position", "A\nnan 1\n", {}, 2},
        {"anything after the two numbers", "A\n 1e3\t-2.5 km\n", {{"A", {1000, -2.5}}}, 0},
        {"a long text", longText + "\n1 2\n", {{longText, {1, 2}}}, 0},
        {"CR LF", "Town\r\n1 2\r\n\r\nB\r\n3 4\r\n", {{"Town", {1, 2}}, {"B", {3, 4}}}, 0},
        {"Windows-1251", "\xC3\xEE\xF0\xEE\xE4\n1 2\n", {{"Город", {1, 2}}}, 0},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFГород\n1 2\n", {{"Город", {1, 2}}}, 0},
        {"empty and comment lines where a text is expected",
         "\n\nA\n1 2\n\n#x\nB\n3 4\n",
         {{"A", {1, 2}}, {"B", {3, 4}}},
         0},
        {"a comment sign where a position is expected", "A\n# 1 2\n", {}, 2},
        {"blanks are a text", " Town \n1 2\n", {{" Town ", {1, 2}}}, 0},
        {"empty", "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelFile file = ParseLabelFile(c.bytes);
        EXPECT_EQ(file.labels, c.labels);
        EXPECT_EQ(file.damaged, c.damagedLine != 0);
        // Zero stands for no damage, so the flag and the line number must agree.
        EXPECT_EQ(file.damagedLine, c.damagedLine);
    }
}

TEST(TextLayers, DrawingFontColourAndAnchor) {
    LayerArea area;
    FourLayers();
    gTextLayers[1]->font = TestFont(-12, 700);
    gTextLayers[1]->color = Rgb(200, 0, 0);
    WriteFile(area.File("a.txt"), "Town\n" + Position(50, 40));
    WriteFile(area.File("b.txt"), "Hill\n" + Position(20, 60));
    RecordingCanvas canvas;
    // The result is the number of labels drawn over all layers.
    EXPECT_EQ(DrawTextLayers(canvas, {0, 0, 100, 100}), 2);
    auto texts = canvas.OfKind(RecordingCanvas::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // 12 pixels high, each character 6 wide: centred on (50, 40 - 2), its bottom there.
    EXPECT_EQ(texts[0]->text, "Town");
    EXPECT_EQ(texts[0]->points[0], (Point{50 - 12, 38 - 12}));
    EXPECT_EQ(texts[0]->font.face, "Test Sans");
    EXPECT_EQ(texts[0]->font.pixelHeight, 12);
    EXPECT_EQ(texts[0]->textColor, Rgb(0, 0, 0));
    EXPECT_EQ(texts[0]->fillColor, 0u) << "transparent";
    // The larger font gives characters 8 pixels wide and 16 high, so the text of four is 32 wide:
    // it starts 16 left of x = 20 and 16 above the anchor at 60 - 2 = 58.
    EXPECT_EQ(texts[1]->points[0], (Point{20 - 16, 58 - 16}));
    EXPECT_EQ(texts[1]->font.weight, 700);
    EXPECT_EQ(texts[1]->font.pixelHeight, 16);
    EXPECT_EQ(texts[1]->textColor, Rgb(200, 0, 0));
}

TEST(TextLayers, AnchorLiftAndClip) {
    // The lift is two map pixels scaled by the zoom. Zoom 3 enlarges four times, 2 * 4 = 8; zoom
    // -2 divides by three, and 2 / 3 is cut to 0.
    EXPECT_EQ(LabelAnchorLift(0), 2);
    EXPECT_EQ(LabelAnchorLift(3), 8);
    EXPECT_EQ(LabelAnchorLift(-2), 0);

    LayerArea area;
    FourLayers();
    WriteFile(area.File("a.txt"), "T\n" + Position(20, 20));
    struct Zoom {
        int zoom;
        Point anchor;
    };
    // The point (20, 20) goes to 20 * 4 = 80 at zoom 3, and 80 - 8 = 72 is its anchor's y. At zoom
    // -2 it goes to 20 / 3 = 6 with no lift.
    for (Zoom z : {Zoom{0, {20, 18}}, Zoom{3, {80, 72}}, Zoom{-2, {6, 6}}}) {
        SCOPED_TRACE(z.zoom);
        gAreaView->zoom = z.zoom;
        RecordingCanvas canvas;
        DrawTextLayers(canvas, {0, 0, 1000, 1000});
        ASSERT_EQ(Drawn(canvas).size(), 1u);
        // The text keeps its size at every zoom: one character 6 wide and 12 high, so the offsets
        // are always 3 and 12.
        EXPECT_EQ(Drawn(canvas)[0].at, (Point{z.anchor.x - 3, z.anchor.y - 12}));
    }

    // Anchors on the left and top edges of the clip are drawn, on the right and bottom not.
    gAreaView->zoom = 0;
    // The y values are 2 larger than the edges they test, because the lift brings 32, 62 and 12 to
    // 30, 60 and 10.
    WriteFile(area.File("a.txt"), "right\n" + Position(60, 32) + "left\n" + Position(10, 32) + "bottom\n" +
                                      Position(30, 62) + "top\n" + Position(30, 12));
    RecordingCanvas canvas;
    // The anchor decides, not the extent of the text: "left" is 24 pixels wide and starts at x =
    // -2, outside the clip, but is still drawn.
    EXPECT_EQ(DrawTextLayers(canvas, {10, 10, 60, 60}), 2);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"left", "top"}));
}

TEST(TextLayers, LabelsOutsideTheAreaAreLeftOut) {
    LayerArea area;
    FourLayers();
    // The view reaches 50 pixels past the map on every side, so the labels missing below are left
    // out because of the area's bounds and not because of the view or the clip. The bounds include
    // both edges: 0 and 100 are in, -1 and 101 are out.
    gAreaView->view = {-50, -50, 150, 150};
    WriteFile(area.File("a.txt"), "west\n" + Position(-3, 50) + "east edge\n" + Position(100, 50) + "beyond\n" +
                                      Position(101, 50) + "north\n" + Position(50, -1) + "in\n" + Position(0, 0));
    RecordingCanvas canvas;
    DrawTextLayers(canvas, {0, 0, 1000, 1000});
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"east edge", "in"}));
}

TEST(TextLayers, DamagedAndMissingFiles) {
    LayerArea area;
    FourLayers();
    WriteFile(area.File("a.txt"), "A\n" + Position(10, 10) + "B\n123\nC\n" + Position(20, 20));
    WriteFile(area.File("c.txt"), "D\n" + Position(30, 30));
    WriteFile(area.File("d.txt"), "E\n" + Position(40, 40));
    // Its file is good, so a label "E" in the result would mean that hidden layers are drawn.
    gTextLayers[3]->visible = 0;
    // b.txt is missing: skipped without a word.
    RecordingCanvas canvas;
    // A from before the damage, and D. The damage costs B and everything after it in that file,
    // but not the other layers.
    EXPECT_EQ(DrawTextLayers(canvas, {0, 0, 100, 100}), 2);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"A", "D"}));
    // Take also empties the collected warnings, so the next call shows only what was added since.
    EXPECT_EQ(area.warnings.Take(), std::vector<std::string>{"Damaged Text file..." + area.File("a.txt")});
    RecordingCanvas again;
    EXPECT_EQ(DrawTextLayers(again, {0, 0, 100, 100}), 2);
    EXPECT_TRUE(area.warnings.Take().empty()) << "once per project";
    EXPECT_TRUE(area.prompts.shown.empty()) << "painting shows no box";
    // The repaired file is read again.
    WriteFile(area.File("a.txt"), "A\n" + Position(10, 10) + "B\n" + Position(15, 15) + "C\n" + Position(20, 20));
    RecordingCanvas repaired;
    // A, B and C from the repaired file and D from the third layer.
    EXPECT_EQ(DrawTextLayers(repaired, {0, 0, 100, 100}), 4);
}

// A label file that is there and does not read is said once, by the layers' check when they are
// set up, in the words every reader uses; the drawing passes over it without a word.
TEST(TextLayers, UnreadableFilesAreReportedOnce) {
    LayerArea area;
    FourLayers();
    // A directory with the name of a label file: it exists, so it is not reported as missing.
    std::filesystem::create_directory(area.File("a.txt"));
    WriteFile(area.File("b.txt"), "B\n" + Position(30, 30));
    // One byte over the limit; the sparse file gets this size without the data being written out.
    MakeSparseFile(area.File("c.txt"), kMaxTextFileBytes + 1);
    WriteFile(area.File("d.txt"), "D\n" + Position(40, 40));
    EXPECT_EQ(TextLayerFileWarnings(gTextLayers),
              (std::vector<std::string>{area.File("a.txt") + " is not a file", area.File("c.txt") + " is too large"}));
    RecordingCanvas canvas;
    // B and D; an unreadable file does not stop the layers after it.
    EXPECT_EQ(DrawTextLayers(canvas, {0, 0, 100, 100}), 2);
    EXPECT_TRUE(area.warnings.Take().empty());
    DrawTextLayers(canvas, {0, 0, 100, 100});
    EXPECT_TRUE(area.warnings.Take().empty());
    EXPECT_TRUE(area.prompts.shown.empty());
}

TEST(TextLayers, OnlyTheFirstFourLayersAreDrawn) {
    LayerArea area;
    FourLayers();
    WriteFile(area.File("e.txt"), "E\n" + Position(40, 40));
    // A copy of the first layer, visible like it. Only its file exists, so a fifth layer that was
    // drawn would give 1 instead of 0.
    auto fifth = std::make_unique<TMapText>(*gTextLayers[0]);
    fifth->file = "e.txt";
    gTextLayers.push_back(std::move(fifth));
    RecordingCanvas canvas;
    EXPECT_EQ(DrawTextLayers(canvas, {0, 0, 100, 100}), 0);
    // Fewer than four.
    gTextLayers.resize(1);
    // The same file now belongs to the first layer, which shows that the position in the list kept
    // it from being drawn above.
    gTextLayers[0]->file = "e.txt";
    EXPECT_EQ(DrawTextLayers(canvas, {0, 0, 100, 100}), 1);
    gTextLayers.clear();
    EXPECT_EQ(DrawTextLayers(canvas, {0, 0, 100, 100}), 0);
}
