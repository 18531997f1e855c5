// The label-file reader on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "map/textlayers.h"
#include "platform/strutil.h"
#include "tests/fuzz/fuzz.h"

// Parses the input once and traps unless the labels found, the damage report and the number of
// lines agree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LabelFile file = ParseLabelFile(bytes);
    size_t lines = 1;
    for (char c : bytes) lines += c == '\n';
    // A label needs two lines: three newlines count as four lines, so at most two labels may come
    // out.
    if (2 * file.labels.size() > lines) __builtin_trap();
    // The cast makes a negative damagedLine huge, so that traps too.
    if (file.damaged != (file.damagedLine > 0) || static_cast<size_t>(file.damagedLine) > lines + 1) __builtin_trap();
    for (const MapLabel& label : file.labels) {
        if (label.text.empty() || label.text[0] == '#' || !IsValidUtf8(label.text)) __builtin_trap();
        if (!std::isfinite(label.position.x) || !std::isfinite(label.position.y)) __builtin_trap();
    }
    return 0;
}
