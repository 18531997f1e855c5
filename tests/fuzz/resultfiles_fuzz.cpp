// The result-file readers of a project on arbitrary contents: a coverage file's header, a
// region's ".rg0" header and a trace file. What reads is written again and must read the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "areas/regions.h"
#include "areas/traces.h"
#include "map/maparea.h"
#include "propagation/covheader.h"
#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CoverageHeader h;
    if (DecodeCoverageHeader(bytes, h) != (size >= kCoverageHeaderSize)) __builtin_trap();
    const std::string lev = project.ProjectFile("n1s1.lev");
    WriteFuzzFile(lev, bytes);
    std::string headerProblem;
    const int result = ReadCoverageHeader(lev, h, headerProblem);
    if (result != kCoverageHeaderRead && result != kCoverageHeaderUnusable) __builtin_trap();
    if (result == kCoverageHeaderRead && !headerProblem.empty()) __builtin_trap();

    RegionHeader region;
    if (ParseRegionHeader(bytes, region) == RegionHeaderStatus::Ok) {
        RegionData d;
        d.rect = region.rect;
        d.siteIds = region.siteIds;
        RegionHeader back;
        if (ParseRegionHeader(FormatRegionHeader(d), back) != RegionHeaderStatus::Ok || !(back == region))
            __builtin_trap();
    }

    TraceData trace;
    if (ParseTraceFile(bytes, trace) == TraceFileStatus::Ok) {
        for (Point p : trace.nodes)
            if (p.x < 0 || p.y < 0 || p.x > gAreaWidth || p.y > gAreaHeight) __builtin_trap();
        TraceData back;
        if (ParseTraceFile(FormatTraceHeader(trace), back) != TraceFileStatus::Ok || back.nodes != trace.nodes ||
            back.siteIds != trace.siteIds || back.lossFlags != trace.lossFlags)
            __builtin_trap();
    }
    // The same bytes as a trace's file, read as the project reader reads it.
    WriteFuzzFile(project.ProjectFile("T.trs"), bytes);
    TTrace t{TraceData()};
    t.GetData().name = "T";
    std::string problem;
    t.ReadFile(problem);
    return 0;
}
