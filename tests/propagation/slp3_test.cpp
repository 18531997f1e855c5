// The own point-to-point model: the radial loss equal to the path's own budget to the bit, the
// sweep equal cell for cell to the straightforward evaluation of the text, hand-made terrain with a
// known knife edge, the walk's steps, the cancel policy and the written result.
#include "propagation/slp3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "map/coords.h"
#include "map/maparea.h"
#include "propagation/distbracket.h"
#include "propagation/levfile.h"
#include "propagation/radialloss.h"
#include "tests/propagation/walktest.h"
#include "tests/support/cancelrun.h"
#include "tests/support/proptest.h"

namespace {
// Relief, a smooth valley where paths see the ground, four land types with clutter.
uint16_t Hills(int x, int y) {
    const double r = std::hypot(x - 80.0, y - 80.0);
    int h = 100 + static_cast<int>(35 * std::sin(x / 9.0) * std::cos(y / 7.0));
    if (y > 100) h = 90 + static_cast<int>(r / 8);  // gentle slope south of the station
    return TestCell(h, (x / 5 + y / 7) % 4);
}

CoverageSettings Settings(double km, int32_t flags, double step = 0, int start = 0, int end = 360) {
    CoverageSettings s;
    s.maxDistance = km;
    s.step = step > 0 ? step : MapSamplingStep();
    s.startAngle = start;
    s.endAngle = end;
    s.baseHeight = 31.7;
    s.subscriberHeight = 1.5;
    s.flags = flags;
    return s;
}

class OwnModel : public ::testing::Test {
protected:
    OwnModel() : area({160, 160, 2.8, 1.6}, Hills) {
        gLandTypes[0].permittivity = 15;
        gLandTypes[0].conductivity = 0.03;
        gLandTypes[1].extraHeight = 3;
        gLandTypes[1].permittivity = 80;
        gLandTypes[1].conductivity = 4;
        gLandTypes[2].extraHeight = 15;
        gLandTypes[3].extraHeight = 9;
        gLandTypes[3].extraLoss = 6;
        gPreferences.atmosphericLoss = 0.02;
        AddAntenna(TestAntenna("SECT", 15, true));
    }
    // The loss of the text for a computed sample: the budget of the path to it, truncated, plus the
    // vertical-pattern loss toward it.
    static std::function<double(ReferenceSample&)> TextLoss(TSLP3& model) {
        return [&model](ReferenceSample& s) {
            const double l =
                std::trunc(s.path.CalcLossTo(s.path.points[static_cast<size_t>(s.a)], model.Settings().flags));
            return l + VerticalPatternLoss(s.base,
                                           s.path.heights[static_cast<size_t>(s.a)] + model.Settings().subscriberHeight,
                                           s.distance, model.Downtilts()[static_cast<size_t>(s.sector)],
                                           model.VerticalPatterns()[static_cast<size_t>(s.sector)]);
        };
    }
    TestProject project{kRelay};
    TestArea area;
};
}  // namespace

