// The import tool's exchange file read from arbitrary contents: its lines and the positions of
// each, as texts and as map points of no open area.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/bsimport.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t total = 0;
    for (const ImportedStation& s : ParseImportFile(bytes)) {
        total += s.longitude.size() + s.latitude.size();
        const PositionTexts t = ImportedPositionTexts(s.longitude, s.latitude);
        if (t.ok && (t.longitude.size() > 40 || t.latitude.size() > 40)) __builtin_trap();
        ParseImportedPosition(s.longitude, s.latitude);
        FormatImportEdge(s.longitude);
    }
    if (total > size) __builtin_trap();
    return 0;
}
