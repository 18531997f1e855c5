// The Walfish-Ikegami loss of the coverage model against values computed by hand from the
// published COST 231 terms (street at 90 degrees, each correction term kept at 0 or above), and the
// coverage run on the sweep it shares with the Hata model.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "map/raster.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "propagation/walfish.h"
#include "tests/support/oracle.h"
#include "tests/support/proptest.h"

namespace {
struct WalfishCase {
    double f, hb, hm, hroof, w, b, d;
    int area;
    double l0, lrts, lmsd;
    int loss;
};

const WalfishCase kCases[] = {
    // The COST 231 reference set: 900 MHz, base 30 m over 15 m roofs, 20 m streets, 40 m gaps.
    {900, 30, 1.5, 15, 20, 40, 1, kWalfishDenseUrban, 91.4849, 22.2488, 5.9706, 119},
    {900, 30, 1.5, 15, 20, 40, 1, kWalfishUrban, 91.4849, 22.2488, 6.0344, 119},
    // Base below the roofs: ka = 54 - 0.8 dh, kd = 18 - 15 dh / hroof.
    {900, 10, 1.5, 15, 20, 40, 1, kWalfishUrban, 91.4849, 22.2488, 31.7086, 145},
    // ... and below 0.5 km ka grows linearly from 54 (here 56 at 0.25 km).
    {900, 10, 1.5, 15, 20, 40, 0.25, kWalfishUrban, 79.4437, 22.2488, 15.8612, 117},
    // Base level with the roofs: ka 54, kd 18, Lbsh 0.
    {900, 15, 1.5, 15, 20, 40, 2, kWalfishDenseUrban, 97.5055, 22.2488, 33.0633, 152},
    // Roofs below the subscriber: no roof-top-to-street term.
    {1800, 30, 1.5, 0, 20, 40, 1, kWalfishUrban, 97.5055, 0, 1.8714, 99},
    // A negative multiple-screen term is kept at 0 on its own (the published combination would
    // give L0 = 70.46 here).
    {800, 115, 1.5, 15, 20, 500, 0.1, kWalfishUrban, 70.4618, 21.7373, 0, 92},
};
}  // namespace

TEST(WalfishIkegami, TermsAndWholeLoss) {
    for (const WalfishCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "f " << c.f << " hb " << c.hb << " hroof " << c.hroof << " d " << c.d
                                        << " area " << c.area);
        WalfishIkegamiInputs in;
        in.f_MHz = c.f;
        in.hb_m = c.hb;
        in.hm_m = c.hm;
        in.hroof_m = c.hroof;
        in.w_m = c.w;
        in.b_m = c.b;
        in.areaType = c.area;
        const WalfishIkegamiTerms t = WalfishIkegamiTerms_dB(in, c.d);
        EXPECT_NEAR(t.freeSpace_dB, c.l0, 0.0001);
        EXPECT_NEAR(t.rooftop_dB, c.lrts, 0.0001);
        EXPECT_NEAR(t.multiScreen_dB, c.lmsd, 0.0001);
        EXPECT_EQ(WalfishIkegamiLoss(in, c.d), c.loss);
        EXPECT_DOUBLE_EQ(WalfishIkegamiLoss_dB(in, c.d), t.freeSpace_dB + t.rooftop_dB + t.multiScreen_dB);
    }
}

// The published COST 231 Walfish-Ikegami values plus the program's stated difference.
TEST(WalfishIkegami, PublishedValues) {
    for (const OracleRow& r : ReadOracleFile("tests/data/propagation/walfish_ikegami.txt")) {
        WalfishIkegamiInputs in;
        in.f_MHz = r["f_MHz"];
        in.hb_m = r["hb_m"];
        in.hm_m = r["hm_m"];
        in.hroof_m = r["hroof_m"];
        in.w_m = r["w_m"];
        in.b_m = r["b_m"];
        in.areaType = static_cast<int32_t>(r["area"]);
        EXPECT_NEAR(WalfishIkegamiLoss_dB(in, r["d_km"]), r["published_dB"] + r["program_delta_dB"], r["tol_dB"])
            << r.name;
    }
}

TEST(WalfishIkegami, NeverBelowFreeSpaceAndKaRampBelowHalfAKilometre) {
    WalfishIkegamiInputs in;
    in.f_MHz = 1800;
    in.hb_m = 100;  // far above the roofs: Lbsh strongly negative
    in.b_m = 500;
    for (double d : {0.02, 0.1, 0.5, 1.0, 5.0}) {
        const WalfishIkegamiTerms t = WalfishIkegamiTerms_dB(in, d);
        EXPECT_GE(t.rooftop_dB, 0.0);
        EXPECT_GE(t.multiScreen_dB, 0.0);
        EXPECT_GE(WalfishIkegamiLoss_dB(in, d), t.freeSpace_dB);
    }
    // ka = 54 - 0.8 dh d / 0.5 below 0.5 km: with dh = -10 the term at d rises by 16 d over the
    // kd log d + constant part, continuous at 0.5 km.
    in.hb_m = 5;
    in.b_m = 40;
    const double below = WalfishMultiScreen_dB(in, 0.5 - 1e-9), at = WalfishMultiScreen_dB(in, 0.5);
    EXPECT_NEAR(below, at, 1e-6);
}

