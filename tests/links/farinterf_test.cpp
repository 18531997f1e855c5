// Far interference: the line formats, the headings, who interferes at each receiver, and a path
// that cannot be built.
#include "links/farinterf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "links/interference.h"
#include "map/coords.h"
#include "platform/error.h"
#include "propagation/path.h"
#include "services/run.h"
#include "tests/links/linktest.h"
#include "tests/support/testutil.h"

// Pins down the far interference report: how its lines are computed and laid out, which stations
// are listed under each receiver, and how a failed path ends it. The line formats are checked
// first on plain numbers. FarTest then sets up a link on flat ground, and its tests add further
// stations before building the report. Expected levels come from paths built here with the same
// TPath class, and the expected lines from the report's own formatters, so those tests check
// selection and order.
TEST(FarInterferenceLines, Formats) {
    // T = -90, C/NI = 20, C = -45.
    struct Case {
        // The interferer's level in dBm. C/I is C minus this level, so -45 against -110 gives
        // 65.0.
        double level;
        const char* line;
    } cases[] = {
        {-110, "     St3(Site3)            -110.0  65.0       3.0"},  // L = T - C/NI: 3 dB
        {-100, "     St3(Site3)            -100.0  55.0      10.4"},
        {-45, "     St3(Site3)             -45.0   0.0      65.0"},  // L = C: C/I 0
    };
    // The degradation is the rise of the noise floor T - C/NI = -110 once the interferer is added.
    // At -100, 10 dB above it, that is 10*log10(1 + 10) = 10.4.
    for (const Case& c : cases) EXPECT_EQ(FarInterfererLine("St3(Site3)", c.level, -45, -90, 20), c.line);
    // Two equal powers add 3 dB: -80 twice gives -77.0, hence a C/I of 32.0.
    EXPECT_EQ(FarSumLine(SumPowers_dBm({-80, -80}), -45, -90, 20), "                    Sum     -77.0  32.0      33.0");
}

namespace {
// A1 at site A (channel 1) linked to B1 at site B (channel -1).
class FarTest : public ::testing::Test {
protected:
    FarTest() {
        siteA = project.Site(1, "SiteA", {150, 50});
        siteB = project.Site(2, "SiteB", {150, 150});
        a1 = project.Station(siteA, 1, "A1", 1);
        b1 = project.Station(siteB, 2, "B1", -1);
        link = project.Link(a1, b1);
    }
    static Point Pos(const TStation* s) { return s->GetSite()->GetData().mapPosition; }
    // The level at one station from another. A failed profile is recorded with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    static double Level(const TStation* from, const TStation* to) {
        TPath p(from->GetData(), to->GetData(), Pos(from), Pos(to), 0, 0);
        EXPECT_EQ(p.MakeProfile(), 1);
        return p.CalcBudget();
    }
    LinkProject project;
    FlatArea flat;
    TSite *siteA, *siteB;
    TStation *a1, *b1;
    TLine* link;
};
}  // namespace

// Both receivers get a bold heading even with nothing to list, the link's second end first, and no
// sum line is printed.
TEST_F(FarTest, HeadingsWithoutInterferers) {
    QuietRun run;
    const auto report = BuildFarInterferenceReport(*link, run);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Far Interference");
    EXPECT_EQ(report->LineWidth(), 51);
    const std::vector<std::string> expected = {
        "",
        "Path A1 - B1: Far Interference Report",
        "",
        "Receiver  Interferer        Level   C/I  Threshold degradation",
        "          Transmitter       [dBm]  [dB]      [dB]",
        "B1(SiteB)",
        "",
        "A1(SiteA)",
    };
    EXPECT_EQ(ReportTexts(*report), expected);
    EXPECT_EQ(report->Lines()[1].weight, 700);
    EXPECT_TRUE(report->Lines()[4].underline);
    EXPECT_EQ(report->Lines()[5].weight, 700);
    EXPECT_EQ(report->Lines()[7].weight, 700);
}

// At B1 (wanted transmitter A1 on channel 1): a station of A's site on channel 1 counts, one on
// B's own site does not, one exactly at the limit counts, one beyond it does not.
TEST_F(FarTest, InterferersOfEachReceiver) {
    TStation* a2 = project.Station(siteA, 3, "A2", 1);
    project.Station(siteB, 4, "B2", 1);
    TSite* siteD = project.Site(4, "SiteD", {250, 150});
    TStation* d1 = project.Station(siteD, 5, "D1", 1);
    TSite* siteE = project.Site(5, "SiteE", {251, 150});
    project.Station(siteE, 6, "E1", 1);
    // Taken from the same distance function and positions, so D1 sits exactly on the limit and E1,
    // one point further east, falls outside it.
    gPreferences.maxDistance = MapDistance(Pos(b1), Pos(d1));
    QuietRun run;
    const auto report = BuildFarInterferenceReport(*link, run);
    ASSERT_TRUE(report);
    const std::vector<std::string> lines = ReportTexts(*report);
    TPath wanted(a1->GetData(), b1->GetData(), Pos(a1), Pos(b1), 0, 0);
    ASSERT_EQ(wanted.MakeProfile(), 1);
    // The wanted level C at B1, used for C/I in each line of its section and in the sum.
    const double c = wanted.CalcBudget();
    const double t = b1->GetData().transceiver.threshold;
    const double la2 = Level(a2, b1), ld1 = Level(d1, b1);
    const std::vector<std::string> section = {
        "B1(SiteB)",
        FarInterfererLine("A2(SiteA)", la2, c, t, 20),
        FarInterfererLine("D1(SiteD)", ld1, c, t, 20),
        FarSumLine(SumPowers_dBm({la2, ld1}), c, t, 20),
        "",
        "A1(SiteA)",  // nothing on -1 but the wanted transmitter B1
    };
    // Skips the five heading lines, which the test above covers.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), section);
    EXPECT_TRUE(run.Warnings().empty());
    EXPECT_TRUE(project.prompts.shown.empty());
}

TEST_F(FarTest, AnInterfererPathThatCannotBeBuiltThrows) {
    TSite* close = project.Site(6, "Close", {151, 150});
    project.Station(close, 7, "C1", 1);
    QuietRun run;
    try {
        BuildFarInterferenceReport(*link, run);
        // Reached only if no exception was thrown.
        FAIL() << "no error";
    } catch (const ZelError& e) {
        // Converted to a string so that the text is compared, not two pointers. This message
        // arrives as the exception, so only the first one is left in the run's warnings.
        EXPECT_EQ(std::string(e.what()), "Error: Path load");
    }
    EXPECT_EQ(run.Warnings(), std::vector<std::string>{"Path too short"});
    EXPECT_TRUE(project.prompts.shown.empty());
}
