// The link budget report and the antenna alignment of a link.
#include "links/budget.h"

#include <gtest/gtest.h>

#include "links/outage.h"
#include "map/coords.h"
#include "propagation/path.h"
#include "services/run.h"
#include "tests/links/linktest.h"
#include "tests/support/testutil.h"

namespace {
// Checks a link's loss budget from the computed terms down to the printed text, and the pointing
// of a link's two antennas. HillDale fills a budget by hand and returns it by value, so the report
// tests compare text without a map or stations. The other tests build a project with two stations,
// construct TPathLosses from their link and a direction flag, then read its terms or its report.
// Messages are collected in the QuietRun passed along, while the project's scripted prompts must
// stay unused. Report lines are addressed by index, so a line added to the layout shifts the
// expectations after it.
TPathLosses HillDale() {
    TPathLosses b;
    b.title = "Path: Hill-Dale";
    b.transmitter.name = "Hill";
    b.receiver.name = "Dale";
    b.longitudeA = "E 37-2-48.00";
    b.latitudeA = "N 55-1-36.00";
    b.longitudeB = "E 37-20-0.00";
    b.latitudeB = "N 55-10-0.00";
    b.groundA_m = 153;
    b.extraA_m = 15;
    b.groundB_m = 210;
    b.extraB_m = 0;
    b.length_m = 30000;
    b.signal_dBm = -45.678;
    // Held in GHz but printed in MHz: 7.4995 becomes 7499.500.
    b.frequency_GHz = 7.4995;
    b.modulation = 1;
    b.power_dBm = 28;
    b.threshold_dBm = -100;
    b.transmitter.antenna.model = "ANT-A";
    b.receiver.antenna.model = "Default";
    b.gainA_dBi = 38.5;
    b.gainB_dBi = 0.0;
    b.transmitter.antenna.height = 30.0;
    b.receiver.antenna.height = 45.5;
    b.freeSpace_dB = 139.40;
    b.diffraction_dB = 3.214;
    b.reflection_dB = 0;
    // The report has no scattering row. Its Reflection row is expected to read 0.05 although
    // reflection_dB is 0, so this term is shown there.
    b.scattering_dB = 0.05;
    b.atmospheric_dB = 0;
    b.antennaOrientation_dB = 1.2;
    b.hardware_dB = 4.0;
    b.extraLoss_dB = 0.5;
    // The non-zero losses above add up to 148.364, which the report prints as 148.36. A loss
    // changed above must be changed here too, or the fixture no longer agrees with itself.
    b.sum_dB = 139.40 + 3.214 + 0.05 + 1.2 + 4.0 + 0.5;
    return b;
}
}  // namespace

// The whole text is compared, blank lines and column padding included. The transmitter's ground
// height starts one column further left than the receiver's (153 against 210), and an extra height
// of 0 leaves out the parentheses.
TEST(LinkBudgetReport, Golden) {
    const auto report = HillDale().MakeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Link budget");
    EXPECT_EQ(report->LineWidth(), 60);
    const std::vector<std::string> expected = {
        "",
        "Link budget: Path: Hill-Dale",
        "",
        "Transmitter: Hill       E 37-2-48.00   N 55-1-36.00",
        "Height    : 153(+15) [m]",
        "Receiver  : Dale       E 37-20-0.00   N 55-10-0.00",
        "Height    :  210 [m]",
        "",
        "Path Length:      30.0 [km]      Signal       :  -45.7 [dBm]",
        "Frequency  :  7499.500 [MHz]     Modulation   :   N/A",
        "Power      :      28.0 [dBm]     Threshold    : -100.0 [dBm]",
        "",
        "Tx   Antenna:                    Rx  Antenna:",
        "   Model   :            ANT-A      Model   :       Default",
        "   Gain    :        38.5 [dBi]     Gain    :      0.0 [dBi]",
        "   Height  :        30.0 [m]       Height  :     45.5 [m]",
        "Losses",
        "    Free Space               :  139.40 [dB]",
        "    Diffraction              :    3.21 [dB]",
        "    Reflection               :    0.05 [dB]",
        "    Atmospheric              :    0.00 [dB]",
        "    Antenna orientation      :    1.20 [dB]",
        "    Hardware                 :    4.00 [dB]",
        "    Extra loss               :    0.50 [dB]",
        "",
        "    Sum                      :  148.36 [dB]",
    };
    EXPECT_EQ(ReportTexts(*report), expected);
    // Two lines are bold (weight 700): the heading at index 1 and "Losses" at index 16. The index
    // is streamed so that a failure names the line.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(report->Lines()[i].weight, i == 1 || i == 16 ? 700 : 400) << i;
}

