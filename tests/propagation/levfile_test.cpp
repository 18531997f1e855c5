/*
 * Checks two coverage file formats, the run-length coded level file and the raw LOS file, which
 * share one 48-byte header. Small grids are encoded in memory, compared byte for byte, decoded row
 * by row, and then damaged on purpose to see which files and rows are refused. The fixture at the
 * end repeats the reading through real files: header result codes, rows read from an open handle,
 * and a read-only mapping. In a level grid 255 marks an empty cell, and it comes back from the
 * decoder as 0.
 */
#include "propagation/levfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "map/coords.h"
#include "platform/error.h"
#include "tests/support/proptest.h"

namespace {
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The grid of the golden example, S = 5.
std::vector<uint8_t> GoldenGrid() {
    // Each row shape occurs once or more: rows 0 and 4 are empty, row 1 has two runs, row 2 is a
    // single run of the full width, and row 3 has runs touching both edges. No cell is 0, so a 0
    // in a decoded row can only mean an empty cell.
    return {255, 255, 255, 255, 255,  //
            255, 90,  91,  255, 92,   //
            100, 101, 102, 103, 104,  //
            254, 255, 255, 255, 253,  //
            255, 255, 255, 255, 255};
}

// Every fractional value here is a multiple of a quarter and so exact in binary, which lets the
// tests compare headers with == after a round trip.
CoverageHeader SomeHeader(int32_t side) {
    CoverageHeader h;
    h.side = side;
    h.id = 17;
    h.centre = GeoPoint(131520.5, 198000.25);
    h.baseHeight = 30;
    h.subscriberHeight = 1.5;
    h.maxDistance = 20;
    return h;
}

// The buffer starts as 77 rather than 0, so a cell the decoder leaves unwritten fails a comparison
// with expected zeros. The decoder's result is passed on only when the caller gives ok.
std::vector<uint8_t> Row(const std::vector<uint8_t>& file, int row, int side, bool* ok = nullptr) {
    std::vector<uint8_t> out(static_cast<size_t>(side), 77);
    const bool good = DecodeCoverageRow(file.data(), file.size(), row, side, out.data());
    if (ok) *ok = good;
    return out;
}
}  // namespace

TEST(LevelFile, HeaderIsFortyEightLittleEndianBytes) {
    const CoverageHeader h = SomeHeader(401);
    const auto encoded = EncodeCoverageHeader(h);
    const std::string bytes(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    ASSERT_EQ(bytes.size(), kCoverageHeaderSize);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x91);  // 401 = 0x191
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x01);
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 17);
    double lon;
    // Copied out with memcpy because the string's bytes may not be aligned for a double.
    std::memcpy(&lon, bytes.data() + 8, 8);
    EXPECT_EQ(lon, 131520.5);
    CoverageHeader back;
    ASSERT_TRUE(DecodeCoverageHeader(bytes, back));
    EXPECT_EQ(back, h);
    // One byte less than a full header must be refused.
    EXPECT_FALSE(DecodeCoverageHeader(std::string_view(bytes).substr(0, 47), back));
}

TEST(LevelFile, EncoderGoldenBytes) {
    const std::vector<uint8_t> grid = GoldenGrid();
    const std::string file = EncodeLevelFile(SomeHeader(5), grid.data());
    // 48 header bytes, 5 x 4 bytes of row offsets, then 15, 13 and 14 bytes for rows 1, 2 and 3;
    // the empty rows 0 and 4 add nothing.
    ASSERT_EQ(file.size(), 110u);
    // Everything after the header. The table holds one 32-bit offset per row, counted from the
    // start of the file, with -1 for an empty row: -1, 68, 83, 96, -1. A row is a 32-bit run
    // count, then a 16-bit length and a 16-bit start column for each run, then the cell values of
    // all its runs together. Row 1 at 68 has 2 runs, 2 cells from column 1 and 1 cell from column
    // 4, followed by 90, 91, 92.
    const std::vector<uint8_t> expected = {0xff, 0xff, 0xff, 0xff, 0x44, 0x00, 0x00, 0x00, 0x53, 0x00, 0x00, 0x00, 0x60,
                                           0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00,
                                           0x01, 0x00, 0x01, 0x00, 0x04, 0x00, 0x5a, 0x5b, 0x5c, 0x01, 0x00, 0x00, 0x00,
                                           0x05, 0x00, 0x00, 0x00, 0x64, 0x65, 0x66, 0x67, 0x68, 0x02, 0x00, 0x00, 0x00,
                                           0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0xfe, 0xfd};
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 48, file.end()), expected);
    const std::vector<uint8_t> bytes = Bytes(file);
    EXPECT_EQ(Row(bytes, 0, 5), std::vector<uint8_t>(5, 0));
    EXPECT_EQ(Row(bytes, 1, 5), (std::vector<uint8_t>{0, 90, 91, 0, 92}));
    EXPECT_EQ(Row(bytes, 2, 5), (std::vector<uint8_t>{100, 101, 102, 103, 104}));
    EXPECT_EQ(Row(bytes, 3, 5), (std::vector<uint8_t>{254, 0, 0, 0, 253}));
    EXPECT_EQ(Row(bytes, 4, 5), std::vector<uint8_t>(5, 0));
}

