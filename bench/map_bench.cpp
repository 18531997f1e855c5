// The map area's hot paths on the demo area: rendering the relief raster, single height
// look-ups, a path profile of heights, and opening the area.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/workunit.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"

namespace {
void OpenDemo() {
    if (!IsMapAreaOpen()) {
        OpenMapArea(workunit::DemoAreaDir());
        gMapPalette->Build();
    }
}

const LightVector kViewLight{76, 76, -230};

// A 1600 x 1000 view; at zoom 1 it shows 800 x 500 map points from map point (200, 300).
void BM_RenderRelief(benchmark::State& state) {
    OpenDemo();
    const int zoom = static_cast<int>(state.range(0));
    const int x0 = zoom > 0 ? 200 * (zoom + 1) : 0, y0 = zoom > 0 ? 300 * (zoom + 1) : 0;
    std::unique_ptr<MapDib> dib;
    for (auto _ : state) {
        dib = RenderRelief(std::move(dib), kViewLight, x0, y0, 1600, 1000, zoom);
        benchmark::DoNotOptimize(dib->Bits());
    }
    state.SetItemsProcessed(state.iterations() * 1600 * 1000);
}
BENCHMARK(BM_RenderRelief)->Arg(1)->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RenderTerrain(benchmark::State& state) {
    OpenDemo();
    std::unique_ptr<MapDib> dib;
    for (auto _ : state) {
        dib = RenderTerrain(std::move(dib), 400, 600, 1600, 1000, 1);
        benchmark::DoNotOptimize(dib->Bits());
    }
}
BENCHMARK(BM_RenderTerrain)->Unit(benchmark::kMillisecond);

// One height at a random map point of the area.
void BM_HeightLookup(benchmark::State& state) {
    OpenDemo();
    std::mt19937 random(4);
    std::uniform_int_distribution<int> coordinate(0, 1199);
    std::vector<Point> points(1 << 16);
    for (Point& p : points) p = {coordinate(random), coordinate(random)};
    size_t i = 0;
    unsigned sum = 0;
    for (auto _ : state) {
        sum += GetTerrainHeight(points[i++ & (points.size() - 1)]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeightLookup);

// The heights of a 1001-sample path profile (the samplers' geometry: equal steps in map points,
// truncated towards zero).
void BM_ProfileHeights(benchmark::State& state) {
    OpenDemo();
    const Point a{100, 1100}, b{1100, 150};
    const int count = 1001;
    std::vector<unsigned> heights(count);
    for (auto _ : state) {
        double dx = b.x - a.x, dy = a.y - b.y, length = std::sqrt(dx * dx + dy * dy);
        double ux = dx / length, uy = dy / length, g = length / (count - 1);
        for (int i = 0; i < count; ++i) {
            Point p{a.x + static_cast<int>(i * g * ux), a.y + static_cast<int>(-i * g * uy)};
            heights[static_cast<size_t>(i)] = GetTerrainHeight(p);
        }
        benchmark::DoNotOptimize(heights.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ProfileHeights)->Unit(benchmark::kMicrosecond);

void BM_OpenDemoArea(benchmark::State& state) {
    workunit::DemoAreaDir();
    for (auto _ : state) {
        OpenMapArea(workunit::DemoAreaDir());
        benchmark::DoNotOptimize(gAreaWidth);
    }
    CloseMapArea();
}
BENCHMARK(BM_OpenDemoArea)->Unit(benchmark::kMillisecond);
}  // namespace
