#include "propagation/hata.h"

#include <gtest/gtest.h>

#include <cmath>

#include "map/coords.h"
#include "map/raster.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "tests/support/cancelrun.h"
#include "tests/support/oracle.h"
#include "tests/support/proptest.h"

namespace {
// The model loss written out from the formula with pow, as a reader of the formula would.
double IndependentHata(double f, double hb, double hm, double d, int area) {
    double a;
    if (area == 0)
        a = f > 200 ? 3.21 * std::pow(std::log10(11.75 * hm), 2) - 4.97
                    : 8.29 * std::pow(std::log10(1.54 * hm), 2) - 1.1;
    else
        a = (1.1 * std::log10(f) - 0.7) * hm - (1.56 * std::log10(f) - 0.8);
    double l =
        69.55 + 26.26 * std::log10(f) - 13.82 * std::log10(hb) - a + (44.9 - 6.55 * std::log10(hb)) * std::log10(d);
    if (area == 2) l -= 2 * std::pow(std::log10(f / 28), 2) + 5.4;
    if (area == 3) l += -4.78 * std::pow(std::log10(f), 2) + 18.33 * std::log10(f) - 40.94;
    return l;
}
}  // namespace

TEST(HataFormula, Table) {
    struct Case {
        double f, hb, hm, d;
        int area;
        int whole;
        double real;  // NaN: not given
    } cases[] = {
        {900, 30, 1.5, 1, kHataUrban, 126, 126.699},      {900, 30, 1.5, 5, kHataUrban, 151, 151.320},
        {900, 30, 1.5, 5, kHataSuburban, 141, 141.377},   {900, 30, 1.5, 5, kHataRural, 122, 122.813},
        {900, 30, 1.5, 5, kHataDenseUrban, 151, 151.321}, {900, 30, 1.5, 0.1, kHataUrban, 91, 91.474},
        {150, 30, 1.5, 5, kHataDenseUrban, 130, NAN},     {450, 30, 1.5, 5, kHataDenseUrban, 143, NAN},
        {1800, 30, 1.5, 1, kHataUrban, 134, NAN},         {2000, 50, 1.5, 10, kHataUrban, 166, NAN},
        {160, 50, 3, 20, kHataSuburban, 138, NAN},
    };
    for (const Case& c : cases) {
        const double l = HataLoss_dB(c.f, c.hb, c.hm, c.d, c.area);
        EXPECT_NEAR(l, IndependentHata(c.f, c.hb, c.hm, c.d, c.area), 1e-9) << c.f << " " << c.d << " " << c.area;
        EXPECT_EQ(static_cast<int>(std::trunc(l)), c.whole) << c.f << " " << c.d << " " << c.area;
        if (!std::isnan(c.real)) {
            EXPECT_NEAR(l, c.real, 0.001) << c.f << " " << c.d << " " << c.area;
        }
    }
    // The dense-urban correction switches at 200 MHz: 8.29 below, 3.21 above.
    const double below = HataLoss_dB(200, 30, 1.5, 5, kHataDenseUrban),
                 above = HataLoss_dB(200.001, 30, 1.5, 5, kHataDenseUrban);
    EXPECT_NEAR(below, IndependentHata(200, 30, 1.5, 5, 0), 1e-9);
    EXPECT_GT(std::fabs(below - above), 0.01);
}

// The published Okumura-Hata and COST 231-Hata values plus the program's stated differences.
TEST(HataFormula, PublishedValues) {
    for (const char* file : {"tests/data/propagation/okumura_hata.txt", "tests/data/propagation/cost231_hata.txt"})
        for (const OracleRow& r : ReadOracleFile(file))
            EXPECT_NEAR(HataLoss_dB(r["f_MHz"], r["hb_m"], r["hm_m"], r["d_km"], static_cast<int32_t>(r["area"])),
                        r["published_dB"] + r["program_delta_dB"], r["tol_dB"])
                << r.name;
}

