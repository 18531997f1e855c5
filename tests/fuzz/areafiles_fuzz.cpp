// The map area's description files ("format", "projection", "index", "menu") read from
// arbitrary contents, each on its own and as part of an area being opened.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/areafiles.h"
#include "map/maparea.h"
#include "map/projection.h"
#include "platform/error.h"
#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string dir = project.ProjectFile("area");
    std::filesystem::create_directories(dir);
    WriteFuzzFile(dir + "/format", "12\n100\n100\n");
    WriteFuzzFile(dir + "/projection", "Krassovsky\n\nll\n");
    WriteFuzzFile(dir + "/index", "A 180000 181000 179000 180000\n");
    WriteFuzzFile(dir + "/menu", "0 Open\n1 Water\n");
    WriteFuzzFile(dir + "/A", std::string(20000, '\0'));
    // The first byte chooses the file the input replaces.
    static const char* const kFiles[] = {"format", "projection", "index", "menu"};
    const std::string file = dir + "/" + kFiles[data[0] % 4];
    WriteFuzzFile(file, bytes);
    try {
        switch (data[0] % 4) {
            case 0: ReadAreaFormat(file); break;
            case 1: ReadAreaProjection(file); break;
            case 2: {
                auto reader = OpenAreaIndex(file);
                for (int i = 0; reader && i < 100000 && ReadAreaIndexEntry(*reader); ++i) {}
                CloseAreaIndex(reader);
                break;
            }
            default: {
                auto menu = ReadLandTypeMenu(file);
                FreeLandTypeMenu(menu);
                break;
            }
        }
    } catch (const ZelError&) {}
    // The whole area: it opens or it is refused, and the project's own area is put back.
    SavedMapArea saved = TakeMapArea();
    try {
        OpenMapArea(dir);
        if (IsMapAreaOpen() && (gAreaWidth <= 0 || gAreaHeight <= 0)) __builtin_trap();
        for (int y = 0; y < gAreaHeight && y < 50; y += 7)
            for (int x = 0; x < gAreaWidth && x < 50; x += 7) GetTerrainHeight({x, y});
    } catch (const ZelError&) {}
    RestoreMapArea(std::move(saved));
    if (gAreaWidth != 100) __builtin_trap();
    return 0;
}
