// The pruned dominant-edge search against the sample-by-sample method written out as the
// definition reads (a nu for every sample of every chord, the middle-out search over them): the
// same loss and largest nu to the bit on hand-made and random profiles, prefixes and lowered ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "propagation/edgesearch.h"

namespace {
// Knife-edge loss in dB for one nu, passed to both methods so that they can differ only in their
// choice of edges. At nu -0.5 and below it is 0; just above, it jumps to about 1.8 dB, so the
// comparison with -0.5 must stay exact.
double Knife(double v) {
    auto db = [](double m) { return -20.0 * std::log10(m); };
    if (v <= -0.5) return 0.0;
    if (v <= 0) return db(0.5 - 0.62 * v);
    if (v <= 1) return db(0.5 * std::exp(-0.95 * v));
    if (v <= 2.4) return db(0.4 - std::sqrt(0.1184 - (0.38 - 0.1 * v) * (0.38 - 0.1 * v)));
    return db(0.225 / v);
}

int gWarnings = 0;
void CountWarning(const char*) { ++gWarnings; }

// The definition, sample by sample.
struct Reference {
    std::vector<int32_t> H;
    int n = 0;
    double wavelength = 0, step = 0;
    std::vector<double> nu;
    // 1 while a sample may still be picked as an edge; 0 for the profile's two ends and for
    // samples of an obstacle already counted.
    std::vector<uint16_t> mask;
    int edges = 0;