TEST(LevelFile, AllEmptyGridIsHeaderAndTable) {
    const std::vector<uint8_t> grid(401 * 401, 255);
    const std::string file = EncodeLevelFile(SomeHeader(401), grid.data());
    ASSERT_EQ(file.size(), 48u + 4 * 401);
    // Each row's offset is -1, so all four of its bytes are 0xff.
    for (size_t i = 48; i < file.size(); ++i) EXPECT_EQ(static_cast<uint8_t>(file[i]), 0xff);
}

TEST(LevelFile, RandomGridsRoundTrip) {
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        // Sides are odd, from 1 to 79.
        const int side = 1 + 2 * static_cast<int>(random() % 40);
        std::vector<uint8_t> grid(static_cast<size_t>(side * side));
        // Between none and about three quarters of the cells are made empty, so both long runs and
        // many short ones turn up.
        const unsigned emptyShare = random() % 4;
        // The other cells get 1 to 255, so a few of them are empty as well; 0 is left out because
        // it is what an empty cell decodes to.
        for (auto& v : grid) v = random() % 4 < emptyShare ? 255 : static_cast<uint8_t>(1 + random() % 255);
        const std::vector<uint8_t> file = Bytes(EncodeLevelFile(SomeHeader(side), grid.data()));
        for (int r = 0; r < side; ++r) {
            bool ok = false;
            const std::vector<uint8_t> row = Row(file, r, side, &ok);
            ASSERT_TRUE(ok);
            for (int c = 0; c < side; ++c) {
                const uint8_t v = grid[static_cast<size_t>(r * side + c)];
                EXPECT_EQ(row[static_cast<size_t>(c)], v == 255 ? 0 : v);
            }
        }
    }
}

TEST(LosFile, SizeAndRoundTrip) {
    // R = 1 km on a 50 m cell: n = 20, S = 41, 48 + 1681 bytes.
    std::vector<uint8_t> grid(41 * 41);
    // The cells cycle through 0, 1 and 2, and all three must be stored as they are: this format
    // has no row table and no empty marker.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<uint8_t>(i % 3);
    const std::string file = EncodeLosFile(SomeHeader(41), grid.data());
    ASSERT_EQ(file.size(), 1729u);
    CoverageHeader h;
    ASSERT_TRUE(IsLosFileShape(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &h));
    EXPECT_EQ(h, SomeHeader(41));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 48, file.end()), grid);
    // The size must match the side exactly, so one byte missing or one byte too many is refused.
    EXPECT_FALSE(IsLosFileShape(reinterpret_cast<const uint8_t*>(file.data()), file.size() - 1));
    EXPECT_FALSE(IsLosFileShape(reinterpret_cast<const uint8_t*>((file + "x").data()), file.size() + 1));
}

