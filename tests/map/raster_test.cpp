/*
 * Follows map cells to the finished picture: a region gathers the cells of a view, the Render
 * functions turn them into palette indexes in a MapDib, and DrawMapDib hands that to a canvas.
 * Expected values come either from gAreaView, read cell by cell, or from tiny areas whose pixels
 * were worked out by hand. The open area, the palette, the land types and the elevation settings
 * are globals, so an area is opened and the palette built before indexes are compared. Zoom z from
 * 0 up draws a map point as z + 1 pixels across; a negative z shows each (1 - z)th point.
 */
#include "map/raster.h"

#include <gtest/gtest.h>

#include "map/palette.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "tests/support/maptest.h"

namespace {
// The direction 1, 1, -3 at a length of 255, as MakeLightVector returns it.
const LightVector kViewLight{76, 76, -230};

// Opens a one-block area for a test and closes it afterwards.
class OneBlockArea {
public:
    OneBlockArea(int width, int height, const std::vector<uint16_t>& rows) {
        WriteOneBlockArea(dir_.Path(), width, height, rows);
        // The files must exist before the area is opened. The palette is built here so that tests
        // can compare indexes at once.
        OpenMapArea(dir_.Path());
        gMapPalette->Build();
    }
    // The body of a destructor runs before the members are destroyed, so the area is closed while
    // dir_ still exists.
    ~OneBlockArea() { CloseMapArea(); }

private:
    TempDir dir_;
};

// Uses the region's own width, which at enlarged zooms is larger than the width asked for.
std::vector<int> RegionRow(const region& r, int row) {
    std::vector<int> out;
    for (int i = 0; i < r.GetWidth(); ++i) out.push_back(r.Cell(i, row));
    return out;
}

std::vector<int> RegionColumn(const region& r, int column) {
    std::vector<int> out;
    for (int j = 0; j < r.GetHeight(); ++j) out.push_back(r.Cell(column, j));
    return out;
}
}  // namespace

TEST(MapRaster, LightVectors) {
    // Scaled to 255 and cut towards zero: 255 / sqrt(11) = 76.9 gives 76, and three times that,
    // 230.7, gives 230. A zero direction has no length to divide by and stays zero.
    EXPECT_EQ(MakeLightVector(1, 1, -3), kViewLight);
    EXPECT_EQ(MakeLightVector(1, -1, 1), (LightVector{147, -147, 147}));
    EXPECT_EQ(MakeLightVector(0, 0, 0), (LightVector{0, 0, 0}));
}

TEST(MapRaster, ReliefBrightness) {
    // c is the height of the point, r that of its right neighbour and d that of the one below; the
    // function gets the differences c - r and c - d.
    struct Case {
        int c, r, d;
        LightVector light;
        int brightness;
    };
    // The values fit o / sqrt(dx² + dy² + 1), where o is minus the sum of light x * dx, light y *
    // dy and light z. For 100, 110, 100 that is (760 + 230) / sqrt(101) = 98.5, so 98. A negative
    // o, a slope turned away from the light, gives 0: for 100, 90, 100 it is -760 + 230 = -530.
    const Case cases[] = {
        {100, 100, 100, kViewLight, 229},
        {100, 110, 100, kViewLight, 98},
        {100, 90, 100, kViewLight, 0},
        {100, 101, 100, kViewLight, 216},
        {50, 60, 40, kViewLight, 16},
        {0, 4095, 4095, kViewLight, 107},  // o² does not fit 32 bits
        {100, 100, 100, {147, -147, 147}, 0},
        {0, 65535, 65535, kViewLight, 107},        // 16 height bits
        {0, 65535, 65535, {255, 255, -255}, 255},  // a light longer than 255 only saturates
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReliefBrightness(c.light, c.c - c.r, c.c - c.d), c.brightness) << c.c << " " << c.r << " " << c.d;
    // Table entries: T1[112], T2[0], T2[213], T3[0], T3[285], T3[364].
    const std::pair<long long, int> spots[] = {{0, 0},       {1, 0},       {2, 1},          {224, 14},
                                               {225, 14},    {226, 15},    {6616, 81},      {6617, 81},
                                               {52900, 229}, {65585, 255}, {1LL << 40, 255}};
    // The argument is the square of the brightness, and the result a table's approximation of its
    // root. It can be one below the true root: 225 gives 14, and 52900 gives 229 although 230² is
    // 52900. This is why flat ground has 229 above.
    for (const auto& [v, b] : spots) EXPECT_EQ(ReliefBrightnessOf(v), b) << v;
}

