/*
 * Checks the vector map layers from three sides: the layer list with its project-file lines, the
 * parsers that turn file bytes into shapes, and the drawing of those shapes. A drawing test
 * creates a LayerArea, writes files into it, fills the global gVectorLayers, draws on a
 * RecordingCanvas and compares the recorded segments, pens and warnings. The helpers MapRecord,
 * LayerArea::Lon and LayerArea::Lat convert map points to file positions, so the expected numbers
 * can be read as plain points and pixels. The layer list, gAreaView and the memory of files
 * already reported are shared state, so each test sets what it depends on before it draws.
 */
#include "map/vectlayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "tests/map/layertest.h"

namespace {
using Ends = std::vector<std::array<int, 4>>;

// The polylines of parsed shapes as lists of (x, y).
std::vector<std::vector<std::pair<double, double>>> Lines(const VectorShapes& s) {
    // Begin(i) and End(i) bound a half-open index range into the one points array, so copying each
    // range into its own list lets a whole result be compared with a nested literal.
    std::vector<std::vector<std::pair<double, double>>> out;
    for (size_t i = 0; i < s.Count(); ++i) {
        out.emplace_back();
        for (size_t k = s.Begin(i); k < s.End(i); ++k) out.back().emplace_back(s.points[k].x, s.points[k].y);
    }
    return out;
}
using LineList = std::vector<std::vector<std::pair<double, double>>>;

// One visible layer over a file of the test area, drawn with the layer drawing.
void OneLayer(const std::string& file, ColorRef color = Rgb(1, 2, 3), int style = 0, int width = 1) {
    // The old list is dropped first, so the new layer is the single one and sits at index 0. The
    // file is a bare name, which drawing resolves within the test area.
    gVectorLayers.clear();
    auto layer = std::make_unique<TGeneralVectViewMode>();
    layer->name = "L";
    layer->file = file;
    layer->color = color;
    layer->style = style;
    layer->width = width;
    layer->visible = 1;
    gVectorLayers.push_back(std::move(layer));
}

// Round trip for one polyline: the points go into a binary file, are read back and drawn, and the
// recorded segments are returned. Zoom and view stay as the caller set them.
Ends DrawMapPolyline(LayerArea& area, const std::vector<Point>& points) {
    // The leading separator is required. Without it the reader takes the file for the other byte
    // order and the points come out reversed.
    std::vector<VectorRecord> records{kSep};
    for (Point p : points) records.push_back(MapRecord(p.x, p.y));
    WriteFile(area.File("line.bin"), BinaryVector(records));
    // Each call reuses the same file name, so what was read for the previous case has to be
    // dropped before drawing.
    ForgetVectorFiles();
    OneLayer("line.bin");
    RecordingCanvas canvas;
    DrawVectorLayers(canvas);
    return SegmentEnds(canvas);
}
}  // namespace

TEST(VectorLayers, Defaults) {
    struct Row {
        const char* name;
        const char* file;
        ColorRef color;
        uint8_t visible;
    };
    // The order is part of the contract, since other tests address layers by index: 3 is "Реки", 8
    // is "Шоссе", 10 is "Просеки". Indexes 8 and 10 share one file, and index 2 is the one name
    // without ".bin", which sends it to the text reader.
    const Row rows[] = {
        {"Горизонтали_(утолщ)", "21100000.bin", Rgb(0, 0, 0), 0},
        {"Горизонтали_(осн)", "21200000.bin", Rgb(0, 0, 0), 0},
        {"Горизонтали_(доп)", "21300000", Rgb(0, 0, 0), 0},
        {"Реки", "31410000.bin", Rgb(0, 128, 255), 1},
        {"Каналы_(все)", "31431000.bin", Rgb(0, 128, 255), 1},
        {"ЛЭП", "51320000.bin", Rgb(0, 0, 0), 1},
        {"Ж_дороги", "61111000.bin", Rgb(0, 0, 0), 1},
        {"Шоссе_(улучш)", "61220000.bin", Rgb(255, 128, 64), 1},
        {"Шоссе", "71610000.bin", Rgb(191, 141, 141), 1},
        {"Дороги_(гр)", "61310000.bin", Rgb(255, 255, 0), 1},
        {"Просеки", "71610000.bin", Rgb(0, 0, 0), 0},
        {"Границы", "81200000.bin", Rgb(0, 0, 0), 1},
    };
    VectorLayerList layers = MakeDefaultVectorLayers();
    ASSERT_EQ(layers.size(), std::size(rows));
    for (size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        // Layers are compared by value. The literals 0 and 1 are the default style and width, the
        // same for every layer.
        EXPECT_EQ(*layers[i], (TGeneralVectViewMode{rows[i].name, rows[i].file, rows[i].color, 0, 1, rows[i].visible}));
    }
    // Blue is in the high byte: 255 * 65536 + 128 * 256 + 0 = 16744448.
    EXPECT_EQ(layers[3]->color, 16744448u);  // as the project file writes it
    EXPECT_TRUE(IsBinaryVectorFile("21100000.bin"));
    // The ".bin" may stand in the middle of the name; it need not be the ending.
    EXPECT_TRUE(IsBinaryVectorFile("x.bin.old"));
    EXPECT_FALSE(IsBinaryVectorFile("21300000"));
}

