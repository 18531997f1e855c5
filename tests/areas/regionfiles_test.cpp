// Region result grids: the byte layout, the rule that only a grid of the region's exact size
// counts, the pair that is committed together, and renaming and deleting a region's files with
// their log records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "areas/regionfiles.h"
#include "areas/regions.h"
#include "platform/error.h"
#include "tests/support/areatest.h"
#include "tests/support/runtest.h"

namespace {
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

RegionGrid GridOf(int columns, int rows, std::vector<int16_t> values) {
    RegionGrid grid(columns, rows);
    grid.Values() = std::move(values);
    return grid;
}
}  // namespace

TEST(RegionGrid, LittleEndianValueByValue) {
    const std::vector<int16_t> grid = {-32768, -1, 0, 1, 255, 32767};
    const std::string bytes = Bytes({0x00, 0x80, 0xff, 0xff, 0x00, 0x00, 0x01, 0x00, 0xff, 0x00, 0xff, 0x7f});
    EXPECT_EQ(EncodeRegionGrid(grid), bytes);
    std::vector<int16_t> back;
    ASSERT_TRUE(DecodeRegionGrid(bytes, 6, back));
    EXPECT_EQ(back, grid);
    EXPECT_FALSE(DecodeRegionGrid(bytes.substr(1), 6, back));
    EXPECT_FALSE(DecodeRegionGrid(bytes + "x", 6, back));
    EXPECT_FALSE(DecodeRegionGrid(bytes, 7, back));

    RegionProject p;
    ASSERT_NO_THROW(WriteRegionGrid(GridOf(3, 2, grid), "A.rg1"));
    EXPECT_EQ(ReadFile(p.File("A.rg1")), bytes);
    EXPECT_TRUE(p.LoggedRegionFiles().empty());  // the callers register
    RegionGrid read;
    ASSERT_NO_THROW(ReadRegionGrid(3, 2, "A.rg1", read));
    EXPECT_EQ(read.Values(), grid);
}

TEST(RegionGrid, SaturatingValues) {
    const struct {
        double value;
        int16_t grid;
    } cases[] = {
        {-42.9, -42},     {42.9, 42},       {-0.5, 0},     {1e9, 32767},      {-1e9, -32767},
        {-32768, -32767}, {32767.9, 32767}, {NAN, -32768}, {INFINITY, 32767}, {-INFINITY, -32767},
    };
    for (const auto& c : cases) EXPECT_EQ(RegionGridValue(c.value), c.grid) << c.value;
}

// A 3 x 2 region: only a file of exactly 12 bytes is its grid.
TEST(RegionGrid, OnlyTheExactSizeCounts) {
    RegionProject p;
    TRectRegion& region = p.AddRegion("A", {10, 20, 13, 22}, {});
    WriteFile(p.File("A.rg0"), FormatRegionHeader(region.GetData()));
    for (size_t size : {0, 11, 12, 13}) {
        WriteFile(p.File("A.rg2"), std::string(size, '\1'));
        p.project.prompts.shown.clear();
        const bool exact = size == 12;
        EXPECT_EQ(RegionCNIFilesExist(region.GetData()), exact) << size;
        RegionGrid grid;
        EXPECT_EQ(RunShowing([&](::Run&) {
                      ReadRegionGrid(3, 2, "A.rg2", grid);
                      return true;
                  }),
                  exact)
            << size;
        EXPECT_EQ(p.Texts(),
                  exact ? std::vector<std::string>{} : std::vector<std::string>{"File was not found...A.rg2"});
    }
    // The header must be readable too, and each kind has its own grids.
    EXPECT_FALSE(RegionLevelFilesExist(region.GetData()));
    EXPECT_FALSE(RegionHandoffFilesExist(region.GetData()));
    WriteFile(p.File("A.rg4"), std::string(12, '\0'));
    EXPECT_TRUE(RegionHandoffFilesExist(region.GetData()));
    std::filesystem::remove(p.File("A.rg0"));
    EXPECT_FALSE(RegionHandoffFilesExist(region.GetData()));
    // A region resized since its grids were made has none.
    WriteFile(p.File("A.rg0"), FormatRegionHeader(region.GetData()));
    region.GetData().rect = {10, 20, 14, 22};
    EXPECT_FALSE(RegionHandoffFilesExist(region.GetData()));
}

