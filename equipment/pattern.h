#pragma once
// Antenna radiation patterns: the point tables that the antenna database stores, their sampling
// at every whole degree, the conversions between a table and an editable 361-value array, and
// the pattern losses that the coverage and link calculations read in their inner loops.
//
// A sampled pattern has 361 linear field-strength values: index i holds the value at angle
// i - 180 degrees from the antenna's pointing direction (0 is -180, 180 the main beam, 360 is
// +180). Values are linear (1 the maximum), not dB.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr int kPatternSize = 361;
using PatternArray = std::array<float, kPatternSize>;

// One point of a pattern table: a whole-degree angle (-180..180) and a linear value (0..1).
struct PatternPoint {
    int16_t angle = 0;
    float value = 0;
    bool operator==(const PatternPoint&) const = default;
};
using PatternTable = std::vector<PatternPoint>;

inline constexpr size_t kMaxPatternPoints = 361;

// Samples a table at every whole degree, linearly between its points in the linear domain.
// Every one of the 361 values is written whatever the table holds: angles before the first
// point take the first point's value, angles after the last point the last point's value, a
// point that does not ascend is skipped and an empty table gives zeros.
void SamplePatternTable(std::span<const PatternPoint> table, PatternArray& out);

// True when the table ascends strictly from -180 to 180, as the pattern editor writes it.
bool IsCompletePatternTable(std::span<const PatternPoint> table);

// An editable array: -1 at every angle without a point, the point's value elsewhere. Points
// with an angle outside -180..180 have no place in the array and are left out.
inline constexpr float kNoPatternPoint = -1.0f;
void ExpandPatternTable(std::span<const PatternPoint> table, PatternArray& out);
// The points of an editable array in ascending angle; elements of -1 are no points.
PatternTable CompressPatternTable(const PatternArray& array);

// Index of a whole-degree angle in a sampled pattern, the angle first brought into -180..180
// (so any bearing difference or azimuth read from a file lands inside the array).
inline int PatternIndex(int degrees) {
    int d = degrees % 360;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d + 180;
}
// The same for an angle in degrees with a fraction, rounded half away from zero first; an
// angle that is not a finite number is taken as 0.
int PatternIndex(double degrees);

// The loss in dB of a linear pattern value: -20 log10(v), or 100 when v is below 0.00001.
double PatternValueLoss(float value);

// The losses of one antenna's sampled patterns in dB, computed once, so that a coverage loop
// asks for the loss toward a bearing and an elevation with two table reads instead of two
// logarithms. Angles are relative to the antenna: the bearing minus its azimuth and the
// elevation minus its downtilt.
class PatternLosses {
public:
    PatternLosses();  // no loss in any direction
    PatternLosses(const PatternArray& horizontal, const PatternArray& vertical);

    double Horizontal(int degrees) const { return horizontal_[static_cast<size_t>(PatternIndex(degrees))]; }
    double Vertical(int degrees) const { return vertical_[static_cast<size_t>(PatternIndex(degrees))]; }
    double Toward(int bearing, int elevation) const { return Horizontal(bearing) + Vertical(elevation); }
    double Toward(double bearing, double elevation) const {
        return horizontal_[static_cast<size_t>(PatternIndex(bearing))] +
               vertical_[static_cast<size_t>(PatternIndex(elevation))];
    }

private:
    std::array<double, kPatternSize> horizontal_;
    std::array<double, kPatternSize> vertical_;
};
