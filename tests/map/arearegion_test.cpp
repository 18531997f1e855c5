/*
 * Exercises the export of map regions as paired .mif and .mid text files, comparing what is
 * written, read back or refused. Region() builds the input, ExportRegionToMif() writes or appends
 * it, and ReadFile() brings the files back to be compared with the header and shape constants.
 * Tests that export keep a DemoAreaOpen alive, because map points are stored as degrees, and work
 * inside a TempDir. Attribute checks and header parsing are pure text and run from tables. The
 * last test hands finished pairs to GDAL's ogrinfo for an independent reading.
 */
#include "map/arearegion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/maptest.h"

namespace {
// What a new pair with one attribute starts with when the attribute is plain ASCII. Whole files
// are compared with it, so a changed space or line end in the writer fails the tests.
const char* const kHeader1 =
    "Version 300\n"
    "Charset \"WindowsLatin1\"\n"
    "Delimiter \",\"\n"
    "CoordSys Earth Projection 1, 1001\n"
    "Columns 1\n"
    "Klkod Integer\n"
    "Data\n";

// kSquareCorners as written: longitude then latitude, in degrees with six decimals. The demo map
// has 2.8 seconds per column and 1.6 per row, so 300 columns add 840 seconds (0.233333 degrees)
// and 200 rows take off 320 (0.088889). Four corners give a count of 5 because the first point is
// repeated to close the ring.
const char* const kSquare =
    "\n"
    "Region 1\n"
    "  5\n"
    "37.000000 55.000000\n"
    "37.233333 55.000000\n"
    "37.233333 54.911111\n"
    "37.000000 54.911111\n"
    "37.000000 55.000000\n";

const char* const kTriangle =
    "\nRegion 1\n  4\n36.611111 55.222222\n36.688889 55.222222\n36.650000 55.244444\n36.611111 55.222222\n";

// The count is stored as given and is not compared with the separators in the text, so a test can
// pair any text with any count.
TAreaRegion Region(std::vector<Point> points, std::string attributes, int count, std::string file) {
    TAreaRegion r;
    r.points = std::move(points);
    r.attributes = std::move(attributes);
    r.attributeCount = count;
    r.fileName = std::move(file);
    return r;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    // Two hex digits, a space and the terminating zero fill this exactly.
    char b[4];
    // The unsigned type matters: a negative plain char would be widened to int and print as
    // FFFFFFE9 instead of E9.
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    // Drops the space after the last byte; the test for empty is needed because pop_back() on an
    // empty string is undefined.
    if (!out.empty()) out.pop_back();
    return out;
}

// The output of a command (empty when it could not run).
std::string CommandOutput(const std::string& command) {
    std::string out;
    // The pipe carries standard output only, so a caller that wants error messages too has to add
    // 2>&1 to the command.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// The shell's exit status is 0 only when it finds the program on the path; its output is discarded
// to keep the test log clear.
bool HaveOgrinfo() { return std::system("command -v ogrinfo >/dev/null 2>&1") == 0; }

// Corners are given without repeating the first one; closing the ring is left to the export.
const std::vector<Point> kSquareCorners = {{600, 600}, {900, 600}, {900, 800}, {600, 800}};
const std::vector<Point> kTriangleCorners = {{100, 100}, {200, 100}, {150, 50}};
}  // namespace

TEST(AreaRegion, AttributeChecks) {
    struct Case {
        const char* text;
        int count;
        const char* message;  // null: accepted
    };
    // The separator count is judged before empty fields are: "1,,2" has too many for two
    // attributes, but for three the count fits and the empty middle field is the error. Commas
    // inside quotes count as separators too, while an empty last field, as in "1,", is accepted.
    const Case cases[] = {
        {"1,2", 2, nullptr},
        {"1,2,3", 2, "Too much separators in Attributes!"},
        {"1", 2, "Not enough separators in Attributes!"},
        {"1,,2", 3, "Syntax error in Attributes!"},
        {"1,,2", 2, "Too much separators in Attributes!"},
        {"", 1, "Attributes string is empty!"},
        {"\"\"", 1, nullptr},
        {"\"a,b\"", 1, "Too much separators in Attributes!"},
        {"1,", 2, nullptr},
    };
    for (const Case& c : cases) {
        const char* got = CheckAttributes(c.text, c.count);
        if (c.message)
            EXPECT_STREQ(got, c.message) << c.text << " / " << c.count;
        else
            EXPECT_EQ(got, nullptr) << c.text << " / " << c.count << ": " << got;
    }
    // The template is one pair of quotes per attribute joined by commas. Ten attributes take 20
    // quotes and 9 commas, 29 characters, which is exactly the limit, and the result must itself
    // pass the check.
    EXPECT_EQ(AttributeTemplate(1), "\"\"");
    EXPECT_EQ(AttributeTemplate(2), "\"\",\"\"");
    EXPECT_EQ(AttributeTemplate(10).size(), kMaxAttributeChars);
    EXPECT_EQ(CheckAttributes(AttributeTemplate(10), 10), nullptr);
}

TEST(AreaRegion, ExactPairAndAppend) {
    DemoAreaOpen open;
    TempDir dir;
    const std::string base = dir.File("area");
    ASSERT_EQ(ExportRegionToMif(Region(kSquareCorners, "7", 1, base), false), MifExport::Written);
    EXPECT_EQ(ReadFile(base + ".mif"), std::string(kHeader1) + kSquare);
    EXPECT_EQ(ReadFile(base + ".mid"), "7\n");

    // Appending adds one Region block and one .mid line; the header is not repeated. The records
    // of the two files match by position, so both must grow together.
    ASSERT_EQ(ExportRegionToMif(Region(kTriangleCorners, "12", 1, base), true), MifExport::Written);
    EXPECT_EQ(ReadFile(base + ".mif"), std::string(kHeader1) + kSquare + kTriangle);
    EXPECT_EQ(ReadFile(base + ".mid"), "7\n12\n");

    // Appending to a pair that does not exist makes it, header first.
    ASSERT_EQ(ExportRegionToMif(Region(kTriangleCorners, "12", 1, dir.File("new")), true), MifExport::Written);
    EXPECT_EQ(ReadFile(dir.File("new.mif")), std::string(kHeader1) + kTriangle);
    // A .mid without its last line end gets one before the new record.
    WriteFile(base + ".mid", "7\n12");
    ASSERT_EQ(ExportRegionToMif(Region(kTriangleCorners, "5", 1, base), true), MifExport::Written);
    EXPECT_EQ(ReadFile(base + ".mid"), "7\n12\n5\n");
}

TEST(AreaRegion, HeaderColumnsAndCharsets) {
    // The first column is always the integer Klkod; further ones are named by position from Attr2
    // and are as wide as the longest attribute text, 29 characters.
    EXPECT_EQ(NewMifHeader(3, kCharsetLatin1),
              "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nCoordSys Earth Projection 1, 1001\n"
              "Columns 3\nKlkod Integer\nAttr2 Char(29)\nAttr3 Char(29)\nData\n");
    struct Case {
        const char* text;
        const char* charset;
        const char* bytes;
    };
    // The texts are UTF-8 and the bytes are what must reach the .mid. An e with acute accent
    // shrinks from C3 A9 to E9, and the euro sign from E2 82 AC to 80. Greek fits neither Windows
    // set, so it goes out as unchanged UTF-8 under the neutral one.
    const Case cases[] = {
        {"7,\"Caf\xc3\xa9\"", kCharsetLatin1, "37 2C 22 43 61 66 E9 22"},
        {"7,\"\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\"", kCharsetCyrillic, "37 2C 22 CC EE F1 EA E2 E0 22"},
        {"7,\"\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1\"", kCharsetNeutral,
         "37 2C 22 CE A9 CE BC CE AD CE B3 CE B1 22"},
        {"\xe2\x82\xac 5", kCharsetLatin1, "80 20 35"},
    };
    DemoAreaOpen open;
    TempDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseMifCharset(c.text), c.charset) << c.text;
        // The same name serves each round: exporting without append replaces the previous pair,
        // otherwise the exact byte comparison would find older records.
        const std::string base = dir.File("enc");
        ASSERT_EQ(ExportRegionToMif(Region(kSquareCorners, c.text, 2, base), false), MifExport::Written);
        EXPECT_EQ(Hex(ReadFile(base + ".mid")), std::string(c.bytes) + " 0A") << c.text;
        EXPECT_NE(ReadFile(base + ".mif").find(std::string("Charset \"") + c.charset + "\""), std::string::npos);
        EXPECT_EQ(DecodeAttributes(ReadFile(base + ".mid"), c.charset), std::string(c.text) + "\n");
    }
    // An append takes the pair's character set; a record it cannot hold is refused.
    const std::string base = dir.File("latin");
    ASSERT_EQ(ExportRegionToMif(Region(kSquareCorners, "1", 1, base), false), MifExport::Written);
    const std::string before = ReadFile(base + ".mif");
    // The Cyrillic letter has no place in the Latin set declared by the existing header. The
    // refusal must come before either file is touched, which the unchanged contents below confirm.
    EXPECT_EQ(ExportRegionToMif(Region(kSquareCorners, "\xd0\x9c", 1, base), true), MifExport::CannotAppend);
    EXPECT_EQ(ReadFile(base + ".mif"), before);
    EXPECT_EQ(ReadFile(base + ".mid"), "1\n");
}

