#pragma once
// The CCIR curve method of the CCIR coverage model: tabulated field strengths (50 % of locations,
// 50 % of the time, 1 kW radiated) by distance and effective transmitter height, a correction for
// the irregularity of the terrain and a correction for the subscriber antenna's height; and the
// profile statistics they are looked up with (the effective height over the first 3 km and the
// 10 %/90 % height spread of the terrain between a fifth of the distance and the distance, at most
// 50 km).
//
// Units are in the names: f in GHz, distances in km, heights in metres, field strengths in
// dB(uV/m), losses in dB. The table values are single-precision numbers, as the curves were
// published; the arithmetic is double.
#include <cstdint>
#include <vector>

#include "propagation/radialloss.h"

inline constexpr int kCcirRows = 22;      // distances of the field-strength tables
inline constexpr int kCcirHeights = 6;    // effective-height columns; a seventh holds free space
inline constexpr int kCcirFreeSpace = 6;  // the free-space column
inline constexpr int kCcirCorrectionRows = 6;
inline constexpr int kCcirCorrectionColumns = 9;
inline constexpr int kCcirSubscriberColumns = 16;

extern const float kCcirDistances_km[kCcirRows];
extern const float kCcirHeights_m[kCcirHeights];
// Field strength for frequencies below 1 GHz and for 1 GHz and above: [row][column], columns
// 0..5 by effective height, 6 free space.
extern const float kCcirFieldBelow1GHz[kCcirRows][kCcirHeights + 1];
extern const float kCcirFieldFrom1GHz[kCcirRows][kCcirHeights + 1];
// Terrain-irregularity correction (added to the loss) by distance and height spread.
extern const float kCcirCorrectionDistances_km[kCcirCorrectionRows];
extern const float kCcirCorrectionSpread_m[kCcirCorrectionColumns];
extern const float kCcirCorrection_dB[kCcirCorrectionRows][kCcirCorrectionColumns];
// Subscriber-height loss X at 3 m above 1 GHz by height spread: row 0 below 50 km, row 1 from 50 km.
extern const float kCcirSubscriberSpread_m[kCcirSubscriberColumns];
extern const float kCcirSubscriberLoss_dB[2][kCcirSubscriberColumns];

// The last index whose table value is <= value; -1 when the first is already larger.
int CcirLastAtOrBelow(const float* table, int count, double value);
// (The first index whose table value is >= value) - 1: -1 at or below the first value, count - 1
// above the last.
int CcirColumnBefore(const float* table, int count, double value);

struct CcirCurveTerms {
    double excessLoss_dB = 0;  // A1
    double correction_dB = 0;  // C
    double subscriber_dB = 0;  // b
};
// A1: excess loss Efs - E over the curves: rows interpolated linearly in km (the first row below
// 10 km, the last from 500 km, as they are), then columns linearly in the effective height (the
// 37.5 m column at or below 37.5 m, the 1200 m column above 1200 m). The table for 1 GHz and
// above is used from f = 1.0.
// C: the terrain-irregularity correction: rows interpolated in km (the 10 km row below 10 km, the
// 250 km row beyond), then columns in the height spread (the 10 m column at or below 10 m, the 500 m
// column above 500 m).
// b: the subscriber-height loss. Above 1.0 GHz: X from the table (interpolated in the height
// spread), b = X + X / 7 (3 - hm). At 1.0 GHz and below: b = (3 - hm) 10 / 7 + 10 below 50 km,
// (3 - hm) 5 / 7 + 5 beyond 100 km, linear in between.
CcirCurveTerms CcirCurves(double f_GHz, double d_km, double heff_m, double spread_m, double hm_m);

