#include "propagation/radialloss.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "map/coords.h"
#include "map/maparea.h"
#include "model/sites.h"
#include "platform/error.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "propagation/warnings.h"
#include "services/parallel.h"
#include "services/preferences.h"
#include "services/texts.h"

namespace {
int32_t ClutterOf(int32_t code) { return gLandTypes[static_cast<size_t>(code & (kMaxLandTypes - 1))].extraHeight; }
}  // namespace

ClutteredTerrain LayClutter(const CoverageTerrain& t, const char* module) {
    ClutteredTerrain c;
    c.side = t.side;
    const size_t cells = static_cast<size_t>(t.side) * static_cast<size_t>(t.side);
    try {
        c.heights.resize(cells);
        c.land.resize(cells);
    } catch (const std::bad_alloc&) {
        throw ZelError(tr("Error: Out of memory"), module, __LINE__);
    }
    std::array<int32_t, kMaxLandTypes> clutter{};
    for (int code = 0; code < kMaxLandTypes; ++code) clutter[static_cast<size_t>(code)] = ClutterOf(code);
    const bool obstacles = !t.raise.empty();
    for (size_t i = 0; i < cells; ++i) {
        const int land = t.Land(i);
        c.land[i] = static_cast<uint8_t>(land);
        const int32_t ground = t.cells[i] & t.heightMask;
        if (obstacles && t.obstacle[i])
            c.heights[i] = ground + t.raise[i];
        else
            c.heights[i] = ground + clutter[static_cast<size_t>(land & (kMaxLandTypes - 1))];
    }
    return c;
}

void RadialProfile::Sample(const ClutteredTerrain& terrain, int32_t half, Point centre, const RadialPath& radial) {
    count = radial.pointCount;
    step = MapSamplingStep();
    length = radial.length;
    heights.resize(static_cast<size_t>(count));
    landTypes.resize(static_cast<size_t>(count));
    points.resize(static_cast<size_t>(count));
    const SampleGeometry geometry(centre, radial.end, count);
    const PathBulge bulge(length, gPreferences.kFactor);
    const int32_t s = terrain.side;
    for (int32_t i = 0; i < count; ++i) {
        const Point o = geometry.Offset(i);
        points[static_cast<size_t>(i)] = {centre.x + o.x, centre.y + o.y};
        const int x = o.x + half, y = o.y + half;
        int32_t height = 0, land = 0;
        if (static_cast<unsigned>(x) < static_cast<unsigned>(s) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(s)) {
            const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(s) + static_cast<size_t>(x);
            height = terrain.heights[cell];
            land = terrain.land[cell];
        }
        landTypes[static_cast<size_t>(i)] = land;
        heights[static_cast<size_t>(i)] = static_cast<int32_t>(std::trunc(bulge.At(i * step) + height));
    }
    // The first two samples stand at the station: not on the clutter that the terrain carries.
    for (int32_t i = 0; i < std::min<int32_t>(count, 2); ++i)
        heights[static_cast<size_t>(i)] -= ClutterOf(landTypes[static_cast<size_t>(i)]);
}

AreaView& RadialLoss::Reader() const { return reader_ ? *reader_ : *gAreaView; }

void RadialLoss::Prepare(RadialProfile& profile, const RadialEnds& ends) {
    profile_ = &profile;
    ends_ = ends;
    levelA_ = Reader().ReadHeight(ends.pointA.x, ends.pointA.y) + ends.heightA;
    frequencyLoss_ = 20 * std::log10(ends.frequency) + 92.5;
    wavelength_ = ends.frequency > 0 ? 0.3 / ends.frequency : 0.0;
    scattering_ = 0.0;
    largestNu_ = -1.0;
    edges_.Prepare(profile.heights.data(), profile.count);
}

double RadialLoss::DistanceTo(Point to) {
    ++geodesics_;
    // MapDistanceAtHeights, its ground heights read through this evaluator's reader.
    const double h1 = Reader().ReadHeight(ends_.pointA.x, ends_.pointA.y) + ends_.heightA;
    const double h2 = Reader().ReadHeight(to.x, to.y) + ends_.heightB;
    return DistanceAtHeights(MapDistance(ends_.pointA, to), h1, h2) * 1000;
}

int32_t RadialLoss::PrefixCount(double d) const {
    // The point lies on the sampled profile: its prefix is the path. The geodesic length can land
    // just past a step boundary, so the count never exceeds the samples that exist.
    return std::min(PathPointCount(d, profile_->step), std::max(profile_->count, 1));
}

