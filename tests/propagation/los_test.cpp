#include "propagation/los.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "map/coords.h"
#include "propagation/levfile.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "tests/support/cancelrun.h"
#include "tests/support/proptest.h"
#include "tools/mkdemoarea/demoarea.h"

// The whole degree of an elevation from the table equals the arc tangent's everywhere, at the half
// degrees themselves and next to them included.
TEST(ElevationAnglesTest, EqualArcTangent) {
    const ElevationAngles table;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> height(-3000, 3000), distance(1, 100000);
    // The quotient as a product by the inverse distance, the walk started from any whole degree.
    auto ofQuotient = [&table](double from, double to, double d, int guess) {
        return table.OfQuotient(from, to, d, (from - to) * (1 / d), guess);
    };
    for (int k = 0; k < 200000; ++k) {
        const double from = height(random), to = height(random), d = distance(random);
        ASSERT_EQ(table.Of(from, to, d), ElevationAngle_deg(from, to, d)) << from << " " << to << " " << d;
        ASSERT_EQ(ofQuotient(from, to, d, k % 91), ElevationAngle_deg(from, to, d)) << from << " " << to << " " << d;
    }
    for (int k = 0; k < 90; ++k) {
        const double t = std::tan((k + 0.5) * 3.14159265358979323846 / 180);
        for (double v : {t, std::nextafter(t, 0.0), std::nextafter(t, 10.0), -t, -std::nextafter(t, 0.0)})
            for (double d : {1.0, 49.48, 1000.0}) {
                ASSERT_EQ(table.Of(v * d, 0, d), ElevationAngle_deg(v * d, 0, d)) << k << " " << v;
                for (int guess : {0, k, 90}) ASSERT_EQ(ofQuotient(v * d, 0, d, guess), ElevationAngle_deg(v * d, 0, d));
            }
    }
    EXPECT_EQ(table.Of(1e12, 0, 1), ElevationAngle_deg(1e12, 0, 1));
    EXPECT_EQ(ofQuotient(1e12, 0, 1, 3), ElevationAngle_deg(1e12, 0, 1));
    EXPECT_EQ(table.Of(0, 0, 50), 0);
    EXPECT_EQ(ofQuotient(0, 0, 50, 45), 0);
}

namespace {
class LosRun : public ::testing::Test {
protected:
    CoverageSettings Settings(double km, double step = 0) {
        CoverageSettings s;
        s.station = project.Network().GetSite(0)->GetStation(0);
        s.maxDistance = km;
        s.step = step > 0 ? step : MapSamplingStep();
        s.baseHeight = 30;
        s.subscriberHeight = 1.5;
        s.flags = 1;
        return s;
    }
    // Runs the sweep and the gap fill (no file).
    std::unique_ptr<TLOS> Sweep(const CoverageSettings& s) {
        auto los = std::make_unique<TLOS>(s);
        los->Cells().Assign(los->Side(), los->Side(), kLosOutside);
        los->BuildMask();
        QuietRun none;
        EXPECT_TRUE(los->Sweep(none));
        los->FillGaps();
        return los;
    }
    TestProject project;
};

constexpr int kCentre = 60;

// Flat ground at 0 with a wall of 50 m, two rows thick, 8 and 9 rows north of the station.
class WallTest : public LosRun {
protected:
    WallTest()
        : area({120, 120, 2.8, 1.6},
               [](int, int y) { return TestCell(y == kCentre - 8 || y == kCentre - 9 ? 50 : 0); }) {
        project.AddSite(1, {kCentre, kCentre});
    }
    TestArea area;
};
}  // namespace

