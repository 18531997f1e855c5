#include "propagation/ccir.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "propagation/path.h"
#include "propagation/radialloss.h"
#include "services/texts.h"

const float kCcirDistances_km[kCcirRows] = {10, 15, 20,  25,  30,  35,  40,  45,  50,  60,  70,
                                            80, 90, 100, 150, 200, 250, 300, 350, 400, 450, 500};
const float kCcirHeights_m[kCcirHeights] = {37.5f, 75, 150, 300, 600, 1200};

const float kCcirFieldBelow1GHz[kCcirRows][kCcirHeights + 1] = {
    {64, 71, 78, 83, 87, 87, 87},        // 10 km
    {56, 63, 69, 76, 82, 84, 84},        // 15
    {50, 56, 63, 71, 77, 81, 81},        // 20
    {45, 51, 59, 66, 73, 78, 79},        // 25
    {41, 47, 54, 62, 69, 76, 77},        // 30
    {38, 44, 51, 59, 66, 74, 76},        // 35
    {35, 41, 48, 56, 63, 71, 75},        // 40
    {32, 38, 45, 52, 61, 70, 74},        // 45
    {30, 36, 43, 50, 59, 68, 73},        // 50
    {25, 31, 38, 45, 54, 64, 71},        // 60
    {22, 27, 34, 40, 50, 60, 70},        // 70
    {20, 24, 29, 36, 45, 55, 69},        // 80
    {18, 21, 27, 33, 40, 50, 68},        // 90
    {15, 18, 23, 29, 37, 48, 67},        // 100
    {7, 9, 12, 15, 21, 31, 63},          // 150
    {0, 1, 4, 7, 11, 19, 61},            // 200
    {-5, -4, -2, 1, 4, 10, 59},          // 250
    {-10, -9, -7, -5, -2, 4, 58},        // 300
    {-14, -13, -12, -10, -7, -3, 56},    // 350
    {-18, -17, -16, -15, -12, -8, 55},   // 400
    {-23, -22, -20, -18, -16, -12, 54},  // 450
    {-27, -26, -24, -22, -20, -17, 53},  // 500
};

// Two cells of the published curves for 1 GHz and above are missing: 25 km at 75 m takes 48 (its
// neighbours bound it to 43..53 down the column and 41..57 along the row) and 500 km at 37.5 m
// takes -37 (at most -36, the next column; the first two columns differ by 1 dB from 350 km on).
const float kCcirFieldFrom1GHz[kCcirRows][kCcirHeights + 1] = {
    {62, 69, 77, 84, 87, 87, 87},        // 10 km
    {53, 60, 68, 77, 83, 83, 83},        // 15
    {46, 53, 62, 71, 79, 81, 81},        // 20
    {41, 48, 57, 65, 75, 79, 79},        // 25
    {37, 43, 51, 61, 70, 76, 77},        // 30
    {34, 40, 48, 57, 67, 74, 76},        // 35
    {31, 37, 43, 52, 63, 72, 75},        // 40
    {28, 34, 40, 49, 59, 69, 74},        // 45
    {26, 32, 38, 47, 56, 67, 73},        // 50
    {22, 26, 33, 40, 50, 61, 71},        // 60
    {18, 22, 28, 35, 45, 56, 70},        // 70
    {15, 18, 23, 30, 40, 52, 69},        // 80
    {13, 16, 20, 26, 36, 47, 68},        // 90
    {11, 13, 16, 22, 30, 43, 67},        // 100
    {0, 2, 4, 8, 15, 25, 63},            // 150
    {-7, -5, -3, 0, 5, 11, 61},          // 200
    {-13, -12, -10, -7, -3, 3, 59},      // 250
    {-18, -17, -15, -13, -9, -4, 57},    // 300
    {-24, -23, -21, -19, -15, -10, 56},  // 350
    {-28, -27, -25, -23, -20, -16, 55},  // 400
    {-33, -32, -30, -28, -25, -21, 54},  // 450
    {-37, -36, -34, -33, -30, -26, 53},  // 500
};

