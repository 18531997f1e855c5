#include "propagation/radialloss.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <optional>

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

// Lays the clutter of the raster t onto the cluttered cells from index `first` on (t's cell 0 is
// the cluttered cell `first`).
void LayClutterOn(const CoverageTerrain& t, size_t cells, ClutteredTerrain& c, size_t first) {
    std::array<int32_t, kMaxLandTypes> clutter{};
    for (int code = 0; code < kMaxLandTypes; ++code) clutter[static_cast<size_t>(code)] = ClutterOf(code);
    const bool obstacles = !t.raise.empty();
    int32_t* heights = c.heights.get() + first;
    uint8_t* land = c.land.get() + first;
    for (size_t i = 0; i < cells; ++i) {
        const int code = t.Land(i);
        land[i] = static_cast<uint8_t>(code);
        const int32_t ground = t.cells[i] & t.heightMask;
        if (obstacles && t.obstacle[i])
            heights[i] = ground + t.raise[i];
        else
            heights[i] = ground + clutter[static_cast<size_t>(code & (kMaxLandTypes - 1))];
    }
}

// The arrays are left unset: every cell is laid after, by the thread that lays its band, so that
// the pages are first touched there.
ClutteredTerrain SizedTerrain(int32_t side, const char* module) {
    ClutteredTerrain c;
    c.side = side;
    const size_t cells = static_cast<size_t>(side) * static_cast<size_t>(side);
    try {
        c.heights.reset(new int32_t[cells]);
        c.land.reset(new uint8_t[cells]);
    } catch (const std::bad_alloc&) {
        throw ZelError(tr("Error: Out of memory"), module, __LINE__);
    }
    return c;
}
}  // namespace

ClutteredTerrain LayClutter(const CoverageTerrain& t, const char* module) {
    ClutteredTerrain c = SizedTerrain(t.side, module);
    LayClutterOn(t, static_cast<size_t>(t.side) * static_cast<size_t>(t.side), c, 0);
    return c;
}

ClutteredTerrain LoadClutteredTerrain(Point origin, int32_t side, const char* module, int threads,
                                      const std::function<void()>& beside) {
    ClutteredTerrain c = SizedTerrain(side, module);
    // Bands of rows read and laid apart: each band's raster is small and its cells are the band's own.
    constexpr int32_t kBandRows = 32;
    const int32_t bands = (side + kBandRows - 1) / kBandRows;
    const int32_t first = beside ? 1 : 0;
    QuietRun quiet;
    ParallelFor(
        quiet, first + bands, CancelQuestion::Stop, 0,
        [&](int32_t item, Run&) {
            if (item < first) return beside();
            const int32_t row = (item - first) * kBandRows, rows = std::min(kBandRows, side - row);
            const CoverageTerrain raster = LoadCoverageTerrainRows(origin, side, row, rows, true);
            LayClutterOn(raster, static_cast<size_t>(side) * static_cast<size_t>(rows), c,
                         static_cast<size_t>(row) * static_cast<size_t>(side));
        },
        threads);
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

// The two walks of the radials in radial order around the workers' losses, each made by whichever
// worker needs it next: the rehearsal on a copy of the grid, with no losses, which finds the
// samples a radial computes (by the worker that takes the radial, with every radial before it not
// yet rehearsed), and the walk of the computed losses into the grid (by the worker whose radial
// completes the computed ones up to the first one not computed). Neither waits for a loss, so both
// walks overlap with the losses of other radials instead of holding up all the workers.
class RadialSequence {
public:
    RadialSequence(TCoverageLev& model, int32_t radials, const char* module)
        : model_(model),
          module_(module),
          slots_(static_cast<size_t>(radials)),
          computed_(static_cast<size_t>(radials), 0) {}
    // The rehearsal's copy of the grid, made before the first plan (on any one thread). Throws
    // ZelError("Error: Out of memory").
    void CopyMarks() {
        try {
            rehearsal_ = model_.Cells();
        } catch (const std::bad_alloc&) {
            throw ZelError(tr("Error: Out of memory"), module_, __LINE__);
        }
    }

    // Radial j's plan, its samples found.
    RadialPlan& Plan(int32_t j) {
        if (rehearsed_.load(std::memory_order_acquire) <= j) {
            const std::lock_guard<std::mutex> lock(rehearsing_);
            for (int32_t i = rehearsed_.load(std::memory_order_relaxed); i <= j; ++i) {
                Rehearse(i);
                rehearsed_.store(i + 1, std::memory_order_release);
            }
        }
        return *slots_[static_cast<size_t>(j)];
    }
    // Radial j's losses are in its plan: the computed radials from the first one not yet walked
    // are walked into the grid.
    void Computed(int32_t j) {
        std::unique_lock<std::mutex> lock(walking_);
        computed_[static_cast<size_t>(j)] = 1;
        if (walker_) return;  // the thread walking now walks it too
        walker_ = true;
        while (walked_ < static_cast<int32_t>(computed_.size()) && computed_[static_cast<size_t>(walked_)]) {
            std::unique_ptr<RadialPlan> plan = std::move(slots_[static_cast<size_t>(walked_)]);
            lock.unlock();
            if (plan->radial.pointCount >= 1) {
                size_t next = 0;
                model_.SteppedWalk(plan->radial, [&plan, &next](int32_t, double) { return plan->losses[next++]; });
            }
            GiveBack(std::move(plan));
            lock.lock();
            ++walked_;
        }
        walker_ = false;
    }
    // The radials walked into the grid: those before the first one not computed, once the workers
    // have ended.
    int32_t Walked() const {
        const std::lock_guard<std::mutex> lock(walking_);
        return walked_;
    }

private:
    void Rehearse(int32_t i) {
        std::unique_ptr<RadialPlan> plan = TakeFree();
        plan->radial = model_.Radial(i, &reader_);
        plan->samples.clear();
        if (plan->radial.pointCount >= 1)  // no profile: the radial is not walked
            model_.SteppedWalkOn(rehearsal_, plan->radial, [&plan](int32_t a, double distance) {
                plan->samples.emplace_back(a, distance);
                return 0.0;
            });
        slots_[static_cast<size_t>(i)] = std::move(plan);
    }
    // Plans go round from the rehearsal to the walk and back, so that their arrays are allocated
    // only for the radials under way at once.
    std::unique_ptr<RadialPlan> TakeFree() {
        {
            const std::lock_guard<std::mutex> lock(pool_);
            if (!free_.empty()) {
                std::unique_ptr<RadialPlan> plan = std::move(free_.back());
                free_.pop_back();
                return plan;
            }
        }
        return std::make_unique<RadialPlan>();
    }
    void GiveBack(std::unique_ptr<RadialPlan> plan) noexcept {
        const std::lock_guard<std::mutex> lock(pool_);
        try {
            free_.push_back(std::move(plan));
        } catch (const std::bad_alloc&) {
            // not kept: the plan goes
        }
    }

    TCoverageLev& model_;
    const char* module_;
    std::mutex rehearsing_;  // the rehearsal grid, its reader and the plans not yet rehearsed
    Grid<uint8_t> rehearsal_;
    AreaView reader_;
    std::atomic<int32_t> rehearsed_{0};
    std::vector<std::unique_ptr<RadialPlan>> slots_;  // a radial's plan from its rehearsal to its walk
    mutable std::mutex walking_;                      // the flags below; the grid is the walker's
    std::vector<char> computed_;
    int32_t walked_ = 0;
    bool walker_ = false;
    std::mutex pool_;
    std::vector<std::unique_ptr<RadialPlan>> free_;
};

// Prepares the walker for a radial (with a profile): the profile, the ends of its path, the
// sector's pattern and the model's state.
void BeginRadial(const TCoverageLev& model, const WalkShared& shared, Walker& walker, const RadialPath& radial) {
    const CoverageSettings& settings = model.Settings();
    RadialWalk& walk = walker.walk;
    walk.radial = radial;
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
    walk.loss.UseBracket(&shared.bracket);
    walk.loss.UseReader(&walker.reader);
    walk.loss.Prepare(walk.profile, ends);
    walk.elevation = &shared.elevation;
    walk.subscriberHeight = model.SubscriberHeight();
    walk.baseLevel = walk.profile.heights[0] + model.BaseHeight();
    walker.model->BeginRadial(walk);
}

void EvaluateRadial(const TCoverageLev& model, const WalkShared& shared, Walker& walker, RadialPlan& plan) {
    plan.losses.clear();
    if (plan.samples.empty()) return;  // a radial with no profile has no samples either
    BeginRadial(model, shared, walker, plan.radial);
    plan.losses.reserve(plan.samples.size());
    for (const auto& [a, distance] : plan.samples)
        plan.losses.push_back(walker.model->SampleLoss(walker.walk, a, distance));
}
}  // namespace

