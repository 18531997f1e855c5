/*
 * Converts antenna patterns between sparse point tables, editable arrays and full sampled arrays,
 * and turns sampled values into losses in dB. Sampling gives each whole degree a value for
 * calculation, while expanding and compressing keep the gaps between points for editing.
 * PatternIndex brings an angle into the array's range, which lets PatternLosses read its tables
 * without a bounds test.
 */
#include "equipment/pattern.h"

#include <algorithm>
#include <cmath>

void SamplePatternTable(std::span<const PatternPoint> table, PatternArray& out) {
    if (table.empty()) {
        out.fill(0.0f);
        return;
    }
    // Before the first point: its value.
    int prevAngle = table[0].angle;
    float prevValue = table[0].value;
    // -181 means that nothing is written yet. A first point at -190 therefore fills no elements
    // below, one at 0 fills 181, and one beyond 180 fills the whole array.
    int filled = std::clamp(prevAngle, -181, 180);  // last angle written so far
    std::fill(out.begin(), out.begin() + (filled + 181), prevValue);
    for (size_t j = 1; j < table.size(); ++j) {
        const int angle = table[j].angle;
        const float value = table[j].value;
        // This also keeps the divisor of the slope above zero when two points share an angle.
        if (angle <= prevAngle) continue;
        // Slope in double from the float values; each sample is rounded to a float.
        const double slope = (static_cast<double>(value) - prevValue) / (angle - prevAngle);
        // Points outside the range still shape the slope, but only angles inside it are written.
        // From 0 at -190 to 1 at -170 the slope is 0.05, and the first sample, at -180, is 0.5.
        const int first = std::max(prevAngle, -180);
        const int last = std::min(angle - 1, 180);
        for (int k = first; k <= last; ++k)
            out[static_cast<size_t>(k + 180)] = static_cast<float>(prevValue + slope * (k - prevAngle));
        if (angle >= -180 && angle <= 180) out[static_cast<size_t>(angle + 180)] = value;
        filled = std::max(filled, std::min(angle, 180));
        prevAngle = angle;
        prevValue = value;
    }
    // After the last point: its value.
    for (int k = filled + 1; k <= 180; ++k) out[static_cast<size_t>(k + 180)] = prevValue;
}

bool IsCompletePatternTable(std::span<const PatternPoint> table) {
    if (table.size() < 2 || table.front().angle != -180 || table.back().angle != 180) return false;
    for (size_t j = 1; j < table.size(); ++j)
        if (table[j].angle <= table[j - 1].angle) return false;
    return true;
}

void ExpandPatternTable(std::span<const PatternPoint> table, PatternArray& out) {
    out.fill(kNoPatternPoint);
    for (const PatternPoint& p : table)
        if (p.angle >= -180 && p.angle <= 180) out[static_cast<size_t>(p.angle + 180)] = p.value;
}

PatternTable CompressPatternTable(const PatternArray& array) {
    PatternTable table;
    for (int i = 0; i < kPatternSize; ++i)
        if (array[static_cast<size_t>(i)] != kNoPatternPoint)
            table.push_back({static_cast<int16_t>(i - 180), array[static_cast<size_t>(i)]});
    return table;
}

int PatternIndex(double degrees) {
    if (!std::isfinite(degrees)) return 180;
    // Beyond this size the conversion to long long could overflow, so whole turns are taken off
    // first.
    if (std::fabs(degrees) >= 1e9) degrees = std::fmod(degrees, 360.0);
    // Round half away from zero; the difference to the truncated value is exact.
    long long whole = static_cast<long long>(degrees);
    const double fraction = degrees - static_cast<double>(whole);
    if (fraction >= 0.5)
        ++whole;
    else if (fraction <= -0.5)
        --whole;
    // For 190.5 the rounded 191 goes to the int overload, which turns it into -169 and index 11.
    return PatternIndex(static_cast<int>(whole % 360));
}

double PatternValueLoss(float value) {
    const double v = value;
    if (!(v >= 0.00001)) return 100.0;  // also for a value that is not a number
    return -20.0 * std::log10(v);
}

PatternLosses::PatternLosses() {
    horizontal_.fill(0.0);
    vertical_.fill(0.0);
}

// The arrays must be sampled ones: a kNoPatternPoint left in an editable array would count as a
// loss of 100 dB.
PatternLosses::PatternLosses(const PatternArray& horizontal, const PatternArray& vertical) {
    for (size_t i = 0; i < horizontal_.size(); ++i) {
        horizontal_[i] = PatternValueLoss(horizontal[i]);
        vertical_[i] = PatternValueLoss(vertical[i]);
    }
}
