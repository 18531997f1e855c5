#include "propagation/edgesearch.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Relative slack of the bounds: far above the rounding of either the bounds or the exact values,
// far below any difference that matters.
constexpr double kSlack = 1e-9;
// The absolute error of a clearance near a value of the given size.
double ClearanceSlack(double scale) { return 1e-11 * (scale + 1); }
}  // namespace

void EdgeSearch::Prepare(const int32_t* heights, int32_t count) {
    prepared_ = std::max<int32_t>(count, 0);
    const int32_t leaves = std::max<int32_t>((prepared_ + kLeaf - 1) / kLeaf, 1);
    int32_t base = 1;
    while (base < leaves) base *= 2;
    leafBase_ = base;
    tree_.assign(static_cast<size_t>(2 * base), INT32_MIN);
    minimum_.assign(static_cast<size_t>(base), INT32_MAX);
    for (int32_t i = 0; i < prepared_; ++i) {
        int32_t& leaf = tree_[static_cast<size_t>(base + i / kLeaf)];
        leaf = std::max(leaf, heights[i]);
        int32_t& low = minimum_[static_cast<size_t>(i / kLeaf)];
        low = std::min(low, heights[i]);
    }

    blockMinimum_.assign(static_cast<size_t>(base / kFan + 1), INT32_MAX);
    for (int32_t leaf = 0; leaf < base; ++leaf) {
        int32_t& low = blockMinimum_[static_cast<size_t>(leaf / kFan)];
        low = std::min(low, minimum_[static_cast<size_t>(leaf)]);
    }
    for (int32_t node = base - 1; node >= 1; --node)
        tree_[static_cast<size_t>(node)] =
            std::max(tree_[static_cast<size_t>(2 * node)], tree_[static_cast<size_t>(2 * node + 1)]);
}

EdgeSearch::Range EdgeSearch::MakeRange(int32_t i0, double h0, int32_t i1, double h1) const {
    const int32_t span = i1 - i0;
    return {i0, h0, i1, h1, span != 0 ? (h1 - h0) / span : 0.0, span != 0 ? k_ / span : 0.0};
}

// The sample-by-sample formulas, written as the path's own so that every value agrees to the bit.
double EdgeSearch::Nu(int32_t i, const Range& r) const {
    if (i == r.i0 || i == r.i1) return -1.0;
    const double c = (h_[i] - r.h0) - (i - r.i0) * (r.h1 - r.h0) / (r.i1 - r.i0);
    const double rr = std::sqrt(k_ * (r.i1 - i) * (i - r.i0) / (r.i1 - r.i0));
    return c / rr;
}

double EdgeSearch::EdgeNu(int32_t i, double height, const Range& r) const {
    if (!(r.i0 + 1 < i && i < r.i1 - 1)) return -1.0;
    const double c = (height - r.h0) - (i - r.i0) * (r.h1 - r.h0) / (r.i1 - r.i0);
    const double rr = std::sqrt(k_ * (r.i1 - i) * (i - r.i0) / (r.i1 - r.i0));
    return c / rr;
}

// nu = c / sqrt(kSpan P) compared with the best through squares, so that no square root and no
// division is needed to rule samples out.
bool EdgeSearch::MayReach(double c, double delta, double pmin, double pmax) const {
    if (exactOnly_) return true;
    const double cu = c + delta;  // no computed clearance of the samples exceeds this
    const double b2 = best_ * best_;
    if (cu > 0) {
        if (best_ <= 0) return true;
        // The largest nu: cu over the smallest radius.
        return cu * cu * (1 + kSlack) >= b2 * kSpanNow_ * pmin;
    }
    // Every nu is at most 0; the nearest to 0 has the largest radius.
    if (best_ > 0) return false;
    return cu * cu <= b2 * kSpanNow_ * pmax * (1 + kSlack);
}

bool EdgeSearch::NuAboveHalf(int32_t i, const Range& r) const {
    if (!exactOnly_) {
        const double above = h_[i] - r.h0, line = (i - r.i0) * r.slope;
        const double c = above - line, delta = ClearanceSlack(std::fabs(above) + std::fabs(line));
        if (c - delta > 0) return true;  // above the chord: nu > 0
        if (c + delta <= 0) {
            const double quarter = 0.25 * r.kSpan * (static_cast<double>(r.i1 - i) * static_cast<double>(i - r.i0));
            const double most = -(c - delta), least = -(c + delta);
            if (most * most * (1 + kSlack) < quarter) return true;     // |c| < r / 2
            if (least * least > quarter * (1 + kSlack)) return false;  // |c| > r / 2
        }
    }
    return Nu(i, r) > -0.5;
}

