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

class CountingCanvas : public Canvas {
public:
    void SetPen(const Pen&) override {}
    void SetBrush(const Brush&) override {}
    void SetFont(const FontSpec&) override {}
    void SetTextColor(ColorRef) override {}
    void SetTextBackground(ColorRef, bool) override {}
    void Line(Point, Point) override { ++calls; }
    void Polyline(const Point*, size_t) override { ++calls; }
    void Polygon(const Point*, size_t) override { ++calls; }
    void Rectangle(const Rect&) override { ++calls; }
    void Ellipse(const Rect&) override { ++calls; }
    void FillRect(const Rect&, ColorRef) override { ++calls; }
    void Text(Point, std::string_view) override { ++calls; }
    Size TextExtent(std::string_view text) override { return {static_cast<int>(text.size()) * 7, 14}; }
    void IndexedImage(const Rect&, const uint8_t*, int, int, size_t, const ColorRef*) override {}
    void SetClip(const Rect&) override {}
    void ResetClip() override {}
    int DpiY() const override { return 96; }
    Size GetSize() const override { return kClient; }
    size_t calls = 0;
};

// The drawers the view uses, with the vector layers drawn on a counting canvas (the pixels of
// the lines are the window system's work).
class CoreDrawers : public LayerDrawers {
public:
    void BuildPalette() override { gMapPalette->Build(); }
    std::unique_ptr<MapDib> RenderRaster(Size client, std::unique_ptr<MapDib> old) override {
        return RenderMapDib(std::move(old), gViewLight, gAreaView->view.left, gAreaView->view.top, client.width,
                            client.height, gAreaView->zoom, gMapType);
    }
    const ColorRef* PaletteColors() override { return gMapPalette->Colors(); }
    bool ApplyUnderlay(IndexedLayer&) override { return false; }
    void DrawCoverages(MapDib&, const Rect&) override {}
    void DrawRegionResults(MapDib&) override {}
    bool DrawVectors(const IndexedLayer& layer, RgbLayer& out) override {
        ExpandIndexedLayer(layer, out);
        CountingCanvas canvas;
        DrawVectorLayers(canvas);
        return true;
    }
};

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
    gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kRelay)));
    gCurrentNetwork = gNetworks.back().get();
    for (int i = 0; i < 60; ++i) {
        SiteData d;
        d.id = i + 1;
        d.name = "Site" + std::to_string(i + 1);
        d.mapPosition = {40 + (i % 12) * 95, 60 + (i / 12) * 170};
        TSite* s = gCurrentNetwork->AddSite(d);
        StationData st;
        st.id = i + 1;
        s->AddStation(st);
    }
    for (int i = 0; i + 1 < 60; i += 2) gCurrentNetwork->AddLine(i + 1, i + 2, gLineGeneral);
    for (int i = 0; i < 20; ++i) gObstacles.push_back(std::make_unique<TObstacle>(NewObstacleData({70 + 60 * i, 900})));
}

void BM_LayerCacheRebuild(benchmark::State& state) {
    OpenDemoProject();
    const int level = static_cast<int>(state.range(0));
    LayerCache cache;
    CoreDrawers drawers;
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