TEST(LinkBudgetReport, Variants) {
    struct Case {
        int modulation, extraA, groundB, extraB;
        size_t line;
        const char* text;
    } cases[] = {
        {16, 15, 210, 0, 9, "Frequency  :  7499.500 [MHz]     Modulation   :     16 QAM"},
        {1, 0, 210, 0, 4, "Height    : 153 [m]"},
        {1, 15, 7, 20, 6, "Height    :    7(+20) [m]"},
        {1, -5, 210, 0, 4, "Height    : 153(-5) [m]"},  // a lowered land type, not "(+-5)"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh budget for each case, so a changed field cannot carry over into the next one.
        TPathLosses b = HillDale();
        b.modulation = c.modulation;
        b.extraA_m = c.extraA;
        b.groundB_m = c.groundB;
        b.extraB_m = c.extraB;
        EXPECT_EQ(ReportTexts(*b.MakeReport())[c.line], c.text);
    }
    // A loss that rounds to nothing has no sign.
    TPathLosses b = HillDale();
    // Rounded to two decimals, -1e-9 would keep its minus sign under plain printf formatting and
    // read -0.00. Index 21 is the antenna orientation row.
    b.antennaOrientation_dB = -1e-9;
    EXPECT_EQ(ReportTexts(*b.MakeReport())[21], "    Antenna orientation      :    0.00 [dB]");
}

namespace {
// A link of 100 map points over flat ground, with A1 on channel 1 and B1 on channel -1. The test
// framework builds a new object for each test, so a test may move a site or turn an antenna
// without disturbing the others.
class BudgetTest : public ::testing::Test {
protected:
    // The ends differ in power and threshold so that a mixed-up direction shows: forward must pair
    // 30 with -90, reverse 25 with -80. Azimuth 45 and downtilt 7 mark an antenna that alignment
    // has not touched.
    BudgetTest() {
        hill = project.Site(1, "Hill", {100, 150});
        dale = project.Site(2, "Dale", {100, 50});  // due north of Hill
        a = project.Station(hill, 1, "A1", 1);
        b = project.Station(dale, 2, "B1", -1);
        a->GetData().transceiver.power = 30;
        a->GetData().transceiver.threshold = -80;
        b->GetData().transceiver.power = 25;
        b->GetData().transceiver.threshold = -90;
        a->GetData().antenna.azimuth = 45;
        b->GetData().antenna.azimuth = 45;
        a->GetData().antenna.downtilt = 7;
        b->GetData().antenna.downtilt = 7;
        link = project.Link(a, b);
    }
    LinkProject project;
    FlatArea flat;
    TSite *hill, *dale;
    TStation *a, *b;
    TLine* link;
};
}  // namespace

TEST_F(BudgetTest, ForwardAndReverse) {
    QuietRun run;
    const TPathLosses forward(*link, true, run);
    const TPathLosses reverse(*link, false, run);
    EXPECT_EQ(forward.title, "Path: A1-B1");
    EXPECT_EQ(reverse.title, "Path: B1-A1");
    EXPECT_EQ(forward.power_dBm, 30);
    EXPECT_EQ(forward.threshold_dBm, -90);
    EXPECT_EQ(reverse.power_dBm, 25);
    EXPECT_EQ(reverse.threshold_dBm, -80);
    for (const TPathLosses* p : {&forward, &reverse}) {
        EXPECT_NEAR(p->sum_dB,
                    p->freeSpace_dB + p->diffraction_dB + p->reflection_dB + p->scattering_dB + p->atmospheric_dB +
                        p->antennaOrientation_dB + p->hardware_dB + p->extraLoss_dB,
                    1e-9);
        // The antenna gains are not part of sum_dB; they are added to the transmit power before
        // the losses are taken off.
        EXPECT_NEAR(p->signal_dBm, p->power_dBm + p->gainA_dBi + p->gainB_dBi - p->sum_dB, 1e-9);
        EXPECT_EQ(p->groundA_m, 100);
    }
    // Each direction on its transmitter's channel: +1 and -1 of the plan.
    EXPECT_NEAR(forward.frequency_GHz, 7.114, 1e-9);
    EXPECT_NEAR(reverse.frequency_GHz, 7.268, 1e-9);
    EXPECT_TRUE(run.Warnings().empty());
    EXPECT_TRUE(project.prompts.shown.empty());
}

