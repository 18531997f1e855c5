// The receiver threshold estimation: the channel factor, a cell's load, the fixed point on given
// loads and couplings (worked values, the pairwise check, CDMA loading), the whole estimate on a
// region with its report and what it writes, its failures, and the restore.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "areas/realthr.h"
#include "areas/regioncalc.h"
#include "areas/regionfiles.h"
#include "services/report.h"
#include "tests/support/areatest.h"
#include "tests/support/runtest.h"

// Checks the receiver threshold estimate from its arithmetic up to the functions that change
// stations. The plain tests feed hand-made numbers to ThresholdChannelFactor, AddTrafficLoad,
// CdmaLoading and SolveThresholds, with System building the symmetric input of the last. The
// Estimate fixture writes level files and computes the region's grids first, because the estimate
// reads both from disk. EstimateRxThreshold then writes transceiver.realThreshold and
// RestoreRxThreshold sets it back to transceiver.threshold; both start at -100, so a -100 read
// back means that nothing was written or that it was restored.
TEST(RealThreshold, ChannelFactor) {
    NetworkData cdma;
    cdma.kind = kCDMA;
    cdma.channelCount = 4;
    cdma.bandwidth = 0.00125;
    cdma.frequencyGroups = 1;
    cdma.bitRate = 9.6;
    // 4 channels x 1250 / 9.6 = 520.83: the fraction is dropped, not rounded.
    EXPECT_EQ(ThresholdChannelFactor(cdma), 520);
    NetworkData other;
    other.kind = kCellular;
    other.channelCount = 7;
    other.channelsPerBandwidth = 8;
    other.frequencyGroups = 3;
    // 7 x 8 / 3 = 18.67, dropped to 18.
    EXPECT_EQ(ThresholdChannelFactor(other), 18);
    // No frequency group, no data rate, no channel: refused, never a division by zero.
    for (NetworkData* n : {&other, &cdma}) {
        // A copy, because the cases below start again from the good cdma and other.
        NetworkData bad = *n;
        bad.frequencyGroups = 0;
        EXPECT_THROW(ThresholdChannelFactor(bad), ZelError);
    }
    NetworkData noRate = cdma;
    noRate.bitRate = 0;
    EXPECT_THROW(ThresholdChannelFactor(noRate), ZelError);
    NetworkData noChannels = other;
    noChannels.channelCount = 0;
    try {
        ThresholdChannelFactor(noChannels);
        // Reached only when nothing was thrown; the try block is there to compare the message as
        // well.
        ADD_FAILURE();
    } catch (const ZelError& e) {
        EXPECT_STREQ(e.what(), "Bad network planning\nReview station parameters");
    }
}

// 10 Erl/km2 x 0.0025 km2 = 0.025 Erl, or -16.0206 dB, and 20 - 16.0206 = 3.9794 dBm. The -999 dBm
// accumulated so far is too small a power to show in the sum.
TEST(RealThreshold, LoadOfOneCell) {
    // 20 dBm of mobile ERP, 10 Erl/km2 over 50 m x 50 m.
    EXPECT_NEAR(AddTrafficLoad(-999, 20, 10, 0.0025), 3.979400, 1e-6);
}

namespace {
// Builds n like cells that each couple to the others with the same value. The matrix is stored by
// rows, cell i to cell j at i * n + j, and its diagonal stays 0. A coupling of 0 stands for no
// coupling, not for 0 dB. Labels run from Cell#1(A), which the error messages below quote.
ThresholdSystem System(std::vector<double> base, double coupling) {
    ThresholdSystem s;
    s.cni = 7;
    s.external = -999;
    // Taken before base is moved away, since the sizes below depend on it.
    const size_t n = base.size();
    s.base = std::move(base);
    s.nominal.assign(n, -100);
    s.coupling.assign(n * n, 0);
    for (size_t i = 0; i < n; ++i) {
        s.labels.push_back("Cell#1(" + std::string(1, static_cast<char>('A' + i)) + ")");
        for (size_t j = 0; j < n; ++j)
            if (i != j) s.coupling[i * n + j] = coupling;
    }
    return s;
}
}  // namespace

