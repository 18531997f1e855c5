/*
 * Pins the generated demo area to exact values: the text of its description files, the size of its
 * blocks, equal bytes from two runs, the share of each land type and the contents of the layer
 * files. Tests of the finished area read the directory given by DemoAreaDir and leave it
 * unchanged; new or altered files go to a TempDir. Binary layers pass through Floats and then
 * Polylines, which decode the bytes here, so expected coordinates are compared with what the file
 * holds.
 */
#include "tools/mkdemoarea/demoarea.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/strutil.h"
#include "platform/textfile.h"
#include "tests/support/maptest.h"

namespace {
// Decodes little-endian 32-bit floats from byte offset from to the end; a tail shorter than 4
// bytes is dropped.
std::vector<float> Floats(const std::string& bytes, size_t from) {
    std::vector<float> out;
    for (size_t at = from; at + 4 <= bytes.size(); at += 4) {
        uint32_t bits = 0;
        // The byte order is spelled out with shifts, so the result doesn't depend on the host. The
        // cast to uint8_t comes first because a negative char would otherwise extend its sign over
        // the higher bits. Bytes 00 00 80 3F give 0x3F800000, which is 1.0f.
        for (int k = 0; k < 4; ++k) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
        float f;
        std::memcpy(&f, &bits, 4);
        out.push_back(f);
    }
    return out;
}

// The polylines of a binary vector file (points as lon, lat pairs).
std::vector<std::vector<std::pair<float, float>>> Polylines(const std::string& bytes) {
    std::vector<std::vector<std::pair<float, float>>> lines;
    // The first 4 bytes are a header, not a coordinate; the pairs start after it.
    std::vector<float> f = Floats(bytes, 4);
    for (size_t i = 0; i + 1 < f.size(); i += 2) {
        // A pair whose first value is -999999 opens a new polyline and its second value is
        // ignored. Points before the first separator would have no line to join and are skipped.
        if (f[i] == -999999.0f) {
            lines.emplace_back();
        } else if (!lines.empty()) {
            lines.back().push_back({f[i], f[i + 1]});
        }
    }
    return lines;
}
}  // namespace

TEST(DemoArea, DescriptionFilesAreExact) {
    const std::string& dir = DemoAreaDir();
    EXPECT_EQ(ReadFile(dir + "/format"), "12\n200\n200\n");
    EXPECT_EQ(ReadFile(dir + "/projection"), "Krassovsky\n\ntmerc\n0 37 0 0\n");
    EXPECT_EQ(ReadFile(dir + "/menu"),
              "0 Open\n1 River\n2 Lake\n3 Canal\n4 Swamp\n5 Forest\n6 Meadow\n7 Park\n8 Shrubs\n9 Suburban\n10 Urban\n"
              "11 Dense_urban\n");
    std::vector<std::string> index = SplitLines(ReadFile(dir + "/index"));
    // Two comment lines and 36 blocks; the test must stop here on a shorter file because fixed
    // positions are read below.
    ASSERT_EQ(index.size(), 38u);
    EXPECT_EQ(index[0], "# demo area: 6 x 6 blocks of 200 x 200 points, 2.8 x 1.6 arc-seconds per point");
    EXPECT_EQ(index[1], "# name west east south north, arc-seconds");
    // A block spans 200 x 2.8 = 560 arc-seconds of longitude and 200 x 1.6 = 320 of latitude, so
    // the first one runs from 131520 to 132080 and from 198960 down to 198640.
    EXPECT_EQ(index[2], "b_0_0.blk 131520 132080 198640 198960");
    EXPECT_EQ(index[3], "b_0_1.blk 132080 132640 198640 198960");
    // Blocks are listed row by row from the north, so b_<row>_<column> stands at index 2 + 6 * row
    // + column: 8 here, and 37 for the last.
    EXPECT_EQ(index[8], "b_1_0.blk 131520 132080 198320 198640");
    EXPECT_EQ(index[37], "b_5_5.blk 134320 134880 197040 197360");
    for (int by = 0; by < 6; ++by)
        for (int bx = 0; bx < 6; ++bx) {
            std::string name = StrPrintf("/b_%d_%d.blk", by, bx);
            // 200 x 200 points at 2 bytes each.
            EXPECT_EQ(std::filesystem::file_size(dir + name), 80000u) << name;
        }
}

