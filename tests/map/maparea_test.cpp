/*
 * Tests how a map area is opened from its directory, read point by point, and closed or refused.
 * OpenMapArea fills a set of globals (sizes, block index, blocks, land types, projection), which
 * the reads through gAreaView and the free functions then use, so every test that reads cells
 * opens an area first. Small areas written to temporary directories cover holes, damaged files and
 * error messages; the demo area checks real geometry and the byte layout of block files. Since the
 * globals are shared between tests, closing has to return them to the empty state that
 * ExpectClosed describes.
 */
#include "map/maparea.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "map/palette.h"
#include "map/projection.h"
#include "map/raster.h"
#include "platform/error.h"
#include "tests/support/maptest.h"

namespace {
// True for the two grid places without a block: column 2 of row 0 (x 8 to 11, y 0 to 2) and column
// 1 of row 1 (x 4 to 7, y 3 to 5). Division truncates towards zero, so y = -1 also counts as row
// 0; check the area bounds first.
bool IsHole(int x, int y) { return (x / 4 == 2 && y / 3 == 0) || (x / 4 == 1 && y / 3 == 1); }

// The state after a close or a failed opening. Besides the cleared globals it calls the read
// functions, which must still answer without an area: height 0, no block, and point (0, 0) with
// gOutOfArea set. That flag is checked last because the GeoToMapPoint call sets it.
void ExpectClosed() {
    EXPECT_FALSE(IsMapAreaOpen());
    EXPECT_EQ(gAreaWidth, 0);
    EXPECT_EQ(gAreaHeight, 0);
    EXPECT_EQ(gBlocksX, 0);
    EXPECT_EQ(gBlocksY, 0);
    EXPECT_EQ(gAreaBlockCount, 0);
    EXPECT_EQ(gLandTypeCount, 0);
    EXPECT_EQ(gMapPointX, 0);
    EXPECT_EQ(gMapCellX, 0);
    EXPECT_TRUE(gAreaBlocks.empty());
    EXPECT_EQ(CurrentAreaProjection(), nullptr);
    EXPECT_EQ(GetTerrainHeight({5, 5}), 0u);
    EXPECT_EQ(gAreaView->FindBlock(0, 0), nullptr);
    Point p = GeoToMapPoint(180000, 180000, true);
    EXPECT_EQ(p, (Point{0, 0}));
    EXPECT_TRUE(gOutOfArea);
}
}  // namespace

TEST(MapArea, TinyAreaReadsBackWhole) {
    TempDir dir;
    WriteTinyArea(dir.Path());
    OpenMapArea(dir.Path());
    EXPECT_EQ(gBlockWidth, 4);
    EXPECT_EQ(gBlockHeight, 3);
    EXPECT_EQ(gBlocksX, 3);
    EXPECT_EQ(gBlocksY, 2);
    EXPECT_EQ(gAreaWidth, 12);
    EXPECT_EQ(gAreaHeight, 6);
    EXPECT_EQ(gAreaBlockCount, 4);
    // Row by row from the north, entry = row * gBlocksX + column, with -1 for a hole: entry 4 is
    // row 1, column 1. The other values are positions in gAreaBlocks, so only 4 blocks exist for 6
    // places.
    EXPECT_EQ(gBlockIndex, (std::vector<int32_t>{0, 1, -1, 2, -1, 3}));
    EXPECT_EQ(gAreaOriginLon, 180000);
    EXPECT_EQ(gAreaOriginLat, 180000);
    EXPECT_DOUBLE_EQ(gMapCellX, 10);
    EXPECT_DOUBLE_EQ(gMapCellY, 10);
    // Metres per map point. Both cells are 10 arc-seconds, but at 50 degrees north a second of
    // longitude is only about 0.64 times as long as a second of latitude.
    EXPECT_NEAR(gMapPointX, 199.187, 0.001);
    EXPECT_NEAR(gMapPointY, 308.975, 0.001);
    EXPECT_EQ(gLandTypeCount, 16);
    // The index names this block with a backslash, as the list of incomplete blocks shows; the
    // path uses a slash.
    EXPECT_EQ(gAreaBlocks[2].path, dir.Path() + "/sub/C");
    EXPECT_EQ(gAreaBlocks[1].position, GeoPoint(180040, 180000));
    // North-west corner of the block: two columns of 4 cells east (180000 + 2 * 40) and one row of
    // 3 cells south (180000 - 30).
    EXPECT_EQ(gAreaBlocks[3].position, GeoPoint(180080, 179970));

    // The loops run past all four edges, so points outside the area are checked together with the
    // holes: both read as 0 and have no block.
    for (int y = -1; y <= 7; ++y)
        for (int x = -1; x <= 13; ++x) {
            bool inside = x >= 0 && y >= 0 && x < 12 && y < 6 && !IsHole(x, y);
            uint16_t cell = inside ? TinyCell(x, y) : 0;
            EXPECT_EQ(gAreaView->ReadCell(x, y), cell) << x << "," << y;
            // A cell packs the height into its low 12 bits and the land type into the 4 bits above
            // them.
            EXPECT_EQ(gAreaView->ReadHeight(x, y), cell & 0x0FFFu) << x << "," << y;
            EXPECT_EQ(gAreaView->ReadLandType(x, y), static_cast<unsigned>(cell >> 12)) << x << "," << y;
            EXPECT_EQ(gAreaView->FindBlock(x, y) != nullptr, inside) << x << "," << y;
        }
    // Reads in any order, also across block edges, give the same cells.
    EXPECT_EQ(GetTerrainHeight({5, 1}), 510u);
    // Heights in the tiny area are 100 * x + 10 * y, so a wrong column or row shows in the number.
    // Going from x = 4 to x = 3 crosses from the second block into the first.
    EXPECT_EQ(GetTerrainHeight({4, 1}), 410u);
    EXPECT_EQ(GetTerrainHeight({3, 1}), 310u);
    EXPECT_EQ(GetLandTypeAt({5, 1}), 7);
    EXPECT_EQ(GetTerrainHeight({11, 5}), 1150u);
    // Point (9, 1) lies in the hole of row 0, hence no height.
    EXPECT_EQ(GetTerrainHeight({9, 1}), 0u);
    EXPECT_EQ(gAreaView->FindBlock(5, 1), &gAreaBlocks[1]);
    CloseMapArea();
    ExpectClosed();
    CloseMapArea();  // a second close releases nothing
    ExpectClosed();
}