double RadialLoss::Total(double d, const PrefixTerms& t, int32_t flags) const {
    // FreeSpaceLoss_dB(frequency, max(d, 1)), its frequency's part taken once.
    const double freeSpace = frequencyLoss_ + 20 * std::log10(std::max(d, 1.0) / 1000);
    const double atmospheric = (flags & kLossAtmospheric) ? AtmosphericLoss(d) : 0.0;
    return freeSpace + t.land + atmospheric + t.reflection + t.scattering + t.diffraction;
}

RadialLoss::PrefixTerms RadialLoss::TermsOf(Point to, int32_t n, int32_t flags) {
    RadialProfile& p = *profile_;
    const int32_t sampled = p.count;
    double length = (n - 1) * p.step;
    if (length == 0) length = 1.0;
    // A subscriber on the ground stands below the clutter of the last two samples of the prefix.
    struct Lowered {
        RadialProfile& profile;
        int32_t index[2] = {-1, -1};
        int32_t amount[2] = {0, 0};
        ~Lowered() {
            for (int k = 0; k < 2; ++k)
                if (index[k] >= 0) profile.heights[static_cast<size_t>(index[k])] += amount[k];
        }
    } lowered{p};
    int32_t dirtyFrom = n;
    if (!gPreferences.subscriberOnRoof) {
        for (int k = 0; k < 2; ++k) {
            const int32_t i = n - 1 - k;
            if (i < 0 || i >= sampled) continue;
            lowered.index[k] = i;
            lowered.amount[k] = ClutterOf(p.landTypes[static_cast<size_t>(i)]);
            p.heights[static_cast<size_t>(i)] -= lowered.amount[k];
            dirtyFrom = std::min(dirtyFrom, i);
        }
    }
    largestNu_ = -1.0;
    PrefixTerms t;
    t.land =
        (flags & kLossLand)
            ? gLandTypes[static_cast<size_t>(static_cast<int>(Reader().ReadLandType(to.x, to.y)) & (kMaxLandTypes - 1))]
                  .extraLoss
            : 0.0;
    const int32_t* h = p.heights.data();
    const double levelA = h[0] + ends_.heightA;
    const double levelB = h[std::clamp<int32_t>(n, 1, sampled) - 1] + ends_.heightB;
    EdgeSearch::Chord chord;
    chord.n = n;
    chord.a = levelA;
    chord.b = levelB;
    chord.k = 0.5 * wavelength_ * p.step;
    chord.dirtyFrom = dirtyFrom;
    bool knowLargest = false;
    if (flags & kLossDiffraction) {
        t.diffraction = edges_.Diffraction(h, chord, KnifeEdgeLoss, PathWarning, largestNu_);
        knowLargest = n >= 2;
    }
    if (flags & kLossReflection) {
        if (n >= 3) {
            // The direct ray first: the largest nu of the whole chord, as the diffraction found it.
            if (!knowLargest) largestNu_ = edges_.LargestNu(h, chord);
            if (!(largestNu_ > 0)) {
                ReflectionProfile r;
                r.heights = h;
                r.landTypes = p.landTypes.data();
                r.n = n;
                r.a = levelA;
                r.b = levelB;
                r.step = p.step;
                r.length = length;
                r.wavelength = wavelength_;
                r.polarization = ends_.polarization;
                const ReflectionResult result = mirrors_.Reflect(r);
                t.reflection = result.loss;
                scattering_ = result.scattering;
            }
        } else {
            scattering_ = 0.0;  // as the path's own budget: no sample between the ends
        }
        t.scattering = largestNu_ <= 0 ? scattering_ : 0.0;
    }
    return t;
}

double RadialLoss::LossTo(int32_t a, int32_t flags) {
    const Point to = profile_->points[static_cast<size_t>(a)];
    const double d = DistanceTo(to);
    const PrefixTerms t = TermsOf(to, PrefixCount(d), flags);
    return Total(d, t, flags);
}