TEST(AreaRegion, HeaderReader) {
    struct Case {
        std::string text;
        bool ok;
        int columns;
        bool ours;
        const char* charset;
    };
    // Keywords match in either case, and CRLF line ends, blank lines, doubled spaces and a missing
    // Data line are tolerated. A foreign coordinate system still parses but is flagged as not
    // ours. A column count of zero or a word fails, as does a missing CoordSys line. The binary
    // row passes its length explicitly, since a plain C string would end at its leading zero byte.
    const Case cases[] = {
        {kHeader1, true, 1, true, "WindowsLatin1"},
        {NewMifHeader(4, kCharsetNeutral), true, 4, true, "Neutral"},
        {"version 300\r\ncharset \"WindowsCyrillic\"\r\n\r\nDelimiter \",\"\r\ncoordsys  earth projection 1,  1001\r\n"
         "COLUMNS 2\r\n",
         true, 2, true, "WindowsCyrillic"},
        {"Version 300\nCharset \"x\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\"\nColumns 1\n", true, 1, false,
         "x"},
        {"Version 300\nCharset \"x\"\nDelimiter \",\"\nCoordSys Earth Projection 1, 1001\nColumns 0\n", false, 0, true,
         "x"},
        {"Version 300\nCharset \"x\"\nDelimiter \",\"\nCoordSys Earth Projection 1, 1001\nColumns many\n", false, 0,
         true, "x"},
        {"Version 300\nCharset \"x\"\nDelimiter \",\"\n", false, 0, false, "x"},
        {"", false, 0, false, ""},
        {std::string("\0\xff\xfe garbage", 12), false, 0, false, ""},
        {"Version 300\nColumns 1\n", false, 0, false, ""},
    };
    for (const Case& c : cases) {
        const MifHeader h = ParseRegionHeader(c.text);
        EXPECT_EQ(h.ok, c.ok) << c.text;
        // After a failed parse the other fields carry no promise, so the values listed for them in
        // the table are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(h.columns, c.columns) << c.text;
        EXPECT_EQ(h.ourCoordSys, c.ours) << c.text;
        EXPECT_EQ(h.charset, c.charset) << c.text;
    }
    // Leading blanks are skipped and the word ends at the next blank or line end; later lines are
    // ignored. A longer word is cut at 29 characters, the attribute limit.
    EXPECT_EQ(FirstAttributeWord("  7,\"Lake\" rest\n12\n"), "7,\"Lake\"");
    EXPECT_EQ(FirstAttributeWord(std::string(40, 'a') + "\n"), std::string(29, 'a'));
    EXPECT_EQ(FirstAttributeWord(""), "");
}