const float kCcirCorrectionDistances_km[kCcirCorrectionRows] = {10, 50, 100, 150, 200, 250};
const float kCcirCorrectionSpread_m[kCcirCorrectionColumns] = {10, 20, 30, 50, 80, 100, 150, 300, 500};
const float kCcirCorrection_dB[kCcirCorrectionRows][kCcirCorrectionColumns] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},       // 10 km
    {-7, -4, -3, 0, 3, 5, 8, 14, 19},  // 50
    {-7, -4, -3, 0, 3, 5, 8, 14, 19},  // 100
    {-5, -3, -2, 0, 3, 4, 6, 11, 14},  // 150
    {-3, -2, -2, 0, 2, 3, 5, 9, 10},   // 200
    {-3, -2, -2, 0, 2, 3, 5, 9, 10},   // 250
};

const float kCcirSubscriberSpread_m[kCcirSubscriberColumns] = {10, 15, 20,  30,  40,  50,  60,  70,
                                                               80, 90, 100, 150, 200, 300, 400, 500};
const float kCcirSubscriberLoss_dB[2][kCcirSubscriberColumns] = {
    {10, 9, 8.3f, 7.3f, 6.5f, 6, 5.5f, 5, 4.7f, 4.3f, 4, 3, 2.4f, 1.4f, 0.5f, 0},          // below 50 km
    {5, 4.5f, 4.1f, 3.7f, 3.3f, 3, 2.8f, 2.6f, 2.4f, 2.2f, 2, 1.6f, 1.2f, 0.8f, 0.3f, 0},  // 50 km and more
};

int CcirLastAtOrBelow(const float* table, int count, double value) {
    // The tables ascend: the number of entries <= value, less one.
    const float* end = table + count;
    const float* it = std::upper_bound(table, end, value, [](double v, float t) { return v < static_cast<double>(t); });
    return static_cast<int>(it - table) - 1;
}

int CcirColumnBefore(const float* table, int count, double value) {
    const float* end = table + count;
    const float* it = std::lower_bound(table, end, value, [](float t, double v) { return static_cast<double>(t) < v; });
    return static_cast<int>(it - table) - 1;
}

namespace {
// Linear interpolation of y at x between (x0, y0) and (x1, y1).
double Lerp(double y0, double y1, double x, double x0, double x1) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); }

// The value of column `column` of a table at distance d: rows r and r + 1 interpolated in km, the
// first row below its distance and the last row from its distance on, as they stand.
template <int Columns>
double RowValue(const float (*table)[Columns], const float* distances, int rows, int r, double d, int column) {
    if (r < 0) return table[0][column];
    if (r >= rows - 1) return table[rows - 1][column];
    return Lerp(table[r][column], table[r + 1][column], d, distances[r], distances[r + 1]);
}
}  // namespace

namespace {
// The curve terms at rows and columns already found (r, q: the last rows at or below the distance;
// j, p, s: the columns before the first at or above the value).
double ExcessLossAt(double f, double d, double heff, int r, int j) {
    const auto* table = f < 1.0 ? kCcirFieldBelow1GHz : kCcirFieldFrom1GHz;
    auto e = [&](int column) { return RowValue(table, kCcirDistances_km, kCcirRows, r, d, column); };
    double field;
    if (j < 0) {
        field = e(0);
    } else if (j >= kCcirHeights - 1) {
        field = e(kCcirHeights - 1);
    } else {
        const double ej = e(j);
        field = ej + (e(j + 1) - ej) * (heff - kCcirHeights_m[j]) / (kCcirHeights_m[j + 1] - kCcirHeights_m[j]);
    }
    return e(kCcirFreeSpace) - field;
}

double CorrectionAt(double d, double spread, int q, int p) {
    auto c = [&](int column) {
        return RowValue(kCcirCorrection_dB, kCcirCorrectionDistances_km, kCcirCorrectionRows, q, d, column);
    };
    if (p < 0) return c(0);
    if (p >= kCcirCorrectionColumns - 1) return c(kCcirCorrectionColumns - 1);
    return Lerp(c(p), c(p + 1), spread, kCcirCorrectionSpread_m[p], kCcirCorrectionSpread_m[p + 1]);
}

double SubscriberLossAt(double f, double d, double spread, double hm, int s) {
    if (f > 1.0) {
        const float* row = kCcirSubscriberLoss_dB[d < 50 ? 0 : 1];
        double x;
        if (s < 0)
            x = row[0];
        else if (s >= kCcirSubscriberColumns - 1)
            x = row[kCcirSubscriberColumns - 1];
        else
            x = Lerp(row[s], row[s + 1], spread, kCcirSubscriberSpread_m[s], kCcirSubscriberSpread_m[s + 1]);
        return x + x / 7 * (3 - hm);
    }
    const double b50 = (3 - hm) * 10 / 7 + 10;
    const double b100 = (3 - hm) * 5 / 7 + 5;
    if (d < 50) return b50;
    if (d > 100) return b100;
    return b50 - (b50 - b100) * (d - 50) * 0.02;
}

// The search's answer from a first guess: moved to the last row at or below the value.
int SettleRow(const float* table, int count, double value, int row) {
    row = std::clamp(row, -1, count - 1);
    while (row + 1 < count && static_cast<double>(table[row + 1]) <= value) ++row;
    while (row >= 0 && static_cast<double>(table[row]) > value) --row;
    return row;
}
}  // namespace