TEST(DemoArea, SameBytesOnEveryRun) {
    TempDir again;
    demoarea::WriteArea(again.Path());
    for (const auto& entry : std::filesystem::directory_iterator(DemoAreaDir())) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile(again.File(name)), ReadFile(entry.path().string())) << name;
    }
}

TEST(DemoArea, SelfCheckFindsDamage) {
    EXPECT_TRUE(demoarea::CheckArea(DemoAreaDir()).empty());
    // The check has to open the area to read samples, and must not leave it open for the code that
    // runs next.
    EXPECT_FALSE(IsMapAreaOpen());

    // The damage is done to a copy, since other tests read the same demo directory.
    TempDir damaged;
    for (const auto& entry : std::filesystem::directory_iterator(DemoAreaDir()))
        std::filesystem::copy_file(entry.path(), damaged.File(entry.path().filename().string()));
    std::string block = ReadFile(damaged.File("b_2_3.blk"));
    // Point (660, 540) is column 60, row 140 of block row 2, column 3. Samples run column by
    // column from the bottom up, so it is sample 60 * 200 + (199 - 140) = 12059, and its second
    // byte is at 2 * 12059 + 1 = 24119. The height 202 survives because it fits in the first byte.
    block[24119] = 0x00;  // the town's land type at (660, 540)
    WriteFile(damaged.File("b_2_3.blk"), block);
    std::vector<std::string> problems = demoarea::CheckArea(damaged.Path());
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], "sample (660,540): height 202 code 0, wanted 202 and 11");

    TempDir empty;
    problems = demoarea::CheckArea(empty.Path());
    // Without a format file the area can't be opened, so the check ends with that single problem
    // instead of one for each sample.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "the area does not open: Can't open file " + empty.Path() + "/format");
}

TEST(DemoArea, TerrainStatistics) {
    std::map<int, int> codes;
    // The extremes start at opposite ends, so the first sample replaces both.
    int lowest = 4095, highest = 0, count = 0;
    double sum = 0;
    // Sampling every second row and column visits about a quarter of the points; the expected
    // figures below belong to this sampling.
    for (int y = 0; y < demoarea::kSize; y += 2)
        for (int x = 0; x < demoarea::kSize; x += 2) {
            int h = demoarea::HeightAt(x, y);
            ++codes[demoarea::LandCodeAt(x, y)];
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
            sum += h;
            ++count;
        }
    const std::pair<int, double> shares[] = {
        {demoarea::kOpen, 56.0},    {demoarea::kForest, 29.3},    {demoarea::kShrubs, 8.6}, {demoarea::kMeadow, 2.5},
        {demoarea::kSuburban, 1.3}, {demoarea::kLake, 0.8},       {demoarea::kSwamp, 0.6},  {demoarea::kUrban, 0.5},
        {demoarea::kRiver, 0.2},    {demoarea::kDenseUrban, 0.1}, {demoarea::kCanal, 0.06}, {demoarea::kPark, 0.02}};
    for (const auto& [code, percent] : shares) EXPECT_NEAR(100.0 * codes[code] / count, percent, 0.05) << code;
    EXPECT_EQ(lowest, 111);
    EXPECT_EQ(highest, 463);
    EXPECT_NEAR(sum / count, 205, 1);
}