// The rows and columns of the tables found by index instead of by search, each equal to the search's:
// a distance's row from the stretch of equal steps it falls in, settled against its neighbours; the
// columns of a whole number of metres of height spread from tables made once; the effective height's
// column kept while the height stays (it does from 3 km on along a radial).
class CcirTableIndex {
public:
    CcirTableIndex();
    int DistanceRow(double d_km) const;  // CcirLastAtOrBelow(kCcirDistances_km, ...)
    int CorrectionRow(double d_km) const;
    int HeightColumn(double heff_m);  // CcirColumnBefore(kCcirHeights_m, ...)
    int CorrectionColumn(double spread_m) const;
    int SubscriberColumn(double spread_m) const;

private:
    static constexpr int32_t kWholeSpreads = 600;
    int8_t correctionColumn_[kWholeSpreads + 1];
    int8_t subscriberColumn_[kWholeSpreads + 1];
    double lastHeff_ = -1;
    int lastHeightColumn_ = -1;
};
// CcirCurves with the indices found by index.
CcirCurveTerms CcirCurves(double f_GHz, double d_km, double heff_m, double spread_m, double hm_m,
                          CcirTableIndex& index);
// A sample's loss with the curve terms added: L + trunc(C), then + A1 + b when A1 + b > 0.
double CcirAddCurveTerms(double loss_dB, const CcirCurveTerms& terms);

// The sample counts of the statistics of a sample at distance D on a radial of radius R sampled
// with N points:
//   the effective-height mean over samples 0 .. m-1, m = trunc(min(D, 3000) / R x N), at least 1
//   and at most N;
//   the spread window i0 .. i1-1 with D50 = min(D, 50000), i1 = trunc(D50 / R x N) (at most N),
//   i0 = trunc(D50 / (5 R) x N).
int32_t CcirMeanCount(double distance_m, double radius_m, int32_t pointCount);
void CcirSpreadWindow(double distance_m, double radius_m, int32_t pointCount, int32_t& i0, int32_t& i1);
// The height spread of samples i0 .. i1-1: with the heights sorted from high to low and
// n = i1 - i0, sorted[trunc(0.1 n)] - sorted[trunc(0.9 n)]; 0 for an empty window. Found with two
// partial selections in the scratch array, not a sort.
int32_t TerrainSpread_m(const int32_t* heights, int32_t i0, int32_t i1, std::vector<int32_t>& scratch);

// The statistics of one radial's heights for a walk that moves inward: the effective-height means
// from prefix sums, and the spread from a counting tree over the height values whose window follows
// the walk, so that each sample costs O(log H) instead of a selection over the window. Heights whose
// range is too wide for the tree are served by TerrainSpread_m. The results are those of the
// definitions above.
class RadialHeightStats {
public:
    // Takes the radial's heights (not copied; they must stay unchanged while the stats are used).
    void Reset(const int32_t* heights, int32_t count);
    // A - mean(heights[0 .. m-1]) in real arithmetic.
    double EffectiveHeight_m(double baseLevel_m, int32_t meanCount) const;
    int32_t Spread_m(int32_t i0, int32_t i1);

private:
    void Add(int32_t sample, int delta);
    int32_t KthSmallest(int32_t k) const;  // 0-based, over the current window

    const int32_t* heights_ = nullptr;
    int32_t count_ = 0;
    std::vector<int64_t> prefix_;
    int32_t minimum_ = 0;
    int32_t size_ = 0;  // values in the tree: minimum_ .. minimum_ + size_ - 1
    int32_t highBit_ = 0;
    bool useTree_ = false;
    std::vector<int32_t> tree_;
    int32_t lo_ = 0;
    int32_t hi_ = 0;
    std::vector<int32_t> scratch_;
};

// The CCIR coverage model: per cell the path's free-space loss (with atmospheric absorption, 0x08,
// and the land type's extra loss, 0x10, when the run asks for them), the vertical-pattern loss, and
// the curve terms for the sample's distance, the effective height of the base over the first 3 km
// and the height spread of the terrain; evaluated every `step` metres along each radial from its end
// inward and interpolated between, over the terrain with the land cover laid onto it.
class TMkkr : public TCoverageLev {
public:
    using TCoverageLev::TCoverageLev;
    // The sweep (Cancel asks CancelQuestion::Save), then gap fill, merge, save and registration;
    // false when the run was discarded.
    bool Compute(Run& run) override;
    SweepEnd Sweep(Run& run);
};
