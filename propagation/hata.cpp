#include "propagation/hata.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>

#include "map/maparea.h"
#include "propagation/path.h"
#include "propagation/pathloss.h"
#include "services/parallel.h"
#include "services/preferences.h"
#include "services/texts.h"

// Hata, "Empirical formula for propagation loss in land mobile radio services", IEEE Trans. VT-29
// (1980), as quoted in the COST 231 Final Report, section 4.4.1; the two constants that differ are the
// program's own (hata.h), and tests/data/propagation/okumura_hata.txt holds the published values.
double HataLoss_dB(double f_MHz, double hb_m, double hm_m, double d_km, int32_t areaType) {
    const double logF = std::log10(f_MHz), logHb = std::log10(hb_m);
    double a_dB;  // the subscriber-height correction a(hm)
    if (areaType == kHataDenseUrban) {
        if (f_MHz > 200) {
            const double t = std::log10(11.75 * hm_m);
            a_dB = 3.21 * (t * t) - 4.97;  // Hata eq. 4b, large city, upper band (3.2 there)
        } else {
            const double t = std::log10(1.54 * hm_m);
            a_dB = 8.29 * (t * t) - 1.1;  // Hata eq. 4b, large city, f <= 200 MHz
        }
    } else {
        a_dB = (1.1 * logF - 0.7) * hm_m - (1.56 * logF - 0.8);  // Hata eq. 4a, medium-small city
    }
    // Hata eq. 1 (26.16 there).
    double l_dB = 69.55 + 26.26 * logF - 13.82 * logHb - a_dB + (44.9 - 6.55 * logHb) * std::log10(d_km);
    if (areaType == kHataSuburban) {
        const double t = std::log10(f_MHz / 28);
        l_dB = l_dB - 2 * (t * t) - 5.4;  // Hata eq. 2
    } else if (areaType == kHataRural) {
        l_dB = l_dB - 4.78 * (logF * logF) + 18.33 * logF - 40.94;  // Hata eq. 3, open area
    }
    return l_dB;
}

int THata::HataLoss(double d_km) const {
    const double l = HataLoss_dB(frequency_ * 1000, baseHeight_, subscriberHeight_, d_km, settings_.areaType);
    // Out of the int range only for absurd inputs (a distance of 0 gives minus infinity).
    if (!(std::fabs(l) < 2e9)) return l > 0 ? 2000000000 : -2000000000;
    return static_cast<int>(l);
}