TEST(AreaRegion, Files) {
    DemoAreaOpen open;
    TempDir dir;
    EXPECT_EQ(ResolveRegionPath("Noname", dir.Path()), dir.File("Noname"));
    EXPECT_EQ(ResolveRegionPath("/abs/x", dir.Path()), "/abs/x");
    // One extension is removed, in either case of letters; a second .mif stays as part of the
    // name, and .mid is not touched.
    EXPECT_EQ(StripMifExtension("/d/X.MIF"), "/d/X");
    EXPECT_EQ(StripMifExtension("/d/X.mif.mif"), "/d/X.mif");
    EXPECT_EQ(StripMifExtension("/d/X.mid"), "/d/X.mid");

    // A directory that cannot be written: nothing is made.
    std::string blocked = "/proc/self/zel-regions/area";
    // Permission bits do not stop root, so root keeps the path under /proc, where no directory can
    // be made. Other users get a real directory without write permission.
    if (::geteuid() != 0) {
        ::mkdir(dir.File("ro").c_str(), 0555);
        blocked = dir.File("ro/area");
    }
    EXPECT_EQ(ExportRegionToMif(Region(kSquareCorners, "7", 1, blocked), false), MifExport::CannotWrite);
    EXPECT_FALSE(PathExists(blocked + ".mif"));
    EXPECT_FALSE(PathExists(blocked + ".mid"));

    // Pairs this program cannot extend are left as they are.
    const std::string base = dir.File("other");
    const std::string projected =
        "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nCoordSys NonEarth Units \"m\" Bounds (0, 0) (9, "
        "9)\nColumns 1\nKlkod Integer\nData\n";
    const std::string semicolons =
        "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \";\"\nCoordSys Earth Projection 1, 1001\nColumns 1\n"
        "Klkod Integer\nData\n";
    // Three grounds for refusal: a coordinate system that is not ours, a delimiter other than the
    // comma, and text that is no header at all. Both files must keep their exact contents.
    for (const std::string& mif : {projected, semicolons, std::string("garbage")}) {
        WriteFile(base + ".mif", mif);
        WriteFile(base + ".mid", "3\n");
        EXPECT_EQ(ExportRegionToMif(Region(kSquareCorners, "7", 1, base), true), MifExport::CannotAppend) << mif;
        EXPECT_EQ(ReadFile(base + ".mif"), mif);
        EXPECT_EQ(ReadFile(base + ".mid"), "3\n");
    }
    // Our own pair without its .mid would go out of step.
    WriteFile(base + ".mif", kHeader1);
    ::unlink((base + ".mid").c_str());
    // Differs from appending where neither file exists, which starts a new pair: here a new .mid
    // would begin at record one beside a .mif that may already hold regions.
    EXPECT_EQ(ExportRegionToMif(Region(kSquareCorners, "7", 1, base), true), MifExport::CannotAppend);
    EXPECT_FALSE(PathExists(base + ".mid"));
}

