// Drawing the vector and text-label layers of the demo area into a 1600 x 1000 view, against a
// canvas that only counts, so the figures are the layers' own work (reading the cached files,
// the view test, pulling and the coordinate chain) without the window system's.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/workunit.h"
#include "map/maparea.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "platform/canvas.h"
#include "services/paths.h"

namespace {
void OpenDemoLayers() {
    gMapDir = workunit::DemoAreaDir();
    if (!IsMapAreaOpen()) OpenMapArea(workunit::DemoAreaDir());
}

using workunit::CountingCanvas;

// Zoom 0 shows map points from (0, 0), zoom 1 800 x 500 of them from (200, 300), zoom -1 the
// whole area.
void SetView(int zoom) {
    Point origin = zoom > 0 ? Point{200, 300} : Point{0, 0};
    gAreaView->zoom = zoom;
    gAreaView->view = {origin.x, origin.y, origin.x + 1600, origin.y + 1000};
}

// All twelve layers visible (the contour lines are the bulk: about 40 000 segments).
void BM_VectorLayersAllVisible(benchmark::State& state) {
    OpenDemoLayers();
    ResetVectorLayers();
    for (auto& layer : gVectorLayers) layer->visible = 1;
    SetView(static_cast<int>(state.range(0)));
    CountingCanvas canvas;
    DrawVectorLayers(canvas);  // reads the files once
    for (auto _ : state) {
        canvas.calls = canvas.points = 0;
        benchmark::DoNotOptimize(DrawVectorLayers(canvas));
    }
    state.counters["calls"] = static_cast<double>(canvas.calls);
    state.counters["points"] = static_cast<double>(canvas.points);
}
BENCHMARK(BM_VectorLayersAllVisible)->Arg(0)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

// The default layers (no contour lines).
void BM_VectorLayersDefault(benchmark::State& state) {
    OpenDemoLayers();
    ResetVectorLayers();
    SetView(0);
    CountingCanvas canvas;
    DrawVectorLayers(canvas);
    for (auto _ : state) benchmark::DoNotOptimize(DrawVectorLayers(canvas));
}
BENCHMARK(BM_VectorLayersDefault)->Unit(benchmark::kMicrosecond);

// The first drawing after a project opens: reading, parsing and converting every file.
void BM_VectorLayersFirstDrawing(benchmark::State& state) {
    OpenDemoLayers();
    ResetVectorLayers();
    for (auto& layer : gVectorLayers) layer->visible = 1;
    SetView(0);
    CountingCanvas canvas;
    for (auto _ : state) {
        ForgetVectorFiles();
        benchmark::DoNotOptimize(DrawVectorLayers(canvas));
    }
}
BENCHMARK(BM_VectorLayersFirstDrawing)->Unit(benchmark::kMillisecond);

// The labels, drawn at every paint.
void BM_TextLayers(benchmark::State& state) {
    OpenDemoLayers();
    gTextLayers = MakeDefaultTextLayers();
    ForgetLabelFiles();
    SetView(0);
    CountingCanvas canvas;
    for (auto _ : state) benchmark::DoNotOptimize(DrawTextLayers(canvas, {0, 0, 1600, 1000}));
}
BENCHMARK(BM_TextLayers)->Unit(benchmark::kMicrosecond);
}  // namespace
