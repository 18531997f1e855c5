// The CCIR coverage model as a whole run: its sweep equal cell for cell to the straightforward
// evaluation of the text (the path's budget, the vertical pattern, the statistics by a full sort, the
// curves), the walk in steps of several cells, the whole-cell value on flat ground, the cancel policy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "propagation/ccir.h"
#include "tests/propagation/walktest.h"
#include "tests/support/cancelrun.h"
#include "tests/support/proptest.h"

namespace {
uint16_t Rolling(int x, int y) {
    const int h = 150 + static_cast<int>(60 * std::sin(x / 11.0) * std::cos(y / 8.0)) + (x * 7 + y * 3) % 11;
    return TestCell(h, (x / 6 + y / 4) % 4);
}

CoverageSettings Settings(double km, int32_t flags, double step = 0, int start = 0, int end = 360) {
    CoverageSettings s;
    s.maxDistance = km;
    s.step = step > 0 ? step : MapSamplingStep();
    s.startAngle = start;
    s.endAngle = end;
    s.baseHeight = 40.5;
    s.subscriberHeight = 1.5;
    s.flags = flags;
    return s;
}

// The loss of the text for a computed sample, every statistic by its definition.
std::function<double(ReferenceSample&)> TextLoss(TMkkr& model, std::vector<int32_t>& heights0) {
    return [&model, &heights0](ReferenceSample& s) {
        const CoverageSettings& set = model.Settings();
        double l = std::trunc(s.path.CalcLossTo(s.path.points[static_cast<size_t>(s.a)], set.flags & 0x18));
        l = l + VerticalPatternLoss(s.base, s.path.heights[static_cast<size_t>(s.a)] + set.subscriberHeight, s.distance,
                                    model.Downtilts()[static_cast<size_t>(s.sector)],
                                    model.VerticalPatterns()[static_cast<size_t>(s.sector)]);
        const double radius = set.maxDistance * 1000;
        const int32_t count = static_cast<int32_t>(heights0.size());
        int32_t m = static_cast<int32_t>(std::min(s.distance, 3000.0) / radius * count);
        if (m < 1) m = 1;
        double sum = 0;
        for (int32_t i = 0; i < m; ++i) sum += heights0[static_cast<size_t>(i)];
        const double heff = s.base - sum / m;
        const double d50 = std::min(s.distance, 50000.0);
        const int32_t i1 = static_cast<int32_t>(d50 / radius * count),
                      i0 = static_cast<int32_t>(d50 / (5 * radius) * count);
        std::vector<int32_t> window(heights0.begin() + i0, heights0.begin() + i1);
        std::sort(window.begin(), window.end(), std::greater<int32_t>());
        const int32_t n = i1 - i0;
        const int32_t dh =
            n < 1 ? 0
                  : window[static_cast<size_t>(std::trunc(0.1 * n))] - window[static_cast<size_t>(std::trunc(0.9 * n))];
        return CcirAddCurveTerms(l, CcirCurves(model.Frequency(), s.distance / 1000, heff, dh, set.subscriberHeight));
    };
}

class CcirRun : public ::testing::Test {
protected:
    CcirRun() : area({180, 180, 2.8, 1.6}, Rolling) {
        gLandTypes[1].extraHeight = 4;
        gLandTypes[2].extraHeight = 18;
        gLandTypes[2].extraLoss = 3;
        gLandTypes[3].extraHeight = 12;
        gPreferences.atmosphericLoss = 0.05;
        AddAntenna(TestAntenna("SECT", 15, true));
    }
    TestProject project{kRelay};
    TestArea area;
};
}  // namespace

TEST_F(CcirRun, SweepEqualsTheStraightforwardEvaluation) {
    TSite* relay = project.AddSite(1, {90, 90}, {0}, 45, "SECT");
    relay->GetStation(0)->GetData().antenna.downtilt = 3;
    ObstacleData o;
    o.mapPosition = {100, 70};
    o.height = 25;
    gObstacles.push_back(std::make_unique<TObstacle>(o));
    const struct {
        int32_t flags;
        double step;
        int start, end;
        uint8_t roof;
    } cases[] = {{0x00, 0, 0, 360, 0}, {0x18, 0, 300, 60, 1}, {0x08, 150, 0, 360, 0}, {0x10, 200, 45, 200, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " step " << c.step);
        gPreferences.subscriberOnRoof = c.roof;
        CoverageSettings s = Settings(3.5, c.flags, c.step, c.start, c.end);
        s.station = relay->GetStation(0);
        TMkkr fast(s), reference(s);
        std::vector<int32_t> heights;
        const std::vector<uint8_t> expected =
            ReferenceWalk(reference, TextLoss(reference, heights), [&heights](TPath& p) { heights = p.heights; });
        fast.BuildMask();
        fast.FillCentreCells();
        QuietRun none;
        ASSERT_EQ(fast.Sweep(none), SweepEnd::Done);
        EXPECT_EQ(fast.Cells().Values(), expected);
    }
}

