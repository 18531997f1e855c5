#pragma once
// The arithmetic and pacing of the progress window, without the window.
//
// A computation steps its progress once per radial, row or station, possibly millions of times.
// Step() decides whether this step must reach the window (which then shows the percentage and
// lets pending events through, the only way a Cancel click arrives): when the percentage has
// changed, and otherwise about every kPumpInterval. Most calls end in the inline fast path, a
// few comparisons; the clock is read only every n-th call, n adapting so that the reads stay
// about a millisecond apart whatever a step costs.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/geometry.h"

// (value - low) x 100 / (high - low), truncated toward zero, in 64-bit arithmetic, shown
// clamped to 0..100; 100 when high equals low.
int ProgressPercent(int64_t low, int64_t high, int64_t value);
// "25%"
std::string ProgressText(int percent);
// The progress window's corner in its parent's client area: (w / 2 - 125, h / 2 - 50).
Point ProgressOrigin(Size parentClient);

class ProgressModel {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kPumpInterval = std::chrono::milliseconds(50);

    ProgressModel(int32_t low, int32_t high);

    // True when the window should show Percent() and let its events through now.
    bool Step(int32_t value) {
        if (value >= bandLow_ && value <= bandHigh_ && --countdown_ > 0) return false;
        return SlowStep(value);
    }
    int Percent() const { return percent_; }
    int32_t Low() const { return low_; }

    void Cancel() { cancelled_ = true; }  // only ever from false to true
    bool IsCancelled() const { return cancelled_; }

    // How many calls pass between two clock reads at the moment (for tests and benchmarks).
    int64_t CheckEvery() const { return checkEvery_; }

private:
    bool SlowStep(int32_t value);
    void SetBand(int percent);

    int32_t low_;
    int32_t high_;
    int percent_ = 0;
    bool shown_ = false;
    bool cancelled_ = false;
    // The values that show the current percentage: inside them only the countdown runs.
    int64_t bandLow_ = 1;
    int64_t bandHigh_ = 0;
    int64_t countdown_ = 1;
    int64_t checkEvery_ = 1;
    Clock::time_point lastCheck_{};
    Clock::time_point lastPump_{};
};
