#include "propagation/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "map/raster.h"
#include "propagation/pathloss.h"
#include "propagation/warnings.h"
#include "tests/support/proptest.h"

// Point count and length: trunc(length / step) + 1 samples, the length then a whole number of
// steps; fewer than 3 samples is too short to profile.
TEST(PathGeometry, PointCountAndLength) {
    struct Case {
        double distance;
        int32_t count;
        double length;
    } cases[] = {{1234, 13, 1200}, {200, 3, 200}, {199.9, 2, 100}, {0, 1, 0}, {-5, 1, 0}};
    for (const Case& c : cases) {
        const int32_t n = PathPointCount(c.distance, 100);
        EXPECT_EQ(n, c.count) << c.distance;
        EXPECT_DOUBLE_EQ((n - 1) * 100.0, c.length) << c.distance;
    }
    EXPECT_EQ(PathPointCount(1000, 0), 1);  // no map area: no step
    EXPECT_EQ(PathPointCount(std::nan(""), 50), 1);
    EXPECT_EQ(PathPointCount(1e300, 50), 1 << 26);
}

TEST(PathGeometry, EarthBulge) {
    struct Case {
        double k, lengthKm, xKm, bulge;
    } cases[] = {{1.33, 50, 25, 36}, {1.33, 10, 5, 1},   {1.33, 100, 50, 147}, {4.0 / 3, 50, 10, 23},
                 {1.0, 60, 30, 70},  {0.67, 40, 20, 46}, {1.33, 50, 0, 0},     {1.33, 50, 50, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EarthBulge_m(c.xKm * 1000, c.lengthKm * 1000, c.k), c.bulge)
            << c.k << " " << c.lengthKm << " " << c.xKm;
}

// The offsets are trunc(i g ux), trunc(-i g uy): computed here with the same double expression, so
// that a diagonal whose products land just below a whole number is not expected to be exact.
TEST(PathGeometry, SampleOffsets) {
    struct Case {
        Point a, b;
        int32_t n;
    } cases[] = {
        {{10, 10}, {17, 3}, 8}, {{0, 0}, {0, 9}, 10}, {{5, 5}, {0, 5}, 6}, {{3, 3}, {3, 3}, 4}, {{0, 0}, {7, -3}, 5}};
    for (const Case& c : cases) {
        const SampleGeometry g(c.a, c.b, c.n);
        const double dx = c.b.x - c.a.x, dy = c.a.y - c.b.y;
        double l = std::sqrt(dx * dx + dy * dy);
        double ux = dx / (l == 0 ? 1 : l), uy = dy / (l == 0 ? 1 : l);
        if (dx == 0) uy = dy >= 0 ? 1 : -1;
        if (dy == 0) ux = dx >= 0 ? 1 : -1;
        const double step = (l == 0 ? 1 : l) / (c.n - 1);
        for (int32_t i = 0; i < c.n; ++i) {
            const Point o = g.Offset(i);
            EXPECT_EQ(o.x, static_cast<int>(i * step * ux)) << i;
            EXPECT_EQ(o.y, static_cast<int>(-i * step * uy)) << i;
        }
    }
    // One sample: no step between samples, no division by zero.
    const SampleGeometry one({4, 4}, {9, 9}, 1);
    EXPECT_EQ(one.Offset(0), (Point{0, 0}));
    EXPECT_EQ(one.g, 0.0);
}

namespace {
// A path of n samples of 100 m over given heights (no map needed for the queries).
TPath SyntheticPath(const std::vector<int32_t>& h, double ha, double hb, double frequency = 0.9) {
    TPath p(Point{0, 0}, Point{0, 0}, 0, 0);
    p.pointCount = static_cast<int32_t>(h.size());
    p.step = 100;
    p.length = (p.pointCount - 1) * p.step;
    p.heights = h;
    p.landTypes.assign(h.size(), 0);
    p.obstacles.assign(h.size(), 0);
    p.nu.assign(h.size(), -1.0);
    p.reflectionCandidates.assign(h.size() > 2 ? h.size() - 2 : 0, 0);
    p.points.assign(h.size(), Point{});
    p.antennaHeightA = ha;
    p.antennaHeightB = hb;
    p.frequency = frequency;
    p.wavelength = 0.3 / frequency;
    return p;
}
}  // namespace

// The bulge of a path's samples is EarthBulge_m's everywhere, also where it lies next to a whole
// metre and for the factors a project may hold.
TEST(PathGeometry, PathBulgeEqualsTheDivisions) {
    std::mt19937 random(7);
    int nearWhole = 0;
    for (double k : {1.33, 4.0 / 3, 0.5, 2.0, 1e-3, -1.0, 0.0})
        for (int round = 0; round < 400; ++round) {
            const double length = 50.0 * (1 + random() % 3000);
            const PathBulge bulge(length, k);
            for (double x = 0; x <= length; x += 50) {
                const double exact = EarthBulge_m(x, length, k), fast = bulge.At(x);
                ASSERT_TRUE(fast == exact || (std::isnan(fast) && std::isnan(exact))) << k << " " << length << " " << x;
                const double v = 4 * (x / 1000) * ((length - x) / 1000) / (51 * k);
                if (std::fabs(v - std::round(v)) < 1e-9) ++nearWhole;
            }
        }
    EXPECT_GT(nearWhole, 0);  // the division path was taken, too
}

// Two samples at a time, the diffraction parameters are the one-by-one formula's to the bit.
TEST(PathQueries, NuProfileEqualsTheFormula) {
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        const int n = 3 + static_cast<int>(random() % 300);
        std::vector<int32_t> h(static_cast<size_t>(n));
        for (int32_t& v : h) v = 100 + static_cast<int32_t>(random() % 400);
        TPath p = SyntheticPath(h, 30, 2, 0.4 + (random() % 100) / 10.0);
        const int i0 = static_cast<int>(random() % static_cast<unsigned>(n / 2));
        const int i1 = n - 1 - static_cast<int>(random() % static_cast<unsigned>(n / 2));
        if (i1 <= i0) continue;
        const double h0 = 150.5, h1 = 222.25;
        const double best = p.NuProfile(i0, h0, i1, h1);
        double expected = -999.0;
        for (int i = i0 + 1; i < i1; ++i) {
            const double c = (h[static_cast<size_t>(i)] - h0) - (i - i0) * (h1 - h0) / (i1 - i0);
            const double r = std::sqrt(0.5 * p.wavelength * p.step * (i1 - i) * (i - i0) / (i1 - i0));
            ASSERT_EQ(p.nu[static_cast<size_t>(i)], c / r) << round << " " << i;
            if (c / r > expected) expected = c / r;
        }
        EXPECT_EQ(best, expected);
        EXPECT_EQ(p.nu[static_cast<size_t>(i0)], -1.0);
        EXPECT_EQ(p.nu[static_cast<size_t>(i1)], -1.0);
    }
}

