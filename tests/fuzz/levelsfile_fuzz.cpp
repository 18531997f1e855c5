// The levels reader of the trace profile on arbitrary contents, for each load purpose: whatever
// it takes in, the counts it leaves fit the arrays it filled, and what it holds writes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "areas/traceprofile.h"
#include "areas/traces.h"
#include "model/network.h"
#include "services/run.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
// A run that shows nothing, for the work that needs one.
::Run& Quiet() {
    static QuietRun run;
    return run;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject::Get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TraceData d;
    d.name = "F";
    d.nodes = {{0, 0}, {15, 40}, {60, 20}};
    d.siteIds = {1, 2};
    TTrace trace(d);
    for (int purpose : {kLoadCompare, kLoadReplace, kLoadOwnFile}) {
        TraceProfileModel model(trace, nullptr);
        model.loadPurpose = purpose;
        const bool ok = model.ReadLevelsText(bytes, [&] { return bytes.size() % 2 == 0; });
        if (model.sampleCount < 0 || model.levelCount < 0 || model.fileLevelCount < 0) __builtin_trap();
        if (purpose == kLoadCompare && ok && model.comparison.size() != static_cast<size_t>(model.fileLevelCount))
            __builtin_trap();
        if (purpose != kLoadCompare && ok && model.levels.size() < static_cast<size_t>(model.levelCount))
            __builtin_trap();
        if (!(model.length >= 0)) __builtin_trap();
        model.levelsValid = ok && purpose != kLoadCompare;
        TraceData back;
        if (ParseTraceFile(model.FormatLevelsFile(Quiet()), back) != TraceFileStatus::Ok) __builtin_trap();
    }
    return 0;
}