bool EdgeSearch::GroupAboveHalf(int32_t lowest, int32_t first, int32_t last, const Range& r) const {
    if (exactOnly_) return false;
    // The lowest clearance any sample of the group can have: its lowest height under the chord's
    // highest point over the group.
    const double above = lowest - r.h0;
    const double line = std::max((first - r.i0) * r.slope, (last - r.i0) * r.slope);
    const double c = above - line - ClearanceSlack(std::fabs(above) + std::fabs(line) + std::fabs(r.h1 - r.h0));
    if (c > 0) return true;  // all above the chord
    // The samples below the chord lie at most -c under it, and their radius is at least the
    // smallest of the group (at one of its ends).
    auto product = [&](int32_t i) { return static_cast<double>(r.i1 - i) * static_cast<double>(i - r.i0); };
    const double quarter = 0.25 * r.kSpan * std::min(product(first), product(last));
    return c * c * (1 + kSlack) < quarter;
}

int32_t EdgeSearch::WalkDown(int32_t from, const Range& r) const {
    // The walk ends at the chord's start or at the highest masked sample at or below its start.
    int32_t stop = r.i0;
    for (const auto& [lo, hi] : cleared_)
        if (lo <= from) stop = std::max(stop, std::min(hi, from));
    const int32_t clean = std::min(dirtyFrom_, prepared_);
    constexpr int32_t kBlock = kLeaf * kFan;
    int32_t i = from, tried = -1;  // the block of kFan leaf groups already found not to pass whole
    while (i > stop) {
        if (i < clean) {
            const int32_t block = i / kBlock, blockFirst = std::max(i - i % kBlock, stop + 1);
            if (block != tried && i - blockFirst >= kLeaf) {
                if (GroupAboveHalf(blockMinimum_[static_cast<size_t>(block)], blockFirst, i, r)) {
                    i = blockFirst - 1;
                    continue;
                }
                tried = block;
            }
            const int32_t first = std::max(i - i % kLeaf, stop + 1);
            if (i > first && GroupAboveHalf(minimum_[static_cast<size_t>(i / kLeaf)], first, i, r)) {
                i = first - 1;
                continue;
            }
        }
        if (!NuAboveHalf(i, r)) return i;
        --i;
    }
    return stop;
}

int32_t EdgeSearch::WalkUp(int32_t from, const Range& r) const {
    int32_t stop = r.i1;
    for (const auto& [lo, hi] : cleared_)
        if (hi >= from) stop = std::min(stop, std::max(lo, from));
    const int32_t clean = std::min(dirtyFrom_, prepared_);
    constexpr int32_t kBlock = kLeaf * kFan;
    int32_t i = from, tried = -1;
    while (i < stop) {
        const int32_t block = i / kBlock, blockLast = std::min(i - i % kBlock + kBlock - 1, stop - 1);
        if (blockLast < clean && block != tried && blockLast - i >= kLeaf) {
            if (GroupAboveHalf(blockMinimum_[static_cast<size_t>(block)], i, blockLast, r)) {
                i = blockLast + 1;
                continue;
            }
            tried = block;
        }
        const int32_t last = std::min(i - i % kLeaf + kLeaf - 1, stop - 1);
        if (last < clean && last > i && GroupAboveHalf(minimum_[static_cast<size_t>(i / kLeaf)], i, last, r)) {
            i = last + 1;
            continue;
        }
        if (!NuAboveHalf(i, r)) return i;
        ++i;
    }
    return stop;
}

// Rounding is monotonic: the largest of the rounded quotients is the rounded largest quotient, so
// only a quotient that may exceed the running largest needs its division, and a group of samples
// whose highest one cannot exceed it at its most favourable place is passed over.
bool EdgeSearch::SlopeMayExceed(int32_t hmax, int32_t lo, int32_t hi, double origin, int32_t originIndex, bool left,
                                double best) {
    const double num = hmax - origin;
    // The smallest denominator for a rise, the largest for a fall.
    const int32_t near = left ? lo - originIndex : originIndex - hi;
    const int32_t far = left ? hi - originIndex : originIndex - lo;
    const double den = num >= 0 ? near : far;
    const double x = best * den;
    return !(num < x - 1e-12 * (std::fabs(x) + std::fabs(num) + 1));
}

