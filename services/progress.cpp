/*
 * Turns a position into a percentage and decides which steps are worth showing. A step that leaves
 * the current percentage's band, or uses up the countdown, reaches SlowStep, which reads the
 * clock, retunes the countdown and sets the band that the inline test in Step relies on. The model
 * has no lock, so its steps must not overlap between threads.
 */
#include "services/progress.h"

#include <algorithm>
#include <limits>

#include "platform/strutil.h"

namespace {
constexpr int64_t kNoLow = std::numeric_limits<int64_t>::min();
constexpr int64_t kNoHigh = std::numeric_limits<int64_t>::max();
constexpr int64_t kMaxCheckEvery = 1 << 16;

// ceil(a / b) for a >= 0, b > 0.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// The values v >= anything with ProgressPercent(low, low + span, v) == percent, for span > 0.
void AscendingBand(int64_t low, int64_t span, int percent, int64_t& first, int64_t& last) {
    // With low 0 and span 250, 25 percent covers 63 to 64: 62 gives 24 and 65 gives 26. The bands
    // of 0 and 100 are open-ended because ProgressPercent clamps.
    first = percent == 0 ? kNoLow : low + CeilDiv(percent * span, 100);
    last = percent >= 100 ? kNoHigh : low + CeilDiv((percent + 1) * span, 100) - 1;
}
}  // namespace

int ProgressPercent(int64_t low, int64_t high, int64_t value) {
    if (high == low) return 100;
    int64_t p = (value - low) * 100 / (high - low);
    return static_cast<int>(std::clamp<int64_t>(p, 0, 100));
}

std::string ProgressText(int percent) { return StrPrintf("%d%%", percent); }

Point ProgressOrigin(Size parent) { return {parent.width / 2 - 125, parent.height / 2 - 50}; }

ProgressModel::ProgressModel(int32_t low, int32_t high) : low_(low), high_(high) {}

void ProgressModel::SetBand(int percent) {
    const int64_t span = int64_t(high_) - low_;
    if (span == 0) {
        bandLow_ = kNoLow;
        bandHigh_ = kNoHigh;
    } else if (span > 0) {
        AscendingBand(low_, span, percent, bandLow_, bandHigh_);
    } else {
        // A falling range is the rising one of the negated values.
        int64_t first, last;
        AscendingBand(-int64_t(low_), -span, percent, first, last);
        // Negation reverses the order, so the last negated value becomes the lower bound. The open
        // ends are mapped by hand, since negating the int64_t minimum would overflow.
        bandLow_ = last == kNoHigh ? kNoLow : -last;
        bandHigh_ = first == kNoLow ? kNoHigh : -first;
    }
}

bool ProgressModel::SlowStep(int32_t value) {
    const int percent = ProgressPercent(low_, high_, value);
    const Clock::time_point now = Clock::now();
    // Keep the clock reads about a millisecond apart.
    const Clock::duration sinceCheck = now - lastCheck_;
    if (sinceCheck < std::chrono::milliseconds(1))
        checkEvery_ = std::min(checkEvery_ * 2, kMaxCheckEvery);
    else if (sinceCheck > std::chrono::milliseconds(4))
        checkEvery_ = std::max<int64_t>(checkEvery_ / 2, 1);
    lastCheck_ = now;
    countdown_ = checkEvery_;
    SetBand(percent);
    // shown_ lets the very first step through even at 0 percent, which equals the initial
    // percent_.
    if (shown_ && percent == percent_ && now - lastPump_ < kPumpInterval) return false;
    shown_ = true;
    percent_ = percent;
    lastPump_ = now;
    return true;
}
