// Pattern files (.dgm): what each kind of content reads as, and the message a broken one gives.
#include "equipment/dgmfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "equipment/patedit.h"
#include "tests/support/testutil.h"

namespace {
// The table a read gives after it is loaded into the editor and written back.
PatternTable Loaded(const DgmResult& r) {
    PatternArray edited;
    // Directions without a value must hold the marker, since CompressPatternTable leaves marked
    // points out of the table.
    edited.fill(kNoPatternPoint);
    LoadPatternArray(edited, r.values);
    return CompressPatternTable(edited);
}
}  // namespace

TEST(DgmFile, Contents) {
    TempDir dir;
    const std::string path = dir.File("p.dgm");
    struct Case {
        std::string content;
        DgmStatus status;
        std::string message;
        // Only the points the file sets are listed; the comparison fills in what the other
        // directions must hold.
        std::vector<std::pair<int, float>> values;  // index, value (Ok)
    };
    const std::string wrong = "Wrong format of  line\n";
    // An angle is stored at index angle + 180, so -90 goes to 90. Decibels become amplitude
    // ratios, 10^(dB / 20): -20 gives 0.1 and -6 gives 0.501187. When an angle repeats, the later
    // line wins: 10 degrees ends as 0.25. A refused line is quoted with CRLF turned into LF, its
    // Windows-1251 bytes as UTF-8, and cut after 199 characters: "0 0.5" and 194 of its 245
    // spaces. An empty line is skipped, but one of spaces alone is refused.
    const Case cases[] = {
        {"LINEAR\n-180 0.1\n0 1\n180 0.1\n", DgmStatus::Ok, "", {{0, 0.1f}, {180, 1.0f}, {360, 0.1f}}},
        {"dB\n-90 -20\n0 0\n90 -6\n", DgmStatus::Ok, "", {{90, 0.1f}, {180, 1.0f}, {270, 0.50118720f}, {0, 0.0f}}},
        {"dB\n0 -3\n", DgmStatus::Ok, "", {{180, 0.70794576f}}},
        {"LINEAR\r\n# c\r\n\r\n10 0.5 tail\r\n10 0.25\r\n", DgmStatus::Ok, "", {{190, 0.25f}}},
        {"LINEAR\n+90 .5\n", DgmStatus::Ok, "", {{270, 0.5f}}},
        {"  LINEAR and more words\n\t-180\t1e-1\n", DgmStatus::Ok, "", {{0, 0.1f}}},
        {"LINEAR\n0 1.0000000001\n", DgmStatus::Ok, "", {{180, 1.0f}}},  // 1 as a float
        {"LINEAR\n#" + std::string(300, 'x') + "\n0 1\n", DgmStatus::Ok, "", {{180, 1.0f}}},
        {"LINEAR\n200 0.5\n", DgmStatus::WrongLine, wrong + "200 0.5\n", {}},
        {"LINEAR\n0 1.5", DgmStatus::WrongLine, wrong + "0 1.5", {}},
        {"LINEAR\n0 0.5\r\n-1 2\r\n", DgmStatus::WrongLine, wrong + "-1 2\n", {}},
        {"dB\n0 3\n", DgmStatus::WrongLine, wrong + "0 3\n", {}},
        {"LINEAR\n0\n", DgmStatus::WrongLine, wrong + "0\n", {}},
        {"LINEAR\n   \n", DgmStatus::WrongLine, wrong + "   \n", {}},
        {"LINEAR\n10.5 0.3\n", DgmStatus::WrongLine, wrong + "10.5 0.3\n", {}},
        {"LINEAR\n0 nan\n", DgmStatus::WrongLine, wrong + "0 nan\n", {}},
        {"dB\n0 -inf\n", DgmStatus::WrongLine, wrong + "0 -inf\n", {}},
        {"dB\n0 -1e300\n", DgmStatus::WrongLine, wrong + "0 -1e300\n", {}},
        {"LINEAR\n99999999999 0.5\n", DgmStatus::WrongLine, wrong + "99999999999 0.5\n", {}},
        {"LINEAR\n0 0.5" + std::string(245, ' ') + "\n",
         DgmStatus::WrongLine,
         wrong + "0 0.5" + std::string(194, ' '),
         {}},
        {"LINEAR\n\xCF\xEE\xEB\xE5\n", DgmStatus::WrongLine, wrong + "Поле\n", {}},
        {std::string("LINEAR\n0 1\0 x\n", 14), DgmStatus::Ok, "", {{180, 1.0f}}},  // read up to the NUL
        {"Linear\n0 1\n", DgmStatus::UnknownPattern, "Unknown pattern. Must be LINEAR or dB", {}},
        {"", DgmStatus::UnknownPattern, "Unknown pattern. Must be LINEAR or dB", {}},
        {"\n0 1\n", DgmStatus::UnknownPattern, "Unknown pattern. Must be LINEAR or dB", {}},
        {"dBm\n", DgmStatus::UnknownPattern, "Unknown pattern. Must be LINEAR or dB", {}},
    };
    for (const Case& c : cases) {
        // Some contents run to hundreds of characters, so the trace shows just the first 40.
        SCOPED_TRACE(c.content.substr(0, 40));
        WriteFile(path, c.content);
        const DgmResult r = ReadDgmFile(path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(DgmMessage(r), c.message);
        // The values are compared for successful reads only; a refused file is judged by its
        // status and message.
        if (c.status != DgmStatus::Ok) continue;
        PatternArray expected;
        expected.fill(kNoPatternPoint);
        // The reader gives both ends 0 when the file does not set them, while other unset
        // directions keep the marker. This comes before the listed values so that they can replace
        // it. The ends are independent here: a file with only -180 leaves index 360 at 0.
        expected[0] = expected[360] = 0.0f;
        for (auto [i, v] : c.values) expected[static_cast<size_t>(i)] = v;
        EXPECT_EQ(r.values, expected);
    }
}

TEST(DgmFile, LoadedIntoTheEditor) {
    TempDir dir;
    const std::string path = dir.File("p.dgm");
    WriteFile(path, "LINEAR\n-180 0.1\n0 1\n180 0.1\n");
    EXPECT_EQ(Loaded(ReadDgmFile(path)), (PatternTable{{-180, 0.1f}, {0, 1.0f}, {180, 0.1f}}));
    WriteFile(path, "dB\n-90 -20\n0 0\n90 -6\n");
    // The file sets neither end, so the zeros the reader puts there show up in the table as points
    // at -180 and 180.
    EXPECT_EQ(Loaded(ReadDgmFile(path)),
              (PatternTable{{-180, 0.0f}, {-90, 0.1f}, {0, 1.0f}, {90, 0.50118720f}, {180, 0.0f}}));
    // A value for +180 is the same direction as -180, which gives both ends.
    WriteFile(path, "LINEAR\n-180 0.3\n180 0.9\n");
    EXPECT_EQ(Loaded(ReadDgmFile(path)), (PatternTable{{-180, 0.3f}, {180, 0.3f}}));
}

TEST(DgmFile, FilesThatAreNoPatterns) {
    TempDir dir;
    EXPECT_EQ(ReadDgmFile(dir.File("missing.dgm")).status, DgmStatus::CannotOpen);
    EXPECT_EQ(DgmMessage(ReadDgmFile(dir.File("missing.dgm"))), "File was not found...");
    EXPECT_EQ(ReadDgmFile(dir.Path()).status, DgmStatus::CannotOpen);  // a directory
    // Opening a pipe that has no writer normally blocks, so a reader that did not guard against it
    // would hang the test. The assertion is fatal because a pipe that was not created would also
    // give CannotOpen, and the next check would prove nothing.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadDgmFile(dir.File("pipe")).status, DgmStatus::CannotOpen);  // not waited on
    // A long file is read line by line to its end.
    std::string big = "LINEAR\n";
    for (int i = 0; i < 20000; ++i) big += "# comment " + std::to_string(i) + "\n";
    // The only value stands after 20000 comment lines, about 300 KB in, so a read that stops early
    // misses it. It lands at index 45 + 180 = 225, and 0.125 is exact in binary, so plain equality
    // holds.
    big += "45 0.125\n";
    WriteFile(dir.File("big.dgm"), big);
    const DgmResult r = ReadDgmFile(dir.File("big.dgm"));
    EXPECT_EQ(r.status, DgmStatus::Ok);
    EXPECT_EQ(r.values[225], 0.125f);
}