namespace {
// What every radial of the sweep reads and none writes: the bare terrain and what the per-sample step
// takes from tables (the dB loss of every sector's pattern at every whole degree of elevation, its
// downtilt applied; the clutter height of every land code). A radial writes only the grid's cells
// still to compute, so that the radials can be swept apart, each with its own SweepCache.
constexpr int kElevations = 181;  // -90 .. 90 degrees
struct SweepShared {
    CoverageTerrain terrain;
    std::vector<std::array<double, kElevations>> verticalLoss;
    std::array<int32_t, kMaxLandTypes> clutter{};
    ElevationAngles elevation;
    double step = 0;
    double kFactor = 0;
};

// What a radial computes once for the radials after it: the model loss and the inverse distance of
// every sample index (a sample's distance is its index times the step), and the earth bulge of every
// sample, the same for every radial of as many samples.
struct SweepCache {
    std::vector<int> loss;
    std::vector<double> inverse;
    std::unordered_map<int32_t, std::vector<double>> bulges;
};

// Radial j over its path. With owners, only the cells whose owner is j (see ClaimCells); the
// negative losses stored are counted into negatives.
void SweepRadial(TCoverageLev& model, int32_t j, const RadialPath& radial, const SweepShared& shared, SweepCache& cache,
                 const std::function<int(double d_km)>& modelLoss, const Grid<int32_t>* ownerGrid, int64_t& negatives) {
    const int n = model.Half(), s = model.Side();
    const double step = shared.step, hb = model.BaseHeight(), hm = model.SubscriberHeight();
    const CoverageTerrain& terrain = shared.terrain;
    // Cells are found by their index in the grid, the sample geometry's answer (the owners have
    // the grid's shape).
    uint8_t* grid = model.Cells().Data();
    const int32_t* owners = ownerGrid ? ownerGrid->Data() : nullptr;
    const int32_t count = radial.pointCount;
    while (static_cast<int32_t>(cache.loss.size()) < count) {
        const double d = static_cast<int>(cache.loss.size()) * step;
        cache.loss.push_back(modelLoss(d / 1000));
        cache.inverse.push_back(1 / d);
    }
    std::vector<double>& bulge = cache.bulges[count];
    if (bulge.empty()) {
        const PathBulge exact(radial.length, shared.kFactor);
        bulge.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) bulge[static_cast<size_t>(i)] = exact.At(i * step);
    }
    const SampleGeometry geometry(model.Centre(), radial.end, count);
    const size_t sector =
        static_cast<size_t>(radial.sector) < shared.verticalLoss.size() ? static_cast<size_t>(radial.sector) : 0;
    const std::array<double, kElevations>& vertical = shared.verticalLoss[sector];
    const std::array<int32_t, kMaxLandTypes>& clutter = shared.clutter;
    // The base stands on the bare raster lowered by its own clutter.
    const size_t centreCell = model.Cells().Index(n, n);
    const int32_t h0 = static_cast<int32_t>(std::trunc(bulge[0] + terrain.Height(centreCell)));
    const double base = (h0 - clutter[static_cast<size_t>(terrain.Land(centreCell) & (kMaxLandTypes - 1))]) + hb;
    const uint16_t* cells = terrain.cells;
    const int32_t heightMask = terrain.heightMask, landMask = terrain.landMask, landShift = terrain.landShift;
    int degrees = 0;  // the whole degree of the last sample, where the next one's search starts
    for (int32_t i = 2; i < count; ++i) {
        const ptrdiff_t at = geometry.CellOn(i, n, s);
        if (at < 0) continue;
        const size_t cell = static_cast<size_t>(at);
        if (owners && owners[cell] != j) continue;  // another radial's
        if (grid[cell] != kToCompute) continue;     // computed by an earlier radial, or outside
        const double d = i * step;
        // The bare raster (no obstacles are laid onto it for these models); the bulge is whole
        // metres, so the sum is whole and the conversion is the truncation.
        const uint16_t raw = cells[cell];
        const int32_t height = static_cast<int32_t>(bulge[static_cast<size_t>(i)] + (raw & heightMask));
        const double target = (height + hm) - clutter[(raw & landMask) >> landShift & (kMaxLandTypes - 1)];
        const int angle = shared.elevation.OfQuotient(base, target, d,
                                                      (base - target) * cache.inverse[static_cast<size_t>(i)], degrees);
        const double loss = cache.loss[static_cast<size_t>(i)] + vertical[static_cast<size_t>(angle + 90)];
        if (loss < 0) ++negatives;
        grid[cell] = TCoverageLev::StoredValue(loss);
    }
}

// The cells radial j reaches while they are still to compute: each cell's owner becomes the
// lowest such radial, the one that computes it when the radials are swept in order (a radial
// computes a cell at the first of its samples there). Radials may claim at the same time.
void ClaimCells(const TCoverageLev& model, int32_t j, const RadialPath& radial, Grid<int32_t>& ownerGrid) {
    const int n = model.Half(), s = model.Side();
    const uint8_t* grid = model.Cells().Data();
    int32_t* owners = ownerGrid.Data();
    const SampleGeometry geometry(model.Centre(), radial.end, radial.pointCount);
    for (int32_t i = 2; i < radial.pointCount; ++i) {
        const ptrdiff_t at = geometry.CellOn(i, n, s);
        if (at < 0) continue;
        const size_t cell = static_cast<size_t>(at);
        if (grid[cell] != kToCompute) continue;
        std::atomic_ref<int32_t> owner(owners[cell]);
        int32_t current = owner.load(std::memory_order_relaxed);
        while (j < current && !owner.compare_exchange_weak(current, j, std::memory_order_relaxed)) {}
    }
}
}  // namespace

