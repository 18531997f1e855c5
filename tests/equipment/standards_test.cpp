/*
 * Feeds text to the radio standards reader, as vectors of lines or as real files, and checks what
 * it leaves in the global gRadioStandards, one list per network kind. Each parse replaces the
 * lists of the one before, so the tests look at them right after the call. Problems come back as
 * the returned text, empty when there are none, while a ScriptedPrompts object confirms that no
 * box was shown. The later tests go through the file system: line endings, the program directory,
 * things that are not regular files, and the standard.cfg of the source tree.
 */
#include "equipment/standards.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/prompts.h"
#include "services/paths.h"
#include "tests/support/testutil.h"

namespace {
// The braces pick the vector's range constructor, because the iterators are pointers to const
// char* and no string can be built from those. Each literal is converted to a std::string on the
// way, so a null pointer must not be passed.
std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }
}  // namespace

TEST(RadioStandards, ConversionOfEachKind) {
    ScriptedPrompts prompts;
    ParseRadioStandards(
        Lines({"[RELAY]", "R7 7425 7725 28000 -161 25", "[TRUNK]", "TETRA 380 400 25 10 19 4", "[CELLULAR]",
               "GSM900 935 960 200 -45 9 8", "[CDMA]", "IS95 869 894 1250 -45 7 64 9.6 0"}));
    EXPECT_TRUE(prompts.shown.empty());
    struct Case {
        NetworkKind kind;
        const char* name;
        // The first four are in GHz, converted from the file's MHz, or kHz for the bandwidth:
        // 28000 kHz becomes 0.028 and a duplex of -161 MHz becomes -0.161, sign kept. The others
        // are not scaled.
        double lower, upper, bw, duplex, cni, data, term;
        int ch;
    };
    // The columns after the C/N value differ by kind: none for relay, the channel count for trunk
    // and cellular, and the channel count, data rate and one more field for CDMA. Kinds without a
    // rate in their line get 64, and relay gets one channel.
    const Case cases[] = {
        {kRelay, "R7", 7.425, 7.725, 0.028, -0.161, 25, 64, 1.0, 1},
        {kTrunk, "TETRA", 0.38, 0.4, 0.000025, 0.01, 19, 64, 1.0, 4},
        {kCellular, "GSM900", 0.935, 0.96, 0.0002, -0.045, 9, 64, 0.0, 8},
        {kCDMA, "IS95", 0.869, 0.894, 0.00125, -0.045, 7, 9.6, 0.0, 64},
    };
    for (const Case& c : cases) {
        // ASSERT leaves the test here on a wrong size, since the next line indexes element 0.
        ASSERT_EQ(gRadioStandards[c.kind].size(), 1u);
        const RadioStandard& s = gRadioStandards[c.kind][0];
        EXPECT_EQ(s.name, c.name);
        // The GHz nearest the MHz and kHz of the file, without the noise of a multiplication.
        EXPECT_EQ(s.lowerFreq, c.lower);
        EXPECT_EQ(s.upperFreq, c.upper);
        EXPECT_EQ(s.bandwidth, c.bw);
        EXPECT_EQ(s.duplex, c.duplex);
        EXPECT_NEAR(s.cni, c.cni, 1e-12);
        EXPECT_NEAR(s.dataRate, c.data, 1e-12);
        EXPECT_NEAR(s.terminal, c.term, 1e-12);
        EXPECT_EQ(s.channelsPerBandwidth, c.ch);
    }
    const RadioStandard& r7 = gRadioStandards[kRelay][0];
    // 0.3 GHz over 0.028 GHz is about 10.7, and the cast drops the fraction, leaving ten whole
    // channels.
    EXPECT_EQ(static_cast<int>((r7.upperFreq - r7.lowerFreq + 1e-6) / r7.bandwidth), 10);
}