template <class Keep, class Visit>
void EdgeSearch::ScanGroups(int32_t qlo, int32_t qhi, Keep&& keep, Visit&& visit) const {
    const int32_t firstLeaf = qlo / kLeaf, lastLeaf = qhi / kLeaf;
    // The tree's nodes of kFan leaves each (none when the tree has fewer leaves).
    const bool blocks = leafBase_ >= kFan;
    for (int32_t block = firstLeaf / kFan; block <= lastLeaf / kFan; ++block) {
        if (blocks) {
            const int32_t hmax = tree_[static_cast<size_t>(leafBase_ / kFan + block)];
            const int32_t lo = std::max(qlo, block * kFan * kLeaf), hi = std::min(qhi, (block + 1) * kFan * kLeaf - 1);
            if (hmax == INT32_MIN || !keep(hmax, lo, hi)) continue;
        }
        const int32_t leafEnd = std::min(lastLeaf, block * kFan + kFan - 1);
        for (int32_t leaf = std::max(firstLeaf, block * kFan); leaf <= leafEnd; ++leaf) {
            const int32_t hmax = tree_[static_cast<size_t>(leafBase_ + leaf)];
            const int32_t lo = std::max(qlo, leaf * kLeaf), hi = std::min(qhi, leaf * kLeaf + kLeaf - 1);
            if (hmax == INT32_MIN || !keep(hmax, lo, hi)) continue;
            for (int32_t i = lo; i <= hi; ++i) visit(i);
        }
    }
}

void EdgeSearch::SlopeAt(int32_t k, double origin, int32_t originIndex, bool left, double& best) const {
    const double y = h_[k] - origin;
    const int32_t den = left ? k - originIndex : originIndex - k;
    const double x = best * den;
    if (y < x - 1e-12 * (std::fabs(x) + std::fabs(y) + 1)) return;
    best = std::max(best, (h_[k] - origin) / den);
}

double EdgeSearch::MaxSlope(int32_t from, int32_t to, double origin, int32_t originIndex, bool left, double start,
                            const Seeds& seeds, Seeds& found) {
    double best = start;
    int32_t at = -1;
    auto look = [&](int32_t k) {
        const double before = best;
        SlopeAt(k, origin, originIndex, left, best);
        if (best > before) at = k;
    };
    // The previous evaluation's tangent samples first: the largest is mostly among them, and the
    // groups then fall away at once (the largest of a set does not depend on the order).
    for (const auto& [sample, fromEnd] : seeds)
        for (const int32_t k : {sample, n_ - 1 - fromEnd})
            if (k >= from && k <= to) look(k);
    const int32_t clean = std::min(dirtyFrom_, prepared_);
    if (from <= std::min(to, clean - 1))
        ScanGroups(
            from, std::min(to, clean - 1),
            [&](int32_t hmax, int32_t lo, int32_t hi) {
                return SlopeMayExceed(hmax, lo, hi, origin, originIndex, left, best);
            },
            look);
    for (int32_t k = std::max(from, clean); k <= to; ++k) look(k);
    if (at >= 0 && found.size() < kMaxSeeds) found.emplace_back(at, n_ - 1 - at);
    return best;
}

void EdgeSearch::Consider(int32_t i, double v) {
    if (!(v > -999.0)) return;
    // The middle-out order of the search: the middle first, then m - 1, m + 1, m - 2, ...
    const int64_t d = i >= middle_ ? i - middle_ : middle_ - i;
    const int64_t order = d == 0 ? 0 : (i < middle_ ? 2 * d - 1 : 2 * d);
    if (v > best_ || (v == best_ && order < bestOrder_)) {
        best_ = v;
        bestIndex_ = i;
        bestOrder_ = order;
    }
}