    // Fills nu between the chord's ends with the height above the chord over the Fresnel term, and
    // returns the largest. A 20 m ridge at sample 5 of 0..10, both ends at 10 m, stands 10 m
    // clear: 10 / 6.455 = 1.549.
    double NuProfile(int i0, double h0, int i1, double h1) {
        nu[i0] = -1.0;
        nu[i1] = -1.0;
        double best = -999.0;
        for (int i = i0 + 1; i < i1; ++i) {
            const double c = (H[i] - h0) - (i - i0) * (h1 - h0) / (i1 - i0);
            const double r = std::sqrt(0.5 * wavelength * step * (i1 - i) * (i - i0) / (i1 - i0));
            nu[i] = c / r;
            if (nu[i] > best) best = nu[i];
        }
        return best;
    }
    // Searches from the middle outwards. The strict comparison gives a tie to the sample nearer
    // the middle, then to the left one; another order would pick other edges on plateaus.
    void FindMaxNu(int i0, int i1, double& value, int& index) {
        const int m = (i0 + i1) / 2, kMax = (i1 - i0) / 2;
        double best = -999.0;
        index = i0;
        for (int k = 0; k <= kMax; ++k)
            for (int i : {m - k, m + k})
                if (mask[i] == 1 && nu[i] > best) {
                    best = nu[i];
                    index = i;
                }
        value = best;
    }
    void ObstacleSize(int& e, double& top, int& lo, int& hi, int i0, double h0, int i1, double h1) {
        const long long N = n - 1;
        const int e0 = e;
        // The first guess of the obstacle's extent depends on the whole profile, not on the chord:
        // e = 5 with N = 10 gives 3 to 6. It is then clamped to the chord and widened while nu
        // stays above -0.5.
        lo = static_cast<int>(e * N / (2 * N - e));
        hi = static_cast<int>((2 * e * N) / (N + e));
        if (lo < i0) lo = i0;
        while (lo > i0 && mask[lo] == 1 && nu[lo] > -0.5) --lo;
        if (hi > i1) hi = i1;
        while (hi < i1 && mask[hi] == 1 && nu[hi] > -0.5) ++hi;
        double sL = (H[e] - h0) / (e - i0);
        for (int k = lo + 1; k < e; ++k) sL = std::max(sL, (H[k] - h0) / (k - i0));
        double sR = (H[e] - h1) / (i1 - e);
        for (int k = e + 1; k < hi; ++k) sR = std::max(sR, (H[k] - h1) / (i1 - k));
        // Moves the edge to where the steepest lines from both chord ends cross. With slopes of 2
        // on each side over 10 steps and equal ends, e = 20 / 4 = 5. Slopes that nearly cancel
        // would make the division meaningless, so e then stays.
        if (sL + sR > 0.001) e = static_cast<int>(i0 + ((i1 - i0) * sR + (h1 - h0)) / (sR + sL));
        if (e < 0 || e > N) e = e0;
        top = (e - i0) * sL + h0;
    }
    double EdgeNu(int i, double height, int i0, double h0, int i1, double h1) const {
        // An edge at a chord end or right beside it gets -1, for which Knife returns 0.
        if (!(i0 + 1 < i && i < i1 - 1)) return -1.0;
        const double c = (height - h0) - (i - i0) * (h1 - h0) / (i1 - i0);
        const double r = std::sqrt(0.5 * wavelength * step * (i1 - i) * (i - i0) / (i1 - i0));
        return c / r;
    }
    double Recursive(int i0, double h0, int i1, double h1) {
        if (i1 - i0 < 2) return 0.0;
        double v;
        int e;
        FindMaxNu(i0, i1, v, e);
        double sum = 0.0;
        if (v > 0) {
            double t;
            int lo, hi;
            ObstacleSize(e, t, lo, hi, i0, h0, i1, h1);
            // Both halves need fresh nu values against their new chords before the recursion
            // searches them.
            NuProfile(i0, h0, e, t);
            NuProfile(e, t, i1, h1);
            // Without this the same obstacle could be counted again in either half.
            for (int k = lo; k <= hi; ++k) mask[k] = 0;
            v = EdgeNu(e, t, i0, h0, i1, h1);
            if (++edges >= n) return 0.0;
            // The left half has its own statement because C++ does not fix the order of operands
            // of +, and both calls change the shared edge count.
            const double left = Recursive(i0, h0, e, t);
            sum = left + Recursive(e, t, i1, h1);
        }
        // A chord without an edge can still cost something: nu -0.465 adds 2.068 dB.
        return Knife(v) + sum;
    }
    double Loss(double a, double b, double& largest) {
        edges = 1;
        nu.assign(n, 0.0);
        mask.assign(n, 1);
        mask[0] = mask[n - 1] = 0;
        largest = NuProfile(0, a, n - 1, b);
        return Recursive(0, a, n - 1, b);
    }
};

struct Case {
    std::vector<int32_t> heights;
    double a, b;
};

// Requires that search was prepared with a profile equal to full below dirtyFrom. The comparisons
// are exact, so even an algebraically equal rewrite of Reference's arithmetic may fail them.
void ExpectSame(const std::vector<int32_t>& full, int n, double a, double b, double wavelength, double step,
                int dirtyFrom, EdgeSearch& search) {
    Reference ref;
    ref.H.assign(full.begin(), full.begin() + n);
    ref.n = n;
    ref.wavelength = wavelength;
    ref.step = step;
    double refLargest;
    const double expected = ref.Loss(a, b, refLargest);
    EdgeSearch::Chord chord;
    chord.n = n;
    chord.a = a;
    chord.b = b;
    chord.k = 0.5 * wavelength * step;
    chord.dirtyFrom = dirtyFrom;
    // A starting value that shows up in the comparison if Diffraction leaves its output unset.
    double largest = 12345;
    const double loss = search.Diffraction(full.data(), chord, Knife, CountWarning, largest);
    ASSERT_EQ(loss, expected) << "n " << n << " a " << a << " b " << b;
    ASSERT_EQ(largest, refLargest);
    ASSERT_EQ(search.LargestNu(full.data(), chord), refLargest);
}
}  // namespace

