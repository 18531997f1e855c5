#pragma once
// The dominant-edge diffraction of a path prefix, computed as the path's own method computes it but
// without evaluating the diffraction parameter at every sample of every chord.
//
// The method (recursive dominant edges): on the chord between the two antenna tops, the sample with
// the largest nu = clearance / sqrt(0.5 lambda s (i1 - i)(i - i0) / (i1 - i0)) is found (middle-out,
// among the samples still free); when it stands above the chord (nu > 0) the obstacle around it is
// replaced by one knife edge where the tangents from both ends meet, and both sub-paths are treated
// the same way; the loss is the sum of J(nu) over the edges. Every read of nu happens inside the chord
// of the current sub-path, so nu is a pure function of the sample and that chord; it is computed
// only where it is read.
//
// The largest nu of a chord is found by branch and bound over a tree of height maxima: a group of
// samples whose best possible nu (its highest sample at its most favourable place on the chord)
// stays below the best value found so far cannot hold the maximum and is passed over. Values, tie
// rules and warnings are those of the sample-by-sample method, so the loss is the same to the bit.
#include <cstdint>
#include <vector>

class EdgeSearch {
public:
    using KnifeEdge = double (*)(double nu);
    using Warn = void (*)(const char* msgid);

    // The heights of a whole sampled radial; the prefixes evaluated later are taken from the start
    // of the same array. Samples from `dirtyFrom` on (see Diffraction) may have changed since.
    void Prepare(const int32_t* heights, int32_t count);

    struct Chord {
        int32_t n = 0;          // samples of the prefix: 0 .. n-1
        double a = 0;           // antenna level at sample 0 (m)
        double b = 0;           // antenna level at sample n-1 (m)
        double k = 0;           // 0.5 x wavelength x step
        int32_t dirtyFrom = 0;  // samples from here on may differ from the prepared heights
    };
    // The diffraction loss of the prefix (heights must hold its samples); largestNu receives the
    // largest nu over the whole chord (-999 when there is no interior sample).
    double Diffraction(const int32_t* heights, const Chord& chord, KnifeEdge knifeEdge, Warn warn, double& largestNu);
    // The largest nu over the interior samples of the whole chord (-999 when none is above -999).
    double LargestNu(const int32_t* heights, const Chord& chord);

private:
    struct Range {
        int32_t i0;
        double h0;
        int32_t i1;
        double h1;
        // For the bounds only (rounded differently from the exact values): the chord's rise per
        // sample and k / span.
        double slope;
        double kSpan;
    };
    Range MakeRange(int32_t i0, double h0, int32_t i1, double h1) const;
    double Nu(int32_t i, const Range& r) const;
    // Whether some sample whose computed clearance is at most c + delta and whose (i1 - i)(i - i0)
    // lies in pmin..pmax could have a computed nu at or above the best found.
    bool MayReach(double c, double delta, double pmin, double pmax) const;
    // Nu(i, r) > -0.5, mostly without the square root and the divisions.
    bool NuAboveHalf(int32_t i, const Range& r) const;
    // The largest of start and (h[k] - origin) / (k - originIndex) (left) or (h[k] - origin) /
    // (originIndex - k) (right) over k = from .. to, as the divisions give it.
    double MaxSlope(int32_t from, int32_t to, double origin, int32_t originIndex, bool left, double start) const;
    void SlopeSearch(int node, int32_t nodeLo, int32_t nodeHi, int32_t qlo, int32_t qhi, double origin,
                     int32_t originIndex, bool left, double& best) const;
    void SlopeAt(int32_t k, double origin, int32_t originIndex, bool left, double& best) const;
    // FindMaxNu: the largest nu (> -999) among the samples of the range that the middle-out search
    // visits and the mask allows, the first visited of equal values; -999 and i0 when none. Values
    // below `floor` are not looked for: when none reaches it, the floor and i0 are given.
    void FindMax(const Range& r, bool useMask, double floor, double& value, int32_t& index);
    void Search(int node, int32_t nodeLo, int32_t nodeHi, int32_t qlo, int32_t qhi, const Range& r, bool useMask);
    void Consider(int32_t i, double v);
    void ObstacleSize(int32_t& e, double& top, int32_t& lo, int32_t& hi, const Range& r);
    double EdgeNu(int32_t i, double height, const Range& r) const;
    // The recursion over a sub-path; the first search's result may be given when already known.
    double Recursive(const Range& r, const double* knownValue, const int32_t* knownIndex);

    static constexpr int32_t kLeaf = 8;
    std::vector<int32_t> tree_;  // maxima: node 1 is the root, leaves from leafBase_
    int32_t leafBase_ = 0;
    int32_t prepared_ = 0;

    // State of one evaluation.
    const int32_t* h_ = nullptr;
    int32_t n_ = 0;
    double k_ = 0;
    int32_t dirtyFrom_ = 0;
    std::vector<uint16_t> mask_;
    int32_t edgeCount_ = 0;
    KnifeEdge knifeEdge_ = nullptr;
    Warn warn_ = nullptr;
    // The running best of FindMax.
    double best_ = -999.0;
    int32_t bestIndex_ = 0;
    int64_t bestOrder_ = 0;
    int32_t middle_ = 0;
    double kSpanNow_ = 0;
    bool exactOnly_ = false;  // the chord's numbers allow no bounds: every sample is computed
};