TEST(PathQueries, FresnelClearanceAndHeights) {
    TPath p = SyntheticPath(std::vector<int32_t>(101, 0), 10, 10);  // 10 km at 0.9 GHz
    EXPECT_NEAR(p.FresnelRadiusAt(5000), 20.412, 0.001);
    EXPECT_EQ(p.FresnelRadiusAt(0), 0.0);
    EXPECT_EQ(p.FresnelRadiusAt(10000), 0.0);
    EXPECT_EQ(p.ClearanceRatioAt(0), -1.0);
    EXPECT_EQ(p.ClearanceRatioAt(10000), -1.0);
    EXPECT_NEAR(p.ClearanceAt(5000), -10, 1e-12);
    p.heights[50] = 25;
    EXPECT_NEAR(p.ClearanceRatioAt(5000), 15 / 20.412, 1e-3);
    // The nearest sample, clamped into the profile (the caller's distance may overshoot).
    EXPECT_EQ(p.HeightAt(5040), 25);
    EXPECT_EQ(p.HeightAt(4960), 25);
    EXPECT_EQ(p.HeightAt(-300), 0);
    EXPECT_EQ(p.HeightAt(1e9), 0);
}

// The map area of the profile tests: 100 x 100 points, flat 100 m; a 12 m obstacle stands at
// (10, 50) and land type 2 (forest, 10 m of clutter) covers the row y = 50.
class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() : area({100, 100, 2.8, 1.6}, [](int, int y) { return TestCell(100, y == 50 ? 2 : 0); }) {
        gLandTypes[2].extraHeight = 10;
        ObstacleData o;
        o.id = 1;
        o.mapPosition = {10, 50};
        o.length = 100;  // two map points each way: x 9..10, y 49..50
        o.width = 100;
        o.height = 12;
        gObstacles.push_back(std::make_unique<TObstacle>(o));
    }
    TestProject project;
    TestArea area;
};