TEST_F(WallTest, BehindTheWallIsHidden) {
    auto los = Sweep(Settings(20.2 * MapSamplingStep() / 1000));  // n = 20: no ring spread
    const int n = los->Half();
    int hidden = 0, visible = 0;
    for (int dy = -n; dy <= n; ++dy)
        for (int dx = -n; dx <= n; ++dx) {
            const uint8_t v = los->Cell(dx + n, dy + n);
            if ((dx == 0 && dy == 0) || v == kLosOutside || dy == -8 || dy == -9) continue;
            const uint8_t expected =
                (std::abs(dx) <= 1 && std::abs(dy) <= 1) ? kLosVisible : (dy < -9 ? kLosHidden : kLosVisible);
            ASSERT_EQ(v, expected) << dx << "," << dy;
            (expected == kLosHidden ? hidden : visible)++;
        }
    EXPECT_GT(hidden, 100);
    EXPECT_GT(visible, 600);
    EXPECT_EQ(los->Cell(n, n), kLosHidden);  // the centre, always
}

namespace {
// A plateau of 100 m south of row kCentre - 5 (the station on it), a valley floor of 20 m beyond.
class ValleyTest : public LosRun {
protected:
    ValleyTest() : area({160, 160, 2.8, 1.6}, [](int, int y) { return TestCell(y >= kCentre - 5 ? 100 : 20); }) {
        project.AddSite(1, {kCentre, kCentre});
    }
    TestArea area;
};
}  // namespace

// From 130 m the edge at 5 rows hides the floor up to 108.5 / 30 x 5 = 18.1 rows and shows it beyond
// (the same ratio along every radial).
TEST_F(ValleyTest, ShadowBehindTheEdge) {
    auto los = Sweep(Settings(30.2 * MapSamplingStep() / 1000));
    const int n = los->Half();
    int checked = 0;
    for (int dy = -n; dy <= -6; ++dy)
        for (int dx = -n; dx <= n; ++dx) {
            const uint8_t v = los->Cell(dx + n, dy + n);
            if (v == kLosOutside) continue;
            // The edge sample lies 5 to 6 rows out along a radial (offsets are truncated), so the
            // boundary lies between 18 and 22 rows.
            if (-dy <= 16) {
                ASSERT_EQ(v, kLosHidden) << dx << "," << dy;
                ++checked;
            } else if (-dy >= 23) {
                ASSERT_EQ(v, kLosVisible) << dx << "," << dy;
                ++checked;
            }
        }
    EXPECT_GT(checked, 300);
    // The plateau itself is seen.
    for (int dy = -5; dy <= n; ++dy)
        for (int dx = -n; dx <= n; ++dx)
            if (los->Cell(dx + n, dy + n) != kLosOutside && !(dx == 0 && dy == 0)) {
                ASSERT_EQ(los->Cell(dx + n, dy + n), kLosVisible) << dx << "," << dy;
            }
}

namespace {
// Flat ground under 10 m of clutter everywhere (land type 2).
class ClutterTest : public LosRun {
protected:
    ClutterTest() : area({80, 80, 2.8, 1.6}, [](int, int) { return TestCell(0, 2); }) {
        gLandTypes[2].extraHeight = 10;
        project.AddSite(1, {40, 40});
    }
    TestArea area;
};
}  // namespace

TEST_F(ClutterTest, GroundSeesNothingRoofSeesAll) {
    for (const bool roof : {false, true}) {
        gPreferences.subscriberOnRoof = roof;
        auto los = Sweep(Settings(15.2 * MapSamplingStep() / 1000));
        const int n = los->Half();
        for (int dy = -n; dy <= n; ++dy)
            for (int dx = -n; dx <= n; ++dx) {
                const uint8_t v = los->Cell(dx + n, dy + n);
                if (v == kLosOutside || (std::abs(dx) <= 1 && std::abs(dy) <= 1)) continue;
                ASSERT_EQ(v, roof ? kLosVisible : kLosHidden) << roof << " " << dx << "," << dy;
            }
    }
}

