// The reader of obsolete project files on arbitrary bytes after the obsolete header. What reads
// is made the open project and written in the current format; that file must read again (with
// the current reader) and write the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/prjlines.h"
#include "app/prjload.h"
#include "app/prjsave.h"
#include "app/project.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
bool ReadAndCommit(std::string_view bytes) {
    ProjectModel model = MakeProjectModel();
    ProjectLines lines(bytes, "fuzz.pro");
    try {
        ReadProjectFile(lines, model);
    } catch (const ZelError&) {
        return false;
    }
    CommitProjectModel(std::move(model), Size{1600, 1000});
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject::Get();
    const std::string file =
        "ZEL_project_data(ver.2.00)\nmap\nEquip\n...\n" + std::string(reinterpret_cast<const char*>(data), size);
    if (!ReadAndCommit(file)) return 0;
    const std::string first = WriteProjectFile();
    if (!ReadAndCommit(first)) __builtin_trap();
    if (WriteProjectFile() != first) __builtin_trap();
    return 0;
}