bool DistanceLossSweep(TCoverageLev& model, Run& run, const char* title,
                       const std::function<int(double d_km)>& modelLoss) {
    SweepShared shared;
    shared.terrain = LoadCoverageTerrain(model.GridOrigin(), model.Side(), false);
    shared.step = MapSamplingStep();
    shared.kFactor = gPreferences.kFactor;
    const std::vector<PatternArray>& verticalPatterns = model.VerticalPatterns();
    shared.verticalLoss.resize(verticalPatterns.size());
    for (size_t v = 0; v < verticalPatterns.size(); ++v)
        for (int e = 0; e < kElevations; ++e)
            shared.verticalLoss[v][static_cast<size_t>(e)] = PatternValueLoss(
                verticalPatterns[v][static_cast<size_t>(PatternIndexOf(e - 90, model.Downtilts()[v]))]);
    for (int code = 0; code < kMaxLandTypes; ++code)
        shared.clutter[static_cast<size_t>(code)] = gLandTypes[static_cast<size_t>(code)].extraHeight;

    const int32_t radials = model.Geometry().radialCount;
    const int threads = model.SweepThreads();
    Grid<int32_t> owners;
    if (threads > 1) {
        try {
            owners.Assign(model.Side(), model.Side(), std::numeric_limits<int32_t>::max());
        } catch (const std::bad_alloc&) {
            owners = Grid<int32_t>();  // no room for the owners: one thread
        }
    }
    if (owners.Empty()) {
        SweepCache cache;
        int64_t negatives = 0;
        run.Open(title, 0, radials);
        for (int32_t j = 0; j < radials; ++j) {
            if (run.Step(j, CancelQuestion::Stop) != RunAnswer::GoOn) {
                run.Close();
                return false;
            }
            SweepRadial(model, j, model.Radial(j), shared, cache, modelLoss, nullptr, negatives);
        }
        run.Close();
        model.AddNegativeLosses(negatives);
        return true;
    }
    // Over the threads: every radial claims the cells it reaches, then each computes the cells it
    // owns. The grid is the one of the radials swept in order, whatever the number of threads.
    std::vector<RadialPath> paths(static_cast<size_t>(radials));
    for (int32_t j = 0; j < radials; ++j) paths[static_cast<size_t>(j)] = model.Radial(j);
    run.Open(title, 0, 2 * radials);
    RunAnswer answer = ParallelFor(
        run, radials, CancelQuestion::Stop, 0,
        [&](int32_t j, Run&) { ClaimCells(model, j, paths[static_cast<size_t>(j)], owners); }, threads);
    std::vector<int64_t> negatives(static_cast<size_t>(radials), 0);
    if (answer == RunAnswer::GoOn) {
        WorkerStates<SweepCache> caches([] { return std::make_unique<SweepCache>(); });
        answer = ParallelFor(
            run, radials, CancelQuestion::Stop, radials,
            [&](int32_t j, Run&) {
                const auto cache = caches.Take();
                SweepRadial(model, j, paths[static_cast<size_t>(j)], shared, *cache, modelLoss, &owners,
                            negatives[static_cast<size_t>(j)]);
            },
            threads);
    }
    run.Close();
    if (answer != RunAnswer::GoOn) return false;
    int64_t negativeCount = 0;
    for (int64_t k : negatives) negativeCount += k;
    model.AddNegativeLosses(negativeCount);
    return true;
}

bool THata::Sweep(Run& run) {
    return DistanceLossSweep(*this, run, N_("Hata Coverage"), [this](double d_km) { return HataLoss(d_km); });
}

bool THata::Compute(Run& run) {
    return ComputeLevels(run, [&] { return Sweep(run); });
}
