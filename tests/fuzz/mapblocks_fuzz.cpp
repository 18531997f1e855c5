// The terrain block files of a map area on arbitrary contents, through the area's opening: one
// block of two is the input (the first byte chooses the height bits). Every cell reads inside the
// area's ranges, the raster's block reader agrees with the cell reader, a map renders at a type,
// zoom and origin taken from the input, and a block shorter than a block is reported.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "map/areafiles.h"
#include "map/maparea.h"
#include "map/raster.h"
#include "platform/error.h"
#include "tests/fuzz/fuzz.h"

namespace {
constexpr int kBlockWidth = 8, kBlockHeight = 6;  // two blocks side by side: 16 x 6 map points
constexpr size_t kBlockBytes = 2 * kBlockWidth * kBlockHeight;

// The map directory of the target, with the sound block A; D is the input's.
// Never destroyed: the clean-up at exit still needs the name.
const std::string& AreaDir() {
    static const std::string& dir = *new std::string([] {
        SilenceForFuzzing();
        SetAreaMessageEcho(false);
        const std::string d = MakeFuzzDirectory();
        WriteFuzzFile(d + "/projection", "Krassovsky\n\nll\n");
        WriteFuzzFile(d + "/index", "A 180000 180080 179940 180000\nD 180080 180160 179940 180000\n");
        WriteFuzzFile(d + "/menu", "0 Open\n1 Water\n2 Forest\n3 Town\n");
        std::string block;
        for (size_t i = 0; i < kBlockBytes; ++i) block.push_back(static_cast<char>(i * 37 + 11));
        WriteFuzzFile(d + "/A", block);
        std::atexit([] {
            CloseMapArea();
            std::error_code ec;
            std::filesystem::remove_all(AreaDir(), ec);
        });
        return d;
    }());
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = AreaDir();
    if (size < 3) return 0;
    static int writtenBits = 0;
    const int bits = 10 + data[0] % 7;
    if (bits != writtenBits) {
        WriteFuzzFile(dir + "/format", std::to_string(bits) + "\n" + std::to_string(kBlockWidth) + "\n" +
                                           std::to_string(kBlockHeight) + "\n");
        writtenBits = bits;
    }
    const int zoom = static_cast<int8_t>(data[1]) % 4;
    const int origin = data[2] % 16;
    const std::string_view block(reinterpret_cast<const char*>(data + 3), size - 3);
    WriteFuzzFile(dir + "/D", block);
    try {
        OpenMapArea(dir);
    } catch (const ZelError&) {
        __builtin_trap();  // the description files are sound: the opening must succeed
    }
    if (gAreaWidth != 16 || gAreaHeight != 6 || gHeightBits != bits) __builtin_trap();
    const std::vector<IncompleteBlock> incomplete = IncompleteMapBlocks();
    if ((block.size() < kBlockBytes) != (incomplete.size() == 1)) __builtin_trap();
    if (!incomplete.empty() && (incomplete[0].name != "D" || incomplete[0].missing)) __builtin_trap();
    // The cells as the profiles read them and as the raster reads them, block by block.
    region cells(0, 0, gAreaWidth, gAreaHeight, 0);
    for (int y = 0; y < gAreaHeight; ++y)
        for (int x = 0; x < gAreaWidth; ++x) {
            const uint16_t cell = gAreaView->ReadCell(x, y);
            if (cells.Cell(x, y) != cell) __builtin_trap();
            if (gAreaView->ReadHeight(x, y) > gHeightMask || gAreaView->ReadLandType(x, y) >= kMaxLandTypes)
                __builtin_trap();
        }
    // One map type an input: terrain, heights, relief, relief with elevation lines.
    static const int kMapTypes[] = {1, 2, 4, 12};
    const int mapType = kMapTypes[(data[1] >> 4) % 4];
    std::unique_ptr<MapDib> image =
        RenderMapDib(nullptr, MakeLightVector(1, 1, -3), origin, origin / 4, 16, 8, zoom, mapType);
    if (!image || image->Width() != 16 || image->Height() != 8) __builtin_trap();
    CloseMapArea();
    return 0;
}