double RadialLoss::WholeLossTo(int32_t a, int32_t flags) {
    const Point to = profile_->points[static_cast<size_t>(a)];
    double lo, hi;
    // Only a loss that grows with the distance is bracketed by its values at the bracket's ends.
    const bool growing = !(flags & kLossAtmospheric) || gPreferences.atmosphericLoss >= 0;
    if (!bracket_ || !growing || !bracket_->Bracket(to, lo, hi)) return std::trunc(LossTo(a, flags));
    // The distance of the path to the sample as MapDistanceAtHeights scales the geodesic, at both
    // ends of the bracket (every step of the scaling keeps the order of its input).
    const double levelB = Reader().ReadHeight(to.x, to.y) + ends_.heightB;
    const double dLo = DistanceAtHeights(lo * 0.001, levelA_, levelB) * 1000;
    const double dHi = DistanceAtHeights(hi * 0.001, levelA_, levelB) * 1000;
    const int32_t n = PrefixCount(dLo);
    if (n != PrefixCount(dHi)) return std::trunc(LossTo(a, flags));
    const PrefixTerms t = TermsOf(to, n, flags);
    // The whole dB where both ends give it, far from its boundaries (a margin for the logarithm's
    // last bits); otherwise the geodesic decides, with the prefix's terms already known. The loss
    // grows from the near end by at most the free space's slope there, 20 / (d ln 10) dB a metre,
    // and the atmospheric loss's.
    constexpr double kMargin_dB = 1e-9;
    constexpr double kFreeSpaceSlope = 8.685889638065037;  // 20 / ln 10
    const double totalLo = Total(dLo, t, flags);
    const double nearLo = std::max(dLo, 1.0), growth = std::max(dHi, 1.0) - nearLo;
    const double totalHi = totalLo + kFreeSpaceSlope * growth / nearLo +
                           ((flags & kLossAtmospheric) ? gPreferences.atmosphericLoss * (dHi - dLo) / 1000 : 0.0);
    if (totalLo - kMargin_dB >= 0 && std::isfinite(totalHi)) {
        const double whole = std::floor(totalLo - kMargin_dB);
        if (whole == std::floor(totalHi + kMargin_dB)) return whole;
    }
    return std::trunc(Total(DistanceTo(to), t, flags));
}

double RadialWalk::VerticalLoss(int32_t a, double distance) const {
    const double target = profile.heights[static_cast<size_t>(a)] + subscriberHeight;
    if (!(distance > 0)) return VerticalPatternLoss(baseLevel, target, distance, downtilt, PatternArray{});
    return (*vertical)[static_cast<size_t>(PatternIndexOf(elevation->Of(baseLevel, target, distance), downtilt))];
}

namespace {
// What every radial of a walk reads and none writes: the terrain with its land cover, the sectors'
// pattern losses, the elevation table, the distance bracket and the ends of the paths. A radial
// writes only through the model's grid, so that the radials can be walked apart, each with its
// own RadialWalk.
struct WalkShared {
    ClutteredTerrain terrain;
    std::vector<std::array<double, kPatternSize>> vertical;  // dB of every entry of every sector's pattern
    ElevationAngles elevation;
    GeodesicBracket bracket;
    RadialEnds ends;     // end A's antenna height is the radial's own
    int baseHeight = 0;  // the truncated base height (0: the record's own)
};

// What a worker thread keeps from radial to radial: the walk (profile, evaluator), the model's
// own state and a map reader of its own.
struct Walker {
    RadialWalk walk;
    std::unique_ptr<RadialModel> model;
    AreaView reader;
};

// The samples of a radial that the walk computes, in the order it asks for them, and their losses.
struct RadialPlan {
    RadialPath radial;
    std::vector<std::pair<int32_t, double>> samples;  // sample index, nominal distance (m)
    std::vector<double> losses;
};

void EvaluateRadial(const TCoverageLev& model, const WalkShared& shared, Walker& walker, RadialPlan& plan) {
    const CoverageSettings& settings = model.Settings();
    RadialWalk& walk = walker.walk;
    walk.radial = plan.radial;
    plan.losses.clear();
    if (plan.samples.empty()) return;
    const size_t sector =
        static_cast<size_t>(walk.radial.sector) < shared.vertical.size() ? static_cast<size_t>(walk.radial.sector) : 0;
    walk.vertical = &shared.vertical[sector];
    walk.downtilt = model.Downtilts()[sector];
    RadialEnds ends = shared.ends;
    ends.heightA = shared.baseHeight;
    if (shared.baseHeight == 0)
        ends.heightA = settings.station ? settings.station->GetData().antenna.height
                                        : GetStationHeight(*settings.site, walk.radial.sector);
    walk.profile.Sample(shared.terrain, model.Half(), model.Centre(), walk.radial);
    if (walk.profile.count < 1) return;
    walk.loss.UseBracket(&shared.bracket);
    walk.loss.UseReader(&walker.reader);
    walk.loss.Prepare(walk.profile, ends);
    walk.elevation = &shared.elevation;
    walk.subscriberHeight = model.SubscriberHeight();
    walk.baseLevel = walk.profile.heights[0] + model.BaseHeight();
    walker.model->BeginRadial(walk);
    plan.losses.reserve(plan.samples.size());
    for (const auto& [a, distance] : plan.samples) plan.losses.push_back(walker.model->SampleLoss(walk, a, distance));
}
}  // namespace

