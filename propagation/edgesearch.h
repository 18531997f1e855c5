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
// The largest nu of a chord is found by branch and bound over the height maxima of groups of samples
// (64, then 8): a group whose best possible nu (its highest sample at its most favourable place on
// the chord) stays below the best value found so far cannot hold the maximum and is passed over.
// The samples where the previous evaluation found its maxima are looked at first (on the next
// prefix of a radial they mostly hold them again), the stretches that obstacles already cover are
// never scanned, and the walks over an obstacle's extent pass a group at once where its lowest
// sample shows that all of it stays above the -0.5 bound. Values, tie rules and warnings are those
// of the sample-by-sample method, so the loss is the same to the bit.
#include <cstddef>
#include <cstdint>
#include <utility>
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
    // Whether every sample first .. last (unchanged since Prepare, none lower than `lowest`) has
    // nu > -0.5, told from the lowest alone; false when that cannot tell.
    bool GroupAboveHalf(int32_t lowest, int32_t first, int32_t last, const Range& r) const;
    // The walks of ObstacleSize: from `from` down (up) while the sample is free, inside the chord and
    // its nu > -0.5; the sample where the walk stops.
    int32_t WalkDown(int32_t from, const Range& r) const;
    int32_t WalkUp(int32_t from, const Range& r) const;
    // The largest of start and (h[k] - origin) / (k - originIndex) (left) or (h[k] - origin) /
    // (originIndex - k) (right) over k = from .. to, as the divisions give it.
    // Samples where an earlier evaluation found a maximum: the sample, and its distance from the
    // prefix's end.
    using Seeds = std::vector<std::pair<int32_t, int32_t>>;
    // The seeds' samples are looked at first; the sample of the largest slope found (when it is not
    // start's) goes to found.
    double MaxSlope(int32_t from, int32_t to, double origin, int32_t originIndex, bool left, double start,
                    const Seeds& seeds, Seeds& found);
    // Whether some sample of lo..hi, none higher than hmax, could have a slope above best.
    static bool SlopeMayExceed(int32_t hmax, int32_t lo, int32_t hi, double origin, int32_t originIndex, bool left,
                               double best);
    void SlopeAt(int32_t k, double origin, int32_t originIndex, bool left, double& best) const;
    // The clean samples qlo..qhi group by group, kFan leaf groups and then one leaf group at a time:
    // keep(highest sample, first, last) passes over a group where it answers false, visit(i) gets the
    // samples of the leaf groups kept.
    template <class Keep, class Visit>
    void ScanGroups(int32_t qlo, int32_t qhi, Keep&& keep, Visit&& visit) const;
    // FindMaxNu: the largest nu (> -999) among the samples of the range that the middle-out search
    // visits and the mask allows, the first visited of equal values; -999 and i0 when none. Values
    // below `floor` are not looked for: when none reaches it, the floor and i0 are given.
    void FindMax(const Range& r, bool useMask, double floor, double& value, int32_t& index);
    // Whether some sample of lo..hi, none higher than hmax, could reach the best found (its highest
    // sample at its most favourable place on the chord).
    bool GroupMayReach(int32_t hmax, int32_t lo, int32_t hi, const Range& r) const;
    // A sample of the search: looked at when it could reach the best.
    void SampleMayReach(int32_t i, const Range& r);
    // Whether no obstacle found so far (nor an end of the chord) covers sample i.
    bool Free(int32_t i) const;
    // visit(first, last) for every stretch of from..to that no obstacle covers (the whole of it
    // without the mask).
    template <class Visit>
    void ForFreeStretches(int32_t from, int32_t to, bool useMask, Visit&& visit);
    void Consider(int32_t i, double v);
    void ObstacleSize(int32_t& e, double& top, int32_t& lo, int32_t& hi, const Range& r);
    double EdgeNu(int32_t i, double height, const Range& r) const;
    // The recursion over a sub-path; the first search's result may be given when already known.
    double Recursive(const Range& r, const double* knownValue, const int32_t* knownIndex);

    static constexpr int32_t kLeaf = 8;
    static constexpr size_t kMaxSeeds = 16;
    static constexpr int32_t kFan = 8;
    std::vector<int32_t> tree_;          // maxima: node 1 is the root, leaves from leafBase_
    std::vector<int32_t> minimum_;       // the lowest sample of each leaf group
    std::vector<int32_t> blockMinimum_;  // and of each kFan leaf groups
    int32_t leafBase_ = 0;
    int32_t prepared_ = 0;

    // State of one evaluation.
    const int32_t* h_ = nullptr;
    int32_t n_ = 0;
    double k_ = 0;
    int32_t dirtyFrom_ = 0;
    // The method's edge mask as the ranges it clears (both ends of the chord, then the extent of every
    // obstacle found), so that no evaluation costs the whole prefix; a sample is free when no range
    // holds it.
    std::vector<std::pair<int32_t, int32_t>> cleared_;
    std::vector<std::pair<int32_t, int32_t>> stretches_;
    int32_t edgeCount_ = 0;
    // Samples where the previous evaluation found its largest nu (of the chord and of the sub-paths),
    // looked at first by the next one, as they are and moved with the prefix's end: on the next
    // prefix of a radial they mostly hold the largest nu again, and the search then passes over
    // nearly every group at once.
    Seeds seeds_;
    Seeds found_;
    // The same for the tangents of the obstacles' extents from the left and from the right.
    Seeds leftSeeds_;
    Seeds leftFound_;
    Seeds rightSeeds_;
    Seeds rightFound_;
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
