// The interference sum into the receiving end of a link: the power sum, which stations count, the
// distance limit, the other direction, and the equipment look-ups of one sum.
#include "links/interference.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "equipment/sdbfile.h"
#include "map/coords.h"
#include "propagation/path.h"
#include "services/run.h"
#include "tests/links/linktest.h"
#include "tests/support/oracle.h"

TEST(InterferenceSum, PowerSum) {
    for (const OracleRow& r : ReadOracleFile("tests/data/links/power_sum.txt")) {
        std::vector<double> levels = {r["a_dBm"], r["b_dBm"], r["c_dBm"]};
        levels.resize(static_cast<size_t>(r["count"]));
        EXPECT_NEAR(SumPowers_dBm(levels), r["sum_dBm"], r["tol_dB"]) << r.name;
    }
}

namespace {
// A1 at site A (channel +1) linked to B1 at site B (channel -1); B1 receives on +1.
class InterferenceTest : public ::testing::Test {
protected:
    InterferenceTest() {
        siteA = project.Site(1, "A", {150, 50});
        siteB = project.Site(2, "B", {150, 150});
        siteC = project.Site(3, "C", {230, 150});  // 4 km east
        siteD = project.Site(4, "D", {150, 250});
        siteE = project.Site(5, "E", {150, 251});
        a1 = project.Station(siteA, 1, "A1", 1);
        b1 = project.Station(siteB, 2, "B1", -1);
        project.Link(a1, b1);
        project.Station(siteB, 3, "B2", 1);
        c1 = project.Station(siteC, 4, "C1", 1);
        c2 = project.Station(siteC, 5, "C2", -1);
        d1 = project.Station(siteD, 6, "D1", 1);
        project.Station(siteE, 7, "E1", 1);
        gPreferences.maxDistance = MapDistance(Pos(siteB), Pos(siteD));
    }
    static Point Pos(const TSite* s) { return s->GetData().mapPosition; }
    // The level of a path from an interferer to a receiver built as the sum builds it.
    static double Level(const TStation* from, const TStation* to) {
        TPath p(from->GetData(), to->GetData(), Pos(from->GetSite()), Pos(to->GetSite()), 0, 0);
        EXPECT_EQ(p.MakeProfile(), 1);
        return p.CalcBudget();
    }
    TPath LinkPath() const { return TPath(a1->GetData(), b1->GetData(), Pos(siteA), Pos(siteB), 0, 0); }

    LinkProject project;
    FlatArea flat;
    TSite *siteA, *siteB, *siteC, *siteD, *siteE;
    TStation *a1, *b1, *c1, *c2, *d1;
};
}  // namespace

// Counted: C1 (another site, the partner's channel) and D1 (exactly at the limit). Not counted:
// the partner A1, B2 on the receiver's own site, C2 on the receiver's own channel, E1 one point
// beyond the limit.
TEST_F(InterferenceTest, WhoCounts) {
    TPath path = LinkPath();
    ASSERT_EQ(path.MakeProfile(), 1);
    const double expected = SumPowers_dBm({Level(c1, b1), Level(d1, b1)});
    QuietRun run;
    EXPECT_NEAR(StationInterference(path, run), expected, 1e-9);
    EXPECT_TRUE(run.Warnings().empty());
    EXPECT_TRUE(project.prompts.shown.empty());
    const auto stations = CoChannelStations(project.Network(), siteB, Pos(siteB), a1, 1);
    EXPECT_EQ(stations, (std::vector<const TStation*>{c1, d1}));
}

TEST_F(InterferenceTest, TheOtherDirection) {
    gPreferences.maxDistance = 90;
    TPath path = LinkPath();
    ASSERT_EQ(path.MakeProfile(), 1);
    path.Reverse();
    // Into A1 (channel +1): the stations on -1 but the partner B1, that is C2 alone.
    QuietRun run;
    EXPECT_NEAR(StationInterference(path, run), Level(c2, a1), 1e-9);
}

TEST_F(InterferenceTest, NoInterfererAndMissingReceiver) {
    c1->GetData().transceiver.channel = 7;
    d1->GetData().transceiver.channel = 7;
    TPath path = LinkPath();
    ASSERT_EQ(path.MakeProfile(), 1);
    QuietRun run;
    EXPECT_EQ(StationInterference(path, run), -200.0);
    EXPECT_TRUE(run.Warnings().empty());
    path.endB.id = 99;
    EXPECT_EQ(StationInterference(path, run), -200.0);
    EXPECT_EQ(run.Warnings(), std::vector<std::string>{"Error: Station not found"});
    EXPECT_TRUE(project.prompts.shown.empty());
}

// An interferer whose site stands next to the receiver's: its path is too short, and the whole
// sum gives up.
TEST_F(InterferenceTest, AnInterfererTooCloseAbandonsTheSum) {
    TSite* near = project.Site(6, "Near", {151, 150});
    project.Station(near, 8, "N1", 1);
    TPath path = LinkPath();
    ASSERT_EQ(path.MakeProfile(), 1);
    QuietRun run;
    EXPECT_EQ(StationInterference(path, run), -200.0);
    EXPECT_EQ(run.Warnings(), (std::vector<std::string>{"Path too short", "Error: Path load"}));
    EXPECT_TRUE(project.prompts.shown.empty());
}

// One sum reads each database once, and a missing antenna database says so once, not once per
// path and look-up.
TEST_F(InterferenceTest, OneLookUpPerModel) {
    gPreferences.maxDistance = 90;
    TPath path = LinkPath();
    ASSERT_EQ(path.MakeProfile(), 1);
    const int64_t before = SdbOpenCount();
    QuietRun run;
    StationInterference(path, run);
    EXPECT_EQ(SdbOpenCount() - before, 1);  // antenna.sdb, for the one model "Default"
    std::remove(project.equipmentDir.File("antenna.sdb").c_str());
    StationInterference(path, run);
    // The missing database is said once, to the analysis's run, in the order met.
    EXPECT_EQ(run.Warnings(), std::vector<std::string>{"File was not found... antenna.sdb"});
    EXPECT_TRUE(project.prompts.shown.empty());
}