// Damaged level files: every row decodes to zeros (or the file is refused as a whole), nothing is
// read outside the bytes given (the sanitizers watch), and good rows stay good.
TEST(LevelFile, DamagedFilesDecodeToZeros) {
    const std::vector<uint8_t> grid = GoldenGrid();
    const std::string good = EncodeLevelFile(SomeHeader(5), grid.data());
    // The string is taken by value, so each case damages its own copy of the good file. Going
    // through uint32_t keeps the shifts well defined for negative values: -7 is written as f9 ff
    // ff ff.
    auto put32 = [](std::string s, size_t at, int32_t v) {
        for (int k = 0; k < 4; ++k)
            s[at + static_cast<size_t>(k)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        return s;
    };
    auto put16 = [](std::string s, size_t at, int v) {
        s[at] = static_cast<char>(v & 0xFF);
        s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        return s;
    };
    // Positions follow the golden layout. The table fills 48 to 67, so row 1's offset is at 52 and
    // an offset of 50 points back into the table. Row 1's run count is at 68, and its second run
    // has its length at 76 and its start at 78; a length of 2 from column 4 reaches 6, past the
    // side of 5. Cutting at 106 ends the file within row 3's second run entry, at 104 to 107,
    // while the header and table stay whole.
    struct Case {
        const char* what;
        std::string bytes;
        bool shape;  // whole file accepted
        int badRow;  // the row that must decode as damaged (-1 none)
    } cases[] = {
        {"shorter than the header", good.substr(0, 40), false, -1},
        {"table cut", good.substr(0, 60), false, -1},
        {"row offset beyond the end", put32(good, 48 + 4, 5000), true, 1},
        {"row offset into the table", put32(good, 48 + 4, 50), true, 1},
        {"negative row offset", put32(good, 48 + 4, -7), true, 1},
        {"start + length > S", put16(good, 76, 2), true, 1},  // row 1's second run: 2 cells from column 4
        {"run count -1", put32(good, 68, -1), true, 1},
        {"run count 1e9", put32(good, 68, 1000000000), true, 1},
        {"run bytes cut by the end", good.substr(0, 106), true, 3},
        {"side even", put32(good, 0, 4), false, -1},
        {"side 0", put32(good, 0, 0), false, -1},
        {"side 40000", put32(good, 0, 40001), false, -1},
        {"side negative", put32(good, 0, -5), false, -1},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Bytes(c.bytes);
        CoverageHeader h;
        const bool shape = IsLevelFileShape(bytes.data(), bytes.size(), &h);
        EXPECT_EQ(shape, c.shape) << c.what;
        // The side in h is used below only when the shape was accepted.
        if (!shape) continue;
        for (int r = 0; r < h.side; ++r) {
            bool ok = true;
            const std::vector<uint8_t> row = Row(bytes, r, h.side, &ok);
            if (r == c.badRow) {
                EXPECT_FALSE(ok) << c.what;
                // A refused row must still be filled with zeros over its full width, so no partly
                // decoded cells are left in it.
                EXPECT_EQ(row, std::vector<uint8_t>(static_cast<size_t>(h.side), 0)) << c.what;
            }
        }
    }
    // Whatever a row number or a side, the decoder stays inside.
    const std::vector<uint8_t> bytes = Bytes(good);
    // Sized for the largest side tried below, since the decoder may write as many cells as the
    // side it is given.
    std::vector<uint8_t> out(9);
    EXPECT_FALSE(DecodeCoverageRow(bytes.data(), bytes.size(), 7, 5, out.data()));
    EXPECT_FALSE(DecodeCoverageRow(bytes.data(), bytes.size(), -1, 5, out.data()));
    // Taken with a side of 9, the table would span 48 to 83 and run into the row data, so the
    // results mean nothing and are not checked; only the bounds matter.
    for (int r = 0; r < 9; ++r)
        DecodeCoverageRow(bytes.data(), bytes.size(), r, 9, out.data());  // a side not the file's
    EXPECT_FALSE(DecodeCoverageRow(nullptr, 0, 0, 5, out.data()));
}

// The file readers on disk: header results 0, 3 and 4, the row reader of an open file and the
// mapping.
class LevelFileOnDisk : public ::testing::Test {
protected:
    LevelFileOnDisk() : area({100, 100, 2.8, 1.6}, [](int, int) { return TestCell(100); }) {}
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = project.File(name);
        WriteFile(path, bytes);
        return path;
    }
    // The centre is a point of the fixture's own map area, which the header reader requires;
    // SomeHeader's centre lies outside it.
    CoverageHeader OnArea(int32_t side) {
        CoverageHeader h = SomeHeader(side);
        h.centre = MapPointToGeo({50, 50});
        return h;
    }
    TestProject project;
    TestArea area;
};

