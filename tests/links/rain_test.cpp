// Rain attenuation against the tables of ITU-R P.838 (1992) and P.837-1 and against values worked
// from the path-reduction rule d0 = 35 exp(-0.015 R) (tests/data/links).
#include "links/rain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "services/preferences.h"
#include "tests/support/oracle.h"

namespace {
const char* const kPercentColumns[kRainColumns] = {"R_0.001pct_mm_h", "R_0.003pct_mm_h", "R_0.01pct_mm_h",
                                                   "R_0.03pct_mm_h",  "R_0.1pct_mm_h",   "R_0.3pct_mm_h",
                                                   "R_1pct_mm_h"};
const char* const kAttenuationColumns[6] = {"A_0.001pct_dB", "A_0.003pct_dB", "A_0.01pct_dB",
                                            "A_0.03pct_dB",  "A_0.1pct_dB",   "A_0.3pct_dB"};
}  // namespace

// The program's tables are the published ones, row for row.
TEST(RainTables, CoefficientsOfP838) {
    const std::vector<OracleRow> rows = ReadOracleFile("tests/data/links/p838_coefficients.txt");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRainCoefficientRows));
    for (size_t i = 0; i < rows.size(); ++i) {
        const OracleRow& r = rows[i];
        EXPECT_EQ(kRainCoefficientTable[i].f_GHz, r["f_GHz"]) << r.name;
        double k = 0, a = 0;
        RainCoefficientsAt(r["f_GHz"], 1, k, a);
        EXPECT_EQ(k, r["kH"]) << r.name;
        EXPECT_EQ(a, r["alphaH"]) << r.name;
        RainCoefficientsAt(r["f_GHz"], 0, k, a);
        EXPECT_EQ(k, r["kV"]) << r.name;
        EXPECT_EQ(a, r["alphaV"]) << r.name;
    }
}

TEST(RainTables, RainRatesOfP837) {
    const std::vector<OracleRow> rows = ReadOracleFile("tests/data/links/p837_rain_rates.txt");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRainZones));
    for (const OracleRow& r : rows) {
        const size_t zone = static_cast<size_t>(r["zone"]);
        EXPECT_EQ(std::string(1, kRainZoneLetters[zone]), r.name);
        for (int c = 0; c < kRainColumns; ++c) EXPECT_EQ(kRainRates[zone][c], r[kPercentColumns[c]]) << r.name << c;
    }
}

TEST(RainAttenuation, WorkedValues) {
    for (const OracleRow& r : ReadOracleFile("tests/data/links/rain_attenuation.txt"))
        for (int col = 0; col < 6; ++col)
            EXPECT_NEAR(
                RainAttenuation(r["d_km"], r["f_GHz"], static_cast<int>(r["pol"]), static_cast<int>(r["zone"]), col),
                r[kAttenuationColumns[col]], r["tol_dB"])
                << r.name << " column " << col;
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

TEST(RainTimePercentage, Margins) {
    for (const OracleRow& r : ReadOracleFile("tests/data/links/rain_time_percentage.txt"))
        EXPECT_EQ(RainTimePercentage(r["d_km"], r["f_GHz"], static_cast<int>(r["pol"]), static_cast<int>(r["zone"]),
                                     r["margin_dB"]),
                  r["percent"])
            << r.name;
    // A margin equal to a column's attenuation takes that column (6.0391 dB at 0.01 %).
    EXPECT_DOUBLE_EQ(RainTimePercentage(30, 10, 0, 4, RainAttenuation(30, 10, 0, 4, 2)), 0.01);
}
