// Antenna patterns in the inner loops of the coverage computations: the loss toward a bearing
// and an elevation is asked for millions of times, so it must cost a few table reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "equipment/antenna.h"
#include "equipment/pattern.h"

namespace {
// A 65-degree sector antenna with a narrow vertical beam, tables of a realistic size.
Antenna_Data SectorAntenna() {
    Antenna_Data a;
    a.name = "Sector";
    a.gain = 17.0f;
    auto table = [](double beamwidth, double floorDb, int step) {
        PatternTable t;
        for (int d = -180; d <= 180; ++d) {
            if (std::abs(d) >= 2 * beamwidth && d % step != 0) continue;  // coarser outside the beam
            const double db = -std::min(12.0 * (d / beamwidth) * (d / beamwidth), floorDb);
            t.push_back({static_cast<int16_t>(d), static_cast<float>(std::pow(10.0, db / 20.0))});
        }
        return t;
    };
    a.horizontalCo = table(65.0, 25.0, 5);
    a.verticalCo = table(7.0, 20.0, 5);
    return a;
}

struct Directions {
    std::vector<double> bearing, elevation;
    std::vector<int> wholeBearing, wholeElevation;
    explicit Directions(size_t n) {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<double> b(-720.0, 720.0), e(-90.0, 90.0);
        for (size_t i = 0; i < n; ++i) {
            bearing.push_back(b(rng));
            elevation.push_back(e(rng));
            wholeBearing.push_back(static_cast<int>(bearing.back()));
            wholeElevation.push_back(static_cast<int>(elevation.back()));
        }
    }
};

// The sampled horizontal and vertical co-polar patterns of the sector antenna.
struct SampledSector {
    PatternArray horizontal, vertical;
    SampledSector() {
        const Antenna_Data a = SectorAntenna();
        a.GetPattern(horizontal, kHorizontalPlane, true);
        a.GetPattern(vertical, kVerticalPlane, true);
    }
};

constexpr size_t kDirections = 4096;  // a power of two: the index wraps with a mask

void BM_PatternLossToward(benchmark::State& state) {
    const SampledSector sector;
    const PatternLosses losses(sector.horizontal, sector.vertical);
    const Directions d(kDirections);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(losses.Toward(d.bearing[i], d.elevation[i]));
        i = (i + 1) & (kDirections - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PatternLossToward);

void BM_PatternLossTowardWholeDegrees(benchmark::State& state) {
    const SampledSector sector;
    const PatternLosses losses(sector.horizontal, sector.vertical);
    const Directions d(kDirections);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(losses.Toward(d.wholeBearing[i], d.wholeElevation[i]));
        i = (i + 1) & (kDirections - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PatternLossTowardWholeDegrees);

// The same loss from the sampled values with a logarithm on every call, for comparison.
void BM_PatternLossFromValues(benchmark::State& state) {
    const SampledSector sector;
    const Directions d(kDirections);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PatternValueLoss(sector.horizontal[static_cast<size_t>(PatternIndex(d.bearing[i]))]) +
                                 PatternValueLoss(sector.vertical[static_cast<size_t>(PatternIndex(d.elevation[i]))]));
        i = (i + 1) & (kDirections - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PatternLossFromValues);

// Sampling a whole table (361 values), done once per station and calculation.
void BM_GetPattern(benchmark::State& state) {
    const Antenna_Data a = SectorAntenna();
    PatternArray out;
    for (auto _ : state) {
        a.GetPattern(out, kHorizontalPlane, true);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPattern);
}  // namespace