CcirCurveTerms CcirCurves(double f, double d, double heff, double spread, double hm) {
    CcirCurveTerms t;
    t.excessLoss_dB = ExcessLossAt(f, d, heff, CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, d),
                                   CcirColumnBefore(kCcirHeights_m, kCcirHeights, heff));
    t.correction_dB = CorrectionAt(d, spread, CcirLastAtOrBelow(kCcirCorrectionDistances_km, kCcirCorrectionRows, d),
                                   CcirColumnBefore(kCcirCorrectionSpread_m, kCcirCorrectionColumns, spread));
    t.subscriber_dB =
        SubscriberLossAt(f, d, spread, hm, CcirColumnBefore(kCcirSubscriberSpread_m, kCcirSubscriberColumns, spread));
    return t;
}

CcirTableIndex::CcirTableIndex() {
    for (int32_t s = 0; s <= kWholeSpreads; ++s) {
        correctionColumn_[static_cast<size_t>(s)] =
            CcirColumnBefore(kCcirCorrectionSpread_m, kCcirCorrectionColumns, static_cast<double>(s));
        subscriberColumn_[static_cast<size_t>(s)] =
            CcirColumnBefore(kCcirSubscriberSpread_m, kCcirSubscriberColumns, static_cast<double>(s));
    }
}

int CcirTableIndex::DistanceRow(double d) const {
    // The rows run 10 .. 50 km by 5, 50 .. 100 by 10, 100 .. 500 by 50: the guess is their stretch's
    // index, settled against the neighbouring rows (so that it is the search's to the last bit).
    if (!(d >= 10 && d < 500)) return CcirLastAtOrBelow(kCcirDistances_km, kCcirRows, d);
    const int guess = d < 50 ? static_cast<int>((d - 10) / 5)
                             : (d < 100 ? 8 + static_cast<int>((d - 50) / 10) : 13 + static_cast<int>((d - 100) / 50));
    return SettleRow(kCcirDistances_km, kCcirRows, d, guess);
}

int CcirTableIndex::CorrectionRow(double d) const {
    // 10 km, then 50 .. 250 by 50.
    if (!(d >= 10 && d < 250)) return CcirLastAtOrBelow(kCcirCorrectionDistances_km, kCcirCorrectionRows, d);
    return SettleRow(kCcirCorrectionDistances_km, kCcirCorrectionRows, d, static_cast<int>(d / 50));
}

int CcirTableIndex::HeightColumn(double heff) {
    // The effective height stays the same from 3 km on along a radial.
    if (!(heff == lastHeff_)) {
        lastHeff_ = heff;
        lastHeightColumn_ = CcirColumnBefore(kCcirHeights_m, kCcirHeights, heff);
    }
    return lastHeightColumn_;
}

int CcirTableIndex::CorrectionColumn(double spread) const {
    if (spread >= 0 && spread <= kWholeSpreads && spread == std::trunc(spread))
        return correctionColumn_[static_cast<size_t>(spread)];
    return CcirColumnBefore(kCcirCorrectionSpread_m, kCcirCorrectionColumns, spread);
}