TEST(MapRaster, ImageLayoutIsBottomUpPadded) {
    // Rows are padded to a multiple of four bytes, so 5 pixels take 8 bytes.
    EXPECT_EQ(AlignDibRow(5), 8u);
    EXPECT_EQ(AlignDibRow(8), 8u);
    EXPECT_EQ(AlignDibRow(0), 0u);
    MapDib dib(5, 3);
    EXPECT_EQ(dib.RowBytes(), 8u);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) dib.At(i, j) = static_cast<uint8_t>(10 * j + i);
    // At counts rows from the top, while the bits begin with the bottom row: row j starts at (3 -
    // j - 1) * 8.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(dib.Bits()[i + (3 - j - 1) * 8], 10 * j + i);
    // A result drawing that writes into the bits shows up where the canvas draws that pixel.
    dib.Bits()[2 + (3 - 1 - 1) * 8] = 200;
    RecordingCanvas canvas;
    std::array<ColorRef, 256> palette{};
    DrawMapDib(canvas, dib, Rect{0, 0, 5, 3}, palette.data());
    auto images = canvas.OfKind(RecordingCanvas::Kind::IndexedImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->imageSize, (Size{5, 3}));
    // The canvas gets rows from the top and without padding, hence 1 * 5 + 2 for the pixel written
    // at byte 10.
    EXPECT_EQ(images[0]->imagePixels[1 * 5 + 2], 200);
    // Column 4 of row 2 was filled with 10 * 2 + 4.
    EXPECT_EQ(images[0]->imagePixels[2 * 5 + 4], 24);
}

TEST(MapRaster, ZoomZeroRegionEqualsTheCellReader) {
    TempDir dir;
    WriteTinyArea(dir.Path());
    OpenMapArea(dir.Path());
    // The region starts two columns left of the area and one row above it, so cell i, j is map
    // point i - 2, j - 1. Points outside read as 0.
    region r(-2, -1, 16, 9, 0);
    ASSERT_EQ(r.GetWidth(), 16);
    ASSERT_EQ(r.GetHeight(), 9);
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 16; ++i) EXPECT_EQ(r.Cell(i, j), gAreaView->ReadCell(i - 2, j - 1)) << i << "," << j;
    // Map point 5, 1 again, now split: a cell holds the height in its low 12 bits and the land
    // type in the upper four.
    EXPECT_EQ(r.GetHeightAt(2 + 5, 1 + 1), 510);
    EXPECT_EQ(r.GetLandTypeAt(2 + 5, 1 + 1), 7);
    // Wholly outside the area, the region still has its size but zero cells.
    region far(5000, 5000, 3, 3, 0);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(RegionRow(far, j), std::vector<int>(3, 0));
    CloseMapArea();
    region closed(0, 0, 4, 4, 0);  // no area: all cleared
    EXPECT_EQ(RegionRow(closed, 0), std::vector<int>(4, 0));
}