SweepEnd WalkRadials(TCoverageLev& model, Run& run, const char* title, const char* module,
                     const std::function<std::unique_ptr<RadialModel>()>& makeModel) {
    const CoverageSettings& settings = model.Settings();
    WalkShared shared;
    const int threads = model.SweepThreads();
    const int32_t radials = model.Geometry().radialCount;
    // One thread asks for each loss as the walk comes to it; more rehearse the walk first.
    std::optional<RadialSequence> sequence;
    if (threads > 1) sequence.emplace(model, radials, module);
    std::function<void()> copyMarks;
    if (sequence) copyMarks = [&sequence] { sequence->CopyMarks(); };
    shared.terrain = LoadClutteredTerrain(model.GridOrigin(), model.Side(), module, threads, copyMarks);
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

    WorkerStates<Walker> walkers([&makeModel] {
        auto walker = std::make_unique<Walker>();
        walker->model = makeModel();
        return walker;
    });
    run.Open(title, 0, radials);
    int32_t done = 0;  // one thread: the radials walked
    const RunAnswer answer = ParallelFor(
        run, radials, CancelQuestion::Save, 0,
        [&](int32_t j, Run& itemRun) {
            if (!sequence) {
                const WarningsToRun warnings(itemRun);
                const auto walker = walkers.Take();
                const RadialPath radial = model.Radial(j);
                bool begun = false;
                if (radial.pointCount >= 1)  // no profile: the radial is not walked
                    model.SteppedWalk(radial, [&](int32_t a, double distance) {
                        if (!begun) BeginRadial(model, shared, *walker, radial);
                        begun = true;
                        return walker->model->SampleLoss(walker->walk, a, distance);
                    });
                done = j + 1;
                return;
            }
            RadialPlan& plan = sequence->Plan(j);
            {
                const WarningsToRun warnings(itemRun);
                const auto walker = walkers.Take();
                EvaluateRadial(model, shared, *walker, plan);
            }
            sequence->Computed(j);
        },
        threads);
    run.Close();
    if (answer == RunAnswer::Stop) return SweepEnd::Discarded;
    const int32_t walked = sequence ? sequence->Walked() : done;
    if (answer == RunAnswer::SaveWhatIsDone && walked < radials) {
        model.CutSector(model.RadialAngle(walked));
        model.SetSweptRadials(walked);
        return SweepEnd::Cut;
    }
    model.SetSweptRadials(radials);
    return SweepEnd::Done;
}
