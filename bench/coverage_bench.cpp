// The coverage runs and the coverage drawing on the work unit: a full circle of 50 km radius on a
// map step of about 50 m (a grid of about 2000 x 2000 cells, 6300 radials of 1000 samples), over a
// synthetic area of 2200 x 2200 points written once into a temporary directory. Each run is whole:
// raster load, mask, centre cells, sweep, gap fill and the saved file.
//
// Counters: peak_MB, the most heap the run held at once (the map's mapped block files are not
// heap); allocs_per_radial, the allocations of the run divided by its radials. A run that
// allocates per sample fails the benchmark instead of reporting a time.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/workunit.h"
#include "equipment/antenna.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "propagation/covdraw.h"
#include "propagation/coverage.h"
#include "propagation/hata.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/preferences.h"

// ---- heap accounting of this program (single-threaded benchmarks)
namespace {
size_t gHeapNow = 0;
size_t gHeapPeak = 0;
size_t gAllocations = 0;

void* Allocate(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    gHeapNow += malloc_usable_size(p);
    if (gHeapNow > gHeapPeak) gHeapPeak = gHeapNow;
    ++gAllocations;
    return p;
}
void Release(void* p) {
    if (!p) return;
    gHeapNow -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
size_t workunit::AllocationCount() { return gAllocations; }

namespace {
using workunit::kRadiusKm;
constexpr int kAreaPoints = workunit::kPoints;

// Opens the area and builds the project of one relay station (or a three-sector site) in the
// middle of it; everything goes again when the object goes, so that the other benchmarks of this
// program find the map as they left it.
class Scene {
public:
    explicit Scene(int kind) {
        site = workunit::OpenProject(kind);
        gMapPalette->Build();
        const int sectors = kind == kRelay ? 1 : 3;
        for (int k = 0; k < sectors; ++k) {
            StationData st;
            st.id = kind == kRelay ? 10 : k + 1;
            st.antenna.azimuth = 120 * k;
            st.antenna.height = 40;
            st.antenna.downtilt = 2;
            st.transceiver.channel = 50;
            site->AddStation(st);
        }
    }
    ~Scene() { workunit::CloseProject(); }
    CoverageSettings Settings(double step) const {
        CoverageSettings s;
        if (site->GetNetworkKind() == kRelay)
            s.station = site->GetStation(0);
        else
            s.site = site;
        s.maxDistance = kRadiusKm;
        s.step = step;
        s.baseHeight = 40;
        s.subscriberHeight = 1.5;
        s.areaType = kHataUrban;
        s.flags = 1;
        s.threads = 1;  // the figures of one core
        return s;
    }
    ScriptedPrompts prompts;
    TSite* site = nullptr;
};

// Runs one whole coverage per iteration and reports the heap it needed.
template <class Run>
void MeasureRuns(benchmark::State& state, Run&& run, int32_t radials) {
    size_t peak = 0, allocations = 0;
    // One run before the timed ones: the first large arrays of the process are fresh pages from the
    // system (later runs reuse them), which would weigh on whichever benchmark runs first.
    run();
    for (auto _ : state) {
        const size_t base = gHeapNow;
        gHeapPeak = gHeapNow;
        const size_t before = gAllocations;
        run();
        peak = std::max(peak, gHeapPeak - base);
        allocations = gAllocations - before;
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["allocs_per_radial"] = static_cast<double>(allocations) / radials;
    state.counters["radials"] = radials;
    // A sweep that allocates per sample (about 1000 a radial) must not pass for a fast one.
    if (static_cast<double>(allocations) / radials > 20) state.SkipWithError("the run allocates inside its sweep");
}

// The check of a Hata run's output: its sweep equals the straightforward evaluation, cell for cell.
bool HataSweepIsStraightforward(const CoverageSettings& settings) {
    THata fast(settings), reference(settings);
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    if (!fast.Sweep(none)) return false;
    return fast.Cells().Values() ==
           workunit::StraightforwardDistanceSweep(reference, [&](double d_km) { return reference.HataLoss(d_km); });
}

void BM_HataCoverage(benchmark::State& state) {
    const Scene scene(static_cast<int>(state.range(0)));
    const CoverageSettings settings = scene.Settings(MapSamplingStep());
    if (!HataSweepIsStraightforward(settings)) state.SkipWithError("the sweep differs from the straightforward one");
    MeasureRuns(
        state,
        [&] {
            THata model(settings);
            QuietRun none;
            if (!model.Compute(none)) state.SkipWithError("cancelled");
            benchmark::DoNotOptimize(model.Cells().Data());
        },
        THata(settings).Geometry().radialCount);
    state.counters["side"] = THata(settings).Side();
}
BENCHMARK(BM_HataCoverage)->Arg(kRelay)->Arg(kCellular)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of a Hata run: the same run (raster, mask, centre cells, gap fill, saved file) whose
// sweep is a plain loop over the same radials and samples: the model loss of every sample index
// (its log10 evaluations) once, and every sample whose cell is still to compute given that loss
// and a read of its terrain height.
bool PlainDistanceSweep(THata& model) {
    const CoverageTerrain terrain = LoadCoverageTerrain(model.GridOrigin(), model.Side(), false);
    const int n = model.Half(), s = model.Side();
    const double step = MapSamplingStep();
    uint8_t* grid = model.Cells().Data();
    std::vector<uint8_t> loss;
    for (int32_t j = 0; j < model.Geometry().radialCount; ++j) {
        const RadialPath radial = model.Radial(j);
        while (static_cast<int32_t>(loss.size()) < radial.pointCount)
            loss.push_back(static_cast<uint8_t>(
                std::clamp(model.HataLoss(static_cast<double>(loss.size()) * step / 1000), 1, 250)));
        const SampleGeometry geometry(model.Centre(), radial.end, radial.pointCount);
        for (int32_t i = 2; i < radial.pointCount; ++i) {
            const ptrdiff_t at = geometry.CellOn(i, n, s);
            if (at < 0) continue;
            const size_t cell = static_cast<size_t>(at);
            if (grid[cell] != kToCompute) continue;
            grid[cell] = static_cast<uint8_t>(loss[static_cast<size_t>(i)] + (terrain.Height(cell) & 1));
        }
    }
    return true;
}

void BM_HataCoverage_Floor(benchmark::State& state) {
    const Scene scene(static_cast<int>(state.range(0)));
    const CoverageSettings settings = scene.Settings(MapSamplingStep());
    MeasureRuns(
        state,
        [&] {
            THata model(settings);
            QuietRun none;
            if (!model.ComputeLevels(none, [&] { return PlainDistanceSweep(model); })) state.SkipWithError("cancelled");
            benchmark::DoNotOptimize(model.Cells().Data());
        },
        THata(settings).Geometry().radialCount);
}
BENCHMARK(BM_HataCoverage_Floor)->Arg(kRelay)->Arg(kCellular)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LosCoverage(benchmark::State& state) {
    const Scene scene(kRelay);
    const CoverageSettings settings = scene.Settings(3 * MapSamplingStep());
    MeasureRuns(
        state,
        [&] {
            TLOS los(settings);
            QuietRun none;
            if (los.Compute(none) != 1) state.SkipWithError("cancelled");
            benchmark::DoNotOptimize(los.Cells().Data());
        },
        TLOS(settings).Geometry().radialCount);
}
BENCHMARK(BM_LosCoverage)->Unit(benchmark::kMillisecond)->Iterations(5);

// One full-screen level coverage (1920 x 1080 at zoom 0 over the middle of the coverage); warm:
// the bearings of the visible cells are kept from the previous repaint; cold: forgotten first.
void BM_DrawLevelCoverage(benchmark::State& state) {
    const Scene scene(static_cast<int>(state.range(1)));
    {
        THata model(scene.Settings(MapSamplingStep()));
        QuietRun none;
        model.Compute(none);
    }
    gAreaView->zoom = 0;
    gAreaView->view = {kAreaPoints / 2 - 960, kAreaPoints / 2 - 540, kAreaPoints / 2 + 960, kAreaPoints / 2 + 540};
    MapDib layer(1920, 1080);
    const bool cold = state.range(0) != 0;
    DrawCoverages(layer, {0, 0, 1920, 1080});
    for (auto _ : state) {
        if (cold) ForgetCoverageDrawingCache();
        DrawCoverages(layer, {0, 0, 1920, 1080});
        benchmark::DoNotOptimize(layer.Bits());
    }
    ForgetCoverageDrawingCache();
}
BENCHMARK(BM_DrawLevelCoverage)
    ->Args({0, kRelay})
    ->Args({1, kRelay})
    ->Args({0, kCellular})
    ->Args({1, kCellular})
    ->ArgNames({"cold", "kind"})
    ->Unit(benchmark::kMillisecond);
}  // namespace