TEST(VectorLayers, ResetReplacesEveryLayerAndForgetsReports) {
    LayerArea area;
    gVectorLayers.clear();
    gVectorLayers.push_back(std::make_unique<TGeneralVectViewMode>());
    WarnOnceAbout("/x", "old");
    ResetVectorLayers();
    ASSERT_EQ(gVectorLayers.size(), 12u);
    // A changed setting shows that the second reset builds the defaults anew and does not keep
    // what it finds.
    gVectorLayers[3]->width = 5;
    ResetVectorLayers();
    EXPECT_EQ(gVectorLayers[3]->width, 1);
    // The reset forgets that "/x" was reported but does not discard the message already queued, so
    // "old" is still delivered after two resets.
    EXPECT_EQ(area.warnings.Take(), std::vector<std::string>{"old"});
    WarnOnceAbout("/x", "again");  // reported anew in the next project
    EXPECT_EQ(area.warnings.Take(), std::vector<std::string>{"again"});
}

TEST(VectorLayers, ProjectLines) {
    VectorLayerList layers = MakeDefaultVectorLayers();
    // The fields are visible, style, width, color and name. The name comes last because it may
    // itself contain commas.
    EXPECT_EQ(FormatMapVectorLine(*layers[3]), "1,0,1,16744448,Реки");
    EXPECT_EQ(FormatMapVectorLine(*layers[0]), "0,0,1,0,Горизонтали_(утолщ)");
    // Every default line reads back to its layer.
    for (const auto& layer : layers) {
        VectorLayerSettings s;
        std::string name;
        // A null result means success; otherwise the parser returns the message for the first
        // field it could not accept.
        ASSERT_EQ(ParseMapVectorLine(FormatMapVectorLine(*layer), s, name), nullptr);
        EXPECT_EQ(name, layer->name);
        EXPECT_EQ(s, SettingsOf(*layer));
    }

    struct Case {
        const char* line;
        const char* message;  // null: read
        VectorLayerSettings settings;
        const char* name;
    };
    // Fields are checked from left to right, so "x" complains about visible and not about the
    // missing style. Styles run from 0 to 4, a width of 0 is accepted and a negative one is not.
    // Numbers too large for the field are refused, not wrapped: 4294967296 would become 0 in 32
    // bits. A visible flag of 7 is stored as 1, and blanks around the name are kept.
    const Case cases[] = {
        {"1,2,1,255,Реки", nullptr, {1, 2, 1, 255}, "Реки"},
        {"7, 4,3 ,16777215,A, B,,", nullptr, {1, 4, 3, 16777215}, "A, B,,"},  // the name runs to the line end
        {" +1x,0y,2z,255q, N ", nullptr, {1, 0, 2, 255}, " N "},              // numbers as scanf takes them
        {"0,0,0,0,N", nullptr, {0, 0, 0, 0}, "N"},
        {"", "MapVector data", {}, ""},
        {"x,0,1,255,N", "MapVector visible", {}, ""},
        {"x", "MapVector visible", {}, ""},
        {",0,1,255,N", "MapVector visible", {}, ""},
        {"99999999999,0,1,255,N", "MapVector visible", {}, ""},
        {"1", "MapVector Style", {}, ""},
        {"1,5,1,255,N", "MapVector Style", {}, ""},
        {"1,-1,1,255,N", "MapVector Style", {}, ""},
        {"1,,1,255,N", "MapVector Style", {}, ""},
        {"1,0", "MapVector Thickness", {}, ""},
        {"1,0,-2,255,N", "MapVector Thickness", {}, ""},
        {"1,0,4294967296,255,N", "MapVector Thickness", {}, ""},
        {"1,0,1", "MapVector color", {}, ""},
        {"1,0,1,-5,N", "MapVector color", {}, ""},
        {"1,0,1,4294967296,N", "MapVector color", {}, ""},
        {"1,0,1,255", "MapVector description", {}, ""},
        {"1,0,1,255,", "MapVector description", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The nines and "unchanged" are markers: a refused line must leave both outputs alone,
        // even when its earlier fields were good, as in "1,0,1,255,".
        VectorLayerSettings s{9, 9, 9, 9};
        std::string name = "unchanged";
        const char* message = ParseMapVectorLine(c.line, s, name);
        if (c.message) {
            ASSERT_NE(message, nullptr);
            EXPECT_STREQ(message, c.message);
            EXPECT_EQ(s, (VectorLayerSettings{9, 9, 9, 9}));
            EXPECT_EQ(name, "unchanged");
        } else {
            EXPECT_EQ(message, nullptr);
            EXPECT_EQ(s, c.settings);
            EXPECT_EQ(name, c.name);
        }
    }
}

TEST(VectorLayers, SettingsApplyToTheFirstLayerOfThatName) {
    VectorLayerList layers = MakeDefaultVectorLayers();
    // The copy lands at index 12, behind the original at index 8, so the two can be told apart
    // after the settings are applied by name.
    layers.push_back(std::make_unique<TGeneralVectViewMode>(*layers[8]));  // a second "Шоссе"
    EXPECT_TRUE(ApplyVectorLayerSettings(layers, "Шоссе", {0, 3, 1, Rgb(1, 2, 3)}));
    EXPECT_EQ(SettingsOf(*layers[8]), (VectorLayerSettings{0, 3, 1, Rgb(1, 2, 3)}));
    // The file name is not among the settings, so applying them cannot redirect a layer to another
    // file.
    EXPECT_EQ(layers[8]->file, "71610000.bin");
    EXPECT_EQ(SettingsOf(*layers[12]), SettingsOf(*MakeDefaultVectorLayers()[8]));
    EXPECT_TRUE(ApplyVectorLayerSettings(layers, "Реки", {5, 0, 2, 0}));
    EXPECT_EQ(layers[3]->visible, 1);  // any non-zero flag is kept as 1
    VectorLayerList before = MakeDefaultVectorLayers();
    VectorLayerList same = MakeDefaultVectorLayers();
    // A name that is not found changes no layer and returns false. The comparison is exact, so
    // neither letter case nor a trailing blank is forgiven.
    EXPECT_FALSE(ApplyVectorLayerSettings(same, "реки", {0, 1, 1, 0}));  // letter case counts
    EXPECT_FALSE(ApplyVectorLayerSettings(same, "Реки ", {0, 1, 1, 0}));
    for (size_t i = 0; i < same.size(); ++i) EXPECT_EQ(*same[i], *before[i]);
    // The result points into the list, which keeps ownership, so it must not outlive that layer.
    EXPECT_EQ(FindVectorLayer(same, "Просеки"), same[10].get());
    EXPECT_EQ(FindVectorLayer(same, "None"), nullptr);
}

TEST(VectorFiles, BinaryReading) {
    const std::vector<VectorRecord> recs = {kSep, {1, 2}, {3, 4}, kSep, {5, 6}, {7, 8}, {9, 10}};
    const LineList expected = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}, {9, 10}}};
    std::string le = BinaryVector(recs), be = BinaryVector(recs, true);
    // Bytes 0 to 3 are the header, so the first separator starts at byte 4. Its byte order tells
    // the reader the order of the whole file.
    EXPECT_EQ(le.substr(4, 4), std::string("\xF0\x23\x74\xC9"));
    EXPECT_EQ(be.substr(4, 4), std::string("\xC9\x74\x23\xF0"));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        LineList lines;
        bool damaged;
    };
    // Only input shorter than the 4-byte header fails; other trouble sets damaged and keeps the
    // readable part. Records are 8 bytes, so cutting 3 bytes loses exactly the last point, {9,
    // 10}, and 11 bytes hold the header and 7 bytes of a record. Bad positions end the current
    // line, which may leave lines of one point. Repeated separators give no empty lines and are
    // not damage.
    const Case cases[] = {
        {"little-endian", le, true, expected, false},
        {"big-endian", be, true, expected, false},
        {"empty", "", false, {}, false},
        {"3 bytes", "abc", false, {}, false},
        {"header only", "abcd", true, {}, false},
        {"header and a part of a record", le.substr(0, 11), true, {}, true},
        {"a trailing fragment of 5 bytes", le + "12345", true, expected, true},
        {"cut in the last record", le.substr(0, le.size() - 3), true, {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}}, true},
        {"points that cannot be positions break the line",
         BinaryVector(
             {kSep, {1, 2}, {nan, 4}, {5, 6}, {7, inf}, {8, 9}, {700000, 1}, {10, 11}, {12, -324001}, {13, 14}}),
         true,
         {{{1, 2}}, {{5, 6}}, {{8, 9}}, {{10, 11}}, {{13, 14}}},
         true},
        {"the extreme positions are points",
         BinaryVector({kSep, {-648000, -324000}, {648000, 324000}}),
         true,
         {{{-648000, -324000}, {648000, 324000}}},
         false},
        {"separators in a row", BinaryVector({kSep, kSep, {1, 2}, kSep, kSep}), true, {{{1, 2}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VectorShapes shapes;
        shapes.points.emplace_back(99, 99);  // replaced
        EXPECT_EQ(ParseBinaryVectorFile(c.bytes, shapes), c.ok);
        EXPECT_EQ(Lines(shapes), c.lines);
        EXPECT_EQ(shapes.damaged, c.damaged);
    }
}

TEST(VectorFiles, WithoutLeadingSeparatorTheFileIsReadByteReversed) {
    // Computes what the parser should see when it reads a little-endian float in the opposite
    // order. The bits go through memcpy because reading a float through an integer pointer is
    // undefined behavior.
    auto reversed = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        // For 1.0f, 0x3F800000 becomes 0x0000803F, a tiny denormal. That is a valid position near
        // zero, so the point is kept and not treated as a break.
        b = (b >> 24) | ((b >> 8) & 0xFF00) | ((b << 8) & 0xFF0000) | (b << 24);
        float r;
        std::memcpy(&r, &b, 4);
        return static_cast<double>(r);
    };
    VectorShapes shapes;
    ASSERT_TRUE(ParseBinaryVectorFile(BinaryVector({{1, 2}, {3, 4}}), shapes));
    EXPECT_EQ(Lines(shapes), (LineList{{{reversed(1), reversed(2)}, {reversed(3), reversed(4)}}}));
    // Values that turn into NaN or absurd positions when reversed are breaks.
    ASSERT_TRUE(ParseBinaryVectorFile(BinaryVector({{131520.5f, 198960.25f}, {-1.5f, 2.0f}, {0, 0}}), shapes));
    // Which of these points survive is left open; the test demands just that no kept point is NaN,
    // infinite or outside the limits.
    for (const GeoPoint& p : shapes.points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_LE(std::abs(p.x), 648000);
        EXPECT_LE(std::abs(p.y), 324000);
    }
}

