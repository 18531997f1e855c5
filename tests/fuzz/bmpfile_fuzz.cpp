// The bitmap reader (the map directory's underlay "bkground.bmp", bitmaps the user opens) on
// arbitrary bytes: a bitmap that reads is written and reads back the same, and the information
// helpers of a packed bitmap stay inside its bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/error.h"
#include "services/dib.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The packed form (without the file header), as clipboard and printing code sees bitmaps.
    const std::span<const uint8_t> packed(data, size);
    DibWidth(packed);
    DibHeight(packed);
    DibTopDown(packed);
    DibBitCount(packed);
    DibNumColors(packed);
    DibPaletteSize(packed);
    FindDibBits(packed);
    DibImage image;
    try {
        image = DecodeBmp(bytes, "fuzz.bmp");
    } catch (const ZelError&) {
        return 0;
    }
    if (image.Empty() || image.Width() < 1 || image.Height() < 1) __builtin_trap();
    if (image.BitCount() != 8 && image.BitCount() != 24) __builtin_trap();
    for (int y = 0; y < image.Height(); y += 7)
        for (int x = 0; x < image.Width(); x += 7) image.PixelColor(x, y);
    const DibImage back = DecodeBmp(EncodeBmp(image), "again.bmp");
    if (!(back == image)) __builtin_trap();
    return 0;
}