// The loss of the radial evaluator against TPath::CalcLossTo on the same profile, every flag word,
// the subscriber on the ground and on the roof, a station and the sectors of a site.
TEST_F(OwnModel, RadialLossEqualsThePathBudget) {
    TSite* relay = project.AddSite(1, {80, 80}, {0}, 45, "SECT");
    relay->GetStation(0)->GetData().antenna.polarization = 1;
    ObstacleData o;
    o.mapPosition = {95, 80};
    o.height = 40;
    gObstacles.push_back(std::make_unique<TObstacle>(o));
    for (int roof = 0; roof < 2; ++roof) {
        gPreferences.subscriberOnRoof = static_cast<uint8_t>(roof);
        CoverageSettings s = Settings(3.5, 0);
        s.station = relay->GetStation(0);
        TSLP3 model(s);
        const CoverageTerrain raster = LoadCoverageTerrain(model.GridOrigin(), model.Side(), true);
        const ClutteredTerrain terrain = LayClutter(raster, "test");
        RadialProfile profile;
        RadialLoss loss;
        int compared = 0, reflected = 0, obstructed = 0;
        for (int32_t j = 0; j < model.Geometry().radialCount; j += 7) {
            const RadialPath radial = model.Radial(j);
            profile.Sample(terrain, model.Half(), model.Centre(), radial);
            RadialEnds ends;
            ends.pointA = model.Centre();
            ends.heightA = 61;
            ends.heightB = 1;
            ends.frequency = model.Frequency();
            ends.polarization = 1;
            loss.Prepare(profile, ends);
            TPath path(s.station->GetData(), gSubscriber, model.Centre(), radial.end, 61, 1);
            ASSERT_EQ(path.pointCount, profile.count);
            path.heights = profile.heights;
            path.landTypes = profile.landTypes;
            path.points = profile.points;
            path.nu.assign(static_cast<size_t>(profile.count), 0.0);
            path.reflectionCandidates.assign(static_cast<size_t>(profile.count), 0);
            for (int32_t a = profile.count - 1; a >= 3; a -= 3) {
                for (int32_t flags : {0, 0x02, 0x04, 0x06, 0x08, 0x10, 0x1E}) {
                    const double expected = path.CalcLossTo(path.points[static_cast<size_t>(a)], flags);
                    ASSERT_EQ(loss.LossTo(a, flags), expected)
                        << "radial " << j << " sample " << a << " flags " << flags;
                    if (flags & 0x06) {
                        ASSERT_EQ(loss.LargestNu(), path.largestNu);
                    }
                    if (flags == 0x04 && path.reflectionLoss != 0) ++reflected;
                    if (flags == 0x02 && path.largestNu > 0) ++obstructed;
                    ++compared;
                }
                ASSERT_EQ(profile.heights, path.heights);  // the lowered samples are given back
            }
        }
        EXPECT_GT(compared, 1000);
        EXPECT_GT(reflected, 2);  // the terrain gives both kinds of path
        EXPECT_GT(obstructed, 20);
    }
}

// The terrain read and laid in bands of rows over several threads equals the whole square's, with
// obstacles across the bands' edges, overlapping ones (the first in the list wins), one beyond the
// square and a square that runs off the area; the radials' paths found through a reader of their
// own equal those found through the program's.
TEST_F(OwnModel, ClutteredBandsEqualTheWholeSquare) {
    TSite* relay = project.AddSite(1, {40, 120}, {0}, 45, "SECT");
    CoverageSettings s = Settings(4.5, 0x02);
    s.station = relay->GetStation(0);
    TSLP3 model(s);
    ASSERT_GT(model.Side(), 3 * 32);
    const Point origin = model.GridOrigin();
    ASSERT_LT(origin.x, 0);  // the square's west and south run off the area
    const struct {
        int x, y, length, width, height;
    } obstacles[] = {
        {origin.x + 50, origin.y + 32, 500, 400, 30},   // across the edge of the first two bands
        {origin.x + 52, origin.y + 33, 300, 300, 70},   // under the first: the first one's height wins
        {origin.x + 90, origin.y + 95, 1200, 900, 12},  // across two edges
        {origin.x + 20, origin.y - 3, 600, 600, 40},    // partly north of the square
        {origin.x + 10, origin.y + 400, 100, 100, 9},   // beyond the square
    };
    for (const auto& o : obstacles) {
        ObstacleData d;
        d.mapPosition = {o.x, o.y};
        d.length = o.length;
        d.width = o.width;
        d.height = o.height;
        gObstacles.push_back(std::make_unique<TObstacle>(d));
    }
    const CoverageTerrain raster = LoadCoverageTerrain(origin, model.Side(), true);
    const ClutteredTerrain whole = LayClutter(raster, "test");
    const size_t cells = static_cast<size_t>(model.Side()) * static_cast<size_t>(model.Side());
    const std::vector<int32_t> heights(whole.heights.get(), whole.heights.get() + cells);
    const std::vector<uint8_t> land(whole.land.get(), whole.land.get() + cells);
    const size_t under = 32 * static_cast<size_t>(model.Side()) + 52;  // the first two obstacles overlap there
    ASSERT_EQ(heights[under], (raster.cells[under] & raster.heightMask) + 30);
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        int besides = 0;
        const ClutteredTerrain bands =
            LoadClutteredTerrain(origin, model.Side(), "test", threads, [&besides] { ++besides; });
        EXPECT_EQ(besides, 1);
        EXPECT_EQ(std::vector<int32_t>(bands.heights.get(), bands.heights.get() + cells), heights);
        EXPECT_EQ(std::vector<uint8_t>(bands.land.get(), bands.land.get() + cells), land);
    }
    AreaView reader;
    for (int32_t j = 0; j < model.Geometry().radialCount; ++j) {
        const RadialPath own = model.Radial(j, &reader), program = model.Radial(j);
        ASSERT_EQ(own.end, program.end);
        ASSERT_EQ(own.pointCount, program.pointCount);
        ASSERT_EQ(own.length, program.length);
    }
}