TEST(VectorFiles, BigEndianValuesAreByteReversed) {
    // 131520.0 big-endian reads as a tiny denormal little-endian: the order must be settled once.
    VectorShapes shapes;
    // The values end in .5 and .25, which a float holds exactly, so the comparison with double
    // literals needs no tolerance.
    ASSERT_TRUE(ParseBinaryVectorFile(BinaryVector({kSep, {131520.5f, 198960.25f}, {-1.5f, 2.0f}}, true), shapes));
    EXPECT_EQ(Lines(shapes), (LineList{{{131520.5, 198960.25}, {-1.5, 2.0}}}));
}

TEST(VectorFiles, TextReading) {
    struct Case {
        const char* what;
        const char* text;
        LineList lines;
        bool damaged;
    };
    // A block is three skipped words, a count and that many x y pairs. The point is read before
    // the count is tested, so "x y z 0 50 60" still yields one point. A rejected position uses up
    // one of the count: with 4 points, 700000 3 is the second and splits the rest off. After a bad
    // word nothing more is read, but the points before it stay.
    const Case cases[] = {
        {"two blocks, the second with count 0 consuming a point",
         "a b c 2 10 20 30 40 x y z 0 50 60",
         {{{10, 20}, {30, 40}}, {{50, 60}}},
         false},
        {"line ends are blanks", "CNT 1 0 2\r\n1.5 2.5\r\n\t3e2 -4\r\n", {{{1.5, 2.5}, {300, -4}}}, false},
        {"negative count reads one point", "a b c -5 1 2 a b c 1 3 4", {{{1, 2}}, {{3, 4}}}, false},
        {"a word that is no number ends the file", "a b c 3 1 2 3 x 5 6 a b c 1 7 8", {{{1, 2}}}, true},
        {"a count that is no number ends the file", "a b c two 1 2", {}, true},
        {"a count beyond int ends the file", "a b c 99999999999 1 2", {}, true},
        {"a huge count stops at the end of the file", "a b c 2000000000 1 2 3 4 5", {{{1, 2}, {3, 4}}}, true},
        {"end inside the skipped words", "a b c 1 1 2 a b", {{{1, 2}}}, true},
        {"end before the first point", "a b c 2", {}, true},
        {"end inside a point", "a b c 2 1 2 3", {{{1, 2}}}, true},
        {"inf and nan are no numbers", "a b c 2 1 2 inf 3", {{{1, 2}}}, true},
        {"a point beyond the globe breaks the line",
         "a b c 4 1 2 700000 3 4 5 6 7",
         {{{1, 2}}, {{4, 5}, {6, 7}}},
         true},
        {"words of any length",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
         "aaaaaaaaa b c 1 1 2",
         {{{1, 2}}},
         false},
        {"empty", "", {}, false},
        {"blanks only", " \n\t\r\n", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VectorShapes shapes;
        ParseTextVectorFile(c.text, shapes);
        EXPECT_EQ(Lines(shapes), c.lines);
        EXPECT_EQ(shapes.damaged, c.damaged);
    }
}

TEST(VectorFiles, PolygonReading) {
    struct Case {
        const char* what;
        const char* text;
        LineList polygons;
        bool damaged;
    };
    // The block layout is that of the text lines, but the rules are stricter. A count below 1 is a
    // regular end, so the good polygon after it is not read and damaged stays false. A polygon
    // with a missing, unreadable or out-of-range point is dropped whole, since a part of it would
    // fill a wrong area, while those completed earlier are kept.
    const Case cases[] = {
        {"two polygons",
         "P 0 0 3 1 1 2 1 2 2\nP 0 0 3 5 5 6 5 6 6\n",
         {{{1, 1}, {2, 1}, {2, 2}}, {{5, 5}, {6, 5}, {6, 6}}},
         false},
        {"a count below 1 ends the file",
         "P 0 0 3 1 1 2 1 2 2 P 0 0 0 P 0 0 3 5 5 6 5 6 6",
         {{{1, 1}, {2, 1}, {2, 2}}},
         false},
        {"an incomplete polygon is left out", "P 0 0 3 1 1 2 1 2 2 P 0 0 3 5 5 6 5", {{{1, 1}, {2, 1}, {2, 2}}}, true},
        {"a huge count is not trusted", "P 0 0 2147483647 1 1 2 1 2 2", {}, true},
        {"garbage ends the file", "P 0 0 3 1 1 2 1 2 x P 0 0 3 5 5 6 5 6 6", {}, true},
        {"a count that is no number", "P 0 0 three 1 1 2 1 2 2", {}, true},
        {"a point beyond the globe ends the file", "P 0 0 3 1 1 2 1 2 400000", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VectorShapes shapes;
        ParsePolygonFile(c.text, shapes);
        EXPECT_EQ(Lines(shapes), c.polygons);
        EXPECT_EQ(shapes.damaged, c.damaged);
    }
}

TEST(VectorDrawing, PullPointToView) {
    const Rect view{0, 0, 100, 100};
    struct Case {
        Point p, q, result;
    };
    // An end more than 110 beyond an edge slides along the segment to 5 beyond that edge. For
    // {211, 50} towards {50, 60} the target is x = 105, and y = 50 + 106 * 10 / 161 = 56.58, cut
    // to 56. Only one edge is handled: {300, -300} stops at x = 105 with y = -27, still above the
    // view.
    const Case cases[] = {
        {{211, 50}, {50, 60}, {105, 56}},    {{210, 50}, {50, 60}, {210, 50}},  // 110 beyond the edge: unchanged
        {{300, -50}, {50, 10}, {105, -3}},                                      // truncated towards zero
        {{-120, 50}, {50, 60}, {-5, 56}},    {{50, -200}, {60, 50}, {57, -5}},
        {{50, 300}, {40, 50}, {42, 105}},    {{500, 50}, {50, 50}, {500, 50}},  // horizontal
        {{50, 500}, {50, 50}, {50, 500}},                                       // vertical
        {{300, -300}, {50, 50}, {105, -27}},                                    // the right edge is tried first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(PullPointToView(c.p, c.q, view), c.result);
    }
    // Extreme slopes stay inside int.
    const int big = std::numeric_limits<int>::max();
    // One step to the left raises y by big, so at x = 105 the exact y is near big squared. The
    // result is held at the largest int.
    Point far = PullPointToView({big, 0}, {big - 1, big}, view);
    EXPECT_EQ(far.x, 105);
    EXPECT_EQ(far.y, std::numeric_limits<int>::max());
    // The ends are 2 * big apart on both axes, more than int can hold, so the differences need a
    // wider type. On this diagonal x = -5 gives y = -5.
    EXPECT_EQ(PullPointToView({-big, -big}, {big, big}, view), (Point{-5, -5}));
}

TEST(VectorDrawing, SegmentRules) {
    LayerArea area;
    struct Case {
        const char* what;
        std::vector<Point> line;
        Ends drawn;
    };
    // A segment is dropped when both ends lie beyond the same edge. One going from left of the
    // view to above it is kept, though it may miss the view. Each end is pulled per segment: {400,
    // 60} becomes {105, 51} on the way out from {50, 50} but {105, 86} on the way to {60, 90}, so
    // a pulled point must not be carried into the next segment.
    const Case cases[] = {
        {"inside", {{10, 10}, {20, 30}, {40, 30}}, {{10, 10, 20, 30}, {20, 30, 40, 30}}},
        {"both ends left of the view", {{-300, 10}, {-1, 90}}, {}},
        {"both ends right of the view", {{101, 10}, {400, 90}}, {}},
        {"both ends above", {{10, -1}, {90, -500}}, {}},
        {"both ends below", {{10, 101}, {90, 500}}, {}},
        {"left of the view to above it", {{-200, 50}, {50, -200}}, {{-5, -145, -145, -5}}},
        {"110 beyond the right edge is not pulled", {{50, 50}, {210, 50}}, {{50, 50, 210, 50}}},
        {"111 beyond is pulled", {{50, 60}, {211, 50}}, {{50, 60, 105, 56}}},
        {"coming in from far", {{211, 50}, {50, 60}, {60, 60}}, {{105, 56, 50, 60}, {50, 60, 60, 60}}},
        {"a long horizontal segment is never pulled", {{50, 50}, {5000, 50}}, {{50, 50, 5000, 50}}},
        {"right and bottom edges are outside", {{100, 10}, {10, 100}}, {{100, 10, 10, 100}}},
        {"out and back in", {{50, 50}, {400, 60}, {60, 90}}, {{50, 50, 105, 51}, {105, 86, 60, 90}}},
        {"a single point", {{50, 50}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DrawMapPolyline(area, c.line), c.drawn);
    }
}

TEST(VectorDrawing, SeparatedPolylinesAreNotJoined) {
    LayerArea area;
    // Records [sep, A, B, sep, C, D, E] give the segments AB, CD and DE.
    WriteFile(area.File("v.bin"), BinaryVector({kSep, MapRecord(1, 2), MapRecord(3, 4), kSep, MapRecord(5, 6),
                                                MapRecord(7, 8), MapRecord(9, 10)}));
    OneLayer("v.bin");
    RecordingCanvas canvas;
    // The return value counts layers drawn, not segments: three segments here, one layer.
    EXPECT_EQ(DrawVectorLayers(canvas), 1);
    EXPECT_EQ(SegmentEnds(canvas), (Ends{{1, 2, 3, 4}, {5, 6, 7, 8}, {7, 8, 9, 10}}));
    // A text file of the same lines draws the same.
    WriteFile(area.File("v.txt"),
              StrPrintf("a b c 2 %.0f %.0f %.0f %.0f a b c 3 %.0f %.0f %.0f %.0f %.0f %.0f", LayerArea::Lon(1),
                        LayerArea::Lat(2), LayerArea::Lon(3), LayerArea::Lat(4), LayerArea::Lon(5), LayerArea::Lat(6),
                        LayerArea::Lon(7), LayerArea::Lat(8), LayerArea::Lon(9), LayerArea::Lat(10)));
    // The name has no ".bin", so this layer goes through the text reader, whose blocks separate
    // the lines as the separators do in the binary file.
    OneLayer("v.txt");
    RecordingCanvas text;
    EXPECT_EQ(DrawVectorLayers(text), 1);
    EXPECT_EQ(SegmentEnds(text), SegmentEnds(canvas));
}

TEST(VectorDrawing, ZoomAndOrigin) {
    LayerArea area;
    const std::vector<Point> line = {{20, 30}, {40, 30}, {40, 50}};
    struct Case {
        int zoom;
        Rect view;  // origin and client size in pixels
        Ends drawn;
    };
    // A zoom of z >= 0 multiplies by z + 1 and a negative one divides by 1 - z, after the origin
    // is subtracted: at zoom 3, x = 20 gives (20 - 10) * 4 = 40. Segments are dropped in map
    // points before scaling; there the view spans x from 10 to 35, so the one at x = 40 goes.
    const Case cases[] = {
        {0, {10, 20, 110, 120}, {{10, 10, 30, 10}, {30, 10, 30, 30}}},
        {1, {10, 20, 110, 120}, {{20, 20, 60, 20}, {60, 20, 60, 60}}},  // 50 x 50 map points in view
        {-1, {0, 0, 100, 100}, {{10, 15, 20, 15}, {20, 15, 20, 25}}},   // 200 x 200
        {3, {10, 20, 110, 120}, {{40, 40, 120, 40}}},                   // 25 x 25: (40, 30) is 5 beyond the right edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        gAreaView->zoom = c.zoom;
        gAreaView->view = c.view;
        EXPECT_EQ(DrawMapPolyline(area, line), c.drawn);
    }
    gAreaView->zoom = 1;
    gAreaView->view = {10, 20, 110, 120};
    // The origin is already in map points and stays; only the size is converted, 100 pixels / 2 =
    // 50 here and 100 * 3 = 300 at zoom -2.
    EXPECT_EQ(VectorViewRect(), (Rect{10, 20, 60, 70}));
    gAreaView->zoom = -2;
    EXPECT_EQ(VectorViewRect(), (Rect{10, 20, 310, 320}));
}

TEST(VectorDrawing, ShrunkViewsDropSegmentsWithinOnePixel) {
    LayerArea area;
    gAreaView->zoom = -3;  // 4 map points a pixel
    // Divided by 4, the points fall on pixels 0, 0, 0, 2, 2. Only the step from {2, 2} to {8, 8}
    // changes pixel, so it alone is drawn.
    EXPECT_EQ(DrawMapPolyline(area, {{0, 0}, {1, 1}, {2, 2}, {8, 8}, {9, 9}}), (Ends{{0, 0, 2, 2}}));
    EXPECT_EQ(DrawMapPolyline(area, {{0, 0}, {1, 1}}), Ends{});
}

TEST(VectorDrawing, LayersPensAndFiles) {
    LayerArea area;
    ResetVectorLayers();
    const std::string line = BinaryVector({kSep, MapRecord(10, 10), MapRecord(20, 20)});
    for (const auto& layer : gVectorLayers)
        if (IsBinaryVectorFile(layer->file)) WriteFile(area.File(layer->file), line);
    // The text layer gets points of its own, so its segment proves that this file was read and not
    // one of the binary ones.
    WriteFile(area.File("21300000"), StrPrintf("a b c 2 %.0f %.0f %.0f %.0f", LayerArea::Lon(1), LayerArea::Lat(1),
                                               LayerArea::Lon(2), LayerArea::Lat(2)));
    // Every layer visible, each with its own pen; the dashed layer is one pixel wide.
    for (size_t i = 0; i < gVectorLayers.size(); ++i) {
        gVectorLayers[i]->visible = 1;
        gVectorLayers[i]->color = Rgb(static_cast<unsigned>(i), 0, 0);
    }
    gVectorLayers[8]->style = 2;
    gVectorLayers[10]->width = 3;
    gVectorLayers[10]->style = 1;  // wider than a pixel: drawn solid
    gVectorLayers[5]->visible = 0;
    RecordingCanvas canvas;
    EXPECT_EQ(DrawVectorLayers(canvas), 11);
    std::vector<DrawnSegment> drawn = Segments(canvas);
    ASSERT_EQ(drawn.size(), 11u);
    // Indexes the recorded segments apart from the layers, because the hidden layer 5 leaves no
    // segment and the two counts drift apart after it.
    size_t k = 0;
    for (size_t i = 0; i < gVectorLayers.size(); ++i) {
        if (i == 5) continue;
        SCOPED_TRACE(i);
        // Style 2 is dotted and survives at width 1. Layer 10 asks for style 1, but its width of 3
        // makes the pen solid.
        Pen pen{Rgb(static_cast<unsigned>(i), 0, 0), i == 10 ? 3 : 1, i == 8 ? PenStyle::Dot : PenStyle::Solid};
        Point from = i == 2 ? Point{1, 1} : Point{10, 10}, to = i == 2 ? Point{2, 2} : Point{20, 20};
        EXPECT_EQ(drawn[k++], (DrawnSegment{from, to, pen}));
    }
    // Layers 9 and 11 drew the same file, each with its own pen.
    EXPECT_TRUE(area.warnings.Take().empty());
}

TEST(VectorDrawing, MissingAndShortFilesSkipTheirLayerOnly) {
    LayerArea area;
    ResetVectorLayers();
    const std::string line = BinaryVector({kSep, MapRecord(10, 10), MapRecord(20, 20)});
    // The text layer's file gets binary data too, which does no harm because that layer is hidden
    // by default and stays so here.
    for (const auto& layer : gVectorLayers) WriteFile(area.File(layer->file), line);
    std::filesystem::remove(area.File("31410000.bin"));  // layer 4
    WriteFile(area.File("51320000.bin"), "abc");         // layer 6: shorter than its header
    // The messages are expected in layer order, the order in which drawing meets the files.
    const std::vector<std::string> expected = {"File was not found... " + area.File("31410000.bin"),
                                               "Read Error " + area.File("51320000.bin")};
    RecordingCanvas screen;
    EXPECT_EQ(DrawVectorLayers(screen), 6);  // 8 visible layers, two of them unreadable
    EXPECT_EQ(Segments(screen).size(), 6u);
    EXPECT_EQ(area.warnings.Take(), expected);
    RecordingCanvas again;
    // The failing layers are still skipped and left out of the count; what the second pass omits
    // is the message.
    EXPECT_EQ(DrawVectorLayers(again), 6);
    EXPECT_TRUE(area.warnings.Take().empty()) << "reported once per project";
    // On paper the same layers are drawn.
    RecordingCanvas paper;
    EXPECT_EQ(PrintVectorLayers(paper), 6);
    EXPECT_EQ(Segments(paper).size(), 6u);
    EXPECT_TRUE(area.prompts.shown.empty()) << "drawing shows no box";
    // The next project reports them again (the map view shows them after its paint).
    ResetVectorLayers();
    RecordingCanvas next;
    DrawVectorLayers(next);
    EXPECT_EQ(area.warnings.Take(), expected);
    EXPECT_TRUE(area.prompts.shown.empty());
    // A file that appears is drawn.
    WriteFile(area.File("31410000.bin"), line);
    RecordingCanvas later;
    // A failed read is not final: the restored file counts again, while the one shorter than its
    // header is still skipped, hence 7 of 8.
    EXPECT_EQ(DrawVectorLayers(later), 7);
}

TEST(VectorDrawing, DamagedFilesDrawWhatTheyHoldAndAreReportedOnce) {
    LayerArea area;
    // Two kinds of damage in one file: a position out of range, which keeps {20, 20} from being
    // joined to {30, 30}, and a 3-byte tail. They still make a single report.
    WriteFile(
        area.File("v.bin"),
        BinaryVector({kSep, MapRecord(10, 10), MapRecord(20, 20), {1e30f, 0}, MapRecord(30, 30), MapRecord(40, 30)}) +
            "xyz");
    // The count promises three points but the third is a word, so the two already read give one
    // segment.
    WriteFile(area.File("v.txt"), StrPrintf("a b c 3 %.0f %.0f %.0f %.0f oops", LayerArea::Lon(50), LayerArea::Lat(50),
                                            LayerArea::Lon(60), LayerArea::Lat(50)));
    OneLayer("v.bin");
    auto text = std::make_unique<TGeneralVectViewMode>(*gVectorLayers[0]);
    text->file = "v.txt";
    gVectorLayers.push_back(std::move(text));
    RecordingCanvas canvas;
    // Damaged files count as drawn, unlike missing ones or those shorter than the header.
    EXPECT_EQ(DrawVectorLayers(canvas), 2);
    EXPECT_EQ(SegmentEnds(canvas), (Ends{{10, 10, 20, 20}, {30, 30, 40, 30}, {50, 50, 60, 50}}));
    EXPECT_EQ(area.warnings.Take(), (std::vector<std::string>{"Damaged vector file..." + area.File("v.bin"),
                                                              "Damaged vector file..." + area.File("v.txt")}));
    RecordingCanvas again;
    DrawVectorLayers(again);
    EXPECT_TRUE(area.warnings.Take().empty());
    EXPECT_TRUE(area.prompts.shown.empty());
}

TEST(VectorDrawing, FilesAreReadAgainWhenTheyChange) {
    LayerArea area;
    WriteFile(area.File("v.bin"), BinaryVector({kSep, MapRecord(10, 10), MapRecord(20, 20)}));
    OneLayer("v.bin");
    RecordingCanvas first;
    DrawVectorLayers(first);
    EXPECT_EQ(SegmentEnds(first), (Ends{{10, 10, 20, 20}}));
    // ForgetVectorFiles is deliberately not called: drawing itself has to notice that the file has
    // changed.
    WriteFile(area.File("v.bin"), BinaryVector({kSep, MapRecord(10, 10), MapRecord(20, 20), MapRecord(30, 20)}));
    RecordingCanvas second;
    DrawVectorLayers(second);
    EXPECT_EQ(SegmentEnds(second), (Ends{{10, 10, 20, 20}, {20, 20, 30, 20}}));
}

TEST(VectorDrawing, FileNamesOfAnotherLetterCase) {
    LayerArea area;
    WriteFile(area.File("ROADS.BIN"), BinaryVector({kSep, MapRecord(10, 10), MapRecord(20, 20)}));
    // Where file names are case-sensitive this name does not exist as written, so the lookup must
    // match it without regard to case.
    OneLayer("roads.bin");
    RecordingCanvas canvas;
    EXPECT_EQ(DrawVectorLayers(canvas), 1);
    EXPECT_EQ(SegmentEnds(canvas), (Ends{{10, 10, 20, 20}}));
}

TEST(VectorDrawing, PrintedPenWidth) {
    LayerArea area;
    WriteFile(area.File("v.bin"), BinaryVector({kSep, MapRecord(10, 10), MapRecord(40, 40)}));
    struct Case {
        int zoom, width, style;
        Pen pen;
    };
    // On paper the width is multiplied by the zoom when that is above 1, so width 2 at zoom 2
    // gives 4, while zoom 0 and -2 leave it alone. The factor is the zoom itself, not the zoom + 1
    // used for positions. The style is decided after scaling: dash-dot stays at one pixel, but
    // style 4 turns solid at two.
    const Case cases[] = {
        {3, 1, 0, {Rgb(1, 2, 3), 3, PenStyle::Solid}},
        {0, 1, 0, {Rgb(1, 2, 3), 1, PenStyle::Solid}},
        {-2, 1, 3, {Rgb(1, 2, 3), 1, PenStyle::DashDot}},
        {2, 2, 0, {Rgb(1, 2, 3), 4, PenStyle::Solid}},
        {2, 1, 4, {Rgb(1, 2, 3), 2, PenStyle::Solid}},  // dash-dot-dot two pixels wide: solid
        {0, 1000, 0, {Rgb(1, 2, 3), kMaxVectorPenWidth, PenStyle::Solid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        gAreaView->zoom = c.zoom;
        gAreaView->view = {0, 0, 1000, 1000};
        OneLayer("v.bin", Rgb(1, 2, 3), c.style, c.width);
        RecordingCanvas paper;
        PrintVectorLayers(paper);
        ASSERT_EQ(Segments(paper).size(), 1u);
        EXPECT_EQ(Segments(paper)[0].pen, c.pen);
    }
    // On the screen the width is the layer's.
    gAreaView->zoom = 3;
    OneLayer("v.bin", Rgb(1, 2, 3), 0, 1);
    RecordingCanvas screen;
    DrawVectorLayers(screen);
    ASSERT_EQ(Segments(screen).size(), 1u);
    EXPECT_EQ(Segments(screen)[0].pen.width, 1);
    // Styles outside 0..4 (never from a project file) draw solid.
    TGeneralVectViewMode odd;
    odd.style = 9;
    EXPECT_EQ(VectorLayerPen(odd).style, PenStyle::Solid);
}

TEST(VectorDrawing, EmptyOrHiddenLayersDrawNothing) {
    LayerArea area;
    gVectorLayers.clear();
    RecordingCanvas canvas;
    EXPECT_EQ(DrawVectorLayers(canvas), 0);
    ResetVectorLayers();
    // No files were written into this area, so opening one for a hidden layer would leave a
    // warning for the check below.
    for (auto& layer : gVectorLayers) layer->visible = 0;
    EXPECT_EQ(DrawVectorLayers(canvas), 0);
    EXPECT_TRUE(canvas.ops.empty());
    EXPECT_TRUE(area.warnings.Take().empty()) << "hidden layers' files are not looked at";
}

TEST(VectorDrawing, LandTypePolygons) {
    LayerArea area;
    gAreaView->view = {0, 0, 100, 100};
    // Builds one polygon in the file's text format: three words to skip, the count, then the
    // points converted to positions.
    auto block = [](std::vector<Point> pts) {
        std::string s = StrPrintf("POLY 0 0 %zu\n", pts.size());
        for (Point p : pts) s += StrPrintf("%.0f %.0f\n", LayerArea::Lon(p.x), LayerArea::Lat(p.y));
        return s;
    };
    gLandTypeCount = 5;
    for (int i = 0; i < 5; ++i) {
        gLandTypes[static_cast<size_t>(i)].visible = 1;
        // Each type gets its own red value, 10 times its index, so a recorded pen or brush shows
        // which type it came from.
        gLandTypes[static_cast<size_t>(i)].darkColor = Rgb(10 * static_cast<unsigned>(i), 0, 0);
    }
    gLandTypes[0].name = "Open";  // no file: nothing
    gLandTypes[1].name = "Forest";
    gLandTypes[2].name = "Лес";  // a Windows-1251 file name
    // A valid polygon file is written under this name below, yet it is expected to draw nothing
    // and to give no warning.
    gLandTypes[3].name = "Water.bin";
    gLandTypes[4].name = "Town";
    gLandTypes[4].visible = 0;
    // Four blocks, two of them drawn. The third has every corner outside the 100 by 100 page but
    // crosses it, so testing corners alone would lose it; it is passed on with its points
    // unclipped.
    WriteFile(area.File("Forest"), block({{10, 10}, {20, 10}, {20, 20}}) + block({{200, 200}, {300, 200}, {300, 300}}) +
                                       block({{-50, 50}, {50, -50}, {150, 50}}) + block({{30, 30}, {40, 40}}));
    std::string cp1251;
    // The type's name is UTF-8 in memory while the file carries the Windows-1251 bytes, so the
    // name must be converted before the file is looked up.
    ASSERT_TRUE(Utf8ToCp1251("Лес", cp1251));
    EXPECT_EQ(cp1251, "\xCB\xE5\xF1");
    WriteFile(area.File(cp1251), block({{1, 1}, {2, 1}, {2, 2}}));
    WriteFile(area.File("Water.bin"), block({{1, 1}, {2, 1}, {2, 2}}));
    WriteFile(area.File("Town"), block({{1, 1}, {2, 1}, {2, 2}}));
    RecordingCanvas paper;
    PrintLandTypePolygons(paper);
    auto polygons = paper.OfKind(RecordingCanvas::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 3u);  // the polygon off the page and the two-point one are skipped
    EXPECT_EQ(polygons[0]->points, (std::vector<Point>{{10, 10}, {20, 10}, {20, 20}}));
    EXPECT_EQ(polygons[1]->points, (std::vector<Point>{{-50, 50}, {50, -50}, {150, 50}}));
    EXPECT_EQ(polygons[2]->points, (std::vector<Point>{{1, 1}, {2, 1}, {2, 2}}));
    EXPECT_EQ(polygons[0]->pen, (Pen{Rgb(10, 0, 0), 1, PenStyle::Solid}));
    EXPECT_EQ(polygons[0]->brush, (Brush{Rgb(10, 0, 0), false, 3}));
    EXPECT_EQ(polygons[2]->brush, (Brush{Rgb(20, 0, 0), false, 3}));
    // Type 0 is visible and has no file, so an empty list here also shows that a missing land type
    // file is not reported, unlike that of a vector layer.
    EXPECT_TRUE(area.warnings.Take().empty());
    // The land type table is global, so the defaults are put back for the tests that run later in
    // the same process.
    ResetLandTypeDefaults(gLandTypes);
}