bool EdgeSearch::GroupMayReach(int32_t hmax, int32_t lo, int32_t hi, const Range& r) const {
    if (exactOnly_) return true;
    auto product = [&](int32_t i) { return static_cast<double>(r.i1 - i) * static_cast<double>(i - r.i0); };
    // The group as high as its highest sample, at the place of the chord least in its way.
    const double above = hmax - r.h0;
    const double line = r.slope >= 0 ? (lo - r.i0) * r.slope : (hi - r.i0) * r.slope;
    const double rise = std::fabs(r.h1 - r.h0);
    const double c = above - line, delta = ClearanceSlack(std::fabs(above) + std::fabs(line) + rise);
    // Above the chord the smallest radius counts, below it the largest (near the middle); a group
    // wholly below the chord cannot reach a best above it, which most groups meet before any radius
    // is needed. A value equal to the best could still win by its place in the search order, so
    // only samples that cannot reach it are passed over.
    if (c + delta > 0) {
        if (best_ <= 0) return true;
        return MayReach(c, delta, std::min(product(lo), product(hi)), 0);
    }
    if (best_ > 0) return false;
    const int32_t v0 = std::clamp<int32_t>((r.i0 + r.i1) / 2, lo, hi);
    const int32_t v1 = std::clamp<int32_t>((r.i0 + r.i1 + 1) / 2, lo, hi);
    return MayReach(c, delta, 0, std::max(std::max(product(lo), product(hi)), std::max(product(v0), product(v1))));
}

void EdgeSearch::SampleMayReach(int32_t i, const Range& r) {
    const double above = h_[i] - r.h0, line = (i - r.i0) * r.slope;
    const double c = above - line, delta = ClearanceSlack(std::fabs(above) + std::fabs(line));
    // Below the chord while the best stands above it: passed over before the radius is needed.
    if (!exactOnly_ && best_ > 0 && !(c + delta > 0)) return;
    const double p = static_cast<double>(r.i1 - i) * static_cast<double>(i - r.i0);
    if (!MayReach(c, delta, p, p)) return;
    Consider(i, Nu(i, r));
}

bool EdgeSearch::Free(int32_t i) const {
    for (const auto& [lo, hi] : cleared_)
        if (lo <= i && i <= hi) return false;
    return true;
}

template <class Visit>
void EdgeSearch::ForFreeStretches(int32_t from, int32_t to, bool useMask, Visit&& visit) {
    if (from > to) return;
    if (!useMask) {
        visit(from, to);
        return;
    }
    // The obstacles' ranges that reach into from..to, by their first sample.
    stretches_.clear();
    for (const auto& range : cleared_)
        if (range.second >= from && range.first <= to) stretches_.push_back(range);
    std::sort(stretches_.begin(), stretches_.end());
    int32_t next = from;
    for (const auto& [lo, hi] : stretches_) {
        if (lo > next) visit(next, lo - 1);
        next = std::max(next, hi + 1);
    }
    if (next <= to) visit(next, to);
}

void EdgeSearch::FindMax(const Range& r, bool useMask, double floor, double& value, int32_t& index) {
    best_ = floor;
    bestIndex_ = r.i0;
    bestOrder_ = INT64_MAX;
    middle_ = (r.i0 + r.i1) / 2;
    kSpanNow_ = r.kSpan;
    exactOnly_ = !(r.kSpan > 0 && std::isfinite(r.kSpan) && std::isfinite(r.slope) && std::isfinite(r.h0));
    if (useMask) {
        // The search visits i0 always and i1 only when the span is even; their nu is -1.
        if (Free(r.i0)) Consider(r.i0, -1.0);
        if ((r.i1 - r.i0) % 2 == 0 && Free(r.i1)) Consider(r.i1, -1.0);
    }
    const int32_t qlo = r.i0 + 1, qhi = r.i1 - 1;
    // Each maximum of the previous evaluation at its own sample and at as many samples from the end
    // of this prefix (a maximum near the end moves with it).
    for (const auto& [at, fromEnd] : seeds_)
        for (const int32_t i : {at, n_ - 1 - fromEnd})
            if (i >= qlo && i <= qhi && (!useMask || Free(i))) Consider(i, Nu(i, r));
    const int32_t clean = std::min(dirtyFrom_, prepared_);
    // The samples that may have changed since Prepare are looked at one by one (first, so that the
    // search meets a good best early).
    for (int32_t i = std::max(qlo, clean); i <= qhi; ++i) {
        if (useMask && !Free(i)) continue;
        Consider(i, Nu(i, r));
    }
    // The free stretches of the clean samples, group by group.
    ForFreeStretches(qlo, std::min(qhi, clean - 1), useMask, [&](int32_t from, int32_t to) {
        ScanGroups(
            from, to, [&](int32_t hmax, int32_t lo, int32_t hi) { return GroupMayReach(hmax, lo, hi, r); },
            [&](int32_t i) { SampleMayReach(i, r); });
    });
    value = best_;
    index = bestIndex_;
    if (bestIndex_ > r.i0 && found_.size() < kMaxSeeds) found_.emplace_back(bestIndex_, n_ - 1 - bestIndex_);
}

