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
    for (int32_t i = 0; i < prepared_; ++i) {
        int32_t& leaf = tree_[static_cast<size_t>(base + i / kLeaf)];
        leaf = std::max(leaf, heights[i]);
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

// Rounding is monotonic: the largest of the rounded quotients is the rounded largest quotient, so
// only a quotient that may exceed the running largest needs its division, and a group of samples
// whose highest one cannot exceed it at its most favourable place is passed over.
void EdgeSearch::SlopeSearch(int node, int32_t nodeLo, int32_t nodeHi, int32_t qlo, int32_t qhi, double origin,
                             int32_t originIndex, bool left, double& best) const {
    const int32_t lo = std::max(nodeLo, qlo), hi = std::min(nodeHi, qhi);
    if (lo > hi) return;
    const int32_t hmax = tree_[static_cast<size_t>(node)];
    if (hmax == INT32_MIN) return;
    if (node < leafBase_) {
        const double num = hmax - origin;
        // The smallest denominator for a rise, the largest for a fall.
        const int32_t near = left ? lo - originIndex : originIndex - hi;
        const int32_t far = left ? hi - originIndex : originIndex - lo;
        const double den = num >= 0 ? near : far;
        const double x = best * den;
        if (num < x - 1e-12 * (std::fabs(x) + std::fabs(num) + 1)) return;
        const int32_t mid = nodeLo + (nodeHi - nodeLo + 1) / 2;
        const int l = 2 * node, r = 2 * node + 1;
        if (tree_[static_cast<size_t>(r)] > tree_[static_cast<size_t>(l)]) {
            SlopeSearch(r, mid, nodeHi, qlo, qhi, origin, originIndex, left, best);
            SlopeSearch(l, nodeLo, mid - 1, qlo, qhi, origin, originIndex, left, best);
        } else {
            SlopeSearch(l, nodeLo, mid - 1, qlo, qhi, origin, originIndex, left, best);
            SlopeSearch(r, mid, nodeHi, qlo, qhi, origin, originIndex, left, best);
        }
        return;
    }
    for (int32_t k = lo; k <= hi; ++k) SlopeAt(k, origin, originIndex, left, best);
}

void EdgeSearch::SlopeAt(int32_t k, double origin, int32_t originIndex, bool left, double& best) const {
    const double y = h_[k] - origin;
    const int32_t den = left ? k - originIndex : originIndex - k;
    const double x = best * den;
    if (y < x - 1e-12 * (std::fabs(x) + std::fabs(y) + 1)) return;
    best = std::max(best, (h_[k] - origin) / den);
}

double EdgeSearch::MaxSlope(int32_t from, int32_t to, double origin, int32_t originIndex, bool left,
                            double start) const {
    double best = start;
    const int32_t clean = std::min(dirtyFrom_, prepared_);
    if (from <= std::min(to, clean - 1))
        SlopeSearch(1, 0, leafBase_ * kLeaf - 1, from, std::min(to, clean - 1), origin, originIndex, left, best);
    for (int32_t k = std::max(from, clean); k <= to; ++k) SlopeAt(k, origin, originIndex, left, best);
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

void EdgeSearch::Search(int node, int32_t nodeLo, int32_t nodeHi, int32_t qlo, int32_t qhi, const Range& r,
                        bool useMask) {
    const int32_t lo = std::max(nodeLo, qlo), hi = std::min(nodeHi, qhi);
    if (lo > hi) return;
    const int32_t hmax = tree_[static_cast<size_t>(node)];
    if (hmax == INT32_MIN) return;
    auto product = [&](int32_t i) { return static_cast<double>(r.i1 - i) * static_cast<double>(i - r.i0); };
    if (node >= leafBase_) {
        for (int32_t i = lo; i <= hi; ++i) {
            if (useMask && mask_[static_cast<size_t>(i)] != 1) continue;
            const double above = h_[i] - r.h0, line = (i - r.i0) * r.slope;
            const double p = product(i);
            if (!MayReach(above - line, ClearanceSlack(std::fabs(above) + std::fabs(line)), p, p)) continue;
            Consider(i, Nu(i, r));
        }
        return;
    }
    // The group as high as its highest sample, at the place of the chord least in its way.
    const double above = hmax - r.h0;
    const double line = r.slope >= 0 ? (lo - r.i0) * r.slope : (hi - r.i0) * r.slope;
    const double rise = std::fabs(r.h1 - r.h0);
    const double c = above - line, delta = ClearanceSlack(std::fabs(above) + std::fabs(line) + rise);
    // Above the chord the smallest radius counts, below it the largest (near the middle).
    double pmin = 0, pmax = 0;
    if (c + delta > 0) {
        pmin = std::min(product(lo), product(hi));
    } else {
        const int32_t v0 = std::clamp<int32_t>((r.i0 + r.i1) / 2, lo, hi);
        const int32_t v1 = std::clamp<int32_t>((r.i0 + r.i1 + 1) / 2, lo, hi);
        pmax = std::max(std::max(product(lo), product(hi)), std::max(product(v0), product(v1)));
    }
    // A value equal to the best could still win by its place in the search order, so only samples
    // that cannot reach it are passed over.
    if (!MayReach(c, delta, pmin, pmax)) return;
    const int32_t mid = nodeLo + (nodeHi - nodeLo + 1) / 2;
    // The half with the higher ground first, so that the other half meets a good best.
    const int left = 2 * node, right = 2 * node + 1;
    if (tree_[static_cast<size_t>(right)] > tree_[static_cast<size_t>(left)]) {
        Search(right, mid, nodeHi, qlo, qhi, r, useMask);
        Search(left, nodeLo, mid - 1, qlo, qhi, r, useMask);
    } else {
        Search(left, nodeLo, mid - 1, qlo, qhi, r, useMask);
        Search(right, mid, nodeHi, qlo, qhi, r, useMask);
    }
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
        if (mask_[static_cast<size_t>(r.i0)] == 1) Consider(r.i0, -1.0);
        if ((r.i1 - r.i0) % 2 == 0 && mask_[static_cast<size_t>(r.i1)] == 1) Consider(r.i1, -1.0);
    }
    const int32_t qlo = r.i0 + 1, qhi = r.i1 - 1;
    const int32_t clean = std::min(dirtyFrom_, prepared_);
    // The samples that may have changed since Prepare are looked at one by one (first, so that the
    // search meets a good best early).
    for (int32_t i = std::max(qlo, clean); i <= qhi; ++i) {
        if (useMask && mask_[static_cast<size_t>(i)] != 1) continue;
        Consider(i, Nu(i, r));
    }
    if (qlo <= std::min(qhi, clean - 1)) Search(1, 0, leafBase_ * kLeaf - 1, qlo, std::min(qhi, clean - 1), r, useMask);
    value = best_;
    index = bestIndex_;
}

void EdgeSearch::ObstacleSize(int32_t& e, double& top, int32_t& lo, int32_t& hi, const Range& r) {
    const long long n = static_cast<long long>(n_) - 1;
    const int32_t e0 = e;
    lo = static_cast<int32_t>(e * n / (2 * n - e));
    hi = static_cast<int32_t>((2 * e * n) / (n + e));
    exactOnly_ = !(r.kSpan > 0 && std::isfinite(r.kSpan) && std::isfinite(r.slope) && std::isfinite(r.h0));
    if (lo < r.i0) lo = r.i0;
    while (lo > r.i0 && mask_[static_cast<size_t>(lo)] == 1 && NuAboveHalf(lo, r)) --lo;
    if (hi > r.i1) hi = r.i1;
    while (hi < r.i1 && mask_[static_cast<size_t>(hi)] == 1 && NuAboveHalf(hi, r)) ++hi;
    // The edge's own slopes start the searches: only larger ones need looking for.
    const double sL = MaxSlope(lo + 1, e - 1, r.h0, r.i0, true, (h_[e] - r.h0) / (e - r.i0));
    const double sR = MaxSlope(e + 1, hi - 1, r.h1, r.i1, false, (h_[e] - r.h1) / (r.i1 - e));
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
        for (int32_t k = lo; k <= hi; ++k) mask_[static_cast<size_t>(k)] = 0;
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
    mask_.assign(static_cast<size_t>(n_), 1);
    mask_[0] = 0;
    mask_[static_cast<size_t>(n_ - 1)] = 0;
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
    double value;
    int32_t ignored;
    FindMax(MakeRange(0, chord.a, n_ - 1, chord.b), false, -999.0, value, ignored);
    return value;
}
