// Model look-ups in the inner loops: the obstacle under every profile sample and coverage cell,
// the sector serving a direction, and the hit test of a link under the mouse.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "map/maparea.h"
#include "model/links.h"
#include "model/obstacle.h"
#include "model/sites.h"

namespace {
// A project with n obstacles spread over a 4000 x 4000 point area of 25 m points.
class Obstacles {
public:
    explicit Obstacles(int n) : savedX_(gMapPointX), savedY_(gMapPointY) {
        gMapPointX = gMapPointY = 25.0;
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pos(0, 3999), size(10, 400);
        gObstacles.clear();
        for (int i = 0; i < n; ++i) {
            ObstacleData d;
            d.id = i + 1;
            d.mapPosition = {pos(rng), pos(rng)};
            d.length = size(rng);
            d.width = size(rng);
            gObstacles.push_back(std::make_unique<TObstacle>(d));
        }
    }
    ~Obstacles() {
        gObstacles.clear();
        gMapPointX = savedX_;
        gMapPointY = savedY_;
    }

private:
    double savedX_, savedY_;
};

void BM_FindObstacleAt(benchmark::State& state) {
    Obstacles project(static_cast<int>(state.range(0)));
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pos(0, 3999);
    std::vector<Point> points(4096);
    for (Point& p : points) p = {pos(rng), pos(rng)};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindObstacleAt(points[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindObstacleAt)->Arg(0)->Arg(10)->Arg(100);

void BM_SectorAtBearing(benchmark::State& state) {
    int b = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SectorAtBearing(b, 3, 40));
        b = (b + 37) % 360;
    }
}
BENCHMARK(BM_SectorAtBearing);

void BM_LinkHitTest(benchmark::State& state) {
    // A link across a large window, the mouse beside its middle.
    for (auto _ : state) benchmark::DoNotOptimize(SegmentProbeHit({0, 0}, {1500, 900}, 5, {751, 452}));
}
BENCHMARK(BM_LinkHitTest);
}  // namespace
