#pragma once
// Times a calculation spread over N threads (ZEL_THREADS) against one thread's run of it in the
// same process, and checks that every iteration's result equals the one thread's.
// Counters: speedup, the wall time of one thread over this one's; cpu_ratio, the processor time
// of all threads over one thread's (what the spreading costs, whatever else the machine runs:
// near 1 means the speedup is the free cores').
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

// compute(Result&) -> false when the calculation failed; same(a, b) -> whether two results agree.
template <class Result, class Compute, class Same>
void TimeAgainstOneThread(benchmark::State& state, int threads, Compute compute, Same same) {
    const char* saved = std::getenv("ZEL_THREADS");
    const std::string savedText = saved ? saved : "";
    auto timed = [&](Result& result, double& wall_s, double& cpu_s) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const bool ok = compute(result);
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu_s += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        return ok;
    };
    setenv("ZEL_THREADS", "1", 1);
    Result one;
    double oneWall_s = 0, oneCpu_s = 0;
    if (!timed(one, oneWall_s, oneCpu_s)) state.SkipWithError("one thread");
    setenv("ZEL_THREADS", std::to_string(threads).c_str(), 1);
    double wall_s = 0, cpu_s = 0;
    for (auto _ : state) {
        Result result;
        if (!timed(result, wall_s, cpu_s)) state.SkipWithError("failed");
        if (!same(result, one)) state.SkipWithError("the result differs from one thread's");
    }
    if (saved)
        setenv("ZEL_THREADS", savedText.c_str(), 1);
    else
        unsetenv("ZEL_THREADS");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["speedup"] = oneWall_s / (wall_s / iterations);
    state.counters["cpu_ratio"] = cpu_s / iterations / oneCpu_s;
}