TEST(WalfishIkegami, AbsurdInputsSaturateInsteadOfUndefinedConversion) {
    WalfishIkegamiInputs in;
    EXPECT_EQ(WalfishIkegamiLoss(in, 0.0), -2000000000);  // log10(0) in L0
    in.f_MHz = 0;                                         // minus infinity plus infinity
    EXPECT_EQ(WalfishIkegamiLoss(in, 1.0), 2000000000);
    in = WalfishIkegamiInputs{};
    in.hroof_m = 0;
    in.hb_m = 0;  // refused by the dialogs: kd would be 0 / 0
    EXPECT_EQ(WalfishIkegamiLoss(in, 1.0), 2000000000);
}

// ---- the coverage run

namespace {
uint16_t Town(int x, int y) { return TestCell(80 + (x * 3 + y * 5) % 17, (x + y) % 4); }
}  // namespace

// The sweep against the text step by step: a path per radial, the base lowered by its clutter,
// every sample still to compute given the model loss of its distance plus the vertical-pattern
// loss, clipped.
TEST(WalfishRun, SweepEqualsTheStraightforwardEvaluation) {
    TestArea area({120, 120, 2.8, 1.6}, Town);
    gLandTypes[2].extraHeight = 10;
    gLandTypes[3].extraHeight = 20;
    TestProject project{kCellular};
    AddAntenna(TestAntenna("SECT", 15, true));
    TSite* site = project.AddSite(4, {60, 60}, {0, 120, 240}, 35, "SECT");
    site->GetStation(1)->GetData().antenna.downtilt = 4;
    CoverageSettings s;
    s.site = site;
    s.maxDistance = 2.5;
    s.step = MapSamplingStep();
    s.baseHeight = 35;
    s.subscriberHeight = 1.5;
    s.areaType = kWalfishUrban;
    s.roofHeight = 15;
    s.streetWidth = 20;
    s.buildingGap = 40;
    TWalfish fast(s), reference(s);
    EXPECT_NEAR(fast.Inputs().f_MHz, 900, 1e-9);
    reference.BuildMask();
    reference.FillCentreCells();
    std::vector<uint8_t> expected = reference.Cells().Values();
    const int n = reference.Half(), side = reference.Side();
    const Point centre = reference.Centre();
    const region raster(centre.x - n, centre.y - n, side, side, 0);
    for (int j = 0; j < reference.Geometry().radialCount; ++j) {
        const double angle = j * reference.Geometry().angularStep_deg * 3.14159265358979323846 / 180;
        const Point end{centre.x + static_cast<int>((2500 * std::sin(angle) + 0.5) / gMapPointX),
                        centre.y - static_cast<int>((2500 * std::cos(angle) + 0.5) / gMapPointY)};
        TPath path(*site, gSubscriber, end, 35, 1);
        const int k = site->GetSectorAt(end);
        ASSERT_EQ(path.MakeBlockProfile(raster, n), 1);
        path.heights[0] -= gLandTypes[static_cast<size_t>(path.landTypes[0])].extraHeight;
        const double base = path.heights[0] + s.baseHeight;
        for (int i = 2; i < path.pointCount; ++i) {
            const Point p = path.points[static_cast<size_t>(i)];
            uint8_t& cell = expected[static_cast<size_t>(p.y - (centre.y - n)) * static_cast<size_t>(side) +
                                     static_cast<size_t>(p.x - (centre.x - n))];
            if (cell != 254) continue;
            const double d = i * path.step;
            double l = reference.WalfishIkegamiLoss(d / 1000);
            l = l + VerticalPatternLoss(
                        base,
                        path.heights[static_cast<size_t>(i)] + s.subscriberHeight -
                            gLandTypes[static_cast<size_t>(path.landTypes[static_cast<size_t>(i)])].extraHeight,
                        d, reference.Downtilts()[static_cast<size_t>(k)],
                        reference.VerticalPatterns()[static_cast<size_t>(k)]);
            if (l < 0) l = 1;
            if (l >= 254) l = 253;
            cell = static_cast<uint8_t>(std::trunc(l));
        }
    }
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    ASSERT_TRUE(fast.Sweep(none));
    EXPECT_EQ(fast.Cells().Values(), expected);
    // The whole run: the file, its log record and the coverage entry.
    TWalfish run(s);
    struct Titles : QuietRun {
        void Open(const char* t, int32_t, int32_t) override { titles.push_back(t); }
        std::vector<std::string> titles;
    } progress;
    ASSERT_TRUE(run.Compute(progress));
    EXPECT_EQ(progress.titles.front(), "Walfish-Ikegami Coverage");
    EXPECT_TRUE(PathExists(project.File("n2s4.lev")));
    EXPECT_EQ(project.Network().GetCoverageKind(4), 3);
}