TEST_F(LevelFileOnDisk, HeaderResults) {
    const std::vector<uint8_t> grid = GoldenGrid();
    CoverageHeader h;
    // One string serves all the calls, so the cases that must leave it empty come before those
    // that fill it.
    std::string problem;
    EXPECT_EQ(ReadCoverageHeader(project.File("missing.lev"), h, problem), 3);
    EXPECT_EQ(ReadCoverageHeader(Write("good.lev", EncodeLevelFile(OnArea(5), grid.data())), h, problem), 0);
    EXPECT_EQ(h, OnArea(5));
    EXPECT_TRUE(problem.empty());
    // The centre of another map area: unreadable, silently.
    EXPECT_EQ(ReadCoverageHeader(Write("far.lev", EncodeLevelFile(SomeHeader(5), grid.data())), h, problem), 4);
    EXPECT_TRUE(problem.empty());
    // Too short: "Read Error".
    const std::string shortPath = Write("short.lev", std::string(30, 'x'));
    EXPECT_EQ(ReadCoverageHeader(shortPath, h, problem), 4);
    EXPECT_EQ(problem, "Read Error " + shortPath);
    // An impossible side.
    CoverageHeader even = OnArea(5);
    even.side = 6;
    const auto evenHeader = EncodeCoverageHeader(even);
    const std::string evenPath =
        Write("even.lev", std::string(reinterpret_cast<const char*>(evenHeader.data()), evenHeader.size()) +
                              std::string(100, '\0'));
    EXPECT_EQ(ReadCoverageHeader(evenPath, h, problem), 4);
    EXPECT_EQ(problem, "Damaged coverage file " + evenPath);
    // All but 0 are odd, so evenness is not what refuses -5 and 32769.
    for (const int32_t side : {0, -5, 32769}) {
        even.side = side;
        const auto bytes = EncodeCoverageHeader(even);
        const std::string bad =
            Write("bad.lev", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        EXPECT_EQ(ReadCoverageHeader(bad, h, problem), 4) << side;
        EXPECT_EQ(problem, "Damaged coverage file " + bad) << side;
    }
    // Problems are reported through the string and the result, never by a prompt.
    EXPECT_TRUE(project.prompts.shown.empty());
}

TEST_F(LevelFileOnDisk, OpenFileReadersAndMapping) {
    const std::vector<uint8_t> grid = GoldenGrid();
    const std::string path = Write("n2s17.lev", EncodeLevelFile(OnArea(5), grid.data()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    CoverageHeader h;
    ASSERT_TRUE(ReadCoverageFileHeader(f, h));
    std::vector<uint8_t> row(5);
    // Rows are asked for in the order 1, 3, 0, so the reader has to find each one itself, wherever
    // the last read left the file position.
    ASSERT_TRUE(ReadCoverageRow(f, 1, 5, row.data()));
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 90, 91, 0, 92}));
    ASSERT_TRUE(ReadCoverageRow(f, 3, 5, row.data()));
    EXPECT_EQ(row, (std::vector<uint8_t>{254, 0, 0, 0, 253}));
    ASSERT_TRUE(ReadCoverageRow(f, 0, 5, row.data()));
    EXPECT_EQ(row, std::vector<uint8_t>(5, 0));
    // Rows run from 0 to 4 here.
    EXPECT_FALSE(ReadCoverageRow(f, 9, 5, row.data()));
    std::fclose(f);
    // A file cut inside row 3's bytes: that row reads as zeros.
    const std::string cut = Write("cut.lev", EncodeLevelFile(OnArea(5), grid.data()).substr(0, 106));
    f = std::fopen(cut.c_str(), "rb");
    ASSERT_TRUE(ReadCoverageFileHeader(f, h));
    EXPECT_FALSE(ReadCoverageRow(f, 3, 5, row.data()));
    EXPECT_EQ(row, std::vector<uint8_t>(5, 0));
    std::fclose(f);

    // The same object is used for every attempt, so a failed mapping must leave it fit for the
    // next one. An empty file counts as a failure.
    MappedFile m;
    EXPECT_FALSE(MapFileReadOnly(m, project.File("none.lev")));
    EXPECT_FALSE(MapFileReadOnly(m, Write("empty.lev", "")));
    ASSERT_TRUE(MapFileReadOnly(m, path));
    EXPECT_EQ(m.Size(), 110u);
    // A name in another letter case (a project copied from Windows) is found for reading.
    Write("N2S18.LEV", EncodeLevelFile(OnArea(5), grid.data()));
    EXPECT_TRUE(MapFileReadOnly(m, project.File("n2s18.lev")));
}

TEST_F(LevelFileOnDisk, FileNames) {
    // Both functions return the full path in the project directory, with the two numbers in
    // argument order.
    EXPECT_EQ(CoverageFileName(2, 17), project.File("n2s17.lev"));
    EXPECT_EQ(LosFileName(2, 17), project.File("n2s17.los"));
}
