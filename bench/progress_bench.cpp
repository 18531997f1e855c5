// The cost of stepping the progress window in a computation's inner loop. The window itself is
// not here: what is measured is the decision, taken at every step, whether the window is due.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "services/progress.h"

namespace {
// A step of a computation: `points` times a few floating-point operations (one profile point
// each); a path profile of a real step has hundreds.
inline double Work(int i, int points) {
    double sum = 0;
    for (int k = 0; k < points; ++k) sum += std::sqrt(i * 1.5 + k + 1.0);
    return sum;
}

void BM_LoopWithoutProgress(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            sum += Work(i, points);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoopWithoutProgress)->Args({1 << 20, 1})->Args({1 << 16, 64});

void BM_LoopWithProgressStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    int64_t due = 0;
    for (auto _ : state) {
        ProgressModel progress(0, n);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            if (progress.Step(i)) ++due;  // the window would repaint and take its events here
            sum += Work(i, points);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["due_per_run"] = benchmark::Counter(double(due) / double(state.iterations()));
}
BENCHMARK(BM_LoopWithProgressStep)->Args({1 << 20, 1})->Args({1 << 16, 64});

void BM_ProgressStepAlone(benchmark::State& state) {
    ProgressModel progress(0, INT32_MAX);
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(progress.Step(i));
        i = i == INT32_MAX - 1 ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressStepAlone);
}  // namespace
