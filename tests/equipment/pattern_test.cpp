/*
 * Turns antenna patterns, given as tables of angle and value points, into arrays of one value per
 * degree, and checks the results against hand-worked numbers. Element i stands for the angle i -
 * 180, so 0 is -180, 180 is straight ahead and 360 is +180. Tables go into arrays by two routes:
 * sampling draws straight lines between the points, while expanding sets the points alone and can
 * be compressed back into a table. Sampled arrays then feed the loss tables, which PatternIndex
 * addresses by angle and which must agree with PatternValueLoss to the last bit.
 */
#include "equipment/pattern.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "equipment/antenna.h"

namespace {
// The fill value -7 occurs in none of the tables sampled here, so an element still holding it was
// not written.
PatternArray Sample(const PatternTable& table) {
    PatternArray out;
    out.fill(-7.0f);  // anything the sampler leaves unwritten shows up
    SamplePatternTable(table, out);
    return out;
}
}  // namespace

// The default record radiates 1 all round in the horizontal plane. In the vertical plane it has 1
// from -90 to 90 degrees, which is elements 90 to 270, and 0 behind. With the last argument false
// both planes are 0.
TEST(Pattern, DefaultAntenna) {
    const Antenna_Data a;
    PatternArray out;
    a.GetPattern(out, kHorizontalPlane, true);
    for (int i = 0; i < kPatternSize; ++i) EXPECT_EQ(out[i], 1.0f) << i;
    a.GetPattern(out, kVerticalPlane, true);
    for (int i = 0; i <= 89; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    for (int i = 90; i <= 270; ++i) EXPECT_EQ(out[i], 1.0f) << i;
    for (int i = 271; i <= 360; ++i) EXPECT_EQ(out[i], 0.0f) << i;
    for (int plane : {kHorizontalPlane, kVerticalPlane}) {
        a.GetPattern(out, plane, false);
        for (float v : out) EXPECT_EQ(v, 0.0f);
    }
    // A plane flag that is neither horizontal nor vertical writes zeros, never leaves garbage.
    out.fill(5.0f);
    a.GetPattern(out, 2, true);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    // There is no table to point at for a plane flag such as 7, so a caller has to check for null
    // before using the result.
    EXPECT_EQ(a.Table(7, true), nullptr);
}

TEST(Pattern, SamplingOfTables) {
    struct Probe {
        int index;
        float value;
    };
    struct Case {
        const char* what;
        PatternTable table;
        std::vector<Probe> probes;
    };
    // Worked values: in the triangle, element 45 is -135 degrees, 45 of the 180 degrees up to the
    // peak, so 0.25. Before the first point and after the last one the nearest value holds. Points
    // at -190 and 190 still shape the line: element 0 lies 10 of 380 degrees along it, giving 1 -
    // 10/380. In the table that does not ascend, -50 and the second 0 are passed over; taking the
    // latter would put 0.1 at element 180 instead of 1.
    const Case cases[] = {
        {"triangle", {{-180, 0}, {0, 1}, {180, 0}}, {{0, 0}, {45, 0.25f}, {90, 0.5f}, {180, 1}, {270, 0.5f}, {360, 0}}},
        {"steep step",
         {{-180, 0}, {10, 0.2f}, {11, 0.8f}, {180, 0.8f}},
         {{190, 0.2f}, {191, 0.8f}, {189, static_cast<float>(0.2 * 189 / 190)}, {360, 0.8f}}},
        {"two points a degree apart write one sample each",
         {{-180, 0}, {0, 0.3f}, {1, 0.9f}, {180, 0.9f}},
         {{180, 0.3f}, {181, 0.9f}}},
        {"no point at 180", {{-180, 1}, {0, 0.5f}}, {{0, 1}, {90, 0.75f}, {180, 0.5f}, {181, 0.5f}, {360, 0.5f}}},
        {"first point at -90", {{-90, 0.4f}, {180, 0.4f}}, {{0, 0.4f}, {89, 0.4f}, {90, 0.4f}, {360, 0.4f}}},
        {"a point that does not ascend is skipped",
         {{-180, 0}, {0, 1}, {-50, 0.2f}, {0, 0.1f}, {180, 0}},
         {{90, 0.5f}, {180, 1}, {270, 0.5f}}},
        {"angles beyond the array",
         {{-190, 1}, {190, 0}},
         {{0, static_cast<float>(1 - 10.0 / 380)},
          {180, static_cast<float>(1 - 190.0 / 380)},
          {360, static_cast<float>(1 - 370.0 / 380)}}},
        {"one point", {{30, 0.7f}}, {{0, 0.7f}, {210, 0.7f}, {360, 0.7f}}},
        {"empty table", {}, {{0, 0}, {180, 0}, {360, 0}}},
        {"only points after 180", {{200, 0.6f}, {220, 0.1f}}, {{0, 0.6f}, {360, 0.6f}}},
    };
    for (const Case& c : cases) {
        PatternArray out = Sample(c.table);
        // The probes look at a few elements; this loop covers the rest of the array for gaps.
        for (float v : out) EXPECT_NE(v, -7.0f) << c.what;
        for (const Probe& p : c.probes) EXPECT_FLOAT_EQ(out[p.index], p.value) << c.what << " at " << p.index;
    }
    // Exact at the points: the left end of each piece is its point's value, unrounded.
    PatternArray steep = Sample({{-180, 0}, {10, 0.2f}, {11, 0.8f}, {180, 0.8f}});
    EXPECT_EQ(steep[190], 0.2f);
    EXPECT_EQ(steep[191], 0.8f);
}

// Complete means that the points start at -180, end at 180 and strictly ascend: the doubled 10 in
// the last table is enough to fail it.
TEST(Pattern, CompleteTables) {
    EXPECT_TRUE(IsCompletePatternTable(Antenna_Data().verticalCo));
    EXPECT_TRUE(IsCompletePatternTable(PatternTable{{-180, 1}, {180, 1}}));
    EXPECT_FALSE(IsCompletePatternTable(PatternTable{}));
    EXPECT_FALSE(IsCompletePatternTable(PatternTable{{-180, 1}, {0, 1}}));
    EXPECT_FALSE(IsCompletePatternTable(PatternTable{{-170, 1}, {180, 1}}));
    EXPECT_FALSE(IsCompletePatternTable(PatternTable{{-180, 1}, {10, 1}, {10, 1}, {180, 1}}));
}

TEST(Pattern, ExpandAndCompress) {
    const PatternTable table = {{-180, 1}, {-10, 0.3f}, {180, 1}};
    PatternArray expanded;
    ExpandPatternTable(table, expanded);
    // The point at -10 lands in element -10 + 180 = 170. Elements without a point carry the mark
    // kNoPatternPoint, not an interpolated value.
    for (int i = 0; i < kPatternSize; ++i) {
        if (i == 0 || i == 170 || i == 360) continue;
        EXPECT_EQ(expanded[i], kNoPatternPoint) << i;
    }
    EXPECT_EQ(expanded[0], 1.0f);
    EXPECT_EQ(expanded[170], 0.3f);
    EXPECT_EQ(expanded[360], 1.0f);
    EXPECT_EQ(CompressPatternTable(expanded), table);

    // An angle outside -180..180 has no place in the array; a value of -1 cannot be kept.
    ExpandPatternTable(PatternTable{{-180, 1}, {200, 0.5f}, {-300, 0.5f}, {0, -1.0f}, {180, 1}}, expanded);
    // Angles outside the range are dropped, not wrapped: 200 would wrap to -160 and show up in
    // element 20. The point at 0 is lost because its value equals the mark for no point.
    EXPECT_EQ(CompressPatternTable(expanded), (PatternTable{{-180, 1}, {180, 1}}));

    // A full table of 361 points survives both ways.
    PatternTable full;
    // Values run from 0 to 1 and so stay clear of the mark. They are copied and not computed on
    // the way, hence the exact comparison.
    for (int a = -180; a <= 180; ++a) full.push_back({static_cast<int16_t>(a), static_cast<float>(a + 180) / 360});
    ExpandPatternTable(full, expanded);
    EXPECT_EQ(CompressPatternTable(expanded), full);
}

TEST(Pattern, IndexOfAnAngle) {
    struct Case {
        int degrees;
        int index;
    };
    // Whole turns are taken off first: 1000 - 1080 = -80, element 100. Both ends keep their own
    // element, 180 in 360 and -180 in 0, and 540 and -540 follow them by sign. INT_MAX leaves 127,
    // element 307; adding 180 to it before the reduction would overflow.
    const Case whole[] = {{0, 180},   {180, 360}, {-180, 0},   {181, 1},     {-181, 359},    {359, 179},   {360, 180},
                          {540, 360}, {-540, 0},  {1000, 100}, {-1000, 260}, {INT_MAX, 307}, {INT_MIN, 52}};
    for (const Case& c : whole) EXPECT_EQ(PatternIndex(c.degrees), c.index) << c.degrees;
    struct Fraction {
        double degrees;
        int index;
    };
    // Halves round away from zero. The value just under 0.5 must stay at 180, although adding 0.5
    // to it in double arithmetic gives 1. 359.5 rounds to a full turn, element 180; wrapping it to
    // -0.5 first would give 179. Angles that are not finite count as straight ahead.
    const Fraction fractions[] = {{0.5, 181},
                                  {-0.5, 179},
                                  {0.49999999999999994, 180},
                                  {-0.4, 180},
                                  {179.5, 360},
                                  {-179.6, 0},
                                  {359.5, 180},
                                  {1e12 + 0.25, 100},  // 280.25 beyond whole turns
                                  {std::numeric_limits<double>::quiet_NaN(), 180},
                                  {std::numeric_limits<double>::infinity(), 180},
                                  {-std::numeric_limits<double>::infinity(), 180}};
    for (const Fraction& f : fractions) EXPECT_EQ(PatternIndex(f.degrees), f.index) << f.degrees;
}

TEST(Pattern, ValueLoss) {
    struct Case {
        float value;
        double loss;
    };
    // The loss is -20 log10(value), held at 100 dB: 0.5 gives 6.02 and 0.001 gives 60. Zero,
    // negative and NaN values have no usable logarithm and take the limit.
    const Case cases[] = {
        {1.0f, 0.0},    {0.5f, 6.020599913},      {0.1f, 20.0},
        {0.001f, 60.0}, {0.00002f, 93.979400087}, {0.00001f, 100.0},  // the float lies just below 0.00001
        {0.0f, 100.0},  {-0.5f, 100.0},           {std::numeric_limits<float>::quiet_NaN(), 100.0}};
    for (const Case& c : cases) EXPECT_NEAR(PatternValueLoss(c.value), c.loss, 1e-6) << c.value;
}

TEST(Pattern, LossTablesAgreeWithTheFormula) {
    Antenna_Data sector;
    sector.horizontalCo = {{-180, 0.01f}, {-90, 0.05f}, {-33, 0.7071f}, {0, 1},
                           {33, 0.7071f}, {90, 0.05f},  {180, 0.01f}};
    sector.verticalCo = {{-180, 0}, {-10, 0.1f}, {-4, 0.7f}, {0, 1}, {4, 0.7f}, {10, 0.1f}, {180, 0}};
    PatternArray h, v;
    sector.GetPattern(h, kHorizontalPlane, true);
    sector.GetPattern(v, kVerticalPlane, true);
    const PatternLosses losses(h, v);
    // Bearings from -400 to 400 pass a full turn on both sides, so the wrapping is tested together
    // with the lookup.
    for (int b = -400; b <= 400; b += 7) {
        for (int e = -100; e <= 100; e += 3) {
            const double expected = PatternValueLoss(h[PatternIndex(b)]) + PatternValueLoss(v[PatternIndex(e)]);
            ASSERT_EQ(losses.Toward(b, e), expected) << b << " " << e;
            // Shifts of 0.4 degrees round back to the same whole degree, so the sum must be
            // identical.
            ASSERT_EQ(losses.Toward(b + 0.4, e - 0.4), expected) << b << " " << e;
        }
    }
    // A field value of 0.7071 is half the power: 20 log10(1/0.7071) = 3.0103 dB.
    EXPECT_NEAR(losses.Horizontal(33), 3.0103, 1e-3);
    EXPECT_EQ(losses.Vertical(180), 100.0);  // zero field: the loss limit
    // Losses built without patterns are zero in the direction asked, not the 100 dB limit.
    const PatternLosses none;
    EXPECT_EQ(none.Toward(123, -45), 0.0);
}