// "Append File" reads the start of the pair: the columns and the first record's word. A named
// pipe, a directory or a device in the place of the .mif or the .mid is not waited on: it reads
// as a missing file, and the append is refused without touching anything.
TEST(AreaRegion, AppendReadsOnlyFiles) {
    DemoAreaOpen open;
    TempDir dir;
    const std::string base = dir.File("lakes");
    // Only the number in the Columns line changes (9 characters replaced by 9). The column list
    // still names Klkod alone, so the 3 read back below comes from that line.
    const std::string header3 = std::string(kHeader1).replace(std::string(kHeader1).find("Columns 1"), 9, "Columns 3");
    WriteFile(base + ".mif", header3);
    WriteFile(base + ".mid", "7,\"Lake\",x\n");
    MifAppendStart start = ReadMifAppendStart(base);
    EXPECT_TRUE(start.ok);
    EXPECT_EQ(start.columns, 3);
    EXPECT_TRUE(start.hasMid);
    EXPECT_EQ(start.firstWord, "7,\"Lake\",x");
    EXPECT_FALSE(ReadMifAppendStart(dir.File("none")).ok);
    for (const char* which : {".mif", ".mid"}) {
        for (SpecialFile kind : kSpecialFiles) {
            SCOPED_TRACE(std::string(which) + " as " + SpecialFileName(kind));
            const std::string path = base + which, kept = path + ".kept";
            ASSERT_EQ(std::rename(path.c_str(), kept.c_str()), 0);
            MakeSpecialFile(kind, path);
            EXPECT_TRUE(ReturnsWithoutWaiting([&] { start = ReadMifAppendStart(base); }, path));
            // The .mif decides whether the start is usable: with only the .mid replaced the header
            // still reads, but hasMid is false. With the .mif replaced, hasMid is false even
            // though a real .mid lies beside it.
            EXPECT_EQ(start.ok, std::string(which) == ".mid");
            EXPECT_FALSE(start.hasMid);
            // Starts as the wrong answer, so the check below cannot pass unless the call really
            // stored its result.
            MifExport result = MifExport::Written;
            EXPECT_TRUE(ReturnsWithoutWaiting(
                [&] { result = ExportRegionToMif(Region(kSquareCorners, "7,a,b", 3, base), true); }, path));
            EXPECT_EQ(result, MifExport::CannotAppend);
            // remove_all() also clears a directory; the path must be free before the kept file is
            // renamed back for the next round.
            std::filesystem::remove_all(path);
            ASSERT_EQ(std::rename(kept.c_str(), path.c_str()), 0);
            EXPECT_EQ(ReadFile(base + ".mif"), header3);
        }
    }
}

TEST(AreaRegion, GdalReadsThePairs) {
    if (!HaveOgrinfo()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    DemoAreaOpen open;
    TempDir dir;
    struct Case {
        std::vector<std::pair<std::string, int>> regions;  // attributes and count, the first makes the pair
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{{"7", 1}, {"12", 1}}, {"Feature Count: 2", "Klkod (Integer) = 7", "Klkod (Integer) = 12", "POLYGON"}},
        {{{"7,\"Lake\",x", 3}}, {"Attr2 (String) = Lake", "Attr3 (String) = x"}},
        {{{"7,\"\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\"", 2}},
         {"Attr2 (String) = \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string base = dir.File("gdal" + std::to_string(n++));
        bool first = true;
        // The first region of a case creates the pair and the rest append to it, so the two-region
        // case also shows that GDAL accepts an appended file.
        for (const auto& [attributes, count] : c.regions) {
            ASSERT_EQ(
                ExportRegionToMif(Region(first ? kSquareCorners : kTriangleCorners, attributes, count, base), !first),
                MifExport::Written);
            first = false;
        }
        // The first run gives the summary with the feature count, the second lists the features
        // with their values. Both outputs are searched as one text, error messages included, so a
        // failure shows what ogrinfo said.
        const std::string out =
            CommandOutput("ogrinfo -al -so '" + base + ".mif' 2>&1; ogrinfo -al -q '" + base + ".mif' 2>&1");
        for (const std::string& e : c.expected) EXPECT_NE(out.find(e), std::string::npos) << e << "\n" << out;
    }
}