// Non-CDMA, C/(N+I) 7 dB, no external interference, nominal thresholds -100 dBm.
TEST(RealThreshold, FixedPoint) {
    // First case by hand: the noise is -100 - 7 = -107 dBm and the other cell brings 10 - 130 =
    // -120 dBm, 13 dB lower, which raises the threshold by 0.2124 dB to -99.7876. In the second
    // pass that raise is added to the interference (-119.7876) and gives -99.7772, a change of
    // 0.0104. The last two cases end at pass 10 while still moving by 0.42 and 6.5 dB, so ten
    // passes is a limit and not a sign of convergence.
    const struct {
        std::vector<double> base;
        double coupling;
        size_t passes;
        double first, last, lastChange;
    } cases[] = {
        {{10, 10}, -130, 2, -99.7876, -99.7772, 0.0104},
        {{10, 10}, 0, 2, -100.0, -100.0, 0},
        {{10, 10, 10}, -120, 10, -96.98, -89.5345, 0.42},
        {std::vector<double>(6, 10), -117.5, 10, -92.63, -33.9994, 6.5},
    };
    for (const auto& c : cases) {
        std::vector<double> thresholds(c.base.size(), 0);
        std::vector<ThresholdPass> passes;
        SolveThresholds(System(c.base, c.coupling), thresholds, &passes);
        // Must stop the test on a mismatch, as front() and back() below need at least one pass.
        ASSERT_EQ(passes.size(), c.passes) << c.coupling;
        EXPECT_NEAR(passes.front().thresholds[0], c.first, 0.005) << c.coupling;
        EXPECT_NEAR(thresholds[0], c.last, 0.00005) << c.coupling;
        // A tenth of the expected change, plus a small constant so that the case with a change of
        // 0 keeps some tolerance.
        EXPECT_NEAR(passes.back().change, c.lastChange, 0.1 * c.lastChange + 0.00005) << c.coupling;
    }
    // The first pass compares with 0: its change is the mean threshold.
    std::vector<double> t(2);
    std::vector<ThresholdPass> passes;
    SolveThresholds(System({10, 10}, 0), t, &passes);
    EXPECT_NEAR(passes[0].change, 100, 1e-9);
    // No sector at all: one pass.
    passes.clear();
    SolveThresholds(System({}, 0), t, &passes);
    EXPECT_EQ(passes.size(), 1u);
}

TEST(RealThreshold, PairThatCannotConverge) {
    std::vector<double> thresholds(2, 0);
    try {
        // Each cell puts 40 - 95 = -55 dBm on the other, 52 dB over the noise of -107 dBm; both
        // directions together make 104 dB, so the two would raise each other without end.
        SolveThresholds(System({40, 40}, -95), thresholds);  // d = +104
        ADD_FAILURE();
    } catch (const ZelError& e) {
        EXPECT_STREQ(e.what(), "Bad network planning\nReview station parameters\n(Cell#1(A) - Cell#1(B))");
    }
    // The refusal comes before any result is stored: the caller's values stay as they were.
    EXPECT_EQ(thresholds, (std::vector<double>{0, 0}));
}

// By hand for terminal 0: 7 dB is 5.0119, the bandwidth over the bit rate is 130.208, and 19 other
// channels x 0.4 x 5.0119 / 130.208 = 0.2925. Terminal 1 gives that value divided by 130.208 once
// more.
TEST(RealThreshold, CdmaLoading) {
    NetworkData n;
    n.kind = kCDMA;
    n.cni = 7;
    n.bitRate = 9.6;
    n.bandwidth = 0.00125;
    const struct {
        int32_t terminal;
        double loading, raise;
    } cases[] = {{0, 0.292533, 1.502938}, {1, 0.0022467, 0.009768}};
    for (const auto& c : cases) {
        n.subscriberKind = c.terminal;
        const double eta = CdmaLoading(n, 20, 0.4);
        EXPECT_NEAR(eta, c.loading, 1e-6);
        EXPECT_NEAR(-10 * std::log10(1 - eta), c.raise, 1e-6);
        // In the fixed point: the estimate is the plain one raised by the loading.
        ThresholdSystem s = System({10, 10}, 0);
        // With no coupling between the cells, the loading is the only thing that can move the
        // result off -100.
        s.cdma = true;
        s.loading = {eta, eta};
        std::vector<double> t(2);
        SolveThresholds(s, t);
        EXPECT_NEAR(t[0], -100 + c.raise, 1e-6);
    }
    n.subscriberKind = 0;
    // 29 x 1.0 x 5.0119 / 130.208 = 1.116. From 1 upward, 1 - eta has no logarithm, so the raise
    // does not exist and the solver has to refuse.
    const double eta = CdmaLoading(n, 30, 1.0);
    EXPECT_NEAR(eta, 1.116, 0.001);
    ThresholdSystem s = System({10, 10}, 0);
    s.cdma = true;
    // Cell A carries an acceptable load, so the message must name B alone.
    s.loading = {0.1, eta};
    std::vector<double> t(2, 0);
    try {
        SolveThresholds(s, t);
        ADD_FAILURE();
    } catch (const ZelError& e) {
        EXPECT_STREQ(e.what(), "Bad network planning\nReview station parameters\n(Cell#1(B))");
    }
}