TEST_F(CcirRun, SiteSweepAboveOneGigahertz) {
    project.Network().GetData().kind = kCellular;
    project.Network().GetData().lowerFreq = 1.80;
    project.Network().GetData().upperFreq = 1.88;
    TSite* site = project.AddSite(3, {90, 90}, {0, 120, 240}, 30, "SECT");
    site->GetStation(2)->GetData().antenna.height = 55;
    CoverageSettings s = Settings(3.0, 0x18);
    s.site = site;
    s.baseHeight = 0.9;  // each radial's path takes its serving sector's height
    TMkkr fast(s), reference(s);
    std::vector<int32_t> heights;
    const std::vector<uint8_t> expected =
        ReferenceWalk(reference, TextLoss(reference, heights), [&heights](TPath& p) { heights = p.heights; });
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    ASSERT_EQ(fast.Sweep(none), SweepEnd::Done);
    EXPECT_EQ(fast.Cells().Values(), expected);
}

// 0.9 GHz over flat ground with an isotropic antenna: the cell at the end of the east radial is
// trunc(free space) plus trunc(C) plus A1 + b, with heff the base above flat ground and no spread.
TEST(CcirFlat, WholeCellAtThirtyKilometres) {
    TestArea area({700, 30, 2.8 * 2, 1.6 * 2}, [](int, int) { return TestCell(0); });  // cells of about 100 m
    TestProject project{kRelay};
    TSite* site = project.AddSite(1, {20, 15}, {0}, 150);
    project.Network().GetData().lowerFreq = 0.9;
    project.Network().GetData().bandwidth = 2e-12;
    site->GetStation(0)->GetData().transceiver.channel = 1;
    CoverageSettings s = Settings(30, 0, 0, 89, 91);
    s.station = site->GetStation(0);
    s.baseHeight = 150;
    TMkkr model(s);
    model.BuildMask();
    model.FillCentreCells();
    QuietRun none;
    ASSERT_EQ(model.Sweep(none), SweepEnd::Done);
    // The last sample of the radial at 90 degrees is evaluated at D = R.
    const RadialPath radial = model.Radial(model.Geometry().radialCount / 2);
    ASSERT_NEAR(model.RadialAngle(model.Geometry().radialCount / 2), 90, 1e-9);
    const int n = model.Half();
    const int x = radial.end.x - model.Centre().x;
    // Find the cell of the radial's last sample: its heights are the earth bulge of 30 km.
    const double fsl = 20 * std::log10(model.Frequency()) + 92.5 +
                       20 * std::log10(MapDistanceAtHeights(model.Centre(), radial.end, 150, 1));
    const CcirCurveTerms t = CcirCurves(model.Frequency(), 30, 150, 0, 1.5);
    EXPECT_NEAR(t.excessLoss_dB + t.subscriber_dB, 35.1429, 1e-4);  // A1 23, b 12.1429
    EXPECT_NEAR(fsl, 121.127, 0.01);
    // heff is 150 less the mean bulge over the first 3 km (0 m), the spread of the bulge over
    // 6..30 km is 13 m: C = the 10 m..20 m column at 30 km, trunc.
    const double expected =
        std::trunc(std::trunc(fsl) + std::trunc(t.correction_dB) + t.excessLoss_dB + t.subscriber_dB);
    const int got = model.Cell(n + x, n + (radial.end.y - model.Centre().y));
    EXPECT_NEAR(got, expected, 1.0);
    EXPECT_GE(got, 150);
    EXPECT_LE(got, 157);
}

TEST_F(CcirRun, SaveCancelPolicyAndResultFile) {
    TSite* relay = project.AddSite(1, {90, 90}, {0}, 45);
    CoverageSettings s = Settings(2.0, 0x08);
    s.station = relay->GetStation(0);
    CancelAtRun progress(10);
    project.prompts.Answer(kIdYes);
    TMkkr model(s);
    EXPECT_TRUE(model.Compute(progress));
    EXPECT_EQ(progress.opened.at(0).first, "CCIR Coverage");
    EXPECT_TRUE(PathExists(project.File("n2s10.lev")));
    EXPECT_EQ(project.Network().GetCoverageKind(10), 3);
    ASSERT_EQ(project.Registrations().size(), 1u);
    EXPECT_EQ(project.Registrations()[0].file, "n2s10.lev");
}
