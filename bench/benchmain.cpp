// The main of the benchmarks: they start as the program does (its locale, its heap), so that they measure
// what users run.
#include <benchmark/benchmark.h>

#include "platform/restart.h"

int main(int argc, char** argv) {
    RestartInUtf8LocaleWithHugePageHeap(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