TEST_F(ClutterTest, GapFillByNeighbourCounts) {
    TLOS los(Settings(2.2 * MapSamplingStep() / 1000));  // 5 x 5
    ASSERT_EQ(los.Side(), 5);
    struct Case {
        int ones, twos;
        uint8_t expected;
    } cases[] = {{3, 3, kLosVisible}, {2, 3, kLosHidden}, {0, 0, kLosVisible}, {4, 4, kLosVisible}, {1, 5, kLosHidden}};
    for (const Case& c : cases) {
        los.Cells().Assign(5, 5, kLosOutside);
        los.Cell(2, 2) = kLosToCompute;
        const int ring[8][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
        int k = 0;
        for (int i = 0; i < c.ones; ++i, ++k) los.Cell(ring[k][0], ring[k][1]) = kLosVisible;
        for (int i = 0; i < c.twos; ++i, ++k) los.Cell(ring[k][0], ring[k][1]) = kLosHidden;
        los.FillGaps();
        EXPECT_EQ(los.Cell(2, 2), c.expected) << c.ones << " " << c.twos;
    }
}

TEST_F(ClutterTest, MaskCentreAndMapEdge) {
    project.AddSite(2, {0, 40});  // on the west edge
    CoverageSettings s = Settings(10.2 * MapSamplingStep() / 1000);
    s.station = project.Network().GetSite(1)->GetStation(0);
    s.startAngle = 300;
    s.endAngle = 60;
    TLOS los(s);
    los.Cells().Assign(los.Side(), los.Side(), 77);
    los.BuildMask();
    const int n = los.Half();
    EXPECT_EQ(los.Cell(n, n), kLosHidden);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) {
                EXPECT_EQ(los.Cell(n + dx, n + dy), kLosVisible);  // even off the map
            }
    for (int dy = -n; dy <= n; ++dy)
        for (int dx = -n; dx <= n; ++dx) {
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1) continue;
            const double ex = dx * gMapPointX, ey = dy * gMapPointY;
            const int b = CellBearing(dx, dy);
            const bool in = dx >= 0 && ex * ex + ey * ey <= los.Geometry().radius_m * los.Geometry().radius_m &&
                            (b < 60 || b > 300);
            ASSERT_EQ(los.Cell(n + dx, n + dy), in ? kLosToCompute : kLosOutside) << dx << "," << dy;
        }
}

TEST_F(ClutterTest, ObstaclesCountOnEveryRowOfTheRaster) {
    // An obstacle on the north-west corner cell of the square (its first row and column).
    const Point origin{40 - 10, 40 - 10};
    ObstacleData o;
    o.mapPosition = origin;
    o.length = 100;
    o.width = 100;
    o.height = 40;
    gObstacles.push_back(std::make_unique<TObstacle>(o));
    const CoverageTerrain t = LoadCoverageTerrain(origin, 21, true);
    EXPECT_EQ(t.Height(0), 40);
    EXPECT_EQ(t.Height(21 * 21 - 1), 0);
    // Summed beyond the cell's 12 height bits without reaching the land-type bits.
    gObstacles.front()->GetData().height = 5000;
    const CoverageTerrain high = LoadCoverageTerrain(origin, 21, true);
    EXPECT_EQ(high.Height(0), 5000);
    EXPECT_EQ(high.Land(0), 2);
    // Without the flag the bare raster.
    EXPECT_EQ(LoadCoverageTerrain(origin, 21, false).Height(0), 0);
}

