// The trace file readers on arbitrary contents: the record's reader, and the reader of the parts
// that an edit keeps (header values and levels). What reads is written again and must read the
// same; a file rewritten from its parts keeps its levels to the byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "areas/traces.h"
#include "map/maparea.h"
#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject::Get();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    TraceData trace;
    const TraceFileStatus status = ParseTraceFile(bytes, trace);
    TraceFileParts parts;
    const bool partsRead = ReadTraceFileParts(bytes, parts);
    // A file whose record reads has parts (the node check is the record's alone).
    if (status == TraceFileStatus::Ok && !partsRead) __builtin_trap();
    if (status != TraceFileStatus::Ok) return 0;
    for (Point p : trace.nodes)
        if (p.x < 0 || p.y < 0 || p.x > gAreaWidth || p.y > gAreaHeight) __builtin_trap();
    const std::string rewritten = FormatTraceFile(trace, parts);
    TraceData back;
    TraceFileParts backParts;
    if (ParseTraceFile(rewritten, back) != TraceFileStatus::Ok || back.nodes != trace.nodes ||
        back.siteIds != trace.siteIds || back.lossFlags != trace.lossFlags)
        __builtin_trap();
    if (!ReadTraceFileParts(rewritten, backParts) || !(backParts == parts)) __builtin_trap();
    return 0;
}