TEST(EdgeSearch, HandMadeProfiles) {
    // 11 samples of 100 m at 0.9 GHz: flat, one ridge, two ridges.
    std::vector<int32_t> flat(11, 0), ridge(11, 0), two(11, 0), ridge3(11, 0);
    ridge[5] = 20;
    ridge3[3] = 30;
    two[3] = 25;
    // The second ridge is found only in the right half: it stands 3.7 m above the line from the 25
    // m ridge to the far end, adding 12.3 dB to the first edge's 21.0.
    two[8] = 18;
    const struct {
        const std::vector<int32_t>* h;
        double a;
        double loss;
        double largest;
    } cases[] = {{&flat, 10, 0, -1.549},
                 {&flat, 3, 2.068, -0.465},
                 {&ridge, 10, 17.094, 1.549},
                 {&ridge3, 10, 23.536, 3.381},
                 {&two, 10, 33.339, 2.536}};
    EdgeSearch search;
    for (const auto& c : cases) {
        search.Prepare(c.h->data(), 11);
        EdgeSearch::Chord chord{11, c.a, c.a, 0.5 * (0.3 / 0.9) * 100, 11};
        double largest;
        EXPECT_NEAR(search.Diffraction(c.h->data(), chord, Knife, CountWarning, largest), c.loss, 0.001);
        EXPECT_NEAR(largest, c.largest, 0.001);
        ExpectSame(*c.h, 11, c.a, c.a, 0.3 / 0.9, 100, 11, search);
    }
}

TEST(EdgeSearch, RandomProfilesAndPrefixesAgreeToTheBit) {
    // The fixed seed makes failures repeatable; an added or removed draw changes every later
    // profile.
    std::mt19937 random(2024);
    EdgeSearch search;
    for (int round = 0; round < 300; ++round) {
        const int count = 3 + static_cast<int>(random() % (round < 200 ? 120 : 1100));
        std::vector<int32_t> h(static_cast<size_t>(count));
        // Terrain of several kinds: rolling hills, a few sharp ridges, flat with noise, plateaus
        // (equal values, so that ties between samples occur).
        const int kind = round % 4;
        double level = 100 + random() % 300;
        for (int i = 0; i < count; ++i) {
            switch (kind) {
                case 0: level += static_cast<int>(random() % 21) - 10; break;
                case 1: level = 100 + ((random() % 40) == 0 ? 80 + random() % 200 : random() % 5); break;
                case 2: level = 150 + static_cast<int>(random() % 3); break;
                default: level = 100 + 50 * ((i / 25) % 3); break;
            }
            // The earth bulge of the whole radial, as the samplers add it.
            const double x = i * 50.0, l = (count - 1) * 50.0;
            // The bulge is zero at both ends of the radial and largest in the middle: 1001 samples
            // span 50 km, which adds 36 m at the centre.
            h[static_cast<size_t>(i)] =
                static_cast<int32_t>(std::trunc(4 * (x / 1000) * ((l - x) / 1000) / (51 * 1.33) + level));
        }
        search.Prepare(h.data(), count);
        const double wavelength = round % 3 == 0 ? 0.3 / 0.9 : (round % 3 == 1 ? 0.3 / 1.8 : 0.3 / 7.5);
        // Prefixes as a coverage walk evaluates them, with the subscriber lowered at the end.
        for (int n = count; n >= 3; n -= 1 + static_cast<int>(random() % 37)) {
            const double a = h[0] + 30.0 + (round % 5) * 20;
            std::vector<int32_t> lowered = h;
            // Ranges from -4 to 20, so the end is sometimes raised.
            const int drop = static_cast<int>(random() % 25) - 4;  // a land type's clutter, even negative
            lowered[static_cast<size_t>(n - 1)] -= drop;
            lowered[static_cast<size_t>(n - 2)] -= drop;
            const double b = lowered[static_cast<size_t>(n - 1)] + 1.0;
            ExpectSame(lowered, n, a, b, wavelength, 50, n - 2, search);
            // The same prepared search must also give the unlowered result, with nothing left over
            // from the lowered ends.
            ExpectSame(h, n, a, h[static_cast<size_t>(n - 1)] + 1.0, wavelength, 50, n, search);
        }
    }
}

TEST(EdgeSearch, DeepValleysBelowTheSearchStart) {
    // A station high above a deep valley: every nu of the chord is far below -999, so the search
    // finds nothing (value -999, no edge) in both methods.
    std::vector<int32_t> h(40, 0);
    h[0] = 9000;
    EdgeSearch search;
    search.Prepare(h.data(), 40);
    // Even the sample nearest the far end has a nu of about -1700. The ends hold -1, which would
    // beat -999, but their mask keeps them out.
    ExpectSame(h, 40, 9030, 1, 0.3 / 40, 5, 40, search);
}