TEST(RadioStandards, FileStructure) {
    struct Case {
        std::vector<std::string> lines;
        size_t warnings;  // lines skipped, said in one box
        // Expected list sizes. A kind that got no usable line still counts 1, for its unnamed
        // built-in default, so element 0 can be read for every kind.
        size_t relay, trunk, cellular, cdma;
        const char* firstRelayName;
    };
    // Twelve valid lines for one kind: the list stops at nine, starting with R0, and the surplus
    // is not reported as skipped.
    std::vector<std::string> twelve = {"[RELAY]"};
    for (int i = 0; i < 12; ++i) twelve.push_back("R" + std::to_string(i) + " 7425 7725 28000 -161 25");
    // Points that are easy to miss: a line before the first header is ignored without a warning,
    // but an indented "#" is counted as a bad line. Names are cut to 19 characters, not bytes, as
    // the Cyrillic case shows. A channel count must be whole, so 4.5 is refused. A kind whose
    // header appears twice keeps the lines of both sections.
    const Case cases[] = {
        {Lines({"[CDMA]", "A 869 894 1250 -45 7 64 9.6 0", "B 869 894 1250 -45 7 64 9.6 1"}), 0, 1, 1, 1, 2, ""},
        {{}, 0, 1, 1, 1, 1, ""},
        {twelve, 0, 9, 1, 1, 1, "R0"},
        {Lines({"[TRUNK]", "T 380 400 25 10 19"}), 1, 1, 1, 1, 1, ""},
        {Lines({"X 7425 7725 28000 -161 25", "[RELAY]", "R 7425 7725 28000 -161 25"}), 0, 1, 1, 1, 1, "R"},
        {Lines({"[RELAY]", "  # x", "R 7425 7725 28000 -161 25"}), 1, 1, 1, 1, 1, "R"},
        {Lines({"[RELAY]", "ABCDEFGHIJKLMNOPQRSTUVWXY 7425 7725 28000 -161 25"}), 0, 1, 1, 1, 1, "ABCDEFGHIJKLMNOPQRS"},
        {Lines({"[RELAY]", "Радиорелейная_линия_7ГГц 7425 7725 28000 -161 25"}), 0, 1, 1, 1, 1, "Радиорелейная_линия"},
        {Lines({"[relay]", "R 7425 7725 28000 -161 25"}), 0, 1, 1, 1, 1, ""},  // not a header: ignored
        {Lines({"[RELAY]", "Z 7425 7725 0 -161 25", "I 7425 inf 28000 -161 25", "N nan 7725 28000 -161 25"}), 3, 1, 1,
         1, 1, ""},
        {Lines({"[RELAY]", "U 7425 7725 1e-320 -161 25"}), 1, 1, 1, 1, 1, ""},  // positive, but 0 in GHz
        {Lines({"[CELLULAR]", "G 935 960 200 -45 9 4.5"}), 1, 1, 1, 1, 1, ""},
        {Lines({"[RELAY]", "A 7425 7725 28000 -161 25", "[CDMA]", "C 869 894 1250 -45 7 64 9.6 0", "[RELAY]",
                "B 7425 7725 28000 -161 25"}),
         0, 2, 1, 1, 1, "A"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        const std::string said = ParseRadioStandards(c.lines);
        EXPECT_TRUE(prompts.shown.empty());  // the reader shows nothing itself
        // The last line of the case identifies it on failure; the check for empty is needed
        // because back() on an empty vector is undefined.
        EXPECT_EQ(said.empty(), c.warnings == 0) << (c.lines.empty() ? "" : c.lines.back());
        if (!said.empty()) {
            // Cuts off the list of line numbers, which starts at " (", so that just the count is
            // compared here.
            EXPECT_EQ(said.substr(0, said.find(" (")),
                      "Invalid file: standard.cfg\nLines skipped: " + std::to_string(c.warnings));
        }
        EXPECT_EQ(gRadioStandards[kRelay].size(), c.relay);
        EXPECT_EQ(gRadioStandards[kTrunk].size(), c.trunk);
        EXPECT_EQ(gRadioStandards[kCellular].size(), c.cellular);
        EXPECT_EQ(gRadioStandards[kCDMA].size(), c.cdma);
        EXPECT_EQ(gRadioStandards[kRelay][0].name, c.firstRelayName);
    }
}

// A file of many bad lines is said once, with their count and the first line numbers; the good
// lines are used as ever.
TEST(RadioStandards, BadLinesAreSaidOnce) {
    struct Case {
        std::vector<std::string> lines;
        const char* said;
    };
    std::vector<std::string> garbage = {"[RELAY]"};
    for (int i = 0; i < 1000; ++i) garbage.push_back("garbage " + std::to_string(i));
    garbage.push_back("GOOD 7425 7725 28000 -161 25");
    const Case cases[] = {
        {garbage, "Invalid file: standard.cfg\nLines skipped: 1000 (2, 3, 4, 5, 6, 7, 8, 9, 10, 11, ...)"},
        {Lines({"# note", "[RELAY]", "x", "", "GOOD 7425 7725 28000 -161 25", "[TRUNK]", "y 1"}),
         "Invalid file: standard.cfg\nLines skipped: 2 (3, 7)"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        EXPECT_EQ(ParseRadioStandards(c.lines), c.said);
        EXPECT_TRUE(prompts.shown.empty());
        // The good line follows a thousand bad ones, so this also shows that skipped lines take no
        // place in the list.
        EXPECT_EQ(gRadioStandards[kRelay].size(), 1u);
        EXPECT_EQ(gRadioStandards[kRelay][0].name, "GOOD");
    }
}

// The built-in values are held in GHz like the parsed ones: 0.98 is 980 MHz and the trunk
// bandwidth of 0.00003 is 30 kHz.
TEST(RadioStandards, DefaultsOfEmptyKinds) {
    ParseRadioStandards({});
    const RadioStandard& relay = gRadioStandards[kRelay][0];
    EXPECT_DOUBLE_EQ(relay.lowerFreq, 0.98);
    EXPECT_DOUBLE_EQ(relay.cni, 25);
    const RadioStandard& cdma = gRadioStandards[kCDMA][0];
    EXPECT_DOUBLE_EQ(cdma.bandwidth, 0.002);
    EXPECT_DOUBLE_EQ(cdma.dataRate, 128);
    EXPECT_EQ(cdma.channelsPerBandwidth, 1);
    EXPECT_DOUBLE_EQ(gRadioStandards[kTrunk][0].bandwidth, 0.00003);
    EXPECT_DOUBLE_EQ(gRadioStandards[kCellular][0].terminal, 0.0);
}

TEST(RadioStandards, CrLfFilesAndTheDecimalCommaLocale) {
    TempDir dir;
    // The text ends in a header with no newline after it, so the last line is covered in its
    // unterminated form too.
    const char* text = "# comment\n[RELAY]\nR7 7425 7725 28000 -161 25\n[TRUNK]\nTETRA 380 400 25 10 19 4\n[CDMA]";
    std::string crlf;
    for (const char* p = text; *p; ++p) crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    WriteFile(dir.File("lf.cfg"), text);
    WriteFile(dir.File("crlf.cfg"), crlf);
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // pointer refers to.
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    ScriptedPrompts prompts;
    EXPECT_EQ(ReadRadioStandardsFile(dir.File("lf.cfg")), "");
    auto lf = gRadioStandards;
    EXPECT_EQ(ReadRadioStandardsFile(dir.File("crlf.cfg")), "");
    // Restored before the comparisons: the ASSERT in the loop can leave the test early, and the
    // locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(prompts.shown.empty());
    for (int k = 0; k < kNetworkKindCount; ++k) {
        ASSERT_EQ(gRadioStandards[k].size(), lf[k].size());
        EXPECT_EQ(gRadioStandards[k][0].name, lf[k][0].name);
        EXPECT_EQ(gRadioStandards[k][0].bandwidth, lf[k][0].bandwidth);
    }
    EXPECT_EQ(gRadioStandards[kRelay][0].name, "R7");
    EXPECT_EQ(gRadioStandards[kTrunk][0].name, "TETRA");
}

TEST(RadioStandards, FoundInTheProgramDirectoryWhenNotInTheCurrentOne) {
    ScopedPathSettings keep;
    TempDir dir;
    WriteFile(dir.File("standard.cfg"), "[RELAY]\nHERE 7425 7725 28000 -161 25\n");
    gProgramDir = dir.Path();
    // A file of that name in the current directory would leave the fallback to gProgramDir
    // untested, so the test stops here if there is one.
    ASSERT_FALSE(PathExists("standard.cfg")) << "tests run outside a directory with a standard.cfg";
    ReadRadioStandards();
    EXPECT_EQ(gRadioStandards[kRelay][0].name, "HERE");
}

// A named pipe, a directory or a device in the file's place: the defaults at once, instead of a
// program that never starts, and the warning that says why (a missing file gives them silently).
TEST(RadioStandards, AFileThatIsNoFileGivesTheDefaults) {
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        TempDir dir;
        const std::string path = dir.File("standard.cfg");
        // Nothing exists at the path yet, so this is the silent missing-file result; the same path
        // gives a warning once the special file is made.
        EXPECT_EQ(ReadRadioStandardsFile(path), "");
        MakeSpecialFile(kind, path);
        ScriptedPrompts prompts;
        // Opening a named pipe for reading normally blocks until a writer appears, so the call is
        // run under a check that it returns.
        EXPECT_TRUE(ReturnsWithoutWaiting(
            [&] {
                EXPECT_EQ(ReadRadioStandardsFile(path),
                          path + " is not a file\nThe built-in radio standards are used.");
            },
            path));
        EXPECT_TRUE(prompts.shown.empty());
        for (int k = 0; k < kNetworkKindCount; ++k) EXPECT_EQ(gRadioStandards[k].size(), 1u);
        // An empty name marks the built-in default, as opposed to an entry read from a file.
        EXPECT_EQ(gRadioStandards[kRelay][0].name, "");
    }
}

TEST(RadioStandards, ShippedFileIsClean) {
    ScriptedPrompts prompts;
    EXPECT_EQ(ReadRadioStandardsFile(SourceDir() + "/resources/standard.cfg"), "");
    EXPECT_TRUE(prompts.shown.empty());
    for (int k = 0; k < kNetworkKindCount; ++k) {
        // At least three entries, the first of them named, cannot be the defaults, which are a
        // single unnamed entry per kind; so each section of the file was really read.
        EXPECT_GE(gRadioStandards[k].size(), 3u);
        EXPECT_FALSE(gRadioStandards[k][0].name.empty());
    }
}