TEST(MapRaster, ZoomZeroRegionsOfAnyPlaceAndSizeEqualTheCellReader) {
    // Blocks of 200 points: pieces that start and end inside blocks, span several, stick out of
    // the area on every side or are narrower or lower than eight cells.
    DemoAreaOpen open;
    struct Case {
        Point origin;
        Size size;
    };
    // The demo area has 1200 points each way. The case {190, 395} straddles block edges in both
    // directions, {1150, 1170} runs over the right and lower border, and the last case lies wholly
    // outside.
    const Case cases[] = {
        {{0, 0}, {1, 1}},       {{0, 0}, {8, 8}},         {{3, 5}, {7, 9}},         {{37, 11}, {61, 45}},
        {{-5, -3}, {250, 130}}, {{190, 395}, {23, 17}},   {{195, 193}, {210, 217}}, {{1150, 1170}, {80, 60}},
        {{-9, 600}, {9, 40}},   {{400, -12}, {33, 12}},   {{0, 0}, {1200, 8}},      {{5, 0}, {3, 1200}},
        {{999, 3}, {202, 199}}, {{1201, 1201}, {16, 16}},
    };
    for (const Case& c : cases) {
        const region r(c.origin.x, c.origin.y, c.size.width, c.size.height, 0);
        ASSERT_EQ(r.GetWidth(), c.size.width);
        ASSERT_EQ(r.GetHeight(), c.size.height);
        for (int j = 0; j < c.size.height; ++j)
            for (int i = 0; i < c.size.width; ++i)
                if (r.Cell(i, j) != gAreaView->ReadCell(c.origin.x + i, c.origin.y + j)) {
                    ADD_FAILURE() << "origin " << c.origin.x << "," << c.origin.y << " cell " << i << "," << j;
                    // Ends the outer loop as well, so that a broken case reports one cell and not
                    // thousands.
                    j = c.size.height;
                    break;
                }
    }
}

TEST(MapRaster, ShrunkPixelsShowEveryNthMapPoint) {
    DemoAreaOpen open;
    for (int z : {-1, -2, -3, -6}) {
        // The step between map points shown: 2 at zoom -1, 7 at zoom -6.
        const int s = 1 - z;
        // Two pixels more than the area needs, so that the region also passes its right and lower
        // border. At step 2, pixel 600 is map point 1200, the first one outside.
        const int w = 1200 / s + 2, h = 1200 / s + 2;
        region r(0, 0, w, h, z);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (r.Cell(i, j) != gAreaView->ReadCell(s * i, s * j)) {
                    ADD_FAILURE() << "zoom " << z << " pixel " << i << "," << j;
                    j = h;
                    break;
                }
        // The origin counts pixels of the zoomed picture, not map points: pixel i shows point s *
        // (37 + i).
        region moved(37, 11, 90, 60, z);  // a view origin inside the area
        for (int j = 0; j < 60; ++j)
            for (int i = 0; i < 90; ++i) ASSERT_EQ(moved.Cell(i, j), gAreaView->ReadCell(s * (37 + i), s * (11 + j)));
    }
}