SweepEnd WalkRadials(TCoverageLev& model, Run& run, const char* title, const char* module,
                     const std::function<std::unique_ptr<RadialModel>()>& makeModel) {
    const CoverageSettings& settings = model.Settings();
    WalkShared shared;
    {
        const CoverageTerrain raster = LoadCoverageTerrain(model.GridOrigin(), model.Side(), true);
        shared.terrain = LayClutter(raster, module);
    }
    const std::vector<PatternArray>& patterns = model.VerticalPatterns();
    shared.vertical.resize(patterns.size());
    for (size_t v = 0; v < patterns.size(); ++v)
        for (size_t i = 0; i < static_cast<size_t>(kPatternSize); ++i)
            shared.vertical[v][i] = PatternValueLoss(patterns[v][i]);
    // The ends of every radial's path: the antenna heights it gets (the truncated heights, where 0
    // takes the record's own) and the transmitting end's polarization (a site's first station's).
    shared.baseHeight = static_cast<int>(model.BaseHeight());
    const int hm = static_cast<int>(model.SubscriberHeight());
    const TStation* first =
        settings.station ? settings.station : (settings.site ? settings.site->GetStation(0) : nullptr);
    shared.ends.pointA = model.Centre();
    shared.ends.heightB = hm == 0 ? gSubscriber.antenna.height : hm;
    shared.ends.frequency = model.Frequency();
    shared.ends.polarization = first ? first->GetData().antenna.polarization : 0;
    // The samples' distances from the centre, bracketed for the whole run.
    shared.bracket.Prepare(model.Centre(), model.Half());

    const int32_t radials = model.Geometry().radialCount;
    const int threads = model.SweepThreads();
    WorkerStates<Walker> walkers([&makeModel] {
        auto walker = std::make_unique<Walker>();
        walker->model = makeModel();
        return walker;
    });
    // The walk rehearsed on a copy of the grid, with no losses: it finds the samples each radial
    // computes.
    Grid<uint8_t> rehearsal = model.Cells();
    // Radials in blocks, so that the samples and losses kept at once stay a few per radial.
    const int32_t block = std::max(64, 32 * threads);
    std::vector<RadialPlan> plans;
    run.Open(title, 0, radials);
    for (int32_t first = 0; first < radials; first += block) {
        const int32_t count = std::min(block, radials - first);
        plans.resize(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            RadialPlan& plan = plans[static_cast<size_t>(k)];
            plan.radial = model.Radial(first + k);
            plan.samples.clear();
            if (plan.radial.pointCount < 1) continue;  // no profile: the radial is not walked
            model.SteppedWalkOn(rehearsal, plan.radial, [&plan](int32_t a, double distance) {
                plan.samples.emplace_back(a, distance);
                return 0.0;
            });
        }
        std::vector<char> computed(static_cast<size_t>(count), 0);
        const RunAnswer answer = ParallelFor(
            run, count, CancelQuestion::Save, first,
            [&](int32_t k, Run& itemRun) {
                const WarningsToRun warnings(itemRun);
                const auto walker = walkers.Take();
                EvaluateRadial(model, shared, *walker, plans[static_cast<size_t>(k)]);
                computed[static_cast<size_t>(k)] = 1;
            },
            threads);
        if (answer == RunAnswer::Stop) {
            run.Close();
            return SweepEnd::Discarded;
        }
        int32_t ready = 0;
        while (ready < count && computed[static_cast<size_t>(ready)]) ++ready;
        for (int32_t k = 0; k < ready; ++k) {
            const RadialPlan& plan = plans[static_cast<size_t>(k)];
            if (plan.radial.pointCount < 1) continue;
            size_t next = 0;
            model.SteppedWalk(plan.radial, [&plan, &next](int32_t, double) { return plan.losses[next++]; });
        }
        if (answer == RunAnswer::SaveWhatIsDone && first + ready < radials) {
            run.Close();
            model.CutSector(model.RadialAngle(first + ready));
            model.SetSweptRadials(first + ready);
            return SweepEnd::Cut;
        }
    }
    run.Close();
    model.SetSweptRadials(radials);
    return SweepEnd::Done;
}