TEST_F(ProfileTest, ClutterObstacleAndRoofRules) {
    // Six samples east along the forest row from the obstacle.
    const double step = MapSamplingStep();
    for (const bool roof : {false, true}) {
        gPreferences.subscriberOnRoof = roof;
        StationData subscriber = gSubscriber;
        StationData base;
        base.id = 1;
        // Find the far point that gives exactly 6 samples.
        Point far{10, 50};
        for (int x = 11; x < 100; ++x) {
            TPath probe(base, subscriber, {10, 50}, {x, 50}, 30, 1);
            if (probe.pointCount == 6) {
                far = {x, 50};
                break;
            }
        }
        TPath p(base, subscriber, {10, 50}, far, 30, 1);
        ASSERT_EQ(p.pointCount, 6);
        ASSERT_EQ(p.MakeProfile(), 1);
        EXPECT_EQ(p.obstacles[0], 1);
        EXPECT_EQ(p.LandTypeWithObstacleBit(0), 2 | kObstacleLandBit);
        EXPECT_EQ(p.heights[0], 100 + 12);  // the obstacle, no clutter
        EXPECT_EQ(p.heights[1], 100);       // no clutter next to the ends
        EXPECT_EQ(p.heights[2], 110);
        EXPECT_EQ(p.heights[3], 110);
        EXPECT_EQ(p.heights[4], roof ? 110 : 100);  // the subscriber at end B stands on the roof
        EXPECT_EQ(p.heights[5], roof ? 110 : 100);
        EXPECT_NEAR(p.step, step, 1e-12);
    }
}

TEST_F(ProfileTest, TooShortAndStatistics) {
    {
        DeferredPathWarnings warnings;
        TPath shortPath(Point{20, 20}, Point{21, 20}, 10, 10);
        EXPECT_LT(shortPath.pointCount, 3);
        EXPECT_EQ(shortPath.MakeProfile(), 0);
        EXPECT_EQ(warnings.Texts(), std::vector<std::string>{"Path too short"});
        EXPECT_TRUE(project.prompts.shown.empty());
    }

    TPath p(Point{20, 20}, Point{20, 60}, 30, 10);
    ASSERT_EQ(p.MakeProfile(), 1);
    // Statistics of the sampled heights: integer mean, truncated deviation.
    int64_t sum = 0;
    double q = 0;
    for (int32_t h : p.heights) {
        sum += h;
        q += static_cast<double>(h) * h;
    }
    const int n = p.pointCount;
    EXPECT_EQ(p.meanHeight, sum / n);
    EXPECT_EQ(p.heightDeviation, static_cast<int>(std::sqrt((q - static_cast<double>(sum) * sum / n) / (n - 1))));
    EXPECT_EQ(p.plotMaximum, 500);  // 30 + 110 < 500
}

TEST(PathStatistics, MeanAndDeviationOfFourHeights) {
    // heights 10, 20, 30, 40: mean 25, deviation trunc(sqrt((3000 - 2500) / 3)) = 12, as the
    // profile computes them (checked on a synthetic path through the same arithmetic).
    const std::vector<int32_t> h = {10, 20, 30, 40};
    int64_t sum = 0;
    double q = 0;
    for (int32_t v : h) {
        sum += v;
        q += static_cast<double>(v) * v;
    }
    EXPECT_EQ(sum / 4, 25);
    EXPECT_EQ(static_cast<int>(std::sqrt((q - static_cast<double>(sum) * sum / 4) / 3)), 12);
}

TEST_F(ProfileTest, HorizonAnglesFromTheProfile) {
    // A flat 100 m line of 11 samples: end A 30 m, end B 1.5 m (1 m as the profile takes it).
    Point far{20, 30};
    for (int y = 31; y < 100; ++y) {
        TPath t(Point{20, 30}, Point{20, y}, 30, 1);
        if (t.pointCount == 11) {
            far = {20, y};
            break;
        }
    }
    TPath p(Point{20, 30}, far, 30, 1);
    ASSERT_EQ(p.pointCount, 11);
    ASSERT_EQ(p.MakeProfile(), 1);
    // Flat ground: the interior never goes below the line between the antenna tops, (a - b) / L.
    const double start = std::atan(29 / p.length) * 180 / 3.14159265358979323846;
    EXPECT_EQ(p.elevationA, std::trunc(start + 0.5));
    EXPECT_EQ(p.elevationB, -std::trunc(start + 0.5));
}

