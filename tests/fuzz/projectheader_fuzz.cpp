// The header lines of a project file (format line and the map, equipment and project directory
// lines) checked from arbitrary contents, as opening a project checks them before anything else.
// A header that passes names directories that exist; the path settings are put back afterwards.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/prjload.h"
#include "platform/error.h"
#include "services/paths.h"
#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    const std::string path = project.ProjectFile("h.pro");
    WriteFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string map = gMapDir, equipment = gEquipmentDir, projects = gProjectDir;
    try {
        CheckProjectHeader(path);
        std::error_code ec;
        if (!std::filesystem::is_directory(GetDirectory(DirKind::MapHeader), ec) ||
            !std::filesystem::is_directory(GetDirectory(DirKind::Equipment), ec))
            __builtin_trap();
    } catch (const ZelError&) {}
    gMapDir = map;
    gEquipmentDir = equipment;
    gProjectDir = projects;
    return 0;
}