// The whole dB of the radial evaluator with the distances bracketed against the truncated loss with
// every distance solved, on long radials over cells of about 2 km, where the bracket is widest (tens
// of metres at 300 km) and leaves the sample count or the whole dB open often enough for both ways
// to the solver to be taken; a negative atmospheric loss is always left to it.
TEST(OwnModelBracket, WholeLossEqualsTheTruncatedLoss) {
    TestArea area({330, 330, 112, 64}, [](int x, int y) {
        return TestCell(300 + static_cast<int>(250 * std::sin(x / 13.0) * std::cos(y / 9.0)), (x + y) % 4);
    });
    TestProject project{kRelay};
    gLandTypes[1].extraHeight = 12;
    gLandTypes[2].extraLoss = 4;
    gLandTypes[3].extraHeight = 20;
    TSite* relay = project.AddSite(1, {165, 165}, {0}, 60);
    CoverageSettings s = Settings(300, 0);
    s.station = relay->GetStation(0);
    TSLP3 model(s);
    const CoverageTerrain raster = LoadCoverageTerrain(model.GridOrigin(), model.Side(), true);
    const ClutteredTerrain terrain = LayClutter(raster, "test");
    GeodesicBracket bracket;
    bracket.Prepare(model.Centre(), model.Half());
    RadialProfile profile;
    RadialLoss solved, bracketed;
    bracketed.UseBracket(&bracket);
    for (const double atmospheric : {0.03, -0.5}) {
        gPreferences.atmosphericLoss = atmospheric;
        int64_t evaluations = 0;
        const int64_t before = bracketed.GeodesicsSolved();
        for (int32_t j = 0; j < model.Geometry().radialCount; j += 11) {
            const RadialPath radial = model.Radial(j);
            profile.Sample(terrain, model.Half(), model.Centre(), radial);
            RadialEnds ends;
            ends.pointA = model.Centre();
            ends.heightA = 60;
            ends.heightB = 1;
            ends.frequency = model.Frequency();
            solved.Prepare(profile, ends);
            bracketed.Prepare(profile, ends);
            for (int32_t a = profile.count - 1; a >= 3; --a)
                for (int32_t flags : {0x00, 0x02, 0x0A, 0x10, 0x1E}) {
                    ASSERT_EQ(bracketed.WholeLossTo(a, flags), std::trunc(solved.LossTo(a, flags)))
                        << "radial " << j << " sample " << a << " flags " << flags;
                    ++evaluations;
                }
        }
        const int64_t asked = bracketed.GeodesicsSolved() - before;
        SCOPED_TRACE(testing::Message() << "atmospheric " << atmospheric << ": " << asked << " of " << evaluations);
        if (atmospheric < 0) {
            EXPECT_GT(asked, evaluations / 5);  // every evaluation with the atmospheric term
        } else {
            EXPECT_GT(asked, 20);
            EXPECT_LT(asked, evaluations / 20);
        }
    }
}