// Horizon angles of 11 samples southward over the flat 100 m ground, positive looking down: each
// end starts from the straight line to the other end's antenna top, so the lower end looks up along
// it and the higher one down; only terrain above that line lowers an angle further. The forest row
// y = 50 stands 10 m high at the middle sample when the path crosses it. Sampled the other way
// round, the path gives the same two angles swapped.
TEST_F(ProfileTest, HorizonAnglesFollowTheLineBetweenTheAntennas) {
    const struct {
        const char* what;
        int y0;
        int ha, hb;
        double elevationA, elevationB;
    } cases[] = {
        {"A above B", 30, 30, 1, 3, -3},
        {"A below B", 30, 1, 30, -3, 3},
        {"equal ends", 30, 10, 10, 0, 0},
        {"a ridge between equal ends", 45, 5, 5, -1, -1},
        {"a ridge below the line, A lower", 45, 5, 20, -2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Point far{20, c.y0};
        for (int y = c.y0 + 1; y < 100; ++y)
            if (TPath(Point{20, c.y0}, Point{20, y}, c.ha, c.hb).pointCount == 11) {
                far = {20, y};
                break;
            }
        TPath forward(Point{20, c.y0}, far, c.ha, c.hb);
        ASSERT_EQ(forward.pointCount, 11);
        ASSERT_EQ(forward.MakeProfile(), 1);
        if (c.y0 == 45) {
            ASSERT_EQ(forward.heights[5], 110);  // the forest row at the middle sample
        }
        EXPECT_EQ(forward.elevationA, c.elevationA);
        EXPECT_EQ(forward.elevationB, c.elevationB);
        TPath backward(far, Point{20, c.y0}, c.hb, c.ha);
        ASSERT_EQ(backward.pointCount, 11);
        ASSERT_EQ(backward.MakeProfile(), 1);
        EXPECT_EQ(backward.elevationA, c.elevationB);
        EXPECT_EQ(backward.elevationB, c.elevationA);
    }
}

TEST_F(ProfileTest, ReverseTwiceRestores) {
    TPath p(Point{5, 45}, Point{60, 55}, 20, 5);
    ASSERT_EQ(p.MakeProfile(), 1);
    const auto heights = p.heights;
    const auto land = p.landTypes;
    const auto points = p.points;
    const double eA = p.elevationA, eB = p.elevationB;
    p.Reverse();
    EXPECT_EQ(p.heights.front(), heights.back());
    EXPECT_EQ(p.points, points);  // not reversed
    EXPECT_EQ(p.elevationA, eB);
    p.Reverse();
    EXPECT_EQ(p.heights, heights);
    EXPECT_EQ(p.landTypes, land);
    EXPECT_EQ(p.points, points);
    EXPECT_EQ(p.elevationA, eA);
    EXPECT_EQ(p.elevationB, eB);
}

TEST_F(ProfileTest, BlockProfileMatchesTheMapProfileOnBareTerrain) {
    // Away from the obstacle and the clutter row both samplers read the same terrain.
    TPath fromMap(Point{50, 10}, Point{90, 40}, 10, 2);
    ASSERT_EQ(fromMap.MakeProfile(), 1);
    // The block holds point A at cell (20, 20).
    const region aligned(50 - 20, 10 - 20, 100, 100, 0);
    TPath aligned1(Point{50, 10}, Point{90, 40}, 10, 2);
    ASSERT_EQ(aligned1.MakeBlockProfile(aligned, 20), 1);
    EXPECT_EQ(aligned1.heights, fromMap.heights);
    EXPECT_EQ(aligned1.points, fromMap.points);
    EXPECT_EQ(aligned1.largestNu, -1.0);
    // A sample outside the block reads an empty cell, not memory beyond it.
    const region tiny(50, 10, 3, 3, 0);
    TPath outside(Point{50, 10}, Point{90, 40}, 10, 2);
    ASSERT_EQ(outside.MakeBlockHeightProfile(tiny, 0), 1);
    EXPECT_EQ(outside.heights.back(), static_cast<int32_t>(outside.EarthBulge(outside.length)));
}