// The grids hold the whole rectangle of the header, also where it reaches past the area (300 x 300
// points here); the analyses compute the part on the area. A rectangle of more cells than the whole
// area (only a damaged header gives one) has no grids computed.
TEST(RegionGrid, GridRectangleIsTheWholeRegion) {
    RegionProject p;
    const struct {
        Rect rect, grid, onArea;
        bool tooLarge;
    } cases[] = {
        {{10, 20, 40, 50}, {10, 20, 40, 50}, {10, 20, 40, 50}, false},
        {{-5, 20, 10, 30}, {-5, 20, 10, 30}, {0, 20, 10, 30}, false},
        {{290, 295, 320, 330}, {290, 295, 320, 330}, {290, 295, 300, 300}, false},
        {{10, 20, 10, 50}, {}, {}, false},
        {{40, 20, 10, 50}, {}, {}, false},
        {{400, 400, 410, 410}, {400, 400, 410, 410}, {}, false},
        {{-10, -10, 290, 290}, {-10, -10, 290, 290}, {0, 0, 290, 290}, false},
        {{-10, -10, 291, 290}, {-10, -10, 291, 290}, {0, 0, 291, 290}, true},
    };
    for (const auto& c : cases) {
        RegionData d(c.rect, 0);
        EXPECT_EQ(RegionGridRect(d), c.grid);
        EXPECT_EQ(RegionAreaPart(d), c.onArea);
        EXPECT_EQ(RegionGridTooLarge(d), c.tooLarge);
    }
}

TEST(RegionGrid, PairIsCommittedTogether) {
    RegionProject p;
    const RegionGrid level = GridOf(2, 1, {1, 2}), best = GridOf(2, 1, {3, 4}), oldBest(2, 1, 7);
    ASSERT_NO_THROW(WriteRegionGrid(oldBest, "A.rg3"));
    // The first file cannot replace its target: nothing changes, the old grid stays readable.
    std::filesystem::create_directories(p.File("A.rg1/x"));
    EXPECT_FALSE(RunShowing([&](::Run&) {
        WriteRegionGridPair(level, "A.rg1", best, "A.rg3");
        return true;
    }));
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Fail to create file" + std::string("A.rg1")});
    RegionGrid read;
    ASSERT_NO_THROW(ReadRegionGrid(2, 1, "A.rg3", read));
    EXPECT_EQ(read.Values(), oldBest.Values());
    std::filesystem::remove_all(p.File("A.rg1"));
    // The second cannot: the first is taken back, so no level grid stands without its sites.
    ASSERT_NO_THROW(WriteRegionGrid(level, "A.rg1"));
    std::filesystem::remove(p.File("A.rg3"));
    std::filesystem::create_directories(p.File("A.rg3/x"));
    p.project.prompts.shown.clear();
    EXPECT_FALSE(RunShowing([&](::Run&) {
        WriteRegionGridPair(level, "A.rg1", best, "A.rg3");
        return true;
    }));
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Fail to create file" + std::string("A.rg3")});
    EXPECT_FALSE(PathExists(p.File("A.rg1")));
    std::filesystem::remove_all(p.File("A.rg3"));
    EXPECT_NO_THROW(WriteRegionGridPair(level, "A.rg1", best, "A.rg3"));
    ASSERT_NO_THROW(ReadRegionGrid(2, 1, "A.rg3", read));
    EXPECT_EQ(read.Values(), best.Values());
    // Names that cannot be file names write nothing.
    p.project.prompts.shown.clear();
    EXPECT_FALSE(RunShowing([&](::Run&) {
        WriteRegionGrid(level, "../A.rg1");
        return true;
    }));
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Fail to create file../A.rg1"});
}

