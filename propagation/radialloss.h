#pragma once
// The radials of the coverage models that evaluate the path's own loss budget along the way (the
// own point-to-point model and CCIR): the terrain of the grid square with the land cover laid onto
// it, one radial's profile sampled from it, and the loss to a sample of that profile with the terms
// of a loss flag word, equal to the bit to what TPath::CalcLossTo gives on the same profile.
//
// The loss is computed without a TPath so that nothing is allocated per radial or per sample and the
// diffraction and reflection use the quicker searches (edgesearch.h, mirrorsearch.h).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "propagation/coverage.h"
#include "propagation/distbracket.h"
#include "propagation/edgesearch.h"
#include "propagation/mirrorsearch.h"
#include "propagation/pathloss.h"

// The grid square's terrain as these models see it: each cell's height plus the height of the
// obstacle that stands on it or, where none does, the clutter height of its land type; kept in int32
// beside the land codes, so that no sum overflows the 16-bit cells. S x S row by row.
struct ClutteredTerrain {
    int32_t side = 0;
    std::unique_ptr<int32_t[]> heights;
    std::unique_ptr<uint8_t[]> land;
};
// Throws ZelError("Error: Out of memory") when the arrays cannot be had.
ClutteredTerrain LayClutter(const CoverageTerrain& terrain, const char* module);
// LayClutter of LoadCoverageTerrain (origin, side, with the obstacles), read and laid in bands of
// rows over up to `threads` threads, without the whole raster in memory at once. `beside`, when
// given, runs meanwhile on one of the threads (more of the caller's preparation).
ClutteredTerrain LoadClutteredTerrain(Point origin, int32_t side, const char* module, int threads,
                                      const std::function<void()>& beside = {});

// One radial's profile as the block sampler of a path takes it (terrain + earth bulge of the whole
// radial, land codes, map points; a sample outside the square reads as an empty cell), with the
// first two samples, which stand at the station, lowered by their land types' clutter again.
struct RadialProfile {
    int32_t count = 0;
    double step = 0;    // m
    double length = 0;  // m, (count - 1) x step
    std::vector<int32_t> heights;
    std::vector<int32_t> landTypes;
    std::vector<Point> points;
    // Keeps the arrays' storage from radial to radial.
    void Sample(const ClutteredTerrain& terrain, int32_t half, Point centre, const RadialPath& radial);
};

// The ends of the radials' paths: end A at the centre with the antenna height the path gets (the
// truncated base height, or the record's own for 0), end B with the subscriber's, the frequency the
// model runs at and end A's polarization (the reflection coefficient).
struct RadialEnds {
    Point pointA;
    double heightA = 0;
    double heightB = 0;
    double frequency = 0;  // GHz
    int32_t polarization = 0;
};

class AreaView;

class RadialLoss {
public:
    // The map reader of the ends' ground heights and land types: its block cursor is its own, so
    // that each worker thread of a sweep reads through its own. Null: the program's (gAreaView).
    void UseReader(AreaView* reader) { reader_ = reader; }
    // The distances of the samples from end A, bracketed (see WholeLossTo); null: every distance is
    // the geodesic's. The bracket must outlive the calls and be prepared around end A.
    void UseBracket(const GeodesicBracket* bracket) { bracket_ = bracket; }
    // A new radial (the profile is kept by reference and must outlive the calls).
    void Prepare(RadialProfile& profile, const RadialEnds& ends);
    // TPath::CalcLossTo (points[a], flags) on the profile: free space, and the land loss (0x10),
    // atmospheric loss (0x08), diffraction (0x02), reflection and scattering (0x04); the subscriber
    // stands under the clutter unless the subscriber option is "Roof".
    double LossTo(int32_t a, int32_t flags);
    // trunc(LossTo(a, flags)), the whole dB that the models keep. With a bracket the geodesic to the
    // sample is solved only when the bracket leaves the prefix's sample count or the whole dB open.
    double WholeLossTo(int32_t a, int32_t flags);
    // The largest nu of the last evaluation (-1 when no diffraction or reflection was computed).
    double LargestNu() const { return largestNu_; }
    // The geodesics solved so far (for the tests and the benchmarks).
    int64_t GeodesicsSolved() const { return geodesics_; }

private:
    // The terms that depend on the prefix (its sample count n), not on the distance within its last
    // step.
    struct PrefixTerms {
        double land = 0;
        double reflection = 0;
        double scattering = 0;
        double diffraction = 0;
    };
    double DistanceTo(Point to);  // 1000 x MapDistanceAtHeights, metres
    int32_t PrefixCount(double distance_m) const;
    PrefixTerms TermsOf(Point to, int32_t n, int32_t flags);
    double Total(double distance_m, const PrefixTerms& t, int32_t flags) const;

    RadialProfile* profile_ = nullptr;
    RadialEnds ends_;
    AreaView& Reader() const;

    const GeodesicBracket* bracket_ = nullptr;
    AreaView* reader_ = nullptr;
    double levelA_ = 0;         // terrain at end A plus its antenna height, as the distance scaling takes it
    double frequencyLoss_ = 0;  // 20 log10(f) + 92.5, the free-space loss's part of the frequency
    double wavelength_ = 0;
    double scattering_ = 0;  // what the reflection left for the scattering term, as a path keeps it
    double largestNu_ = -1.0;
    int64_t geodesics_ = 0;
    EdgeSearch edges_;
    ReflectionSearch mirrors_;
};

// The sweep of the models that walk each radial in steps from its end inward (own model, CCIR), over
// an already masked grid: per radial the profile, the ends of its path and the loss evaluator, then
// the stepped walk of the frame with the model's loss of each sample it computes. Cancel asks
// CancelQuestion::Save: keeping what is done cuts off the sector not swept, stopping discards the run.
struct RadialWalk {
    RadialPath radial;
    RadialProfile profile;
    RadialLoss loss;
    double baseLevel = 0;  // heights[0] + the base antenna height
    double subscriberHeight = 0;
    int32_t downtilt = 0;
    const std::array<double, kPatternSize>* vertical = nullptr;  // dB of the serving sector's pattern
    const ElevationAngles* elevation = nullptr;
    // The vertical-pattern loss of the serving sector from the base toward sample a (its height,
    // clutter included, plus the subscriber height) at the nominal distance D.
    double VerticalLoss(int32_t a, double distance_m) const;
};
// What a model evaluates along the radials; each worker thread of the walk has its own, which
// keeps its state (tables, statistics of the radial) from radial to radial.
class RadialModel {
public:
    virtual ~RadialModel() = default;
    // A new radial, its walk prepared.
    virtual void BeginRadial(RadialWalk&) {}
    virtual double SampleLoss(RadialWalk& walk, int32_t sample, double distance_m) = 0;
};
enum class SweepEnd { Done, Cut, Discarded };
// The radials are spread over the model's SweepThreads(): which samples of a radial the walk
// computes is settled first, radial after radial in order, by a rehearsal of the walk (it depends
// only on the cells' marks); the workers compute those samples' losses, each radial on one
// thread; and the losses are walked into the grid in radial order. The rehearsal and the walk
// run on the workers beside the losses of other radials, one radial at a time each. So the grid is
// the same byte for byte whatever the number of threads. Kept when Cancel keeps what is done: the
// radials before the first one not computed.
SweepEnd WalkRadials(TCoverageLev& model, Run& run, const char* title, const char* module,
                     const std::function<std::unique_ptr<RadialModel>()>& makeModel);
