// The coverage models beyond Hata and line of sight on the coverage work unit: a full circle of
// 50 km radius on a map step of about 50 m (a grid of about 2000 x 2000 cells) around a relay station
// 40 m up in the middle of a synthetic area of 2200 x 2200 points (rolling terrain with a ridge,
// four land types with clutter), written once into a temporary directory. Each run is whole: raster
// load, mask, centre cells, sweep, gap fill and the saved file.
//
// Beside the runs, the searches that make the own model fast against the path's own method on one
// radial, and the CCIR height statistics against a selection per sample.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/workunit.h"
#include "equipment/antenna.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "propagation/ccir.h"
#include "propagation/coverage.h"
#include "propagation/path.h"
#include "propagation/radialloss.h"
#include "propagation/slp3.h"
#include "propagation/walfish.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tests/propagation/walktest.h"

namespace {
using workunit::kPoints;
using workunit::kRadiusKm;

// The area open and a project of one relay station in its middle; everything goes again after.
class Scene {
public:
    Scene() {
        TSite* site = workunit::OpenProject(kRelay);
        gLandTypes[3].permittivity = 80;
        gLandTypes[3].conductivity = 4;
        StationData st;
        st.id = 10;
        st.antenna.height = 40;
        st.antenna.downtilt = 2;
        st.transceiver.channel = 50;
        station = site->AddStation(st);
    }
    ~Scene() { workunit::CloseProject(); }
    CoverageSettings Settings(double step, int32_t flags) const {
        CoverageSettings s;
        s.station = station;
        s.maxDistance = kRadiusKm;
        s.step = step;
        s.baseHeight = 40;
        s.subscriberHeight = 1.5;
        s.flags = flags;
        s.threads = 1;  // the figures of one core; BM_OwnModelCoverageThreads sets its own
        s.areaType = kWalfishDenseUrban;
        s.roofHeight = 15;
        s.streetWidth = 20;
        s.buildingGap = 40;
        return s;
    }
    ScriptedPrompts prompts;
    TStation* station = nullptr;
};

// The checks of the runs' output against the straightforward evaluation of each model, cell for cell
// after the sweep: Walfish-Ikegami on the whole run; the own model and CCIR, whose straightforward
// evaluation takes the path's own budget for every computed cell, on the same station, terrain,
// step and loss terms within kCheckRadius_km.
constexpr double kCheckRadius_km = 8;

bool WalfishSweepIsStraightforward(const CoverageSettings& settings) {
    TWalfish fast(settings), reference(settings);
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    if (!fast.Sweep(none)) return false;
    return fast.Cells().Values() == workunit::StraightforwardDistanceSweep(
                                        reference, [&](double d_km) { return reference.WalfishIkegamiLoss(d_km); });
}

bool OwnModelSweepIsStraightforward(CoverageSettings settings) {
    settings.maxDistance = kCheckRadius_km;
    TSLP3 fast(settings), reference(settings);
    const std::vector<uint8_t> expected = ReferenceWalk(reference, [&reference](ReferenceSample& s) {
        const double l =
            std::trunc(s.path.CalcLossTo(s.path.points[static_cast<size_t>(s.a)], reference.Settings().flags));
        return l + VerticalPatternLoss(s.base,
                                       s.path.heights[static_cast<size_t>(s.a)] + reference.Settings().subscriberHeight,
                                       s.distance, reference.Downtilts()[static_cast<size_t>(s.sector)],
                                       reference.VerticalPatterns()[static_cast<size_t>(s.sector)]);
    });
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    return fast.Sweep(none) == SweepEnd::Done && fast.Cells().Values() == expected;
}

bool CcirSweepIsStraightforward(CoverageSettings settings) {
    settings.maxDistance = kCheckRadius_km;
    TMkkr fast(settings), reference(settings);
    std::vector<int32_t> heights0;  // the radial's heights before any prefix lowers its end
    const double radius = settings.maxDistance * 1000;
    auto loss = [&](ReferenceSample& s) {
        const CoverageSettings& set = reference.Settings();
        double l = std::trunc(s.path.CalcLossTo(s.path.points[static_cast<size_t>(s.a)], set.flags & 0x18));
        l = l + VerticalPatternLoss(s.base, s.path.heights[static_cast<size_t>(s.a)] + set.subscriberHeight, s.distance,
                                    reference.Downtilts()[static_cast<size_t>(s.sector)],
                                    reference.VerticalPatterns()[static_cast<size_t>(s.sector)]);
        const int32_t count = static_cast<int32_t>(heights0.size());
        const int32_t m = std::max(1, static_cast<int32_t>(std::min(s.distance, 3000.0) / radius * count));
        double sum = 0;
        for (int32_t i = 0; i < m; ++i) sum += heights0[static_cast<size_t>(i)];
        const double heff = s.base - sum / m;
        const double d50 = std::min(s.distance, 50000.0);
        const int32_t i1 = static_cast<int32_t>(d50 / radius * count),
                      i0 = static_cast<int32_t>(d50 / (5 * radius) * count);
        std::vector<int32_t> window(heights0.begin() + i0, heights0.begin() + i1);
        std::sort(window.begin(), window.end(), std::greater<int32_t>());
        const int32_t n = i1 - i0;
        const int32_t spread = n < 1 ? 0 : window[static_cast<size_t>(0.1 * n)] - window[static_cast<size_t>(0.9 * n)];
        return CcirAddCurveTerms(
            l, CcirCurves(reference.Frequency(), s.distance / 1000, heff, spread, set.subscriberHeight));
    };
    const std::vector<uint8_t> expected = ReferenceWalk(reference, loss, [&](TPath& p) { heights0 = p.heights; });
    fast.BuildMask();
    fast.FillCentreCells();
    QuietRun none;
    return fast.Sweep(none) == SweepEnd::Done && fast.Cells().Values() == expected;
}

template <class Model>
void RunWhole(benchmark::State& state, const CoverageSettings& settings) {
    for (auto _ : state) {
        Model model(settings);
        QuietRun none;
        if (!model.Compute(none)) state.SkipWithError("cancelled");
        benchmark::DoNotOptimize(model.Cells().Data());
        state.counters["radials"] = model.Geometry().radialCount;
        state.counters["side"] = model.Side();
    }
}

void BM_WalfishCoverage(benchmark::State& state) {
    const Scene scene;
    const CoverageSettings settings = scene.Settings(MapSamplingStep(), 0);
    if (!WalfishSweepIsStraightforward(settings)) state.SkipWithError("the sweep differs from the straightforward one");
    RunWhole<TWalfish>(state, settings);
}
BENCHMARK(BM_WalfishCoverage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Step 0 stands for the map step.
void BM_CcirCoverage(benchmark::State& state) {
    const Scene scene;
    const CoverageSettings settings = scene.Settings(state.range(0) > 0 ? state.range(0) : MapSamplingStep(), 0);
    if (!CcirSweepIsStraightforward(settings)) state.SkipWithError("the sweep differs from the straightforward one");
    RunWhole<TMkkr>(state, settings);
}
BENCHMARK(BM_CcirCoverage)->Arg(0)->ArgName("step")->Unit(benchmark::kSecond)->Iterations(1);

void BM_OwnModelCoverage(benchmark::State& state) {
    const Scene scene;
    const CoverageSettings settings =
        scene.Settings(state.range(0) > 0 ? state.range(0) : MapSamplingStep(), static_cast<int32_t>(state.range(1)));
    if (!OwnModelSweepIsStraightforward(settings))
        state.SkipWithError("the sweep differs from the straightforward one");
    RunWhole<TSLP3>(state, settings);
}
BENCHMARK(BM_OwnModelCoverage)
    ->Args({0, 0x02})
    ->Args({150, 0x02})
    ->Args({0, 0x06})
    ->Args({150, 0x06})
    ->ArgNames({"step", "flags"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The own model at the map step over 1 and 8 threads (wall time): the radials spread over the
// cores give the same grid as one thread. Counter cpu_all_s: the processor time of all threads
// per run (what the spreading costs beside the wall time, whatever else the machine runs).
void BM_OwnModelCoverageThreads(benchmark::State& state) {
    const Scene scene;
    CoverageSettings settings = scene.Settings(MapSamplingStep(), 0x02);
    settings.threads = static_cast<int32_t>(state.range(0));
    if (!OwnModelSweepIsStraightforward(settings))
        state.SkipWithError("the sweep differs from the straightforward one");
    const std::clock_t cpuStart = std::clock();
    RunWhole<TSLP3>(state, settings);
    state.counters["cpu_all_s"] = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC /
                                  static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["threads"] = settings.threads;
}
BENCHMARK(BM_OwnModelCoverageThreads)
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// One radial of 50 km evaluated at every sample, as the own model walks it at step = cell: the
// path's own budget against the radial evaluator (the same values to the bit).
class RadialScene : public Scene {
public:
    RadialScene() {
        const CoverageSettings s = Settings(MapSamplingStep(), 0x02);
        TSLP3 model(s);
        const CoverageTerrain raster = LoadCoverageTerrain(model.GridOrigin(), model.Side(), true);
        terrain = LayClutter(raster, "bench");
        radial = model.Radial(model.Geometry().radialCount / 3);
        profile.Sample(terrain, model.Half(), model.Centre(), radial);
        ends.pointA = model.Centre();
        ends.heightA = 40;
        ends.heightB = 1;
        ends.frequency = model.Frequency();
        path = std::make_unique<TPath>(station->GetData(), gSubscriber, model.Centre(), radial.end, 40, 1);
        path->heights = profile.heights;
        path->landTypes = profile.landTypes;
        path->points = profile.points;
        path->nu.assign(static_cast<size_t>(profile.count), 0.0);
        path->reflectionCandidates.assign(static_cast<size_t>(profile.count), 0);
    }
    ClutteredTerrain terrain;
    RadialPath radial;
    RadialProfile profile;
    RadialEnds ends;
    std::unique_ptr<TPath> path;
};

void BM_RadialByPath(benchmark::State& state) {
    RadialScene scene;
    const int32_t flags = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
        for (int32_t a = scene.profile.count - 1; a >= 3; --a)
            benchmark::DoNotOptimize(scene.path->CalcLossTo(scene.profile.points[static_cast<size_t>(a)], flags));
    state.counters["samples"] = scene.profile.count;
}
BENCHMARK(BM_RadialByPath)->Arg(0x02)->Arg(0x06)->ArgName("flags")->Unit(benchmark::kMillisecond);

void BM_RadialByEvaluator(benchmark::State& state) {
    RadialScene scene;
    RadialLoss loss;
    const int32_t flags = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        loss.Prepare(scene.profile, scene.ends);
        for (int32_t a = scene.profile.count - 1; a >= 3; --a) benchmark::DoNotOptimize(loss.LossTo(a, flags));
    }
    state.counters["samples"] = scene.profile.count;
}
BENCHMARK(BM_RadialByEvaluator)->Arg(0x02)->Arg(0x06)->ArgName("flags")->Unit(benchmark::kMillisecond);

// The CCIR height spread along one radial of 1001 samples walked inward sample by sample: two
// selections per sample against the counting tree.
std::vector<int32_t> RadialHeights() {
    std::vector<int32_t> h(1001);
    std::mt19937 random(5);
    double level = 300;
    for (int32_t& v : h) v = static_cast<int32_t>(level += static_cast<int>(random() % 21) - 10);
    return h;
}

void BM_SpreadBySelection(benchmark::State& state) {
    const std::vector<int32_t> h = RadialHeights();
    std::vector<int32_t> scratch;
    for (auto _ : state)
        for (int k = 0; k < 1000; ++k) {
            int32_t i0, i1;
            CcirSpreadWindow(50000.0 - k * 50.0, 50000.0, 1001, i0, i1);
            benchmark::DoNotOptimize(TerrainSpread_m(h.data(), i0, i1, scratch));
        }
}
BENCHMARK(BM_SpreadBySelection)->Unit(benchmark::kMicrosecond);

void BM_SpreadByTree(benchmark::State& state) {
    const std::vector<int32_t> h = RadialHeights();
    RadialHeightStats stats;
    for (auto _ : state) {
        stats.Reset(h.data(), 1001);
        for (int k = 0; k < 1000; ++k) {
            int32_t i0, i1;
            CcirSpreadWindow(50000.0 - k * 50.0, 50000.0, 1001, i0, i1);
            benchmark::DoNotOptimize(stats.Spread_m(i0, i1));
        }
    }
}
BENCHMARK(BM_SpreadByTree)->Unit(benchmark::kMicrosecond);
}  // namespace
