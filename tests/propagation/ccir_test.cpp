// The CCIR curve method: the curve look-up as a pure function of f, distance, effective height,
// height spread and subscriber height against tests/data/propagation/ccir.txt (computed from the
// curve tables by tests/data/tools/ccir.py, every table cell among its rows), the tables' monotony
// with the two chosen cells, and the profile statistics against their definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "propagation/ccir.h"
#include "tests/support/oracle.h"

TEST(CcirCurves, LookUpTable) {
    const std::vector<OracleRow> rows = ReadOracleFile("tests/data/propagation/ccir.txt");
    // The worked cases and every cell of the five tables.
    EXPECT_GE(rows.size(), 2u * kCcirRows * kCcirHeights + kCcirCorrectionRows * kCcirCorrectionColumns +
                               2u * kCcirSubscriberColumns);
    for (const OracleRow& r : rows) {
        SCOPED_TRACE(r.name);
        const CcirCurveTerms t = CcirCurves(r["f_GHz"], r["d_km"], r["heff_m"], r["dh_m"], r["hm_m"]);
        const double tol = r["tol_dB"];
        EXPECT_NEAR(t.excessLoss_dB, r["A1_dB"], tol);
        EXPECT_NEAR(t.correction_dB, r["C_dB"], tol);
        EXPECT_EQ(std::trunc(t.correction_dB), r["truncC_dB"]);
        EXPECT_NEAR(t.subscriber_dB, r["b_dB"], tol);
        // The sample's loss gains trunc(C), and A1 + b only when that is positive.
        EXPECT_NEAR(CcirAddCurveTerms(100, t) - 100, r["added_dB"], tol);
    }
}

TEST(CcirCurves, NegativeExcessIsNotAdded) {
    // Close in over a tall mast the curves can lie above free space; with hm = 10 m (b = 0) the
    // sum A1 + b is then negative and nothing is added but trunc(C).
    CcirCurveTerms t;
    t.excessLoss_dB = -2;
    t.subscriber_dB = 0;
    t.correction_dB = -7.9;
    EXPECT_DOUBLE_EQ(CcirAddCurveTerms(120, t), 113);
}

TEST(CcirCurves, WholeCellOnFlatGround) {
    // 0.9 GHz at 30 km over flat ground, isotropic antenna: free space 121.127 dB truncated to 121,
    // then A1 + b = 35.1429 from the curves: the cell is 156.
    const double fsl = 20 * std::log10(0.9) + 92.5 + 20 * std::log10(30.0);
    EXPECT_NEAR(fsl, 121.127, 1e-3);
    const double loss = CcirAddCurveTerms(std::trunc(fsl), CcirCurves(0.9, 30, 150, 50, 1.5));
    EXPECT_EQ(static_cast<int>(loss), 156);
}

TEST(CcirCurves, TablesFallWithDistanceAndRiseWithHeight) {
    for (const auto* table : {kCcirFieldBelow1GHz, kCcirFieldFrom1GHz}) {
        for (int r = 0; r < kCcirRows; ++r)
            for (int j = 0; j < kCcirHeights; ++j) {
                if (r > 0) {
                    EXPECT_LE(table[r][j], table[r - 1][j]) << r << " " << j;
                }
                if (j > 0) {
                    EXPECT_GE(table[r][j], table[r][j - 1]) << r << " " << j;
                }
            }
    }
    EXPECT_EQ(kCcirFieldFrom1GHz[3][1], 48.0f);
    EXPECT_EQ(kCcirFieldFrom1GHz[21][0], -37.0f);
}