TEST_F(ClutterTest, ComputeWritesRegistersAndCancels) {
    CoverageSettings s = Settings(10.2 * MapSamplingStep() / 1000);
    s.flags = 2;
    TLOS los(s);
    QuietRun none;
    ASSERT_EQ(los.Compute(none), 1);
    const std::string path = project.File("n2s10.los");
    ASSERT_TRUE(PathExists(path));
    EXPECT_EQ(ReadFile(path).size(), 48u + static_cast<size_t>(los.Side() * los.Side()));
    EXPECT_EQ(project.Network().GetCoverageKind(10), 2);
    ASSERT_EQ(project.Registrations().size(), 1u);
    EXPECT_EQ(project.Registrations()[0].centre, (Point{40, 40}));
    EXPECT_EQ(project.Registrations()[0].file, "n2s10.los");
    CoverageHeader h;
    std::string problem;
    ASSERT_EQ(ReadCoverageHeader(path, h, problem), 0);
    EXPECT_EQ(h.side, los.Side());
    EXPECT_EQ(std::string(ReadFile(path).substr(48)),
              std::string(los.Cells().Values().begin(), los.Cells().Values().end()));

    // Cancel answered Yes: nothing written, nothing registered.
    CancelAtRun cancel(0, true);
    project.AddSite(2, {20, 20});
    s.station = project.Network().GetSite(1)->GetStation(0);
    project.prompts.Answer(kIdYes);
    TLOS cancelled(s);
    EXPECT_EQ(cancelled.Compute(cancel), 0);
    EXPECT_FALSE(PathExists(project.File("n2s20.los")));
    EXPECT_EQ(project.Registrations().size(), 1u);
    EXPECT_EQ(project.prompts.Texts().back(), "Are you sure to cancel action?");
}

// A station on the demo area's ridge and one on the plain west of the river, at the default step of three
// cells, over the bare terrain: the sweep agrees with an independent sight line (the terrain and
// the earth bulge sampled every half cell along the straight line) on nearly every cell away
// from the centre.
namespace {
class DemoLos : public ::testing::Test {
protected:
    DemoLos() {
        demoarea::WriteArea(dir.Path());
        OpenMapArea(dir.Path());
    }
    ~DemoLos() override {
        CloseMapArea();
        ResetLandTypeDefaults(gLandTypes);
    }
    TestProject project;
    TempDir dir;
};

bool SightLine(Point from, double top, Point to, double target) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double cells = std::sqrt(dx * dx + dy * dy);
    const double length = MapDistance(from, to) * 1000;
    const int steps = static_cast<int>(cells * 2);
    for (int k = 1; k < steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const Point p{static_cast<int>(std::lround(from.x + t * dx)), static_cast<int>(std::lround(from.y + t * dy))};
        if (p == to) continue;
        const double ground = GetTerrainHeight(p) + gLandTypes[static_cast<size_t>(GetLandTypeAt(p))].extraHeight +
                              EarthBulge_m(t * length, length, gPreferences.kFactor);
        if (ground > top + t * (target - top)) return false;
    }
    return true;
}
}  // namespace

TEST_F(DemoLos, RidgeAndValleyStations) {
    double share[2];
    const Point sites[2] = {{940, 520}, {440, 560}};
    for (int k = 0; k < 2; ++k) {
        project.AddSite(k + 1, sites[k]);
        CoverageSettings s;
        s.station = project.Network().GetSite(k)->GetStation(0);
        s.maxDistance = 8;
        s.step = 3 * MapSamplingStep();
        s.baseHeight = 30;
        s.subscriberHeight = 1.5;
        TLOS los(s);
        QuietRun none;
        ASSERT_EQ(los.Compute(none), 1);
        const int n = los.Half();
        int agree = 0, total = 0, seen = 0, inside = 0;
        const double top = GetTerrainHeight(sites[k]) + 30.0;
        for (int dy = -n; dy <= n; dy += 7)
            for (int dx = -n; dx <= n; dx += 7) {
                const uint8_t v = los.Cell(dx + n, dy + n);
                if (v == kLosOutside) continue;
                ++inside;
                seen += v == kLosVisible;
                if (dx * dx + dy * dy < 100) continue;
                const Point to{sites[k].x + dx, sites[k].y + dy};
                const bool visible = SightLine(sites[k], top, to, GetTerrainHeight(to) + 1.5);
                agree += visible == (v == kLosVisible);
                ++total;
            }
        EXPECT_GT(total, 300);
        EXPECT_GE(agree, total * 95 / 100) << "station " << k;
        share[k] = static_cast<double>(seen) / inside;
    }
    EXPECT_GT(share[0], 0.3);
    EXPECT_GT(share[1], 0.3);
}