TEST(MapRaster, EnlargedPixelsAreInterpolated) {
    {
        OneBlockArea area(2, 1, {100, 110});
        region r(0, 0, 4, 1, 1);  // s = 2; the region grows by 2 each way
        ASSERT_EQ(r.GetWidth(), 6);
        ASSERT_EQ(r.GetHeight(), 3);
        // Halfway between 100 and 110 lies 105. The last map point has no right neighbour and
        // carries the slope before it on, to 115; behind its two pixels the area ends and the
        // cells are 0.
        EXPECT_EQ(RegionRow(r, 0), (std::vector<int>{100, 105, 110, 115, 0, 0}));
        // With a single map row there is no slope downwards, so its second pixel row repeats the
        // first.
        EXPECT_EQ(RegionRow(r, 1), (std::vector<int>{100, 105, 110, 115, 0, 0}));
        EXPECT_EQ(RegionRow(r, 2), (std::vector<int>(6, 0)));
    }
    {
        OneBlockArea area(2, 1, {10, 0});
        region r(0, 0, 8, 1, 3);  // s = 4: a falling slope stops at 0 instead of wrapping to 4094
        // The steps are 10 - 10 * k / 4, rounded down: 7.5 becomes 7 and 2.5 becomes 2. The region
        // is 8 + 4 cells wide.
        EXPECT_EQ(RegionRow(r, 0), (std::vector<int>{10, 7, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    {
        OneBlockArea area(1, 2, {100 | 0x2000, 110 | 0x3000});
        region r(0, 0, 1, 4, 1);
        // The height is interpolated but the land type is not: both pixels of a map point keep
        // that point's type.
        EXPECT_EQ(RegionColumn(r, 0), (std::vector<int>{100 | 0x2000, 105 | 0x2000, 110 | 0x3000, 115 | 0x3000, 0, 0}));
    }
    {
        // Rows first, then columns; land types from the north-west map point.
        OneBlockArea area(2, 2, {0x1000 | 100, 200, 0x2000 | 300, 0x3000 | 400});
        region r(0, 0, 4, 4, 1);
        EXPECT_EQ(RegionRow(r, 0), (std::vector<int>{0x1000 | 100, 0x1000 | 150, 200, 250, 0, 0}));
        // Between the map rows: (100 + 300) / 2 = 200 in the first column, and 300, halfway from
        // 200 to 400, in the third.
        EXPECT_EQ(RegionRow(r, 1), (std::vector<int>{0x1000 | 200, 0x1000 | 250, 300, 350, 0, 0}));
        EXPECT_EQ(RegionRow(r, 2), (std::vector<int>{0x2000 | 300, 0x2000 | 350, 0x3000 | 400, 0x3000 | 450, 0, 0}));
        // Below the last map row the slope is carried on: 300 + (300 - 100) / 2 = 400.
        EXPECT_EQ(RegionRow(r, 3), (std::vector<int>{0x2000 | 400, 0x2000 | 450, 0x3000 | 500, 0x3000 | 550, 0, 0}));
        // Pixel origin 1, 1 is half a map point in, so the first row is the second row of the
        // region above, from its second cell on.
        region shifted(1, 1, 3, 3, 1);  // an origin between map points
        EXPECT_EQ(RegionRow(shifted, 0), (std::vector<int>{0x1000 | 250, 300, 350, 0, 0}));
    }
    {
        DemoAreaOpen open;
        region r(0, 0, 60, 60, 1);
        // At even pixels no interpolation takes place, and the stored cells must come back
        // unchanged.
        for (int j = 0; j < 60; j += 2)
            for (int i = 0; i < 60; i += 2) ASSERT_EQ(r.Cell(i, j), gAreaView->ReadCell(i / 2, j / 2)) << i << "," << j;
    }
}

// How blocks are laid out never shows in an enlarged picture: a smooth surface stored in 2 x 2
// blocks gives, at 2:1 and 3:1 and from origins on and between map points, the cells and the
// relief of the same surface stored in one block, also across the blocks' edges (where the last
// map point of a block interpolates towards the first of the next).
TEST(MapRaster, EnlargedPicturesShowNoBlockEdges) {
    const int n = 16;
    // The land type changes at multiples of 5 and 7, away from the block edge at 8, so a fault at
    // the edge is not hidden by a type border. The greatest height is 100 + 225 + 337 = 662, well
    // within 12 bits.
    auto surface = [](int x, int y) {
        return static_cast<uint16_t>(0x1000 * ((x / 5 + y / 7) % 3) | (100 + x * x + 3 * y * y / 2));
    };
    std::vector<uint16_t> rows;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) rows.push_back(surface(x, y));
    TempDir one, four;
    WriteOneBlockArea(one.Path(), n, n, rows);
    WriteBlockGridArea(four.Path(), n / 2, n / 2, 2, 2, surface);
    struct Picture {
        std::vector<uint16_t> cells;
        std::vector<uint8_t> relief;
    };
    // Draws one view of the area in dir and closes the area again, since the next call opens the
    // other one. Cells and relief are cut to the size asked for; the region itself is larger.
    auto picture = [&](const std::string& dir, int x0, int y0, int size, int zoom) {
        OpenMapArea(dir);
        gMapPalette->Build();
        Picture p;
        region r(x0, y0, size, size, zoom);
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) p.cells.push_back(r.Cell(i, j));
        std::unique_ptr<MapDib> dib = RenderRelief(nullptr, kViewLight, x0, y0, size, size, zoom);
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) p.relief.push_back(dib->At(i, j));
        CloseMapArea();
        return p;
    };
    for (int zoom : {1, 2}) {
        const int s = zoom + 1;
        for (int origin : {0, 5}) {
            // The pixels before the area's last map point, where the one block interpolates too.
            const int size = (n - 1) * s - origin - 1;
            const Picture expected = picture(one.Path(), origin, origin, size, zoom);
            const Picture blocks = picture(four.Path(), origin, origin, size, zoom);
            EXPECT_EQ(blocks.cells, expected.cells) << "zoom " << zoom << ", origin " << origin;
            EXPECT_EQ(blocks.relief, expected.relief) << "zoom " << zoom << ", origin " << origin;
        }
    }
}

TEST(MapRaster, RenderersFollowTheCells) {
    DemoAreaOpen open;
    gMapPalette->Build();
    const int x0 = 400, y0 = 350, w = 120, h = 90;
    std::unique_ptr<MapDib> relief = RenderRelief(nullptr, kViewLight, x0, y0, w, h, 0);
    std::unique_ptr<MapDib> terrain = RenderTerrain(nullptr, x0, y0, w, h, 0);
    std::unique_ptr<MapDib> height = RenderHeight(nullptr, x0, y0, w, h, 0);
    ASSERT_TRUE(relief && terrain && height);
    // The image remembers the palette it was drawn for, so a later build can be noticed by
    // comparing versions.
    EXPECT_EQ(relief->paletteVersion, gMapPalette->Version());
    // The height picture is scaled to the heights within the view, not to those of the whole area,
    // so the extremes are searched over the same pixels.
    int lowest = 4095, highest = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int c = static_cast<int>(gAreaView->ReadHeight(x0 + i, y0 + j));
            lowest = std::min(lowest, c);
            highest = std::max(highest, c);
        }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int x = x0 + i, y = y0 + j;
            int c = static_cast<int>(gAreaView->ReadHeight(x, y)),
                code = static_cast<int>(gAreaView->ReadLandType(x, y));
            // The relief needs the points to the right and below, also for the last column and
            // row, where they lie outside the picture.
            int r = static_cast<int>(gAreaView->ReadHeight(x + 1, y)),
                d = static_cast<int>(gAreaView->ReadHeight(x, y + 1));
            ASSERT_EQ(relief->At(i, j), gMapPalette->LandIndex(ReliefBrightness(kViewLight, c - r, c - d), code))
                << x << "," << y;
            ASSERT_EQ(terrain->At(i, j), gMapPalette->LandIndex(128, code));
            // The lowest point gets shade 0 and the highest 255, in the colours of land type 0.
            // The view has to contain two different heights, or this would divide by zero.
            ASSERT_EQ(height->At(i, j), gMapPalette->LandIndex((c - lowest) * 255 / (highest - lowest), 0));
        }
    // A hidden land type is drawn as land type 0.
    gLandTypes[demoarea::kForest].visible = 0;
    // The old 120 x 90 image is handed in for a 1 x 1 view, so the renderer must not keep its
    // size.
    terrain = RenderTerrain(std::move(terrain), 240, 240, 1, 1, 0);
    EXPECT_EQ(terrain->At(0, 0), gMapPalette->LandIndex(128, 0));
    // The flag is global and would otherwise hide forest in the tests that follow.
    gLandTypes[demoarea::kForest].visible = 1;
    // Left of and above the area: height 0, land type 0.
    std::unique_ptr<MapDib> outside = RenderTerrain(nullptr, -10, -10, 5, 5, 0);
    EXPECT_EQ(outside->At(0, 0), gMapPalette->LandIndex(128, 0));
}

