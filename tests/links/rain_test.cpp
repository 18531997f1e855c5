// Rain attenuation against the tables of ITU-R P.838 (1992) and P.837-1 and against values worked
// by hand from the path-reduction rule d0 = 35 exp(-0.015 R).
#include "links/rain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Rows of the published tables, as printed (provenance: ITU-R P.838 (1992) Table 1).
TEST(RainTables, CoefficientRowsOfP838) {
    struct Row {
        double f, kH, kV, aH, aV;
    } rows[] = {
        {1, 0.0000387, 0.0000352, 0.912, 0.880}, {7, 0.00301, 0.00265, 1.332, 1.312},
        {8, 0.00454, 0.00395, 1.327, 1.310},     {10, 0.0101, 0.00887, 1.276, 1.264},
        {40, 0.350, 0.310, 0.939, 0.929},        {400, 1.32, 1.31, 0.683, 0.684},
    };
    for (const Row& row : rows) {
        double k = 0, a = 0;
        RainCoefficientsAt(row.f, 1, k, a);
        EXPECT_DOUBLE_EQ(k, row.kH) << row.f;
        EXPECT_DOUBLE_EQ(a, row.aH) << row.f;
        RainCoefficientsAt(row.f, 0, k, a);
        EXPECT_DOUBLE_EQ(k, row.kV) << row.f;
        EXPECT_DOUBLE_EQ(a, row.aV) << row.f;
    }
    for (int i = 1; i < kRainCoefficientRows; ++i)
        EXPECT_LT(kRainCoefficientTable[i - 1].f_GHz, kRainCoefficientTable[i].f_GHz);
}

// ITU-R P.837-1 Table 1, rows in mm/h for 0.001 % .. 1 %.
TEST(RainTables, RainRatesOfP837) {
    struct Row {
        char zone;
        double r[kRainColumns];
    } rows[] = {
        {'A', {22, 14, 8, 5, 2, 0.8, 0.1}},
        {'E', {70, 41, 22, 12, 6, 2.4, 0.6}},
        {'K', {100, 70, 42, 23, 12, 4.2, 1.5}},
        {'Q', {170, 142, 115, 96, 72, 49, 24}},
    };
    const std::string letters = "ABCDEFGHJKLMNPQ";
    for (const Row& row : rows) {
        const size_t zone = letters.find(row.zone);
        for (int c = 0; c < kRainColumns; ++c) EXPECT_DOUBLE_EQ(kRainRates[zone][c], row.r[c]) << row.zone << c;
    }
    // Every zone's rate falls as the percentage of time grows.
    for (const auto& zone : kRainRates)
        for (int c = 1; c < kRainColumns; ++c) EXPECT_GT(zone[c - 1], zone[c]);
}

TEST(RainAttenuation, WorkedValues) {
    struct Case {
        double d, f;
        int pol, zone;
        double a[6];
    } cases[] = {
        {30, 10, 0, 4, {16.5769, 11.2479, 6.0391, 3.0370, 1.3222, 0.4261}},
        {30, 10, 1, 4, {19.8629, 13.3913, 7.1364, 3.5629, 1.5383, 0.4903}},
        {40, 9, 0, 4, {13.3773, 9.2126, 4.9755, 2.4957, 1.0772, 0.3416}},  // 8..10 GHz interpolated
        {10, 1, 0, 4, {0.0081, 0.0060, 0.0038, 0.0023, 0.0013, 0.0006}},
        // Not monotonic: d0 grows as the rain rate falls.
        {5, 400, 0, 14, {77.6507, 88.2195, 93.3372, 92.7242, 85.9338, 72.2912}},
        // Below the table the 1 GHz row (the last row would give 208.3 dB at 0.001 %).
        {30, 0.9, 0, 4, {0.0129, 0.0107, 0.0073, 0.0046, 0.0026, 0.0012}},
    };
    for (const Case& c : cases)
        for (int col = 0; col < 6; ++col)
            EXPECT_NEAR(RainAttenuation(c.d, c.f, c.pol, c.zone, col), c.a[col], 5e-5) << c.f << " GHz col " << col;
}

TEST(RainAttenuation, InterpolationAndEdges) {
    double k = 0, a = 0;
    RainCoefficientsAt(9, 0, k, a);
    EXPECT_NEAR(k, 0.00605396, 1e-8);
    EXPECT_NEAR(a, 1.285720, 1e-6);
    // 400 GHz and above take the last row; below 1 GHz and a missing band take the first.
    for (double f : {400.0, 1000.0}) {
        RainCoefficientsAt(f, 0, k, a);
        EXPECT_DOUBLE_EQ(k, 1.31);
    }
    for (double f : {0.9, 0.0, -3.0, std::nan("")}) {
        RainCoefficientsAt(f, 0, k, a);
        EXPECT_DOUBLE_EQ(k, 0.0000352) << f;
        EXPECT_TRUE(std::isfinite(RainAttenuation(30, f, 0, 4, 0))) << f;
    }
    // A zone outside the table reads its nearest row.
    EXPECT_DOUBLE_EQ(RainAttenuation(30, 10, 0, -1, 0), RainAttenuation(30, 10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(RainAttenuation(30, 10, 0, 99, 0), RainAttenuation(30, 10, 0, 14, 0));
    EXPECT_DOUBLE_EQ(RainAttenuation(0, 10, 0, 4, 0), 0.0);
}

TEST(RainTimePercentage, MarginTable) {
    struct Case {
        double margin, percent;
    } cases[] = {{0, 1.0}, {5, 0.03}, {6.0391, 0.03}, {10, 0.01}, {11.6, 0.003}, {20, 0.001}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RainTimePercentage(30, 10, 0, 4, c.margin), c.percent) << c.margin;
    // A margin equal to a column's attenuation takes that column (6.0391 dB at 0.01 %).
    EXPECT_DOUBLE_EQ(RainTimePercentage(30, 10, 0, 4, RainAttenuation(30, 10, 0, 4, 2)), 0.01);
    EXPECT_DOUBLE_EQ(RainTimePercentage(0, 10, 0, 4, 0), 0.001);
    EXPECT_DOUBLE_EQ(RainTimePercentage(40, 7.5, 0, 4, 35), 0.001);
}