// Over rough terrain a path sampled from the other end visits other map cells: the reverse budget
// reverses the one profile between the sites, so it gives, term by term, the level that the outage
// reports for the same direction (and the forward budget the forward one).
TEST(LinkBudgetDirections, OneLevelPerDirection) {
    // Heights run from 100 to 139 and jump between neighbours: the cells at x = 20, 21 and 22 with
    // y = 30 give 130, 137 and 104. A path that visits slightly different cells therefore sees a
    // different profile.
    TestArea area({200, 200, 2.8, 1.6}, [](int x, int y) { return TestCell(100 + (x * 7 + y * 3) % 40, x % 3); });
    const struct {
        Point first, second;
    } cases[] = {{{20, 30}, {170, 160}}, {{150, 20}, {40, 110}}, {{30, 150}, {185, 135}}};
    for (const auto& c : cases) {
        LinkProject project;
        TSite* s1 = project.Site(1, "First", c.first);
        TSite* s2 = project.Site(2, "Second", c.second);
        TStation* a = project.Station(s1, 1, "A", 1);
        TStation* b = project.Station(s2, 2, "B", -1);
        // Unequal masts make the two ends distinguishable, which equal ones would not.
        a->GetData().antenna.height = 30;
        b->GetData().antenna.height = 12;
        TLine* link = project.Link(a, b);
        QuietRun run;
        const OutageLinkData outage = GatherOutageData(*link, run);
        ASSERT_TRUE(outage.valid);
        const TPathLosses forward(*link, true, run), reverse(*link, false, run);
        // Compared for exact equality, not within a tolerance: the budget and the outage must
        // reach the level by the same arithmetic on the same profile. Even a reordered sum could
        // break this.
        EXPECT_EQ(forward.signal_dBm, outage.signalAB_dBm) << c.first.x;
        EXPECT_EQ(forward.sum_dB, outage.lossAB_dB) << c.first.x;
        EXPECT_EQ(reverse.signal_dBm, outage.signalBA_dBm) << c.first.x;
        EXPECT_EQ(reverse.sum_dB, outage.lossBA_dB) << c.first.x;
        EXPECT_EQ(reverse.title, "Path: B-A");
        EXPECT_EQ(reverse.transmitterPoint, c.second);
        EXPECT_EQ(reverse.length_m, forward.length_m);
        EXPECT_TRUE(run.Warnings().empty());
        EXPECT_TRUE(project.prompts.shown.empty());
    }
}

TEST_F(BudgetTest, APathThatCannotBeSampledReportsZeros) {
    dale->GetData().mapPosition = {101, 150};  // one point from Hill
    QuietRun run;
    // The constructor does not throw on a failed profile. It records both warnings, in this order,
    // and leaves an object that can still be reported.
    const TPathLosses budget(*link, true, run);
    EXPECT_EQ(run.Warnings(), (std::vector<std::string>{"Path too short", "Error: Path load"}));
    EXPECT_TRUE(project.prompts.shown.empty());
    const std::vector<std::string> lines = ReportTexts(*budget.MakeReport());
    EXPECT_EQ(lines[1], "Link budget: ");
    EXPECT_EQ(lines[8], "Path Length:       0.0 [km]      Signal       :    0.0 [dBm]");
    // Power and threshold come from the stations, not from the profile, so they are filled in
    // although the path failed.
    EXPECT_EQ(lines[10], "Power      :      30.0 [dBm]     Threshold    :  -90.0 [dBm]");
    EXPECT_EQ(lines.back(), "    Sum                      :    0.00 [dB]");
}

TEST_F(BudgetTest, Alignment) {
    struct Case {
        // Hill stays at {100, 150}. The y coordinate grows southwards, so {100, 50} is due north:
        // azimuth 0 from Hill and 180 back.
        Point dale;
        AlignEnds ends;
        int azimuthA, azimuthB;
        bool tiltA, tiltB;  // downtilts set from the profile (else left at 7)
    } cases[] = {
        {{100, 50}, kAlignBoth, 0, 180, true, true},
        {{0, 150}, kAlignBoth, 270, 90, true, true},  // due west: a bearing of -90 is stored as 270
        {{100, 50}, kAlignFirst, 0, 45, true, false},
        {{100, 50}, kAlignSecond, 45, 180, false, true},
    };
    QuietRun run;
    for (const Case& c : cases) {
        dale->GetData().mapPosition = c.dale;
        // Both antennas go back to the marker values, since the same link is aligned again in each
        // case.
        for (TStation* s : {a, b}) {
            s->GetData().antenna.azimuth = 45;
            s->GetData().antenna.downtilt = 7;
        }
        AlignLinkAntennas(*link, c.ends, run);
        EXPECT_EQ(a->GetData().antenna.azimuth, c.azimuthA) << c.ends;
        EXPECT_EQ(b->GetData().antenna.azimuth, c.azimuthB) << c.ends;
        // Equal masts on flat ground: the horizon angle of either end is that of the earth's curve.
        EXPECT_EQ(a->GetData().antenna.downtilt != 7, c.tiltA) << c.ends;
        EXPECT_EQ(b->GetData().antenna.downtilt != 7, c.tiltB) << c.ends;
    }
    // The run is used again below, so it must be empty here for the two warnings at the end to
    // belong to the last call.
    EXPECT_TRUE(run.Warnings().empty());
    EXPECT_TRUE(project.prompts.shown.empty());
    // Sites one point apart: the azimuths are set, the downtilts stay, and two warnings.
    dale->GetData().mapPosition = {100, 149};
    // Nothing is reset before this call. The last case aligned only the second end, so A1 still
    // holds 45 and 7 and can show that the azimuth is set while the downtilt stays. Another case
    // in last place would upset the downtilt check.
    AlignLinkAntennas(*link, kAlignBoth, run);
    EXPECT_EQ(a->GetData().antenna.azimuth, 0);
    EXPECT_EQ(b->GetData().antenna.azimuth, 180);
    EXPECT_EQ(a->GetData().antenna.downtilt, 7);
    EXPECT_EQ(run.Warnings(), (std::vector<std::string>{"Path too short", "Error: Path load"}));
    EXPECT_TRUE(project.prompts.shown.empty());
}