namespace {
// Terrain with relief and four land types whose clutter differs, and a run over it.
uint16_t Rough(int x, int y) {
    const int h = 120 + static_cast<int>(40 * std::sin(x / 7.0) * std::cos(y / 5.0)) + (x * y) % 13;
    return TestCell(h, (x + 2 * y) % 4);
}

class HataRun : public ::testing::Test {
protected:
    HataRun() : area({160, 160, 2.8, 1.6}, Rough) {
        gLandTypes[1].extraHeight = 3;
        gLandTypes[2].extraHeight = 15;
        gLandTypes[3].extraHeight = 25;
        AddAntenna(TestAntenna("SECT", 15, true));
    }
    CoverageSettings Settings(double km, int start = 0, int end = 360) {
        CoverageSettings s;
        s.maxDistance = km;
        s.step = MapSamplingStep();
        s.startAngle = start;
        s.endAngle = end;
        s.baseHeight = 31.7;
        s.subscriberHeight = 1.5;
        s.areaType = kHataUrban;
        return s;
    }
    TestProject project{kRelay};
    TestArea area;
};

// What the text prescribes, step by step: a path per radial from the station's own constructor,
// its block profile, the base lowered by its clutter, and every sample still to compute given the
// model loss plus the vertical-pattern loss, clipped.
std::vector<uint8_t> StraightforwardSweep(THata& model, const CoverageSettings& s) {
    model.BuildMask();
    model.FillCentreCells();
    std::vector<uint8_t> grid = model.Cells().Values();
    const int n = model.Half(), side = model.Side();
    const Point centre = model.Centre();
    const region raster(centre.x - n, centre.y - n, side, side, 0);
    const double radius = s.maxDistance * 1000;
    for (int j = 0; j < model.Geometry().radialCount; ++j) {
        const double angle = (s.startAngle + j * model.Geometry().angularStep_deg) * 3.14159265358979323846 / 180;
        const Point end{centre.x + static_cast<int>((radius * std::sin(angle) + 0.5) / gMapPointX),
                        centre.y - static_cast<int>((radius * std::cos(angle) + 0.5) / gMapPointY)};
        const int hb = static_cast<int>(s.baseHeight), hm = static_cast<int>(s.subscriberHeight);
        std::unique_ptr<TPath> path;
        int k = 0;
        if (s.station) {
            path = std::make_unique<TPath>(s.station->GetData(), gSubscriber,
                                           s.station->GetSite()->GetData().mapPosition, end, hb, hm);
        } else {
            path = std::make_unique<TPath>(*s.site, gSubscriber, end, hb, hm);
            k = s.site->GetSectorAt(end);
        }
        EXPECT_EQ(path->MakeBlockProfile(raster, n), 1);
        path->heights[0] -= gLandTypes[static_cast<size_t>(path->landTypes[0])].extraHeight;
        const double base = path->heights[0] + s.baseHeight;
        for (int i = 2; i < path->pointCount; ++i) {
            const Point p = path->points[static_cast<size_t>(i)];
            uint8_t& cell = grid[static_cast<size_t>(p.y - (centre.y - n)) * static_cast<size_t>(side) +
                                 static_cast<size_t>(p.x - (centre.x - n))];
            if (cell != 254) continue;
            const double d = i * path->step;
            double l = model.HataLoss(d / 1000);
            l = l + VerticalPatternLoss(
                        base,
                        path->heights[static_cast<size_t>(i)] + s.subscriberHeight -
                            gLandTypes[static_cast<size_t>(path->landTypes[static_cast<size_t>(i)])].extraHeight,
                        d, model.Downtilts()[static_cast<size_t>(k)], model.VerticalPatterns()[static_cast<size_t>(k)]);
            if (l < 0) l = 1;
            if (l >= 254) l = 253;
            cell = static_cast<uint8_t>(std::trunc(l));
        }
    }
    return grid;
}
}  // namespace

// The sweep computes every cell exactly as the straightforward evaluation does, for a relay
// station and for a three-sector site, whole circle and a sector through north.
TEST_F(HataRun, SweepEqualsTheStraightforwardEvaluation) {
    TSite* relay = project.AddSite(1, {70, 80}, {0}, 40, "SECT");
    relay->GetStation(0)->GetData().antenna.downtilt = 3;
    struct Case {
        int start, end;
        double km;
        int area;
    } cases[] = {{0, 360, 2.0, kHataUrban}, {300, 60, 1.5, kHataDenseUrban}, {45, 200, 2.5, kHataRural}};
    for (const Case& c : cases) {
        CoverageSettings s = Settings(c.km, c.start, c.end);
        s.areaType = c.area;
        s.station = relay->GetStation(0);
        THata fast(s), reference(s);
        const std::vector<uint8_t> expected = StraightforwardSweep(reference, s);
        fast.BuildMask();
        fast.FillCentreCells();
        QuietRun none;
        ASSERT_TRUE(fast.Sweep(none));
        EXPECT_EQ(fast.Cells().Values(), expected) << c.start << "-" << c.end;
        EXPECT_LT(std::count(expected.begin(), expected.end(), uint8_t{254}), static_cast<long>(expected.size() / 4));
    }
}

TEST_F(HataRun, SiteSweepEqualsTheStraightforwardEvaluation) {
    project.Network().GetData().kind = kCellular;
    TSite* site = project.AddSite(7, {90, 70}, {30, 150, 270}, 35, "SECT");
    site->GetStation(1)->GetData().antenna.downtilt = -2;
    site->GetStation(2)->GetData().antenna.height = 50;
    site->GetStation(2)->GetData().antenna.downtilt = 6;
    CoverageSettings s = Settings(2.2);
    s.site = site;
    s.baseHeight = 0.5;  // truncated to 0: each radial takes its serving sector's own height
    THata fast(s), reference(s);
    const std::vector<uint8_t> expected = StraightforwardSweep(reference, s);
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    ASSERT_TRUE(fast.Sweep(none));
    EXPECT_EQ(fast.Cells().Values(), expected);
}