TEST(RegionFiles, RenameNeverReplacesAndMovesTheRecords) {
    RegionProject p;
    RegionData a(Rect{0, 0, 2, 1}, 0);
    a.name = "A";
    for (const char* e : {".rg0", ".rg1", ".rg3"}) {
        WriteFile(p.File(std::string("A") + e), "a");
        RegisterRegionFile(a, std::string("A") + e);
    }
    WriteFile(p.File("B.rg1"), "b");
    RenameRegionFiles("A", "B");
    EXPECT_EQ(ReadFile(p.File("B.rg1")), "b");  // kept
    EXPECT_EQ(ReadFile(p.File("B.rg0")), "a");
    EXPECT_EQ(ReadFile(p.File("B.rg3")), "a");
    EXPECT_TRUE(PathExists(p.File("A.rg1")));
    EXPECT_FALSE(PathExists(p.File("A.rg0")));
    EXPECT_EQ(p.LoggedRegionFiles(), (std::vector<std::string>{"B.rg0", "B.rg1", "B.rg3"}));
}

TEST(RegionFiles, DeleteRemovesEveryRecord) {
    RegionProject p;
    RegionData a(Rect{0, 0, 2, 1}, 0);
    a.name = "A";
    WriteFile(p.File("A.rg0"), " 0 0 1 2 0");
    for (const char* e : kRegionExtensions) RegisterRegionFile(a, std::string("A") + e);
    RegisterRegionFile(a, "Other.rg0");
    DeleteRegionFiles("A");
    EXPECT_FALSE(PathExists(p.File("A.rg0")));
    EXPECT_EQ(p.LoggedRegionFiles(), std::vector<std::string>{"Other.rg0"});
    // The grids alone: the header and its record stay.
    WriteFile(p.File("A.rg0"), " 0 0 1 2 0");
    for (const char* e : kRegionExtensions) {
        WriteFile(p.File(std::string("A") + e), "x");
        RegisterRegionFile(a, std::string("A") + e);
    }
    DeleteRegionGrids("A");
    for (const char* e : {".rg1", ".rg2", ".rg3", ".rg4"}) EXPECT_FALSE(PathExists(p.File(std::string("A") + e)));
    EXPECT_TRUE(PathExists(p.File("A.rg0")));
    EXPECT_EQ(p.LoggedRegionFiles(), (std::vector<std::string>{"Other.rg0", "A.rg0"}));
}

// The grids in memory are written and read with their shape: a grid read back has the rows and
// columns asked for, and two grids of the same size but different shapes are no pair.
TEST(RegionGrid, GridsKeepTheirShape) {
    RegionProject p;
    RegionGrid level(3, 2, 0), best(3, 2, 5);
    level.At(2, 1) = -7;
    ASSERT_NO_THROW(WriteRegionGrid(level, "A.rg1"));
    EXPECT_EQ(ReadFile(p.File("A.rg1")), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf9, 0xff}));
    RegionGrid read;
    ASSERT_NO_THROW(ReadRegionGrid(3, 2, "A.rg1", read));
    EXPECT_EQ(read.Columns(), 3);
    EXPECT_EQ(read.Rows(), 2);
    EXPECT_EQ(read.Values(), level.Values());
    EXPECT_THROW(ReadRegionGrid(2, 2, "A.rg1", read), ZelError);

    const RegionGrid turned(2, 3, 5);
    EXPECT_FALSE(RunShowing([&](::Run&) {
        WriteRegionGridPair(level, "B.rg1", turned, "B.rg3");
        return true;
    }));
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"Fail to create file" + std::string("B.rg1")});
    EXPECT_FALSE(PathExists(p.File("B.rg1")));
    EXPECT_FALSE(PathExists(p.File("B.rg3")));
    ASSERT_NO_THROW(WriteRegionGridPair(level, "B.rg1", best, "B.rg3"));
    EXPECT_EQ(ReadFile(p.File("B.rg3")), Bytes({5, 0, 5, 0, 5, 0, 5, 0, 5, 0, 5, 0}));
}
