// The MapInfo header reader of the area-region append, and the .mid word and decoding it uses,
// on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "map/arearegion.h"
#include "platform/strutil.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MifHeader header = ParseRegionHeader(bytes);
    if (header.ok && header.columns < 1) __builtin_trap();
    if (!header.ok && header.columns < 0) __builtin_trap();
    const std::string word = FirstAttributeWord(bytes);
    if (Utf8Length(word) > kMaxAttributeChars && IsValidUtf8(word)) __builtin_trap();
    for (const char* charset : {kCharsetLatin1, kCharsetCyrillic, kCharsetNeutral}) {
        const std::string text = DecodeAttributes(bytes, charset);
        if (!IsValidUtf8(text)) __builtin_trap();
        std::string back;
        // Whatever a pair's charset decodes, a new pair can write again.
        if (!EncodeAttributes(text, ChooseMifCharset(text), back)) __builtin_trap();
    }
    return 0;
}