TEST_F(HataRun, PerSampleRules) {
    TSite* relay = project.AddSite(1, {80, 80}, {0}, 30);
    CoverageSettings s = Settings(1.0);
    s.station = relay->GetStation(0);
    THata model(s);
    model.BuildMask();
    model.FillCentreCells();
    const int n = model.Half();
    // A cell that holds a value keeps it; the centre cells are never computed (samples 0 and 1).
    model.Cell(n, n - 5) = 77;
    QuietRun none;
    ASSERT_TRUE(model.Sweep(none));
    EXPECT_EQ(model.Cell(n, n - 5), 77);
    const uint8_t centre = CentreCellLoss(model.Frequency(), MapSamplingStep());
    for (int r = n - 1; r <= n + 1; ++r)
        for (int c = n - 1; c <= n + 1; ++c) EXPECT_EQ(model.Cell(c, r), centre);
    // Every computed cell lies in 1..253.
    for (uint8_t v : model.Cells().Values()) EXPECT_TRUE(v == 255 || v == 254 || (v >= 1 && v <= 253)) << int(v);
}

TEST_F(HataRun, HugeAndNegativeLossesAreClipped) {
    TSite* relay = project.AddSite(1, {80, 80}, {0}, 30);
    CoverageSettings s = Settings(1.0);
    s.station = relay->GetStation(0);
    // An absurd frequency (10^9 GHz): model losses far over 253 dB.
    project.Network().GetData().lowerFreq = project.Network().GetData().upperFreq = 1e9;
    relay->GetStation(0)->GetData().transceiver.channel = 0;
    {
        THata model(s);
        model.BuildMask();
        QuietRun none;
        ASSERT_TRUE(model.Sweep(none));
        for (uint8_t v : model.Cells().Values()) EXPECT_TRUE(v == 255 || v == 254 || v == 253) << int(v);
    }
    // A tiny frequency gives negative model losses: stored as 1 and reported once at the end.
    project.Network().GetData().lowerFreq = project.Network().GetData().upperFreq = 1e-12;
    THata model(s);
    QuietRun none;
    ASSERT_TRUE(model.Compute(none));
    EXPECT_GT(model.NegativeLossCount(), 100);
    const auto texts = none.Warnings();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error: Negative loss!"), 1);
}

namespace {
// A run that presses Cancel when the sweep reaches a radial.
using CancelAt = CancelAtRun;
}  // namespace

TEST_F(HataRun, CancelStopsWithNothingWritten) {
    TSite* relay = project.AddSite(1, {80, 80}, {0}, 30);
    CoverageSettings s = Settings(1.5);
    s.station = relay->GetStation(0);
    s.threads = 1;  // the window reopens at the very radial where Cancel was pressed
    // Yes: the run ends, no file, no coverage entry.
    project.prompts.Answer(kIdYes);
    CancelAt cancelYes(40);
    THata yes(s);
    EXPECT_FALSE(yes.Compute(cancelYes));
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"Are you sure to cancel action?"});
    EXPECT_FALSE(PathExists(project.File("n2s10.lev")));
    EXPECT_EQ(project.Network().GetCoverageKind(10), -1);
    EXPECT_TRUE(project.Registrations().empty());
    // No: the progress opens again at the same radial and the run completes.
    project.prompts.Answer(kIdNo);
    CancelAt cancelNo(40);
    THata no(s);
    EXPECT_TRUE(no.Compute(cancelNo));
    ASSERT_GE(cancelNo.opened.size(), 2u);
    EXPECT_EQ(cancelNo.opened[1], (std::pair<std::string, int32_t>{"Hata Coverage", 40}));
    EXPECT_TRUE(PathExists(project.File("n2s10.lev")));
    EXPECT_EQ(project.Network().GetCoverageKind(10), 3);
    ASSERT_EQ(project.Registrations().size(), 1u);
}

TEST_F(HataRun, ComputeWritesAFileThatDecodesToTheGrid) {
    TSite* relay = project.AddSite(1, {80, 80}, {0}, 30);
    CoverageSettings s = Settings(1.2);
    s.station = relay->GetStation(0);
    THata model(s);
    QuietRun none;
    ASSERT_TRUE(model.Compute(none));
    MappedFile file;
    ASSERT_TRUE(MapFileReadOnly(file, project.File("n2s10.lev")));
    CoverageHeader h;
    ASSERT_TRUE(IsLevelFileShape(file.Data(), file.Size(), &h));
    EXPECT_EQ(h.side, model.Side());
    EXPECT_EQ(h.baseHeight, 31.7);
    EXPECT_EQ(h.subscriberHeight, 1.5);
    std::vector<uint8_t> row(static_cast<size_t>(h.side));
    int stillToCompute = 0;
    for (int r = 0; r < h.side; ++r) {
        ASSERT_TRUE(DecodeCoverageRow(file.Data(), file.Size(), r, h.side, row.data()));
        for (int c = 0; c < h.side; ++c) {
            const uint8_t v = model.Cell(c, r);
            EXPECT_EQ(row[static_cast<size_t>(c)], v == 255 ? 0 : v);
            stillToCompute += v == 254;
        }
    }
    EXPECT_EQ(stillToCompute, 0);  // the gap fill reached every cell of the disc
}