TEST(CcirCurves, RowAndColumnSearches) {
    EXPECT_EQ(CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, 9.99), -1);
    EXPECT_EQ(CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, 10), 0);
    EXPECT_EQ(CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, 49.999), 7);
    EXPECT_EQ(CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, 500), 21);
    EXPECT_EQ(CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, 1e9), 21);
    EXPECT_EQ(CcirColumnBefore(kCcirHeights_m, kCcirHeights, 10), -1);
    EXPECT_EQ(CcirColumnBefore(kCcirHeights_m, kCcirHeights, 37.5), -1);
    EXPECT_EQ(CcirColumnBefore(kCcirHeights_m, kCcirHeights, 37.6), 0);
    EXPECT_EQ(CcirColumnBefore(kCcirHeights_m, kCcirHeights, 1200), 4);
    EXPECT_EQ(CcirColumnBefore(kCcirHeights_m, kCcirHeights, 1200.1), 5);
    // The search restarts for every distance: a radial walking inward after one that ended far
    // away finds the same rows as the first did.
    std::vector<int> first, second;
    for (double d = 80; d > 0; d -= 7.5) first.push_back(CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, d));
    for (double d = 80; d > 0; d -= 7.5) second.push_back(CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, d));
    EXPECT_EQ(first, second);
}

// The rows and columns found by index are the searches' everywhere: on a dense sweep, at every table
// value and next to it, for whole and fractional spreads, and for the curve terms they give.
TEST(CcirCurves, IndicesEqualTheSearches) {
    CcirTableIndex index;
    std::vector<double> distances, spreads;
    for (double d = -1; d < 620; d += 0.0137) distances.push_back(d);
    for (const float* table : {kCcirDistances_km, kCcirCorrectionDistances_km})
        for (int k = 0; k < (table == kCcirDistances_km ? kCcirRows : kCcirCorrectionRows); ++k)
            for (double v : {static_cast<double>(table[k]), std::nextafter(static_cast<double>(table[k]), 0.0),
                             std::nextafter(static_cast<double>(table[k]), 1e9)})
                distances.push_back(v);
    distances.push_back(std::nan(""));
    distances.push_back(1e300);
    for (double d : distances) {
        ASSERT_EQ(index.DistanceRow(d), CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, d)) << d;
        ASSERT_EQ(index.CorrectionRow(d), CcirLastAtOrBelow(kCcirCorrectionDistances_km, kCcirCorrectionRows, d)) << d;
    }
    for (int s = -3; s <= 700; ++s) spreads.push_back(s);
    for (double s : {0.5, 9.99, 10.01, 499.5, 500.5, 650.25}) spreads.push_back(s);
    for (double s : spreads) {
        ASSERT_EQ(index.CorrectionColumn(s), CcirColumnBefore(kCcirCorrectionSpread_m, kCcirCorrectionColumns, s)) << s;
        ASSERT_EQ(index.SubscriberColumn(s), CcirColumnBefore(kCcirSubscriberSpread_m, kCcirSubscriberColumns, s)) << s;
    }
    for (double heff : {-20.0, 37.5, 37.5, 40.0, 40.0, 1200.0, 1200.5, 300.0, std::nan(""), 75.0})
        ASSERT_EQ(index.HeightColumn(heff), CcirColumnBefore(kCcirHeights_m, kCcirHeights, heff)) << heff;
    // The terms themselves, for both tables and both subscriber branches.
    for (double f : {0.45, 1.0, 1.8})
        for (double d = 2; d < 560; d += 3.7)
            for (double heff : {20.0, 100.0, 2000.0})
                for (double spread : {0.0, 45.0, 120.0, 800.0}) {
                    const CcirCurveTerms a = CcirCurves(f, d, heff, spread, 1.5);
                    const CcirCurveTerms b = CcirCurves(f, d, heff, spread, 1.5, index);
                    ASSERT_EQ(a.excessLoss_dB, b.excessLoss_dB);
                    ASSERT_EQ(a.correction_dB, b.correction_dB);
                    ASSERT_EQ(a.subscriber_dB, b.subscriber_dB);
                }
}

TEST(CcirStatistics, SampleCounts) {
    // R = 10 km over 201 samples: the mean runs over the samples of the first 3 km.
    EXPECT_EQ(CcirMeanCount(10000, 10000, 201), 60);
    EXPECT_EQ(CcirMeanCount(2000, 10000, 201), 40);
    // Closer than one sample the count would be 0 and divide by it: the first sample is taken.
    EXPECT_EQ(CcirMeanCount(40, 10000, 201), 1);
    int32_t i0, i1;
    CcirSpreadWindow(10000, 10000, 201, i0, i1);
    EXPECT_EQ(i0, 40);
    EXPECT_EQ(i1, 201);
    // Beyond 50 km the window stays at 10..50 km.
    CcirSpreadWindow(80000, 90000, 1801, i0, i1);
    EXPECT_EQ(i0, static_cast<int32_t>(50000.0 / (5 * 90000.0) * 1801));
    EXPECT_EQ(i1, static_cast<int32_t>(50000.0 / 90000.0 * 1801));
    CcirSpreadWindow(30, 10000, 201, i0, i1);
    EXPECT_EQ(i0, 0);
    EXPECT_EQ(i1, 0);
}