// The whole sweep against the straightforward evaluation of the text, cell for cell.
TEST_F(OwnModel, SweepEqualsTheStraightforwardEvaluation) {
    TSite* relay = project.AddSite(1, {80, 80}, {0}, 45, "SECT");
    relay->GetStation(0)->GetData().antenna.downtilt = 2;
    ObstacleData o;
    o.mapPosition = {70, 95};
    o.height = 30;
    gObstacles.push_back(std::make_unique<TObstacle>(o));
    const struct {
        int32_t flags;
        double step;  // 0: the cell
        int start, end;
        uint8_t roof;
    } cases[] = {{0x02, 0, 0, 360, 0}, {0x1E, 0, 300, 60, 0}, {0x06, 150, 0, 360, 1}, {0x00, 120, 45, 200, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " step " << c.step << " " << c.start << "-" << c.end);
        gPreferences.subscriberOnRoof = c.roof;
        CoverageSettings s = Settings(3.0, c.flags, c.step, c.start, c.end);
        s.station = relay->GetStation(0);
        TSLP3 fast(s), reference(s);
        const std::vector<uint8_t> expected = ReferenceWalk(reference, TextLoss(reference));
        fast.BuildMask();
        fast.FillCentreCells();
        QuietRun none;
        ASSERT_EQ(fast.Sweep(none), SweepEnd::Done);
        EXPECT_EQ(fast.Cells().Values(), expected);
        if (c.step == 0) {
            EXPECT_LT(std::count(expected.begin(), expected.end(), uint8_t{254}),
                      static_cast<long>(expected.size() / 3));
        }
    }
}

TEST_F(OwnModel, SiteSweepEqualsTheStraightforwardEvaluation) {
    project.Network().GetData().kind = kCellular;
    TSite* site = project.AddSite(7, {80, 80}, {30, 150, 270}, 35, "SECT");
    site->GetStation(1)->GetData().antenna.downtilt = -2;
    site->GetStation(2)->GetData().antenna.height = 50;
    site->GetStation(2)->GetData().antenna.downtilt = 6;
    CoverageSettings s = Settings(2.5, 0x06);
    s.site = site;
    s.baseHeight = 0.5;  // truncated to 0: each radial's path takes its serving sector's own height
    TSLP3 fast(s), reference(s);
    const std::vector<uint8_t> expected = ReferenceWalk(reference, TextLoss(reference));
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    ASSERT_EQ(fast.Sweep(none), SweepEnd::Done);
    EXPECT_EQ(fast.Cells().Values(), expected);
}

namespace {
// Flat ground at 0 m, land type 0, on an area of 460 x 300 cells of about 50 m; a north-south wall
// of `ridge` metres 40 cells (2 km) east of the station at (200, 150) when given.
struct FlatRun {
    explicit FlatRun(int ridge)
        : area({460, 300, 2.8, 1.6}, [ridge](int x, int) { return TestCell(x == 240 ? ridge : 0); }) {}
    TestProject project{kRelay};
    TestArea area;
};
}  // namespace

// Flags 0 give free space (an isotropic antenna has no pattern loss): on the east axis at 1, 5 and
// 10 km the cells are trunc(91.585), trunc(105.564) and trunc(111.585).
TEST(OwnModelFlat, FreeSpaceOnTheEastAxis) {
    FlatRun run(0);
    TSite* site = run.project.AddSite(1, {200, 150}, {0}, 30);
    run.project.Network().GetData().lowerFreq = 0.9;
    run.project.Network().GetData().bandwidth = 2e-12;
    site->GetStation(0)->GetData().transceiver.channel = 1;  // 0.9 GHz
    CoverageSettings s = Settings(10.5, 0);
    s.station = site->GetStation(0);
    s.baseHeight = 30;
    TSLP3 model(s);
    EXPECT_NEAR(model.Frequency(), 0.9, 1e-11);
    model.BuildMask();
    model.FillCentreCells();
    QuietRun none;
    ASSERT_EQ(model.Sweep(none), SweepEnd::Done);
    const int n = model.Half();
    for (const auto& [km, cell] : {std::pair{1.0, 91}, {5.0, 105}, {10.0, 111}}) {
        // The cell on the east axis nearest that distance.
        int best = n;
        for (int c = n; c < model.Side(); ++c)
            if (std::fabs(MapDistance(model.Centre(), {model.Centre().x + c - n, model.Centre().y}) - km) <
                std::fabs(MapDistance(model.Centre(), {model.Centre().x + best - n, model.Centre().y}) - km))
                best = c;
        EXPECT_EQ(model.Cell(best, n), cell) << km;
    }
}

