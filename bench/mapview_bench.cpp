// The map view's own work for a 1600 x 1000 view of the demo area, without the window system:
// rebuilding the layer cache from each level (palette, raster, result and vector layers, with the
// three files written to a private directory), the objects drawn over it, and what every mouse
// move costs (the status texts and the object under the mouse).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/mapobjects.h"
#include "bench/workunit.h"
#include "map/coords.h"
#include "map/layercache.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/vectlayers.h"
#include "map/viewmath.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/sites.h"
#include "platform/canvas.h"
#include "services/paths.h"

namespace {
constexpr Size kClient{1600, 1000};

using workunit::CountingCanvas;

// The demo area at zoom 0 with a relay network of 60 sites, 30 links and 20 obstacles.
void OpenDemoProject() {
    static bool done = false;
    if (done) return;
    done = true;
    gMapDir = workunit::DemoAreaDir();
    OpenMapArea(workunit::DemoAreaDir());
    ResetAreaDefaults();
    InstallVectorLayers(MakeDefaultVectorLayers());
    gAreaView->zoom = 0;
    gAreaView->view = {0, 0, kClient.width, kClient.height};
    gMapPalette->Build();
    workunit::AddDemoRelayNetwork();
    for (int i = 0; i < 20; ++i) gObstacles.push_back(std::make_unique<TObstacle>(NewObstacleData({70 + 60 * i, 900})));
}

void BM_LayerCacheRebuild(benchmark::State& state) {
    OpenDemoProject();
    const int level = static_cast<int>(state.range(0));
    LayerCache cache;
    workunit::CountingDrawers drawers;
    if (!cache.Rebuild(0, kClient, drawers).layer) state.SkipWithError("cache");
    for (auto _ : state) {
        LayerCache::Outcome o = cache.Rebuild(level, kClient, drawers);
        benchmark::DoNotOptimize(o.layer);
    }
}
BENCHMARK(BM_LayerCacheRebuild)->Arg(0)->Arg(1)->Arg(3)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_DrawMapObjects(benchmark::State& state) {
    OpenDemoProject();
    const Rect client{0, 0, kClient.width, kClient.height};
    size_t calls = 0;
    for (auto _ : state) {
        CountingCanvas canvas;
        DrawMapObjects(canvas, client, 1);
        calls = canvas.calls;
    }
    state.counters["canvas calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_DrawMapObjects)->Unit(benchmark::kMicrosecond);

// What a mouse move costs: the map point, the three status texts, the object under the mouse.
void BM_MouseMoveWork(benchmark::State& state) {
    OpenDemoProject();
    int x = 0;
    for (auto _ : state) {
        const Point p{(x = (x + 37) % kClient.width), 500};
        const Point mp = ScreenToMapPoint(p, gAreaView->zoom);
        const GeoPoint g = MapPointToGeo(mp);
        std::string lon = FormatLongitude(g), lat = FormatLatitude(g), height = HeightTextAt(mp);
        benchmark::DoNotOptimize(lon);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(height);
        benchmark::DoNotOptimize(HitTestMapObjects(p));
    }
}
BENCHMARK(BM_MouseMoveWork)->Unit(benchmark::kMicrosecond);

void BM_BuildZoomItems(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildZoomItems(0, kClient, {1200, 1200}));
}
BENCHMARK(BM_BuildZoomItems);
}  // namespace