void EdgeSearch::ObstacleSize(int32_t& e, double& top, int32_t& lo, int32_t& hi, const Range& r) {
    const long long n = static_cast<long long>(n_) - 1;
    const int32_t e0 = e;
    lo = static_cast<int32_t>(e * n / (2 * n - e));
    hi = static_cast<int32_t>((2 * e * n) / (n + e));
    exactOnly_ = !(r.kSpan > 0 && std::isfinite(r.kSpan) && std::isfinite(r.slope) && std::isfinite(r.h0));
    if (lo < r.i0) lo = r.i0;
    lo = WalkDown(lo, r);
    if (hi > r.i1) hi = r.i1;
    hi = WalkUp(hi, r);
    // The edge's own slopes start the searches: only larger ones need looking for.
    const double sL = MaxSlope(lo + 1, e - 1, r.h0, r.i0, true, (h_[e] - r.h0) / (e - r.i0), leftSeeds_, leftFound_);
    const double sR = MaxSlope(e + 1, hi - 1, r.h1, r.i1, false, (h_[e] - r.h1) / (r.i1 - e), rightSeeds_, rightFound_);
    if (sL + sR > 0.001) {
        const double meet = r.i0 + ((r.i1 - r.i0) * sR + (r.h1 - r.h0)) / (sR + sL);
        e = std::isfinite(meet) && std::fabs(meet) < 2e9 ? static_cast<int32_t>(meet) : -1;
    }
    if (e < 0 || e > n) {
        if (warn_) warn_("Invalid index in ObstacleSize");
        e = e0;
    }
    top = (e - r.i0) * sL + r.h0;
}

double EdgeSearch::Recursive(const Range& r, const double* knownValue, const int32_t* knownIndex) {
    if (r.i1 - r.i0 < 2) return 0.0;
    double v;
    int32_t e;
    if (knownValue) {
        v = *knownValue;
        e = *knownIndex;
    } else {
        // Below -0.5 a sub-path's largest nu adds nothing (J = 0) and opens no edge: only values from
        // -0.5 up need finding.
        FindMax(r, true, -0.5, v, e);
    }
    double sum = 0.0;
    if (v > 0) {
        double t;
        int32_t lo, hi;
        ObstacleSize(e, t, lo, hi, r);
        cleared_.emplace_back(lo, hi);
        v = EdgeNu(e, t, r);
        if (++edgeCount_ >= n_) {
            if (warn_) warn_("Too many obstacles");
            return 0.0;
        }
        const double left = Recursive(MakeRange(r.i0, r.h0, e, t), nullptr, nullptr);
        const double right = Recursive(MakeRange(e, t, r.i1, r.h1), nullptr, nullptr);
        sum = left + right;
    }
    return knifeEdge_(v) + sum;
}

double EdgeSearch::Diffraction(const int32_t* heights, const Chord& chord, KnifeEdge knifeEdge, Warn warn,
                               double& largestNu) {
    if (chord.n < 2) return 0.0;
    h_ = heights;
    n_ = chord.n;
    k_ = chord.k;
    dirtyFrom_ = chord.dirtyFrom;
    knifeEdge_ = knifeEdge;
    warn_ = warn;
    edgeCount_ = 1;
    seeds_.swap(found_);
    found_.clear();
    leftSeeds_.swap(leftFound_);
    leftFound_.clear();
    rightSeeds_.swap(rightFound_);
    rightFound_.clear();
    // Both ends are never edges.
    cleared_.clear();
    cleared_.emplace_back(0, 0);
    cleared_.emplace_back(n_ - 1, n_ - 1);
    const Range whole = MakeRange(0, chord.a, n_ - 1, chord.b);
    // At the top every interior sample is free and both ends are not: the first search of the
    // recursion is the search for the largest nu of the chord.
    int32_t index;
    FindMax(whole, true, -999.0, largestNu, index);
    return Recursive(whole, &largestNu, &index);
}

double EdgeSearch::LargestNu(const int32_t* heights, const Chord& chord) {
    if (chord.n < 3) return -999.0;
    h_ = heights;
    n_ = chord.n;
    k_ = chord.k;
    dirtyFrom_ = chord.dirtyFrom;
    seeds_.swap(found_);
    found_.clear();
    double value;
    int32_t ignored;
    FindMax(MakeRange(0, chord.a, n_ - 1, chord.b), false, -999.0, value, ignored);
    return value;
}