// A single knife edge: a 60 m wall 2 km east of a 30 m antenna over flat ground. Behind it the cell
// gains the knife-edge loss of the wall's clearance above the line of the antenna tops (the earth
// bulge and the 1 m subscriber are in the chord) over free space; in front of it nothing changes.
TEST(OwnModelFlat, KnifeEdgeBehindAWall) {
    std::vector<uint8_t> flat, diffracted, free;
    double frequency = 0, step = 0;
    int half = 0;
    const struct {
        int ridge;
        int32_t flags;
        std::vector<uint8_t>* grid;
    } runs[] = {{0, 0x02, &flat}, {60, 0x02, &diffracted}, {60, 0, &free}};
    for (const auto& r : runs) {
        FlatRun run(r.ridge);
        TSite* site = run.project.AddSite(1, {200, 150}, {0}, 30);
        CoverageSettings s = Settings(6, r.flags, 0, 80, 100);
        s.station = site->GetStation(0);
        s.baseHeight = 30;
        TSLP3 model(s);
        model.BuildMask();
        model.FillCentreCells();
        QuietRun none;
        ASSERT_EQ(model.Sweep(none), SweepEnd::Done);
        *r.grid = model.Cells().Values();
        frequency = model.Frequency();
        step = MapSamplingStep();
        half = model.Half();
    }
    const int side = 2 * half + 1;
    auto cell = [&](const std::vector<uint8_t>& g, int dx) {
        return int(g[static_cast<size_t>(half) * static_cast<size_t>(side) + static_cast<size_t>(half + dx)]);
    };
    // In front of the wall: the same as without it.
    for (int dx = 4; dx < 38; ++dx) EXPECT_EQ(cell(diffracted, dx), cell(flat, dx)) << dx;
    // Behind it, 4 km from the station (2 km behind the wall): nu = h / sqrt(0.5 lambda d1 d2 / d), the
    // method's own scaling, with h the wall's height over the chord.
    const int dx = 80;
    const double d = dx * step, d1 = 40 * step, d2 = d - d1;
    const double lambda = 0.3 / frequency, k = 1.33;
    const double bulge = std::trunc(4 * (d1 / 1000) * (d2 / 1000) / (51 * k));
    const double chord = 30 + (1 - 30) * d1 / d;
    const double h = 60 + bulge - chord;
    const double nu = h / std::sqrt(0.5 * lambda * d1 * d2 / d);
    EXPECT_NEAR(nu, 3.465, 0.01);
    const double j = KnifeEdgeLoss(nu);
    EXPECT_NEAR(cell(diffracted, dx) - cell(free, dx), j, 1.0);
}

TEST_F(OwnModel, SaveCancelPolicy) {
    TSite* relay = project.AddSite(1, {80, 80}, {0}, 45);
    CoverageSettings s = Settings(2.0, 0x02);
    s.station = relay->GetStation(0);
    s.threads = 1;  // the sweep ends exactly at the radial where Cancel was pressed
    // Cancel pressed before the radial at the middle of the sweep.
    using CancelAt = CancelAtRun;
    {
        TSLP3 model(s);
        CancelAt progress(model.Geometry().radialCount / 2);
        project.prompts.Answer(kIdNo);
        EXPECT_FALSE(model.Compute(progress));
        EXPECT_EQ(progress.opened.at(0).first, "ZEL Coverage");
        EXPECT_EQ(project.prompts.shown.back().text, "Do you want to save result?");
        EXPECT_FALSE(PathExists(project.File("n2s10.lev")));
        EXPECT_EQ(project.Network().GetCoverageKind(10), -1);
    }
    {
        TSLP3 model(s);
        CancelAt progress(model.Geometry().radialCount / 2);
        project.prompts.Answer(kIdYes);
        EXPECT_TRUE(model.Compute(progress));
        EXPECT_TRUE(PathExists(project.File("n2s10.lev")));
        EXPECT_EQ(project.Network().GetCoverageKind(10), 3);
        // The half not swept is empty: west of the station nothing was stored.
        const int n = model.Half();
        EXPECT_EQ(model.Cell(n - n / 2, n + 1), 255);
        EXPECT_NE(model.Cell(n + n / 2, n), 255);
    }
    {
        TSLP3 model(s);
        CancelAt progress(3);
        project.prompts.Answer(kIdCancel);  // go on
        EXPECT_TRUE(model.Compute(progress));
        EXPECT_NE(model.Cell(1, model.Half()), 255);
    }
}
