// The map view's periphery on the demo area: the overview's picture (rendered and cached, then
// from the cache), a printed map page of A4 at 300 dpi (its first drawing and a redrawing, as a
// preview does at every repaint), and what a display setting of the objects only costs the view
// (the objects drawn over the kept layers, no raster).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mapobjects.h"
#include "bench/workunit.h"
#include "equipment/standards.h"
#include "map/layercache.h"
#include "map/maparea.h"
#include "map/mapprint.h"
#include "map/navcache.h"
#include "map/palette.h"
#include "map/raster.h"
#include "map/scalebar.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "map/viewstate.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/canvas.h"
#include "services/display.h"
#include "services/paths.h"

namespace {
constexpr Size kClient{1600, 1000};

using workunit::CountingCanvas;

// A page that materialises its image: the map stretched square by square into the page's
// pixels, as a raster printer's driver must (a PDF keeps the small image and lets the viewer
// scale it).
class PageCanvas : public CountingCanvas {
public:
    PageCanvas(Size page, int dpiY)
        : CountingCanvas(page, dpiY), rgb(static_cast<size_t>(page.width) * page.height * 3) {}
    void IndexedImage(const Rect& d, const uint8_t* pixels, int w, int h, size_t stride,
                      const ColorRef* palette) override {
        for (int y = std::max(d.top, 0); y < std::min(d.bottom, size.height); ++y) {
            const uint8_t* row = pixels + static_cast<size_t>((y - d.top) * h / d.Height()) * stride;
            uint8_t* out = rgb.data() + (static_cast<size_t>(y) * size.width + std::max(d.left, 0)) * 3;
            for (int x = std::max(d.left, 0); x < std::min(d.right, size.width); ++x) {
                const ColorRef c = palette[row[(x - d.left) * w / d.Width()]];
                *out++ = static_cast<uint8_t>(RedOf(c));
                *out++ = static_cast<uint8_t>(GreenOf(c));
                *out++ = static_cast<uint8_t>(BlueOf(c));
            }
        }
    }
    std::vector<uint8_t> rgb;
};

// The demo area with its layers and a relay network of 60 sites and 30 links.
void OpenDemo() {
    static bool done = false;
    if (!IsMapAreaOpen()) {
        gMapDir = workunit::DemoAreaDir();
        OpenMapArea(workunit::DemoAreaDir());
        ResetAreaDefaults();
        gMapPalette->Build();
    }
    if (done) return;
    done = true;
    InstallVectorLayers(MakeDefaultVectorLayers());
    InstallTextLayers(MakeDefaultTextLayers());
    workunit::AddDemoRelayNetwork();
    gGeneralOptions.currentLegend = kLegendSignal;
}

// The overview of the demo area on a 1280 x 1024 screen: 240 x 240 pixels at z = -4.
NavigatorPicture OverviewPicture(const std::string& base) {
    const NavigatorSize size = NavigatorSizing({1280, 1024}, {gAreaWidth, gAreaHeight}, {gBlockWidth, gBlockHeight});
    return ObtainNavigatorPicture(
        {base}, CurrentNavigatorRecord(size.picture),
        [&] {
            return RenderMapDib(nullptr, MakeLightVector(1, -1, 1), 0, 0, size.picture.width, size.picture.height,
                                size.zoom, kMapRelief);
        },
        gMapPalette->Colors());
}

void BM_OverviewCold(benchmark::State& state) {
    OpenDemo();
    const std::string base = workunit::DemoAreaDir() + "/fm000";  // beside the map, as the program keeps it
    for (auto _ : state) {
        std::filesystem::remove(base + ".nfo");
        NavigatorPicture p = OverviewPicture(base);
        if (!p.rendered || p.picture.Empty()) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(p.picture.Packed().data());
    }
}
BENCHMARK(BM_OverviewCold)->Unit(benchmark::kMillisecond);

void BM_OverviewFromCache(benchmark::State& state) {
    OpenDemo();
    const std::string base = workunit::DemoAreaDir() + "/fm000";  // beside the map, as the program keeps it
    OverviewPicture(base);
    for (auto _ : state) {
        NavigatorPicture p = OverviewPicture(base);
        if (p.rendered) state.SkipWithError("rendered again");
        benchmark::DoNotOptimize(p.picture.Packed().data());
    }
}
BENCHMARK(BM_OverviewFromCache)->Unit(benchmark::kMillisecond);

// A4 at 300 dpi, 20 mm margins, a 1000 x 1000 region (two pixels a map point).
void BM_MapPrintPage(benchmark::State& state) {
    OpenDemo();
    const bool again = state.range(0) != 0;
    const Rect area{100, 100, 1100, 1100};
    const MapPagePlan plan = PlanMapPage({2480, 3508}, {210, 297}, PageMargins{}, {area.Width(), area.Height()});
    MapPageOverlays overlays;
    overlays.drawObjects = [](Canvas& c, const Rect& image, int scale) {
        DrawTraces(c);
        DrawRegionFrames(c);
        DrawMapObjects(c, image, scale);
    };
    overlays.objectScale = PrinterDrawScale(300, 96);
    PageCanvas page({2480, 3508}, 300);
    MapPageRaster kept;
    for (auto _ : state) {
        MapPageRaster fresh;
        if (!DrawMapPage(page, area, plan, overlays, again ? kept : fresh)) state.SkipWithError("page not drawn");
        benchmark::DoNotOptimize(page.rgb.data());
    }
    state.counters["scale"] = plan.scale;
}
BENCHMARK(BM_MapPrintPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// After the Main window page (legend, scale bar, font) or the Traces page applied: the objects
// level of the cache and everything drawn over it, on a 1600 x 1000 view.
void BM_ObjectSettingRedraw(benchmark::State& state) {
    OpenDemo();
    gAreaView->zoom = 0;
    gAreaView->view = {0, 0, kClient.width, kClient.height};
    LayerCache cache;
    workunit::CountingDrawers drawers;
    if (!cache.Rebuild(kRedrawPalette, kClient, drawers).layer) state.SkipWithError("cache");
    const Rect client{0, 0, kClient.width, kClient.height};
    const DeviceMm mm{960, 254, 960, 254};
    size_t calls = 0;
    for (auto _ : state) {
        RequestRedraw(kRedrawObjects);
        const LayerCache::Outcome o = cache.Rebuild(TakeRedrawLevel(), kClient, drawers);
        benchmark::DoNotOptimize(o.layer);
        CountingCanvas canvas;
        DrawTextLayers(canvas, client);
        DrawTraces(canvas);
        DrawRegionFrames(canvas);
        DrawMapObjects(canvas, client, 1);
        DrawScaleBar(canvas, client, mm, gMapPointX, gAreaView->zoom);
        DrawLegend(canvas, client, mm, 0);
        calls = canvas.calls;
    }
    state.counters["canvas calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_ObjectSettingRedraw)->Unit(benchmark::kMillisecond);
}  // namespace
