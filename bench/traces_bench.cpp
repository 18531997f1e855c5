// The level prediction along a trace: a 60 km trace on a 25 m area (2400 samples) served by 20
// sites at about 30 km, with diffraction alone and with reflection too, and a 20 km trace on the
// 50 m work unit served by 5 sites at 5 to 15 km, without and with 100 obstacles. Every run counts
// the allocations it makes: a second run of the same trace must make no more than its arrays
// need, never one for each path evaluated (the program's operator new counts them).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "areas/traceplot.h"
#include "areas/traceprofile.h"
#include "areas/traces.h"
#include "bench/workunit.h"
#include "equipment/antenna.h"
#include "map/areafiles.h"
#include "map/maparea.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "services/run.h"

namespace {
// A run that shows nothing, for the work that needs one.
::Run& Quiet() {
    static QuietRun run;
    return run;
}

constexpr int kPoints = 2800;  // 70 km at 25 m
constexpr int kBlock = 400;
constexpr double kCellLon = 1.425, kCellLat = 0.81;  // about 25 m at 55 degrees north

// The 25 m area, written once into a temporary directory that goes at exit.
const std::string& FineArea() {
    struct Area : workunit::TempDir {
        Area() : TempDir("zeltracebench") {
            std::filesystem::create_directories(Path() + "/project");
            workunit::WriteSyntheticArea(Path() + "/map", kPoints, kBlock, kCellLon, kCellLat, 40);
        }
    };
    static const Area area;
    return area.Path();
}

TSite* AddSite(TNetwork& net, int id, Point at) {
    SiteData d;
    d.id = id;
    d.name = "S" + std::to_string(id);
    d.mapPosition = at;
    TSite* s = net.AddSite(d);
    for (int k = 0; k < 3; ++k) {
        StationData st;
        st.id = k + 1;
        st.antenna.azimuth = 120 * k;
        st.antenna.height = 40;
        st.transceiver.power = 43;
        s->AddStation(st);
    }
    return s;
}

void RunLevels(benchmark::State& state, TTrace& trace, TNetwork& net, double evaluations) {
    ScriptedPrompts quiet;
    TraceProfileModel model(trace, &net);
    model.CalcLevels(1, Quiet());  // the first run finds its largest path
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = static_cast<long long>(workunit::AllocationCount());
        model.CalcLevels(1, Quiet());
        allocations = static_cast<long long>(workunit::AllocationCount()) - before;
        benchmark::DoNotOptimize(model.levels.data());
    }
    state.counters["samples"] = model.sampleCount;
    state.counters["allocations_per_run"] = static_cast<double>(allocations);
    // The arrays and the run's set-up allocate; nothing may come with the paths evaluated.
    if (allocations > 64 + static_cast<long long>(trace.GetData().siteIds.size()) * 200)
        state.SkipWithError("the level run allocates for each path");
    state.counters["us_per_path"] = benchmark::Counter(
        evaluations * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 60 km from west to east through the middle of the 25 m area; 20 sites on a ring of 30 km.
void BM_TraceLevels60km(benchmark::State& state) {
    SetAreaMessageEcho(false);
    OpenMapArea(FineArea() + "/map");
    gProjectDir = FineArea() + "/project";
    gEquipmentDir = workunit::Root() + "/Equip";
    GetDefaultPreferences(gPreferences);
    InitSubscriberDefaults();
    if (GetAntennaCount() < 0) CreateAntennaDatabase();
    NetworkData d(kCellular);
    d.name = "Bench";
    d.lowerFreq = 0.89;
    d.upperFreq = 0.91;
    gNetworks.clear();
    gNetworks.push_back(std::make_unique<TNetwork>(d));
    TNetwork& net = *gNetworks.back();
    gCurrentNetwork = &net;
    TraceData t;
    t.name = "Bench60";
    t.nodes = {{200, 1400}, {1000, 1350}, {1800, 1450}, {2600, 1400}};
    t.lossFlags = static_cast<int32_t>(state.range(0));
    const Point centre{1400, 1400};
    for (int i = 0; i < 20; ++i) {
        const double a = 2 * 3.14159265358979 * (i + 0.5) / 20;
        AddSite(net, i + 1,
                {centre.x + static_cast<int>(1200 * std::cos(a)), centre.y + static_cast<int>(1200 * std::sin(a))});
        t.siteIds.push_back(i + 1);
    }
    auto trace = std::make_unique<TTrace>(t);
    TTrace& ref = *trace;
    net.AddTrace(std::move(trace));
    TraceProfileModel probe(ref, &net);
    probe.CalcLevels(0, Quiet());
    RunLevels(state, ref, net, static_cast<double>(probe.sampleCount) * 20);
    gCurrentNetwork = nullptr;
    gNetworks.clear();
    CloseMapArea();
}
BENCHMARK(BM_TraceLevels60km)->Arg(0x02)->Arg(0x06)->Unit(benchmark::kMillisecond)->Iterations(2);

// 20 km on the 50 m work unit, 5 sites at 5 to 15 km, with range(0) obstacles near the trace.
void BM_TraceLevels20km(benchmark::State& state) {
    workunit::OpenProject(kCellular);
    TNetwork& net = *gCurrentNetwork;
    net.RemoveSite(net.FindSite(1));
    TraceData t;
    t.name = "Bench20";
    t.nodes = {{900, 1100}, {1300, 1100}};  // 400 steps of 50 m
    t.lossFlags = 0x02;
    const Point sites[] = {{1000, 1000}, {1250, 1300}, {900, 1350}, {1400, 900}, {1100, 850}};
    for (int i = 0; i < 5; ++i) {
        AddSite(net, i + 1, sites[i]);
        t.siteIds.push_back(i + 1);
    }
    for (int i = 0; i < state.range(0); ++i) {
        ObstacleData o = NewObstacleData({900 + 4 * i, 1080 + (i * 37) % 40});
        o.length = 60;
        o.width = 60;
        o.height = 30;
        gObstacles.push_back(std::make_unique<TObstacle>(o));
    }
    auto trace = std::make_unique<TTrace>(t);
    TTrace& ref = *trace;
    net.AddTrace(std::move(trace));
    TraceProfileModel probe(ref, &net);
    probe.CalcLevels(0, Quiet());
    RunLevels(state, ref, net, static_cast<double>(probe.sampleCount) * 5);
    gObstacles.clear();
    workunit::CloseProject();
}
BENCHMARK(BM_TraceLevels20km)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// A 60 km trace of 2400 samples with levels and comparison levels, drawn in each view on a
// 1600 x 500 client area.
void BM_TraceProfileRedraw(benchmark::State& state) {
    TTrace trace{TraceData()};
    TraceProfileModel model(trace, nullptr);
    model.length = 60;
    model.sampleCount = model.levelCount = model.fileLevelCount = 2400;
    for (int i = 0; i < 2401; ++i) {
        model.heights.push_back(200 + (i * 37) % 150);
        model.extraHeights.push_back(i % 3 ? 15 : 0);
        model.colours.push_back(Rgb(0, i % 256, 0));
        model.distances.push_back(static_cast<float>(i * 0.025));
        model.levels.push_back(-40 - (i * 13) % 80);
        model.comparison.push_back(-50 - (i * 7) % 70);
    }
    TraceProfileView view;
    view.mode = static_cast<int>(state.range(0));
    view.layout = LayoutTraceProfile({1600, 500}, 8, 16, kTopLevel, kBottomLevel);
    view.thresholds = {-100, -80, -60, -40, -20, 0};
    view.nodeDistances = {0, 15, 30, 45, 60};
    size_t calls = 0, points = 0;
    for (auto _ : state) {
        // What the profile window draws (the pixels are the window system's work).
        workunit::CountingCanvas canvas({1600, 500});
        PaintTraceProfile(canvas, model, view);
        calls = canvas.calls;
        points = canvas.points;
    }
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_TraceProfileRedraw)
    ->Arg(kShowTerrain)
    ->Arg(kShowLevelBands)
    ->Arg(kShowLevels)
    ->Arg(kShowComparison)
    ->Unit(benchmark::kMicrosecond);
}  // namespace