TEST(MapRaster, FlatHeightPictureIsTheDarkestShade) {
    // The lowest and the highest point are equal, so there is no range to divide by.
    OneBlockArea area(3, 3, std::vector<uint16_t>(9, 0x2000 | 250));
    std::unique_ptr<MapDib> dib = RenderHeight(nullptr, 0, 0, 3, 3, 0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dib->At(i, j), gMapPalette->LandIndex(0, 0));
}

TEST(MapRaster, ElevationLines) {
    const std::vector<uint16_t> row = {150, 150, 199, 200, 2100, 2200};
    // Both map rows are the same, so lines can arise from the horizontal steps alone.
    std::vector<uint16_t> rows = row;
    rows.insert(rows.end(), row.begin(), row.end());
    OneBlockArea area(6, 2, rows);
    gElevationMin = 0;
    gElevationStep = 100;
    gElevationMax = 2000;
    std::unique_ptr<MapDib> dib = DrawElevationLines(RenderTerrain(nullptr, 0, 0, 6, 1, 0), 0, 0, 6, 1, 0);
    const uint8_t land = static_cast<uint8_t>(gMapPalette->LandIndex(128, 0)),
                  line = static_cast<uint8_t>(gPaletteBackground);
    // A pixel becomes a line where a multiple of the step lies between it and its right neighbour:
    // 199 to 200 reaches 200, and 200 to 2100 passes several. From 2100 to 2200 the level lies
    // above gElevationMax.
    const uint8_t expected[] = {land, land, line, line, land, land};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dib->At(i, 0), expected[i]) << i;
    // A step of 0 switches the lines off, and the picture stays as rendered.
    gElevationStep = 0;
    dib = DrawElevationLines(RenderTerrain(nullptr, 0, 0, 6, 1, 0), 0, 0, 6, 1, 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dib->At(i, 0), land) << i;
    gElevationStep = 100;
    // A failed rendering can be passed straight on: null in, null out.
    EXPECT_EQ(DrawElevationLines(nullptr, 0, 0, 6, 1, 0), nullptr);
}

