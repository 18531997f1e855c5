// The layer lines of the project file ([MapVector], [MapText]) on arbitrary text: a line that
// reads is written back and reads the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "tests/fuzz/fuzz.h"

// Gives the same input to both line parsers, whose zero result means the line was read; what was
// read goes into a layer object, is formatted and parsed again, and any difference traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    VectorLayerSettings settings;
    std::string name;
    if (!ParseMapVectorLine(line, settings, name)) {
        if (settings.style < 0 || settings.style > kMaxVectorPenStyle || settings.width < 0 || settings.visible > 1 ||
            name.empty())
            __builtin_trap();
        TGeneralVectViewMode layer{name, "f", settings.color, settings.style, settings.width, settings.visible};
        VectorLayerSettings again;
        std::string name2;
        // A non-zero result is the refusal, so the first operand traps when the formatter writes a
        // line its own parser rejects.
        if (ParseMapVectorLine(FormatMapVectorLine(layer), again, name2) || !(again == settings) || name2 != name)
            __builtin_trap();
    }
    uint8_t visible = 0;
    ColorRef color = 0;
    // name may still hold the vector line's name; n2 starts empty, so a parser that accepted a
    // line without setting the name would fail the comparison below.
    if (!ParseMapTextLine(line, visible, name, color)) {
        if (visible > 1 || name.empty() || name.find(',') != std::string::npos) __builtin_trap();
        TMapText layer{name, "f", {}, color, visible};
        uint8_t v2 = 0;
        ColorRef c2 = 0;
        std::string n2;
        if (ParseMapTextLine(FormatMapTextLine(layer), v2, n2, c2) || v2 != visible || c2 != color || n2 != name)
            __builtin_trap();
    }
    return 0;
}
