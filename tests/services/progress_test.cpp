// The progress window's percentages and the pacing of its steps.
#include <gtest/gtest.h>

#include <thread>

#include "services/progress.h"

TEST(Progress, PercentTable) {
    struct Case {
        int64_t low, high, value;
        int percent;
    };
    const Case cases[] = {
        {0, 200, 50, 25},
        {10, 20, 15, 50},
        {10, 20, 20, 100},
        {0, 3, 2, 66},
        {0, 7, 1, 14},
        {0, 100, 150, 100},
        {10, 20, 5, 0},
        {5, 5, 5, 100},
        {0, 50000000, 40000000, 80},
        {INT32_MIN, INT32_MAX, INT32_MAX, 100},
        {INT32_MIN, INT32_MAX, 0, 50},
        {100, 0, 25, 75},
        {100, 0, 150, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercent(c.low, c.high, c.value), c.percent) << c.low << ".." << c.high << " @" << c.value;
    EXPECT_EQ(ProgressText(25), "25%");
    EXPECT_EQ(ProgressText(100), "100%");
}

TEST(Progress, WindowSitsInTheMiddleOfItsParent) {
    EXPECT_EQ(ProgressOrigin({800, 600}), (Point{275, 250}));
    EXPECT_EQ(ProgressOrigin({801, 601}), (Point{275, 250}));
}

TEST(Progress, EveryChangeOfThePercentageReachesTheWindow) {
    // Whatever the pacing, each value whose percentage differs from the last one shown is shown,
    // and the first step always is, in rising and in falling ranges.
    struct Range {
        int32_t low, high;
    };
    for (Range r : {Range{0, 1000}, Range{0, 7}, Range{-50, 50}, Range{1000, 0}, Range{0, 100000}, Range{5, 5}}) {
        ProgressModel model(r.low, r.high);
        int shown = -1;
        int pumps = 0;
        const int32_t step = r.high >= r.low ? 1 : -1;
        for (int32_t v = r.low;; v += step) {
            if (model.Step(v)) {
                shown = model.Percent();
                ++pumps;
            }
            ASSERT_EQ(shown, ProgressPercent(r.low, r.high, v)) << r.low << ".." << r.high << " @" << v;
            if (v == r.high) break;
        }
        // A fast loop reaches the window about once per percent, not once per step.
        EXPECT_LE(pumps, 101 + 2);
    }
}

TEST(Progress, OutOfRangeValuesAreShownClamped) {
    ProgressModel model(10, 20);
    ASSERT_TRUE(model.Step(15));
    EXPECT_EQ(model.Percent(), 50);
    EXPECT_TRUE(model.Step(5));
    EXPECT_EQ(model.Percent(), 0);
    EXPECT_TRUE(model.Step(25));
    EXPECT_EQ(model.Percent(), 100);
    EXPECT_FALSE(model.Step(30));  // still 100%
}

TEST(Progress, ASlowComputationReachesTheWindowEvenWithoutProgress) {
    // Steps that keep the same percentage still let events through now and then, so that a
    // Cancel click and repainting are not held up for long.
    ProgressModel model(0, 1000000);
    ASSERT_TRUE(model.Step(0));
    bool pumped = false;
    for (int i = 1; i < 200 && !pumped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pumped = model.Step(i);
    }
    EXPECT_TRUE(pumped);
    EXPECT_EQ(model.Percent(), 0);
}

TEST(Progress, ClockReadsThinOutInAFastLoop) {
    ProgressModel model(0, 1 << 30);
    for (int32_t i = 0; i < 5000000; ++i) model.Step(i);
    EXPECT_GT(model.CheckEvery(), 64);
}

TEST(Progress, CancelOnlyOnce) {
    ProgressModel model(0, 10);
    EXPECT_FALSE(model.IsCancelled());
    model.Cancel();
    model.Cancel();
    EXPECT_TRUE(model.IsCancelled());
}