TEST(MapRaster, MapTypes) {
    DemoAreaOpen open;
    gMapPalette->Build();
    const int x0 = 100, y0 = 100, w = 64, h = 48;
    auto same = [](const MapDib& a, const MapDib& b) {
        for (int j = 0; j < a.Height(); ++j)
            for (int i = 0; i < a.Width(); ++i)
                if (a.At(i, j) != b.At(i, j)) return false;
        return true;
    };
    std::unique_ptr<MapDib> terrain = RenderTerrain(nullptr, x0, y0, w, h, 0);
    std::unique_ptr<MapDib> height = RenderHeight(nullptr, x0, y0, w, h, 0);
    std::unique_ptr<MapDib> relief = RenderRelief(nullptr, kViewLight, x0, y0, w, h, 0);
    std::unique_ptr<MapDib> none = RenderNoMap(nullptr, w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) ASSERT_EQ(none->At(i, j), gPaletteBackground);
    struct Case {
        int type;
        const MapDib* base;
        bool lines;
    };
    // The low three bits choose the picture, 1 terrain, 2 height and 4 relief, and other
    // combinations give the empty map. The 8 adds elevation lines: 12 = 8 + 4 is relief with
    // lines. In -1 all bits are set, so it is the empty map with lines.
    const Case cases[] = {
        {1, terrain.get(), false}, {9, terrain.get(), true}, {2, height.get(), false}, {10, height.get(), true},
        {4, relief.get(), false},  {12, relief.get(), true}, {0, none.get(), false},   {3, none.get(), false},
        {5, none.get(), false},    {6, none.get(), false},   {7, none.get(), false},   {8, none.get(), true},
        {-1, none.get(), true},    {11, none.get(), true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MapDib> dib = RenderMapDib(nullptr, kViewLight, x0, y0, w, h, 0, c.type);
        ASSERT_TRUE(dib);
        // Drawn on a copy, because several cases share the same base picture.
        std::unique_ptr<MapDib> base = std::make_unique<MapDib>(*c.base);
        if (c.lines) base = DrawElevationLines(std::move(base), x0, y0, w, h, 0);
        EXPECT_TRUE(same(*dib, *base)) << "map type " << c.type;
    }
    // An image of the right size is reused.
    MapDib* old = relief.get();
    relief = RenderMapDib(std::move(relief), kViewLight, x0 + 5, y0, w, h, 0, 4);
    EXPECT_EQ(relief.get(), old);
}

// A picture too large is null, and the window that asked for it says "Error: Out of memory".
TEST(MapRaster, OutOfMemoryIsNull) {
    DemoAreaOpen open;
    ScriptedPrompts prompts;
    // The renderers turn a failed allocation into null, whereas the region's constructor lets
    // std::bad_alloc through.
    EXPECT_EQ(RenderMapDib(nullptr, kViewLight, 0, 0, 100000, 100000, 0, 4), nullptr);
    EXPECT_EQ(RenderTerrain(nullptr, 0, 0, 30000, 30000, 0), nullptr);
    EXPECT_THROW(region(0, 0, 40000, 40000, 0), std::bad_alloc);
    // An empty view is no failure: a zero or negative size gives an image without pixels.
    std::unique_ptr<MapDib> empty = RenderMapDib(nullptr, kViewLight, 0, 0, 0, -5, 0, 4);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_TRUE(prompts.shown.empty());
}