int CcirTableIndex::SubscriberColumn(double spread) const {
    if (spread >= 0 && spread <= kWholeSpreads && spread == std::trunc(spread))
        return subscriberColumn_[static_cast<size_t>(spread)];
    return CcirColumnBefore(kCcirSubscriberSpread_m, kCcirSubscriberColumns, spread);
}

CcirCurveTerms CcirCurves(double f, double d, double heff, double spread, double hm, CcirTableIndex& index) {
    CcirCurveTerms t;
    t.excessLoss_dB = ExcessLossAt(f, d, heff, index.DistanceRow(d), index.HeightColumn(heff));
    t.correction_dB = CorrectionAt(d, spread, index.CorrectionRow(d), index.CorrectionColumn(spread));
    t.subscriber_dB = SubscriberLossAt(f, d, spread, hm, index.SubscriberColumn(spread));
    return t;
}

double CcirAddCurveTerms(double loss, const CcirCurveTerms& t) {
    loss = loss + std::trunc(t.correction_dB);
    if (t.excessLoss_dB + t.subscriber_dB > 0) loss = loss + t.excessLoss_dB + t.subscriber_dB;
    return loss;
}

// ---------------------------------------------------------------------------------------------
namespace {
int32_t TruncCount(double x) {
    if (!(x > 0)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    return static_cast<int32_t>(x);
}
}  // namespace

int32_t CcirMeanCount(double distance, double radius, int32_t n) {
    // A sample closer than R / N would give m = 0 and divide by it: it takes the first sample.
    const int32_t m = TruncCount(std::min(distance, 3000.0) / radius * n);
    return std::clamp(m, std::min<int32_t>(1, n), std::max<int32_t>(n, 0));
}

void CcirSpreadWindow(double distance, double radius, int32_t n, int32_t& i0, int32_t& i1) {
    const double d50 = std::min(distance, 50000.0);
    i1 = std::min(TruncCount(d50 / radius * n), std::max<int32_t>(n, 0));
    i0 = std::min(TruncCount(d50 / (5 * radius) * n), i1);
}

int32_t TerrainSpread_m(const int32_t* heights, int32_t i0, int32_t i1, std::vector<int32_t>& scratch) {
    const int32_t n = i1 - i0;
    if (n < 1) return 0;  // an empty window would read before its start
    scratch.assign(heights + i0, heights + i1);
    const auto k1 = static_cast<int32_t>(std::trunc(0.1 * n));
    const auto k2 = static_cast<int32_t>(std::trunc(0.9 * n));
    // Sorted from high to low, positions k1 <= k2: the first selection puts the k1-th largest in
    // place with every larger one before it, so the k2-th largest is among those after it.
    auto first = scratch.begin();
    std::nth_element(first, first + k1, scratch.end(), std::greater<int32_t>());
    const int32_t high = scratch[static_cast<size_t>(k1)];
    if (k2 > k1) std::nth_element(first + k1 + 1, first + k2, scratch.end(), std::greater<int32_t>());
    return high - scratch[static_cast<size_t>(k2)];
}

// ---------------------------------------------------------------------------------------------
namespace {
// The widest range of height values the counting tree takes (metres); beyond it the selection.
constexpr int64_t kMaxTreeRange = 1 << 16;
}  // namespace

void RadialHeightStats::Reset(const int32_t* heights, int32_t count) {
    heights_ = heights;
    count_ = std::max<int32_t>(count, 0);
    prefix_.assign(static_cast<size_t>(count_) + 1, 0);
    for (int32_t i = 0; i < count_; ++i)
        prefix_[static_cast<size_t>(i) + 1] = prefix_[static_cast<size_t>(i)] + heights[i];
    lo_ = hi_ = 0;
    useTree_ = false;
    if (count_ == 0) return;
    const auto [mn, mx] = std::minmax_element(heights, heights + count_);
    const int64_t range = static_cast<int64_t>(*mx) - *mn + 1;
    if (range > kMaxTreeRange) return;
    useTree_ = true;
    minimum_ = *mn;
    size_ = static_cast<int32_t>(range);
    highBit_ = 1;
    while (highBit_ * 2 <= size_) highBit_ *= 2;
    tree_.assign(static_cast<size_t>(size_) + 1, 0);
}

double RadialHeightStats::EffectiveHeight_m(double base, int32_t m) const {
    m = std::clamp(m, 1, std::max<int32_t>(count_, 1));
    if (count_ == 0) return base;
    return base - static_cast<double>(prefix_[static_cast<size_t>(m)]) / m;
}

void RadialHeightStats::Add(int32_t sample, int delta) {
    for (int32_t i = heights_[sample] - minimum_ + 1; i <= size_; i += i & -i) tree_[static_cast<size_t>(i)] += delta;
}

int32_t RadialHeightStats::KthSmallest(int32_t k) const {
    int32_t pos = 0;
    for (int32_t bit = highBit_; bit > 0; bit >>= 1) {
        const int32_t next = pos + bit;
        if (next <= size_ && tree_[static_cast<size_t>(next)] <= k) {
            pos = next;
            k -= tree_[static_cast<size_t>(next)];
        }
    }
    return minimum_ + pos;
}

int32_t RadialHeightStats::Spread_m(int32_t i0, int32_t i1) {
    i1 = std::clamp(i1, 0, count_);
    i0 = std::clamp(i0, 0, i1);
    if (!useTree_) return TerrainSpread_m(heights_, i0, i1, scratch_);
    // Move the window: grow it first, then shrink it, so that only samples inside it are removed.
    if (lo_ == hi_) lo_ = hi_ = i0;
    while (lo_ > i0) Add(--lo_, 1);
    while (hi_ < i1) Add(hi_++, 1);
    while (lo_ < i0) Add(lo_++, -1);
    while (hi_ > i1) Add(--hi_, -1);
    const int32_t n = i1 - i0;
    if (n < 1) return 0;
    const auto k1 = static_cast<int32_t>(std::trunc(0.1 * n));
    const auto k2 = static_cast<int32_t>(std::trunc(0.9 * n));
    // The k-th largest is the (n - 1 - k)-th smallest.
    return KthSmallest(n - 1 - k1) - KthSmallest(n - 1 - k2);
}

// ---------------------------------------------------------------------------------------------
namespace {
// The loss of sample a of a radial at nominal distance D: L = trunc(path loss) + vertical-pattern
// loss, then the curve terms with the statistics of the radial's heights and the tables' index of
// one worker thread.
class CcirRadial : public RadialModel {
public:
    CcirRadial(int32_t flags, double radius_m, double frequency_GHz, double subscriberHeight_m)
        : flags_(flags), radius_m_(radius_m), frequency_GHz_(frequency_GHz), subscriberHeight_m_(subscriberHeight_m) {}
    void BeginRadial(RadialWalk& walk) override { stats_.Reset(walk.profile.heights.data(), walk.profile.count); }
    double SampleLoss(RadialWalk& walk, int32_t a, double distance) override {
        double loss = walk.loss.WholeLossTo(a, flags_);
        loss = loss + walk.VerticalLoss(a, distance);
        const int32_t n = walk.profile.count;
        const double heff = stats_.EffectiveHeight_m(walk.baseLevel, CcirMeanCount(distance, radius_m_, n));
        int32_t i0, i1;
        CcirSpreadWindow(distance, radius_m_, n, i0, i1);
        const int32_t spread = stats_.Spread_m(i0, i1);
        return CcirAddCurveTerms(
            loss, CcirCurves(frequency_GHz_, distance / 1000, heff, spread, subscriberHeight_m_, index_));
    }

private:
    int32_t flags_;
    double radius_m_, frequency_GHz_, subscriberHeight_m_;
    RadialHeightStats stats_;
    CcirTableIndex index_;
};
}  // namespace

SweepEnd TMkkr::Sweep(Run& run) {
    const int32_t flags = settings_.flags & (kLossAtmospheric | kLossLand);
    const double radius = geometry_.radius_m, frequency = frequency_, subscriberHeight = subscriberHeight_;
    return WalkRadials(*this, run, N_("CCIR Coverage"), "mkkr",
                       [=] { return std::make_unique<CcirRadial>(flags, radius, frequency, subscriberHeight); });
}

bool TMkkr::Compute(Run& run) {
    return ComputeLevels(run, [&] { return Sweep(run) != SweepEnd::Discarded; });
}