TEST(CcirStatistics, SpreadIsTheTenthMinusTheNinetiethHighest) {
    std::vector<int32_t> scratch;
    const std::vector<int32_t> rising = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    EXPECT_EQ(TerrainSpread_m(rising.data(), 0, 10, scratch), 80);  // sorted[1] - sorted[9] = 90 - 10
    const std::vector<int32_t> shuffled = {70, 10, 100, 40, 90, 20, 60, 30, 80, 50};
    EXPECT_EQ(TerrainSpread_m(shuffled.data(), 0, 10, scratch), 80);
    EXPECT_EQ(TerrainSpread_m(shuffled.data(), 3, 3, scratch), 0);  // empty window
    EXPECT_EQ(TerrainSpread_m(shuffled.data(), 4, 5, scratch), 0);  // one sample
    RadialHeightStats stats;
    stats.Reset(shuffled.data(), 10);
    EXPECT_EQ(stats.Spread_m(0, 10), 80);
    EXPECT_EQ(stats.Spread_m(3, 3), 0);
    EXPECT_DOUBLE_EQ(stats.EffectiveHeight_m(130, 3), 130 - (70 + 10 + 100) / 3.0);
    EXPECT_DOUBLE_EQ(stats.EffectiveHeight_m(130, 0), 130 - 70.0);  // at least one sample
}

// The counting tree and the prefix sums give the definitions' values on walks like the model's:
// windows that shrink inward, windows that jump, heights with negative values and repeats, and a
// height range too wide for the tree.
TEST(CcirStatistics, RadialStatsAgreeWithTheDefinitions) {
    std::mt19937 random(12345);
    std::vector<int32_t> scratch;
    for (int round = 0; round < 40; ++round) {
        const int32_t n = 2 + static_cast<int32_t>(random() % 900);
        const int32_t spread = round == 7 ? 3000000 : (round % 3 == 0 ? 5 : 800);
        std::vector<int32_t> heights(static_cast<size_t>(n));
        for (int32_t& h : heights) h = static_cast<int32_t>(random() % static_cast<uint32_t>(spread)) - 40;
        RadialHeightStats stats;
        stats.Reset(heights.data(), n);
        const double radius = 1000.0 * n;
        for (int k = 0; k < n + 5; ++k) {
            double distance = radius - k * 1000.0 * (1 + round % 3);
            if (round % 5 == 4) distance = radius * ((random() % 1000) / 1000.0);  // jumps
            if (distance <= 0) break;
            int32_t i0, i1;
            CcirSpreadWindow(distance, radius, n, i0, i1);
            ASSERT_EQ(stats.Spread_m(i0, i1), TerrainSpread_m(heights.data(), i0, i1, scratch)) << round << " " << k;
            // Against a full sort from high to low.
            std::vector<int32_t> sorted(heights.begin() + i0, heights.begin() + i1);
            std::sort(sorted.begin(), sorted.end(), std::greater<int32_t>());
            const int32_t count = i1 - i0;
            const int32_t expected = count < 1 ? 0
                                               : sorted[static_cast<size_t>(std::trunc(0.1 * count))] -
                                                     sorted[static_cast<size_t>(std::trunc(0.9 * count))];
            ASSERT_EQ(stats.Spread_m(i0, i1), expected);
            const int32_t m = CcirMeanCount(distance, radius, n);
            double sum = 0;
            for (int32_t i = 0; i < m; ++i) sum += heights[static_cast<size_t>(i)];
            ASSERT_DOUBLE_EQ(stats.EffectiveHeight_m(500, m), 500 - sum / m);
        }
    }
}
