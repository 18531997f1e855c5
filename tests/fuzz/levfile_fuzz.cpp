// The coverage level and line-of-sight file readers on arbitrary file contents: the shape checks,
// the row decoder over the mapped bytes and the row reader of an open file must agree, stay
// inside the bytes and decode a damaged row as all zeros.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "propagation/levfile.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    // The bytes in a buffer of their own size, so that any read beyond them is caught.
    std::vector<uint8_t> file(data, data + size);
    CoverageHeader h;
    IsLosFileShape(file.data(), file.size(), &h);
    if (!IsLevelFileShape(file.data(), file.size(), &h)) return 0;
    const int side = h.side;
    std::vector<uint8_t> row(static_cast<size_t>(side)), read(static_cast<size_t>(side));
    std::vector<CoverageRun> runs;
    std::FILE* f = fmemopen(file.data(), file.size(), "rb");
    // Every row of a small grid, a spread of rows of a large one.
    const int stride = side <= 257 ? 1 : side / 64;
    for (int r = 0; r < side; r += stride) {
        const bool ok = DecodeCoverageRow(file.data(), file.size(), r, side, row.data());
        if (!ok)
            for (uint8_t v : row)
                if (v != 0) __builtin_trap();
        if (CoverageRowRuns(file.data(), file.size(), r, side, runs) != ok) __builtin_trap();
        int end = 0;
        for (const CoverageRun& run : runs) {
            if (run.start < end || run.length < 1 || run.start + run.length > side) __builtin_trap();
            if (run.bytes < file.data() || run.bytes + run.length > file.data() + file.size()) __builtin_trap();
            end = run.start + run.length;
        }
        if (f) {
            const bool readOk = ReadCoverageRow(f, r, side, read.data());
            if (readOk != ok || read != row) __builtin_trap();
        }
    }
    if (f) std::fclose(f);
    return 0;
}