namespace {
// Two omni sites "Hill" and "Vale" a few kilometres apart in one frequency group, their level
// files, and a region over both with its grids computed.
class Estimate : public ::testing::Test {
protected:
    // The sites lie 60 cells apart on one row and each level file reaches 90 cells from its site,
    // so each file holds a loss at the other site's position. Sharing channel 1 and the single
    // frequency group lets the two interfere.
    Estimate() : p(kCellular) {
        AddAntenna(TestAntenna("OMNI", 15, false));
        NetworkData& n = p.Network().GetData();
        n.cni = 7;
        n.externalInterference = -999;
        n.frequencyGroups = 1;
        n.channelCount = 8;
        n.channelsPerBandwidth = 1;
        for (int i = 0; i < gLandTypeCount; ++i) gLandTypes[static_cast<size_t>(i)].traffic = 0.2;
        for (int id : {1, 2}) {
            TSite* s = p.project.AddSite(id, {100 + 60 * (id - 1), 120}, {0}, 30, "OMNI");
            s->GetData().name = id == 1 ? "Hill" : "Vale";
            StationData& st = s->GetStation(0)->GetData();
            st.transceiver.power = 43;
            st.transceiver.channel = 1;
            // Both values start equal, so a written estimate shows as a difference between them.
            st.transceiver.threshold = st.transceiver.realThreshold = -100;
            p.WriteLevel(id, s->GetData().mapPosition, 90, [=](int c, int r) {
                const double d = std::hypot(c - 90, r - 90);
                return static_cast<uint8_t>(std::min(200.0, 90 + 30 * std::log10(1 + d)));
            });
        }
        region = &p.AddRegion("North", {90, 100, 170, 140}, {1, 2}, kAnalysisCI);
        QuietRun quiet;
        // Leaves the level and best site grids on disk for the estimate; without them it stops
        // with a missing file, as in Failures.
        EXPECT_TRUE(RunRegionAnalysis(quiet, region->GetData(), false));
    }
    // The land types are global, so the traffic set above would otherwise leak into later tests.
    ~Estimate() override { ResetLandTypeDefaults(gLandTypes); }

    // Needs the site to exist: after site 2 is removed, only Real(1) may be asked.
    double Real(int id) { return p.Network().FindSite(id)->GetStation(0)->GetData().transceiver.realThreshold; }

    RegionProject p;
    TRectRegion* region = nullptr;
    QuietRun none;
};
}  // namespace

TEST_F(Estimate, WritesTheRealThresholdsAndReports) {
    TRealThreshold t(none, *region);
    EXPECT_EQ(t.SectorCount(), 2);
    // 8 channels x 1 per bandwidth / 1 group.
    EXPECT_EQ(t.ChannelFactor(), 8);
    auto report = EstimateRxThreshold(none, *region);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(p.Texts().empty());
    EXPECT_EQ(report->Title(), "Real Threshold");
    EXPECT_EQ(report->LineWidth(), 60);
    const std::vector<std::string> lines = ReportTexts(*report);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "Region \"North\": Evaluation of Real threshold");
    EXPECT_EQ(report->Lines()[1].weight, 700);
    EXPECT_EQ(lines[3], "Station                              Threshold (previous)");
    for (int k = 0; k < 2; ++k) {
        const double real = Real(k + 1);
        EXPECT_GT(real, -100);  // the other site's mobiles raise it
        EXPECT_LT(real, -60);
        EXPECT_EQ(lines[5 + k], StrPrintf("Site %s(Sector # 2): %10.3lf  %10.3lf",
                                          k == 0 ? "Hill            " : "Vale            ", real, -100.0));
    }
    // The sectors couple through the other site's loss at their positions.
    const std::vector<double>& x = t.Coupling();
    // x is a reference taken before this call and shows what the call fills in.
    t.ComputeCoupling();
    EXPECT_EQ(x[0], 0);
    // The loss at 60 cells is 90 + 30 log10(61) = 143.56, stored in the file as the byte 143,
    // hence the trunc: 15 - 143 = -128.
    EXPECT_NEAR(x[1], 15 + 0 - std::trunc(90 + 30 * std::log10(61)), 1e-9);  // 60 cells apart
    EXPECT_EQ(x[1], x[2]);
    // Restored: the nominal thresholds again (the command then says "Done").
    EXPECT_TRUE(RestoreRxThreshold(*region));
    EXPECT_EQ(Real(1), -100);
    EXPECT_EQ(Real(2), -100);
    EXPECT_TRUE(p.Texts().empty());
}

TEST_F(Estimate, NeverComputedLossCouplesNothing) {
    // Column 150, row 90 of a square centred on (100, 120) at (90, 90) is the map point (160,
    // 120), where site 2 stands.
    p.WriteLevel(1, {100, 120}, 90, [](int c, int r) { return c == 150 && r == 90 ? uint8_t{254} : uint8_t{100}; });
    TRealThreshold t(none, *region);
    t.ComputeCoupling();
    EXPECT_EQ(t.Coupling()[1], 0);  // site 1's file at site 2's position: 254
    // The other direction reads site 2's untouched file, so one missing loss does not cancel both.
    EXPECT_NE(t.Coupling()[2], 0);
}

