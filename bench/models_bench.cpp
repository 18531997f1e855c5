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

#include <cmath>
#include <cstdio>
#include <filesystem>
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
        s.areaType = kWalfishDenseUrban;
        s.roofHeight = 15;
        s.streetWidth = 20;
        s.buildingGap = 40;
        return s;
    }
    ScriptedPrompts prompts;
    TStation* station = nullptr;
};

template <class Model>
void RunWhole(benchmark::State& state, const CoverageSettings& settings) {
    for (auto _ : state) {
        Model model(settings);
        NoProgress none;
        if (!model.Compute(none)) state.SkipWithError("cancelled");
        benchmark::DoNotOptimize(model.Cells().Data());
        state.counters["radials"] = model.Geometry().radialCount;
        state.counters["side"] = model.Side();
    }
}

void BM_WalfishCoverage(benchmark::State& state) {
    const Scene scene;
    RunWhole<TWalfish>(state, scene.Settings(MapSamplingStep(), 0));
}
BENCHMARK(BM_WalfishCoverage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Step 0 stands for the map step.
void BM_CcirCoverage(benchmark::State& state) {
    const Scene scene;
    RunWhole<TMkkr>(state, scene.Settings(state.range(0) > 0 ? state.range(0) : MapSamplingStep(), 0));
}
BENCHMARK(BM_CcirCoverage)->Arg(0)->ArgName("step")->Unit(benchmark::kSecond)->Iterations(1);

void BM_OwnModelCoverage(benchmark::State& state) {
    const Scene scene;
    RunWhole<TSLP3>(state, scene.Settings(state.range(0) > 0 ? state.range(0) : MapSamplingStep(),
                                          static_cast<int32_t>(state.range(1))));
}
BENCHMARK(BM_OwnModelCoverage)
    ->Args({0, 0x02})
    ->Args({150, 0x02})
    ->Args({0, 0x06})
    ->Args({150, 0x06})
    ->ArgNames({"step", "flags"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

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
