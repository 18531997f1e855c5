#include "propagation/pathloss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "map/coords.h"
#include "map/raster.h"
#include "propagation/path.h"
#include "propagation/warnings.h"
#include "tests/support/oracle.h"
#include "tests/support/proptest.h"

namespace {
TPath SyntheticPath(const std::vector<int32_t>& h, double ha, double hb, double frequency = 0.9, double step = 100) {
    TPath p(Point{0, 0}, Point{0, 0}, 0, 0);
    p.pointCount = static_cast<int32_t>(h.size());
    p.step = step;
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

TEST(KnifeEdge, PiecewiseTable) {
    struct Case {
        double nu, loss;
    } cases[] = {{-1, 0},     {-0.5, 0},          {-0.49, 1.897}, {-0.25, 3.675}, {0, 6.021},           {0.5, 10.146},
                 {1, 14.272}, {1 + 1e-7, 13.979}, {1.5, 16.829},  {2.4, 21.343},  {2.4 + 1e-7, 20.561}, {2.5, 20.915},
                 {5, 26.936}};
    for (const Case& c : cases) EXPECT_NEAR(KnifeEdgeLoss(c.nu), c.loss, 0.001) << c.nu;
}

TEST(FreeSpace, Table) {
    struct Case {
        double f, d, loss;
    } cases[] = {
        {1, 1000, 92.5}, {0.9, 30000, 121.127}, {2.0, 10000, 118.521}, {7.5, 40000, 142.042}, {0.9, 50, 65.564}};
    for (const Case& c : cases) EXPECT_NEAR(FreeSpaceLoss_dB(c.f, c.d), c.loss, 0.001) << c.f << " " << c.d;
}

// ITU-R P.526's J(nu) and P.525's free-space loss: the published values plus the program's stated
// differences (its approximation of J and its 92.5 dB constant).
TEST(KnifeEdge, PublishedCurve) {
    for (const OracleRow& r : ReadOracleFile("tests/data/propagation/knife_edge.txt"))
        EXPECT_NEAR(KnifeEdgeLoss(r["nu"]), r["published_dB"] + r["program_delta_dB"], r["tol_dB"]) << r.name;
}

TEST(FreeSpace, PublishedValues) {
    for (const OracleRow& r : ReadOracleFile("tests/data/propagation/free_space.txt"))
        EXPECT_NEAR(FreeSpaceLoss_dB(r["f_GHz"], r["d_km"] * 1000), r["published_dB"] + r["program_delta_dB"],
                    r["tol_dB"])
            << r.name;
}

// The dominant-edge method on 11 samples of 100 m at 0.9 GHz.
TEST(Diffraction, SyntheticProfiles) {
    struct Case {
        std::vector<int32_t> h;
        double level, largestNu, loss;
    } cases[] = {
        {std::vector<int32_t>(11, 0), 10, -1.549, 0},
        {std::vector<int32_t>(11, 0), 3, -0.465, 2.068},
        {{0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0}, 10, 1.549, 17.094},
        {{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0}, 10, 3.381, 23.536},
        {{0, 0, 0, 25, 0, 0, 0, 0, 18, 0, 0}, 10, 2.536, 33.339},
    };
    for (const Case& c : cases) {
        TPath p = SyntheticPath(c.h, c.level, c.level);
        EXPECT_NEAR(p.DiffractionLoss(), c.loss, 0.001) << c.level << " " << c.loss;
        EXPECT_NEAR(p.largestNu, c.largestNu, 0.001);
    }
}

TEST(Diffraction, FindMaxNuPrefersTheMiddleThenTheLowerIndex) {
    // Flat ground far below the chord: the diffraction call leaves every interior sample free.
    double v;
    int e;
    TPath q = SyntheticPath({0, 0, 0, 0, 0, 0, 0, 0}, 10, 10);
    q.DiffractionLoss();
    q.nu = {-1, 2, 2, 2, 2, 2, 2, -1};
    q.FindMaxNu(0, 7, v, e);
    EXPECT_EQ(e, 3);  // equal values: the middle wins
    EXPECT_EQ(v, 2);
    q.nu = {-1, 2, 2, 1, 1, 2, 2, -1};
    q.FindMaxNu(0, 7, v, e);
    EXPECT_EQ(e, 2);  // 3 - 1 before 3 + 1
}

// The index of the horizontal pattern: bearing - azimuth brought into -180..180.
TEST(PatternLoss, HorizontalIndex) {
    PatternArray pattern;
    for (int i = 0; i < kPatternSize; ++i) pattern[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 1000.0f;
    auto indexOf = [&](double loss) {
        for (int i = 0; i < kPatternSize; ++i)
            if (PatternValueLoss(pattern[static_cast<size_t>(i)]) == loss) return i;
        return -1;
    };
    struct Case {
        int bearing, azimuth, index;
    } cases[] = {{170, 350, 0}, {-170, 20, 350}, {10, 300, 250}, {-10, 0, 170}, {180, 0, 360}, {1000, -1000, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(indexOf(HorizontalPatternLossAtBearing(c.bearing, c.azimuth, pattern)), c.index)
            << c.bearing << " " << c.azimuth;
}

TEST(PatternLoss, VerticalIndexAndDistanceWarning) {
    PatternArray pattern;
    for (int i = 0; i < kPatternSize; ++i) pattern[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 1000.0f;
    auto loss = [&](int i) { return PatternValueLoss(pattern[static_cast<size_t>(i)]); };
    EXPECT_EQ(VerticalPatternLoss(130, 101.5, 1000, 2, pattern), loss(180));
    EXPECT_EQ(VerticalPatternLoss(130, 101.5, 100, 2, pattern), loss(194));
    EXPECT_EQ(VerticalPatternLoss(100, 100.5, 1000, 0, pattern), loss(180));
    EXPECT_EQ(ElevationAngle_deg(130, 101.5, 1000), 2);
    EXPECT_EQ(ElevationAngle_deg(130, 101.5, 100), 16);
    EXPECT_EQ(ElevationAngle_deg(100, 130, 100), -17);
    ScriptedPrompts prompts;
    {
        DeferredPathWarnings deferred;
        EXPECT_EQ(VerticalPatternLoss(130, 100, 0, 0, pattern), 0.0);
        EXPECT_EQ(deferred.Texts(), std::vector<std::string>{"Error: Distance < 0"});
    }
    // Inside a run the warning waits for the end and comes once.
    {
        DeferredPathWarnings deferred;
        for (int k = 0; k < 1000; ++k) VerticalPatternLoss(130, 100, -1, 0, pattern);
        EXPECT_EQ(deferred.Texts(), std::vector<std::string>{"Error: Distance < 0"});
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// The candidates of the reflection: the linear-time decision equals the exact comparison of the
// text for every sample of random profiles, ties of whole-metre heights included.
TEST(Reflection, CandidatesEqualTheExactComparison) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int n = 3 + static_cast<int>(random() % 60);
        std::vector<int32_t> h(static_cast<size_t>(n));
        const int spread = 1 + static_cast<int>(random() % 40);
        for (auto& v : h) v = static_cast<int32_t>(random() % static_cast<unsigned>(spread));
        const double ha = static_cast<double>(random() % 20), hb = (random() % 4) * 0.5;
        TPath p = SyntheticPath(h, ha, hb, 0.9, 25 + static_cast<double>(random() % 3) * 25);
        const int count = p.FindReflectionCandidates();
        std::vector<int> expected;
        const double a = p.LevelA(), b = p.LevelB(), s = p.step, l = p.length;
        for (int i = 1; i <= n - 2; ++i) {
            bool visible = true;
            for (int j = 1; j < i && visible; ++j)
                if (h[j] > a + (h[i] - a) * j / i) visible = false;
            for (int j = i + 1; j <= n - 2 && visible; ++j)
                if (h[j] > b + (h[i] - b) * (l - j * s) / (l - i * s)) visible = false;
            if (visible) expected.push_back(i);
        }
        ASSERT_EQ(count, static_cast<int>(expected.size())) << round;
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(p.reflectionCandidates[static_cast<size_t>(k)], expected[static_cast<size_t>(k)]);
    }
}

TEST(Reflection, ObstructedSmoothAndCapped) {
    // An obstructed direct ray: no reflection, no scattering.
    TPath blocked = SyntheticPath({0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0}, 10, 10);
    EXPECT_EQ(blocked.ReflectionLoss(), 0.0);
    EXPECT_EQ(blocked.ScatteringLoss(), 0.0);
    EXPECT_GT(blocked.largestNu, 0);
    // Flat and smooth with equal tops: specular points only (rho = 1), no scattering.
    TPath flat = SyntheticPath(std::vector<int32_t>(21, 100), 20, 20);
    flat.ReflectionLoss();
    EXPECT_GT(flat.specularCount, 0);
    EXPECT_EQ(flat.scatteringResult, 0.0);
    EXPECT_LE(flat.specularCount, kMaxSpecularPoints);
}

// The flag word of CalcLossTo on a block profile over flat land whose far end lies in land type 3
// (3 dB of extra loss, 8 m of clutter).
class LossToTest : public ::testing::Test {
protected:
    LossToTest() : area({120, 120, 2.8, 1.6}, [](int x, int) { return TestCell(100, x >= 70 ? 3 : 0); }) {
        gLandTypes[3].extraLoss = 3;
        gLandTypes[3].extraHeight = 8;
        gPreferences.atmosphericLoss = 0.5;
    }
    TPath Radial() {
        TPath p(Point{10, 60}, Point{100, 60}, 30, 1);
        p.frequency = 0.9;
        p.wavelength = 0.3 / 0.9;
        EXPECT_EQ(p.MakeBlockProfile(block, 0), 1);
        return p;
    }
    TestProject project;
    TestArea area;
    region block{10, 60 - 0, 110, 1, 0};
};

TEST_F(LossToTest, FlagsChooseTheTerms) {
    const Point to{90, 60};
    TPath base = Radial();
    const double d = MapDistanceAtHeights(base.pointA, to, 30, 1) * 1000;
    const double freeSpace = FreeSpaceLoss_dB(0.9, d);
    struct Case {
        int32_t flags;
        double expected;
    } cases[] = {{0, freeSpace},
                 {0x01, freeSpace},
                 {0x20, freeSpace},
                 {0x10, freeSpace + 3},
                 {0x08, freeSpace + 0.5 * d / 1000}};
    for (const Case& c : cases) {
        TPath p = Radial();
        EXPECT_NEAR(p.CalcLossTo(to, c.flags), c.expected, 1e-9) << c.flags;
        EXPECT_EQ(p.lossFlags, c.flags);
    }
    // A point at end A: the free-space distance has the 1 m floor, not minus infinity.
    TPath self = Radial();
    EXPECT_TRUE(std::isfinite(self.CalcLossTo(self.pointA, 0)));
}

TEST_F(LossToTest, GroundLowersTheLastSamplesOnlyDuringTheCall) {
    for (const bool roof : {false, true}) {
        gPreferences.subscriberOnRoof = roof;
        TPath p = Radial();
        const auto before = p.heights;
        p.CalcLossTo({90, 60}, kLossDiffraction | kLossReflection);
        EXPECT_EQ(p.heights, before);
    }
}

TEST_F(LossToTest, PointCountNeverExceedsTheSampledProfile) {
    TPath p = Radial();
    const int32_t sampled = p.pointCount;
    // A point beyond the sampled end (as a geodesic rounding past a step boundary would give).
    p.CalcLossTo({119, 60}, kLossDiffraction | kLossReflection);
    EXPECT_LE(p.pointCount, sampled);
}

// With no sample between the ends nothing reflects or scatters, whatever an earlier, longer
// prefix left behind.
TEST_F(LossToTest, NoSampleBetweenTheEndsNoScattering) {
    TPath p = Radial();
    p.scatteringResult = 5.0;
    p.specularCount = 3;
    const Point next = p.points[1];
    TPath q = Radial();
    EXPECT_EQ(p.CalcLossTo(next, kLossReflection), q.CalcLossTo(next, 0));
    EXPECT_EQ(p.specularCount, 0);
}

TEST_F(LossToTest, ObstructedReflectionAddsNothing) {
    TPath p = Radial();
    p.heights[p.pointCount / 2] += 200;
    const double withReflection = p.CalcLossTo({90, 60}, kLossReflection);
    TPath q = Radial();
    q.heights[q.pointCount / 2] += 200;
    EXPECT_EQ(withReflection, q.CalcLossTo({90, 60}, 0));
}
