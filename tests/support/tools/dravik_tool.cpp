// A stand-in of the base-station import tool: it records what it was given and writes the
// exchange file the test asked for. Built without its entry (ZEL_TOOL_NO_ENTRY) it stands for a
// library that is not the tool.
#include <cstdio>
#include <string>

#include "tests/support/tools/testtools.h"

namespace {
DravikReport gReport;
int32_t gResult = 0;
std::string gContent;
bool gWrite = false;
}  // namespace

extern "C" __attribute__((visibility("default"))) void TestSetup(int32_t result, const char* content, size_t size,
                                                                 int32_t write) {
    gReport = DravikReport();
    gResult = result;
    gContent.assign(content ? content : "", content ? size : 0);
    gWrite = write != 0;
}

extern "C" __attribute__((visibility("default"))) const DravikReport* TestReport() { return &gReport; }

#ifndef ZEL_TOOL_NO_ENTRY
extern "C" __attribute__((visibility("default"))) int32_t RunDravik(DravikArgs* args) {
    ++gReport.calls;
    gReport.path = args->path;
    gReport.east = args->east;
    gReport.west = args->west;
    gReport.north = args->north;
    gReport.south = args->south;
    if (gWrite) {
        std::FILE* f = std::fopen(args->path, "wb");
        if (!f) return 0;
        std::fwrite(gContent.data(), 1, gContent.size(), f);
        std::fclose(f);
    }
    return gResult;
}
#endif
