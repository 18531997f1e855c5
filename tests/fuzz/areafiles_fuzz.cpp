// The map area's description files ("format", "projection", "index", "menu") read from
// arbitrary contents as an area is opened: the input takes the place of one of them, the other
// three are sound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/areafiles.h"
#include "map/maparea.h"
#include "platform/error.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
// The sound description files, each written once; an input replaces one of them for its run.
const char* const kFiles[] = {"format", "projection", "index", "menu"};
const char* const kSound[] = {"12\n100\n100\n", "Krassovsky\n\nll\n", "A 180000 181000 179000 180000\n",
                              "0 Open\n1 Water\n"};

const std::string& AreaDir() {
    static const std::string dir = [] {
        const std::string d = FuzzProject::Get().ProjectFile("area");
        std::filesystem::create_directories(d);
        for (size_t i = 0; i < 4; ++i) WriteFuzzFile(d + "/" + kFiles[i], kSound[i]);
        WriteFuzzFile(d + "/A", std::string(20000, '\0'));
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = AreaDir();
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // The first byte chooses the file the input replaces.
    const size_t which = data[0] % 4;
    const std::string file = dir + "/" + kFiles[which];
    WriteFuzzFile(file, bytes);
    // The whole area, whose opening reads all four files: it opens or it is refused, and the
    // project's own area is put back.
    SavedMapArea saved = TakeMapArea();
    try {
        OpenMapArea(dir);
        if (IsMapAreaOpen() && (gAreaWidth <= 0 || gAreaHeight <= 0)) __builtin_trap();
        for (int y = 0; y < gAreaHeight && y < 50; y += 7)
            for (int x = 0; x < gAreaWidth && x < 50; x += 7) GetTerrainHeight({x, y});
    } catch (const ZelError&) {}
    RestoreMapArea(std::move(saved));
    if (gAreaWidth != 100) __builtin_trap();
    WriteFuzzFile(file, kSound[which]);
    return 0;
}
