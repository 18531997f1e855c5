// Electromagnetic coexistence: the band overlap, the moves between the lists, the pool over every
// network, the report and the frequency of a transmitter of another network.
#include "links/ems.h"

#include <gtest/gtest.h>

#include "propagation/path.h"
#include "services/run.h"
#include "tests/links/linktest.h"
#include "tests/support/testutil.h"

TEST(EmsScreens, BandOverlap) {
    struct Case {
        double rlo, rhi, tlo, thi;
        bool overlap;
    } cases[] = {
        {7.100, 7.128, 7.100, 7.128, true},   // equal bands
        {7.100, 7.128, 7.128, 7.156, false},  // touching at one edge
        {7.128, 7.156, 7.100, 7.128, false},
        {7.100, 7.200, 7.120, 7.130, true},  // a transmitter band inside the receiver's
        {7.100, 7.200, 7.100, 7.130, true},
        {7.110, 7.120, 7.100, 7.200, true},
        {7.100, 7.128, 7.128 + 1e-12, 7.156, false},  // a rounding step past the edge is the edge
    };
    for (const Case& c : cases) {
        TRx_info r, t;
        r.lo = c.rlo;
        r.hi = c.rhi;
        t.lo = c.tlo;
        t.hi = c.thi;
        EXPECT_EQ(EmsBandsOverlap(r, t), c.overlap) << c.rlo << " " << c.tlo;
    }
}

TEST(EmsLists, Moves) {
    std::vector<int> available = {0, 1, 2, 3};  // a, b, c, d
    std::vector<int> selected;
    MoveEmsEntries(available, selected, {1, 3});
    EXPECT_EQ(selected, (std::vector<int>{3, 1}));  // d, b: lower position last
    EXPECT_EQ(available, (std::vector<int>{0, 2}));
    MoveEmsEntries(selected, available, {1});
    EXPECT_EQ(available, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(selected, (std::vector<int>{3}));
    MoveEmsEntries(selected, available, {5, -1});  // positions not in the list
    EXPECT_EQ(selected, (std::vector<int>{3}));
}

namespace {
class EmsTest : public ::testing::Test {
protected:
    EmsTest() {
        siteR = project.Site(1, "SiteR", {150, 50});
        siteT = project.Site(2, "SiteT", {150, 150});
        r1 = project.Station(siteR, 1, "R1", 1);
        t1 = project.Station(siteT, 2, "T1", 1);
        project.Station(siteT, 3, "T2", 5);
        // A second network: a cellular one at 900 MHz with a site of its own.
        NetworkData cell;
        cell.name = "Cell";
        cell.kind = kCellular;
        cell.lowerFreq = 0.89;
        cell.upperFreq = 0.91;
        cell.bandwidth = 0.0002;
        cell.channelCount = 100;
        gNetworks.push_back(std::make_unique<TNetwork>(cell));
        cellular = gNetworks.back().get();
        SiteData s;
        s.id = 1;
        s.name = "Cell1";
        s.mapPosition = {250, 150};
        StationData st;
        st.id = 1;
        st.name = "C1";
        cellular->AddSite(s)->AddStation(st);
    }
    LinkProject project;
    FlatArea flat;
    TSite *siteR, *siteT;
    TStation *r1, *t1;
    TNetwork* cellular;
};
}  // namespace

TEST_F(EmsTest, PoolOverEveryNetwork) {
    const std::vector<TRx_info> pool = BuildEmsPool();
    ASSERT_EQ(pool.size(), 4u);
    EXPECT_EQ(pool[0].label, "R1 (SiteR)");
    EXPECT_EQ(pool[2].label, "T2 (SiteT)");
    EXPECT_EQ(pool[3].label, "C1 (Cell1)");
    EXPECT_EQ(pool[3].index, 3);
    EXPECT_NEAR(pool[0].lo, 7.100, 1e-12);
    EXPECT_NEAR(pool[0].hi, 7.128, 1e-12);
    EXPECT_NEAR(pool[3].lo, 0.89, 1e-12);  // group 1 of the cellular plan
    EXPECT_EQ(pool[3].network, cellular);
}

TEST_F(EmsTest, ReportAndSkips) {
    const std::vector<TRx_info> pool = BuildEmsPool();
    // The receiver against itself, a band elsewhere and a transmitter that counts.
    QuietRun run;
    const auto report = BuildEmsReport(pool, {0}, {0, 2, 1}, run);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Title(), "Electromagnetic coexistence");
    EXPECT_EQ(report->LineWidth(), 80);
    const double level = EmsLevel(pool[0], pool[1]);
    const std::vector<std::string> expected = {
        "Signal level",
        "Receiver  Interferer                           Frequency range   Level",
        "          Transmitter                                [MHz]       [dBm]",
        "",
        "",
        "R1(SiteR)                                 7100.00-7128.00",
        "          T1(SiteT)                             7100.00-7128.00" + StrPrintf("%9.1lf", level),
    };
    EXPECT_EQ(ReportTexts(*report), expected);
    EXPECT_EQ(report->Lines()[0].weight, 700);
    EXPECT_TRUE(report->Lines()[2].underline);
    EXPECT_EQ(report->Lines()[5].weight, 700);
    // Two sites at one position are never paired.
    siteT->GetData().mapPosition = siteR->GetData().mapPosition;
    const std::vector<TRx_info> moved = BuildEmsPool();
    EXPECT_TRUE(EmsPairSkipped(moved[0], moved[1]));
    EXPECT_EQ(BuildEmsReport(moved, {0}, {1}, run)->Count(), 6);
    EXPECT_TRUE(run.Warnings().empty());
}

// A relay transmitter seen from the cellular network: its path runs at its own 7 GHz channel.
TEST_F(EmsTest, AnotherNetworksTransmitterOnItsOwnChannel) {
    const std::vector<TRx_info> pool = BuildEmsPool();
    gCurrentNetwork = cellular;
    const double level = EmsLevel(pool[0], pool[1]);
    gCurrentNetwork = gNetworks.front().get();
    TPath path(t1->GetData(), r1->GetData(), siteT->GetData().mapPosition, siteR->GetData().mapPosition, 0, 0);
    ASSERT_EQ(path.MakeProfile(), 1);
    EXPECT_NEAR(path.frequency, 7.114, 1e-12);
    EXPECT_NEAR(level, path.CalcBudget(), 1e-9);
}