TEST(MapArea, ShortLongAndUnreadableBlockFiles) {
    TempDir dir;
    WriteTinyArea(dir.Path());
    // B holds its first 2 cells and the low byte of the third; D has bytes to spare; C is a
    // directory.
    std::string b = TinyBlock(1, 0);
    WriteFile(dir.File("B"), b.substr(0, 5));
    WriteFile(dir.File("D"), TinyBlock(2, 1) + "garbage");
    std::filesystem::remove(dir.File("sub/C"));
    std::filesystem::create_directory(dir.File("sub/C"));
    OpenMapArea(dir.Path());
    // B's column 0 holds rows 2 (byte 0), 1 (byte 2) and 0 (byte 4, only its low byte).
    EXPECT_EQ(gAreaView->ReadCell(4, 2), TinyCell(4, 2));
    EXPECT_EQ(gAreaView->ReadCell(4, 1), TinyCell(4, 1));
    // The missing high byte counts as 0, which drops the land type and the upper height bits but
    // keeps the low byte that was read.
    EXPECT_EQ(gAreaView->ReadCell(4, 0), TinyCell(4, 0) & 0xFF);
    for (int x = 5; x < 8; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(gAreaView->ReadCell(x, y), 0) << x << "," << y;
    // The spare bytes at the end of D neither shift its cells nor, as the list below shows, make
    // it incomplete.
    for (int x = 8; x < 12; ++x)
        for (int y = 3; y < 6; ++y) EXPECT_EQ(gAreaView->ReadCell(x, y), TinyCell(x, y));
    // All of C reads as 0, and the opening still succeeds: a bad block costs only its own cells.
    for (int x = 0; x < 4; ++x)
        for (int y = 3; y < 6; ++y) EXPECT_EQ(gAreaView->ReadCell(x, y), 0);
    EXPECT_EQ(gAreaView->ReadCell(0, 0), TinyCell(0, 0));
    // The blocks whose heights are not all real, by their names in the index.
    auto incomplete = [] {
        // Puts the list into one string, so a single comparison checks names, order and reasons. A
        // file that is merely too short, like B, appears by name alone.
        std::string out;
        for (const IncompleteBlock& b : IncompleteMapBlocks())
            out += "[" + b.name + (b.missing ? " missing" : "") + (b.problem.empty() ? "" : ": " + b.problem) + "]";
        return out;
    };
    // A block that is there and does not open is said to be what it is.
    const std::string notAFile = "[sub\\C: " + dir.File("sub/C") + " is not a file]";
    EXPECT_EQ(incomplete(), "[b]" + notAFile);
    CloseMapArea();

    std::filesystem::remove(dir.File("D"));  // a missing file reads as 0 too
    OpenMapArea(dir.Path());
    EXPECT_EQ(gAreaView->ReadCell(9, 4), 0);
    EXPECT_EQ(gAreaView->ReadCell(0, 0), TinyCell(0, 0));
    // Since this opening only cells of D and A were read, yet B and C are listed too: the list
    // does not depend on which cells were read before.
    EXPECT_EQ(incomplete(), "[b]" + notAFile + "[D missing]");
    CloseMapArea();
    EXPECT_EQ(incomplete(), "");
}

// Damaged description files either open a consistent area or fail cleanly.
TEST(MapArea, DamagedDescriptionFiles) {
    TempDir dir;
    WriteTinyArea(dir.Path());
    const char* names[] = {"format", "projection", "index", "menu"};
    std::string originals[4];
    for (int f = 0; f < 4; ++f) originals[f] = ReadFile(dir.File(names[f]));
    // The fixed seed makes a failing round repeatable. The shift in next drops the lowest bits,
    // which have short periods in such a generator; n must not be 0.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int opened = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        int f = static_cast<int>(next(4));
        std::string text = originals[f];
        // Four kinds of damage: cut the text short, overwrite 1 to 4 bytes, insert a run of 1 to
        // 40 equal bytes, or replace everything with up to 199 random bytes. The + 1 on the size
        // lets a cut keep the whole text and keeps next from dividing by 0 on an empty one.
        switch (next(4)) {
            case 0: text = text.substr(0, next(static_cast<uint32_t>(text.size()) + 1)); break;
            case 1:
                for (uint32_t k = next(4) + 1; k > 0 && !text.empty(); --k)
                    text[next(static_cast<uint32_t>(text.size()))] = static_cast<char>(next(256));
                break;
            case 2:
                text.insert(next(static_cast<uint32_t>(text.size()) + 1),
                            std::string(next(40) + 1, static_cast<char>(next(256))));
                break;
            default:
                text.clear();
                for (uint32_t k = next(200); k > 0; --k) text.push_back(static_cast<char>(next(256)));
        }
        WriteFile(dir.File(names[f]), text);
        try {
            OpenMapArea(dir.Path());
            ++opened;
            ASSERT_TRUE(IsMapAreaOpen());
            ASSERT_EQ(gAreaWidth, gBlocksX * gBlockWidth);
            ASSERT_EQ(gAreaHeight, gBlocksY * gBlockHeight);
            ASSERT_EQ(gBlockIndex.size(), static_cast<size_t>(gBlocksX) * static_cast<size_t>(gBlocksY));
            ASSERT_GT(gMapPointX, 0);
            ASSERT_GT(gMapPointY, 0);
            ASSERT_GE(gLandTypeCount, 1);
            // A damaged file can still describe a huge area, so the reads stop at 64 points each
            // way. In smaller areas they go one point past the edges.
            for (int y = -1; y <= gAreaHeight && y < 64; ++y)
                for (int x = -1; x <= gAreaWidth && x < 64; ++x) gAreaView->ReadCell(x, y);
            // Nothing is compared here: both objects only have to be built and destroyed over an
            // area of unpredictable size. They go out of scope before the next round opens another
            // area.
            region r(-3, -3, 40, 40, -2);
            region e(5, 5, 40, 40, 2);
        } catch (const ZelError&) {
            ++refused;
            // A ZelError thrown after a successful opening would also arrive here, but with the
            // area still open, so this check would fail.
            ASSERT_FALSE(IsMapAreaOpen());
            ASSERT_EQ(gAreaWidth, 0);
            ASSERT_EQ(GetTerrainHeight({1, 1}), 0u);
        }
        // Restoring the file keeps damage from adding up: each round has exactly one changed file.
        WriteFile(dir.File(names[f]), originals[f]);
    }
    CloseMapArea();
    // Both outcomes must occur, or one branch above would have checked nothing.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

TEST(MapArea, FailedOpeningsLeaveNoArea) {
    struct Case {
        AreaTexts texts;
        const char* message;  // "<d>" is the area directory
    };
    // Starts from the default texts, which open on their own, so the message of a case comes from
    // what the case changes. A null text leaves that file out.
    auto with = [](auto change) {
        AreaTexts t;
        change(t);
        return t;
    };
    const Case cases[] = {
        {with([](AreaTexts& t) { t.format = "9\n4\n3\n"; }), "file FORMAT range error (9), line 1"},
        {with([](AreaTexts& t) { t.format = nullptr; }), "Can't open file <d>/format"},
        {with([](AreaTexts& t) { t.projection = "Nonsense\n\ntmerc\n"; }),
         "unable to initilize co-ordinate converter (<d>/projection), line 3"},
        {with([](AreaTexts& t) { t.projection = "Nonsense\n\nll\n"; }), "GeoFun error: ellipse setup failure"},
        {with([](AreaTexts& t) { t.projection = "Krassovsky\n"; }),
         "file ends before zone spec. (<d>/projection), line 1"},
        {with([](AreaTexts& t) { t.index = "A 0 40 0\n"; }), "index: parse error on line1"},
        {with([](AreaTexts& t) { t.index = nullptr; }), "Can't open file <d>/index"},
        {with([](AreaTexts& t) { t.index = "# nothing\n"; }), "index: no blocks (<d>/index)"},
        {with([](AreaTexts& t) { t.index = "A 4000000 4000040 6000000 6000030\n"; }),
         "index: block coordinates are not arc-seconds of longitude and latitude (A), line 1"},
        {with([](AreaTexts& t) { t.index = "A 0 40 0 30\nB 45 85 0 30\n"; }),
         "index: block off the block grid (B), line 2"},
        {with([](AreaTexts& t) { t.index = "A 0 40 0 30\n#\nB 0 40 0 30\n"; }),
         "index: two blocks at one position (B), line 3"},
        {with([](AreaTexts& t) { t.index = "A 40 0 30 0\nB 40 0 30 0\n"; }),
         "index: two blocks at one position (B), line 2"},
        {with([](AreaTexts& t) {
             // Two blocks of 1000000 points side by side make 2000000 columns. The next case
             // reaches the limit through its gap instead: blocks 0.5 wide and 600000 apart need
             // 1200001 block columns.
             t.format = "12\n1000000\n3\n";
             t.index = "A 0 40 0 30\nB 40 80 0 30\n";
         }),
         "index: area too large (<d>/index)"},
        {with([](AreaTexts& t) { t.index = "A 0 0.5 0 30\nB 600000 600000.5 0 30\n"; }),
         "index: area too large (<d>/index)"},
        {with([](AreaTexts& t) {
             // The edges differ, but by only 0.0000001. Spread over 1000000 points that is 1e-13 a
             // point, far below the spacing of doubles near 600000 (about 1.2e-10).
             t.format = "12\n1000000\n3\n";
             t.index = "A 600000 600000.0000001 0 30\n";
         }),
         "zero block width and/or height in index file, line 1"},
        {with([](AreaTexts& t) { t.menu = "12\n"; }), "menu parse error (12), line 1"},
        {with([](AreaTexts& t) { t.menu = "3 A\n3 B\n"; }), "duplicate code: 3"},
        {with([](AreaTexts& t) { t.menu = "64 X\n"; }), "code is out of range: 64"},
        {with([](AreaTexts& t) { t.menu = nullptr; }), "Can't open file <d>/menu"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteAreaTexts(dir.Path(), c.texts);
        std::string expected = c.message;
        size_t at = expected.find("<d>");
        if (at != std::string::npos) expected.replace(at, 3, dir.Path());
        OpenMapArea(DemoAreaDir());  // an open area is closed by any opening
        ASSERT_TRUE(IsMapAreaOpen());
        try {
            OpenMapArea(dir.Path());
            ADD_FAILURE() << "opened: " << c.message;
        } catch (const ZelError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
        // Names the case in failures reported from inside ExpectClosed, whose own lines are the
        // same for every case.
        SCOPED_TRACE(c.message);
        ExpectClosed();
    }
}

TEST(MapArea, LandTypesComeFromTheMenuAlone) {
    TempDir x, y;
    AreaTexts t;
    t.menu =
        "0 Open\n1 River\n2 Lake\n3 Canal\n4 Swamp\n5 Forest\n6 Meadow\n7 Park\n8 Shrubs\n9 Suburban\n10 Urban\n11 "
        "Dense\n";
    WriteAreaTexts(x.Path(), t);
    t.menu = "0 A\n3 B,C\n";
    WriteAreaTexts(y.Path(), t);

    OpenMapArea(x.Path());
    // The count is the highest code in the menu plus one, not the number of entries: 0 and 3 in
    // the second menu give 4, and the unused codes 1 and 2 get made-up names.
    EXPECT_EQ(gLandTypeCount, 12);
    EXPECT_EQ(gLandTypes[11].name, "Dense");
    // Changes entries both beyond the next menu (20) and within it (3), to show that an opening
    // resets the whole table and nothing carries over from the previous area.
    gLandTypes[20].conductivity = 9;
    gLandTypes[20].name = "Stale";
    gLandTypes[3].colorGrades = 99;
    OpenMapArea(y.Path());
    EXPECT_EQ(gLandTypeCount, 4);
    EXPECT_EQ(gLandTypes[0].name, "A");
    EXPECT_EQ(gLandTypes[1].name, "Type 1");
    EXPECT_EQ(gLandTypes[2].name, "Type 2");
    EXPECT_EQ(gLandTypes[3].name, "B C");  // a comma would split the project file's field
    EXPECT_EQ(gLandTypes[20].name, "");
    EXPECT_EQ(gLandTypes[20].conductivity, 0.03);
    EXPECT_EQ(gLandTypes[3].colorGrades, 1);
    EXPECT_EQ(gLandTypes[11].name, "");

    // Every code of a menu with all 64 codes: names cut to 127 characters, grades trimmed to fit.
    std::string menu;
    // Written from 63 down to 0, so the order of the menu lines must not matter either.
    for (int code = 63; code >= 0; --code)
        menu += std::to_string(code) + " " + std::string(200, 'a' + code % 26) + "\n";
    // t.menu only points into this string, which must stay alive and unchanged until
    // WriteAreaTexts has run.
    t.menu = menu.c_str();
    WriteAreaTexts(y.Path(), t);
    OpenMapArea(y.Path());
    EXPECT_EQ(gLandTypeCount, 64);
    int total = 0;
    for (const LandType& type : gLandTypes) {
        EXPECT_EQ(type.name.size(), kMaxLandTypeNameChars);
        EXPECT_GE(type.colorGrades, 1);
        total += type.colorGrades;
    }
    // Reaching the limit exactly shows that grades are trimmed no further than needed, while each
    // type keeps at least one.
    EXPECT_EQ(total, kMaxPaletteLandEntries);

    t.menu = "# no entries\n";
    WriteAreaTexts(y.Path(), t);
    OpenMapArea(y.Path());
    EXPECT_EQ(gLandTypeCount, 1);
    EXPECT_EQ(gLandTypes[0].name, "Type 0");
    CloseMapArea();
}

TEST(MapArea, DefaultsOfANewProject) {
    // Changes the view and two land types first, so the checks see a real reset: code 10 must get
    // its light colour back and code 40 its traffic of 0.
    gAreaView->zoom = 3;
    gAreaView->view = Rect{50, 60, 850, 660};
    gLandTypes[10].lightColor = 0;
    gLandTypes[40].traffic = 5;
    ResetAreaDefaults();
    EXPECT_EQ(gAreaView->zoom, 0);
    EXPECT_EQ(gAreaView->view, (Rect{0, 0, 800, 600}));
    struct Case {
        int code, grades;
        ColorRef dark, light;
    };
    const Case cases[] = {
        {0, 32, Rgb(111, 111, 111), Rgb(207, 207, 207)}, {2, 1, Rgb(0, 128, 255), Rgb(0, 128, 255)},
        {5, 32, Rgb(84, 168, 0), Rgb(132, 255, 9)},      {7, 4, Rgb(0, 234, 17), Rgb(210, 255, 233)},
        {10, 1, Rgb(255, 131, 6), Rgb(200, 200, 200)},   {16, 8, Rgb(255, 174, 174), Rgb(200, 200, 200)},
        {17, 1, Rgb(168, 168, 168), Rgb(0, 0, 0)},       {40, 4, Rgb(100, 100, 100), Rgb(200, 200, 200)},
    };
    for (const Case& c : cases) {
        const LandType& t = gLandTypes[static_cast<size_t>(c.code)];
        EXPECT_EQ(t.colorGrades, c.grades) << c.code;
        EXPECT_EQ(t.darkColor, c.dark) << c.code;
        EXPECT_EQ(t.lightColor, c.light) << c.code;
        EXPECT_EQ(t.permittivity, 15.0);
        EXPECT_EQ(t.conductivity, 0.03);
        EXPECT_EQ(t.extraLoss, 0);
        EXPECT_EQ(t.extraHeight, 0);
        EXPECT_EQ(t.traffic, 0);
        EXPECT_EQ(t.visible, 1);
    }
}

TEST(MapArea, DemoAreaGeometryAndSamples) {
    DemoAreaOpen open;
    EXPECT_EQ(gHeightBits, 12);
    EXPECT_EQ(gHeightMask, 0x0FFF);
    EXPECT_EQ(gLandTypeMask, 0xF000);
    EXPECT_EQ(gAreaWidth, 1200);
    EXPECT_EQ(gAreaHeight, 1200);
    EXPECT_EQ(gBlocksX, 6);
    EXPECT_EQ(gBlocksY, 6);
    EXPECT_EQ(gAreaBlockCount, 36);
    EXPECT_EQ(gAreaOriginLon, 131520);
    EXPECT_EQ(gAreaOriginLat, 198960);
    // The cell is wider than high in arc-seconds so that points come out nearly square on the
    // ground at this latitude, about 49.8 by 49.5 metres.
    EXPECT_DOUBLE_EQ(gMapCellX, 2.8);
    EXPECT_DOUBLE_EQ(gMapCellY, 1.6);
    EXPECT_NEAR(gMapPointX, 49.774, 0.0005);
    EXPECT_NEAR(gMapPointY, 49.478, 0.0005);
    EXPECT_EQ(gLandTypeCount, 12);
    EXPECT_EQ(gLandTypes[11].name, "Dense_urban");
    ASSERT_NE(CurrentAreaProjection(), nullptr);
    EXPECT_EQ(CurrentAreaProjection()->parameters,
              (std::vector<std::string>{"ellps=krass", "proj=tmerc", "lon_0=37.000000", "lat_0=0.000000"}));
    for (const demoarea::Sample& s : demoarea::kSamples) {
        EXPECT_EQ(gAreaView->ReadCell(s.x, s.y), demoarea::CellAt(s.x, s.y)) << s.x << "," << s.y;
        // The cell itself must match exactly; the height listed with the sample may differ by 1.
        EXPECT_NEAR(static_cast<int>(GetTerrainHeight({s.x, s.y})), s.height, 1) << s.x << "," << s.y;
        EXPECT_EQ(GetLandTypeAt({s.x, s.y}), s.code) << s.x << "," << s.y;
    }
    // Where the samples lie in the files.
    struct Bytes {
        const char* file;
        size_t offset;
        Point p;
    };
    // Cells are stored column by column, each from south to north, 2 bytes a cell: offset = 2 *
    // (column * 200 + 199 - row) within the block. Point (660, 540) is column 60, row 140 of its
    // block, so 2 * (12000 + 59) = 24118. File names give the block row first, then the block
    // column.
    const Bytes bytes[] = {{"b_0_0.blk", 398, {0, 0}},
                           {"b_3_3.blk", 398, {600, 600}},
                           {"b_2_3.blk", 24118, {660, 540}},
                           {"b_5_5.blk", 79600, {1199, 1199}}};
    for (const Bytes& b : bytes) {
        std::string data = ReadFile(DemoAreaDir() + "/" + b.file);
        ASSERT_EQ(data.size(), 80000u);
        // Low byte first. The casts to uint8_t matter because char may be signed, and a byte of
        // 0x80 or more would then spread ones into the upper bits.
        uint16_t cell =
            static_cast<uint16_t>(static_cast<uint8_t>(data[b.offset]) | static_cast<uint8_t>(data[b.offset + 1]) << 8);
        EXPECT_EQ(cell, gAreaView->ReadCell(b.p.x, b.p.y)) << b.file;
    }
    // Land type 0xB = 11 and height 0x0CA = 202.
    EXPECT_EQ(gAreaView->ReadCell(660, 540), 0xB0CA);
}

TEST(MapArea, OpeningAndClosingReleaseEverything) {
    // Repeats the full cycle with a read in each round, so that anything kept after a close would
    // pile up.
    for (int i = 0; i < 100; ++i) {
        OpenMapArea(DemoAreaDir());
        ASSERT_EQ(GetTerrainHeight({600, 600}), 198u);
        CloseMapArea();
    }
    TempDir tiny;
    WriteTinyArea(tiny.Path());
    OpenMapArea(tiny.Path());
    ASSERT_NE(CurrentAreaProjection(), nullptr);
    // The tiny area does have a projection, but one without a converter, even though the area
    // opened before it was the demo area.
    EXPECT_FALSE(CurrentAreaProjection()->converter);
    CloseMapArea();
    ExpectClosed();
}
