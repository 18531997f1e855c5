// Pattern files (.dgm) read from arbitrary contents: the values stay in the editor's range and
// a refused line is never longer than the format's lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "equipment/dgmfile.h"
#include "equipment/patedit.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream) return 0;
    const DgmResult r = ReadDgmStream(stream);
    std::fclose(stream);
    DgmMessage(r);
    if (r.status == DgmStatus::WrongLine && r.badLine.size() > 3 * kMaxDgmLine + 1) __builtin_trap();
    if (r.status != DgmStatus::Ok) return 0;
    for (float v : r.values)
        if (v != kNoPatternPoint && !(v >= 0.0f && v <= 1.0f)) __builtin_trap();
    PatternArray edited;
    LoadPatternArray(edited, r.values);
    const PatternTable table = CompressPatternTable(edited);
    if (table.front().angle != -180 || table.back().angle != 180) __builtin_trap();
    return 0;
}