// The cases run in order on one project: each arrange first puts back what the one before it
// broke, then breaks one thing of its own, so they can't be reordered or dropped singly. The first
// four still return a report, while the last two fail without one.
TEST_F(Estimate, Failures) {
    const std::string lev2 = CoverageFileName(p.Network().GetData().number, 2);
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string warning;
        bool report;
    } cases[] = {
        {"best site outside the region", [&] { region->GetData().siteIds = {1}; },
         "Invalid site ID\nNeed to recalculate service area", true},
        {"level grid missing",
         [&] {
             // The first case took site 2 out of the region although the best site grid still
             // names it.
             region->GetData().siteIds = {1, 2};
             std::filesystem::rename(p.File("North.rg1"), p.File("North.keep"));
         },
         "File was not found... " + p.File("North.rg1"), true},
        {"level file missing",
         [&] {
             std::filesystem::rename(p.File("North.keep"), p.File("North.rg1"));
             std::filesystem::rename(lev2, lev2 + ".keep");
         },
         "File was not found... " + lev2, true},
        {"level file damaged", [&] { WriteFile(lev2, "short"); }, "Damaged coverage file", true},
        {"no frequency group",
         [&] {
             // Renaming over the damaged file replaces it with the intact one.
             std::filesystem::rename(lev2 + ".keep", lev2);
             p.Network().GetData().frequencyGroups = 0;
         },
         "Bad network planning\nReview station parameters", false},
        {"site deleted",
         [&] {
             p.Network().GetData().frequencyGroups = 1;
             p.Network().RemoveSite(p.Network().FindSite(2));
         },
         "Invalid site ID", false},
    };
    for (const auto& c : cases) {
        c.arrange();
        // The warnings pile up in the prompts, and each case compares the whole list.
        p.project.prompts.shown.clear();
        // Declared outside the lambda to outlive it; it stays null if the call throws.
        std::unique_ptr<ZelReport> report;
        RunShowing([&](::Run& r) {
            report = EstimateRxThreshold(r, *region);
            return true;
        });
        EXPECT_EQ(p.Texts(), std::vector<std::string>{c.warning}) << c.what;
        EXPECT_EQ(report != nullptr, c.report) << c.what;
        if (report) {
            // The two blanks after the digits tie the match to the first number of the row, the
            // estimate; the previous threshold ends its line.
            EXPECT_NE(ReportTexts(*report)[5].find("0.000  "), std::string::npos) << c.what;
        }
        // A failed estimate leaves the station's value alone, whether or not it returned a report.
        EXPECT_EQ(Real(1), -100) << c.what;
    }
}

// Restore stops at a site the network lacks (the command then says "Invalid site ID"); the sites
// before it are restored.
TEST_F(Estimate, RestoreStopsAtAMissingSite) {
    for (int id : {1, 2}) p.Network().FindSite(id)->GetStation(0)->GetData().transceiver.realThreshold = -90;
    // Site 2 comes after the unknown 9 to show that the walk ends there instead of skipping it.
    region->GetData().siteIds = {1, 9, 2};
    EXPECT_FALSE(RestoreRxThreshold(*region));
    EXPECT_EQ(Real(1), -100);
    EXPECT_EQ(Real(2), -90);
    EXPECT_TRUE(p.Texts().empty());
}

// Cancel in the estimate's window, confirmed: no report and no threshold written; declined: the
// estimate goes on to its report.
TEST_F(Estimate, CancelStopsTheEstimate) {
    for (int answer : {kIdYes, kIdNo}) {
        p.project.prompts.shown.clear();
        p.project.prompts.Answer(answer);
        PromptedRun run;
        // Cancel counts as pressed until the first question has been asked; otherwise the answer
        // No would only bring the same question again.
        run.pressed = [&](int32_t) { return run.questions.empty(); };
        std::unique_ptr<ZelReport> report;
        RunShowing(run, [&](::Run& r) {
            report = EstimateRxThreshold(r, *region);
            return true;
        });
        EXPECT_EQ(p.Texts(), std::vector<std::string>{"Are you sure to cancel action?"}) << answer;
        EXPECT_EQ(report != nullptr, answer == kIdNo) << answer;
        // Checks both directions: Yes must leave -100, and No must have written another value.
        EXPECT_EQ(Real(1) == -100, answer == kIdYes) << answer;
        // Takes back what a finished estimate wrote, so that each round starts from -100.
        RestoreRxThreshold(*region);
    }
}