TEST(DemoArea, LayerFiles) {
    TempDir dir;
    demoarea::WriteLayers(dir.Path());
    const char* binaries[] = {"31410000.bin", "31431000.bin", "51320000.bin", "61111000.bin", "61220000.bin",
                              "71610000.bin", "61310000.bin", "81200000.bin", "21100000.bin", "21200000.bin"};
    for (const char* name : binaries) {
        std::string bytes = ReadFile(dir.File(name));
        // The smallest valid file is the 4-byte header and one 8-byte pair; f[0] below relies on
        // it.
        ASSERT_GE(bytes.size(), 12u) << name;
        EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0')) << name;
        EXPECT_EQ((bytes.size() - 4) % 8, 0u) << name;
        std::vector<float> f = Floats(bytes, 4);
        EXPECT_EQ(f[0], -999999.0f) << name;  // every polyline starts after a separator
        for (const auto& line : Polylines(bytes))
            for (const auto& [lon, lat] : line) {
                // The limits are the outer edges of the 6 x 6 blocks (131520 + 6 * 560 = 134880,
                // 198960 - 6 * 320 = 197040), with one arc-second of slack.
                EXPECT_GE(lon, 131520.0f - 1) << name;
                EXPECT_LE(lon, 134880.0f + 1) << name;
                EXPECT_GE(lat, 197040.0f - 1) << name;
                EXPECT_LE(lat, 198960.0f + 1) << name;
            }
    }
    auto rivers = Polylines(ReadFile(dir.File("31410000.bin")));
    ASSERT_EQ(rivers.size(), 2u);
    EXPECT_EQ(rivers[0].size(), 192u);
    EXPECT_EQ(rivers[1].size(), 31u);
    EXPECT_EQ(Polylines(ReadFile(dir.File("71610000.bin"))).size(), 2u);
    auto canal = Polylines(ReadFile(dir.File("31431000.bin")));
    ASSERT_EQ(canal.size(), 1u);
    // (133760 - 131520) / 2.8 = 800 points east and (198960 - 197520) / 1.6 = 900 points south, at
    // 50 m a point. Whole numbers of this size are exact in a float, so plain equality works.
    EXPECT_EQ(canal[0][1], (std::pair<float, float>{133760.0f, 197520.0f}));  // (40 km, 45 km)
    for (const auto& segment : Polylines(ReadFile(dir.File("21100000.bin")))) EXPECT_EQ(segment.size(), 2u);
    EXPECT_GT(Polylines(ReadFile(dir.File("21100000.bin"))).size(), 100u);

    std::istringstream contours(ReadFile(dir.File("21300000")));
    std::string word;
    int blocks = 0;
    while (contours >> word) {
        ASSERT_EQ(word, "CNT");
        int level, zero, points;
        double x, y;
        contours >> level >> zero >> points;
        // Contour levels lie 20 apart and start from 10, such as 110, 130 and 150.
        EXPECT_EQ(level % 20, 10);
        EXPECT_EQ(points, 2);
        for (int i = 0; i < points; ++i) contours >> x >> y;
        // A block cut short would otherwise just end the loop as if the file were complete.
        ASSERT_TRUE(contours);
        ++blocks;
    }
    EXPECT_GT(blocks, 100);

    // The town's position is map point (660, 540): 1848 / 2.8 = 660 and 864 / 1.6 = 540, the
    // sample that the damage test changes.
    EXPECT_EQ(ReadFile(dir.File("41110000.txt")), "# demo towns\nDemogorsk\n133368.00 198096.00\n");
    EXPECT_EQ(ReadFile(dir.File("41200000.txt")), "# demo urban-type settlements\nRechnoy\n132024.00 197744.00\n");
    EXPECT_EQ(ReadFile(dir.File("42100000.txt")),
              "# demo rural settlements\nLesnoe\n131968.00 198576.00\nOzerki\n133032.00 197264.00\nGorki\n"
              "133984.00 198000.00\n");
    EXPECT_EQ(ReadFile(dir.File("43100000.txt")), "# demo holiday settlements\nDachnoe\n132360.00 197488.00\n");

    const std::pair<const char*, int> polygons[] = {
        {"Lake", 1}, {"Dense_urban", 1}, {"Urban", 2}, {"Suburban", 2}, {"Park", 1}};
    for (const auto& [name, count] : polygons) {
        std::vector<std::string> lines = SplitLines(ReadFile(dir.File(name)));
        int found = 0;
        for (const std::string& line : lines)
            if (StartsWith(line, "POLY 0 0 ")) ++found;
        EXPECT_EQ(found, count) << name;
    }
    EXPECT_TRUE(StartsWith(ReadFile(dir.File("Lake")), "POLY 0 0 72\n"));
}
