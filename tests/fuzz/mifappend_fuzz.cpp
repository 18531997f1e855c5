// Define Region's reading of an existing pair for "Append File", and the append itself, on
// arbitrary files: the input is the .mif (its length in the first two bytes) and then the .mid.
// What the dialog takes is a column count and a word it can show; an append either leaves both
// files exactly as they were or adds the region after the old bytes and one record after the old
// records, under the same header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/arearegion.h"
#include "platform/strutil.h"
#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzProject& project = FuzzProject::Get();
    if (size < 2) return 0;
    const size_t mifSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string mif(reinterpret_cast<const char*>(data + 2), mifSize);
    const std::string mid(reinterpret_cast<const char*>(data + 2 + mifSize), size - 2 - mifSize);
    const std::string base = project.ProjectFile("area");
    WriteFuzzFile(base + ".mif", mif);
    WriteFuzzFile(base + ".mid", mid);

    const MifAppendStart start = ReadMifAppendStart(base);
    if (start.ok && start.columns < 1) __builtin_trap();
    if (!start.ok && (start.hasMid || !start.firstWord.empty())) __builtin_trap();
    if (!IsValidUtf8(start.firstWord) || Utf8Length(start.firstWord) > kMaxAttributeChars) __builtin_trap();

    TAreaRegion region;
    region.points = {{10, 10}, {40, 10}, {40, 30}};
    region.attributes = "7";
    region.attributeCount = 1;
    region.fileName = base;
    const MifExport result = ExportRegionToMif(region, true);
    const std::string newMif = ReadFuzzFile(base + ".mif"), newMid = ReadFuzzFile(base + ".mid");
    if (result != MifExport::Written) {
        if (newMif != mif || newMid != mid) __builtin_trap();
        return 0;
    }
    if (newMif.compare(0, mif.size(), mif) != 0 || newMid.compare(0, mid.size(), mid) != 0) __builtin_trap();
    const MifHeader before = ParseRegionHeader(mif), after = ParseRegionHeader(newMif);
    if (!before.ok || !after.ok || after.columns != before.columns || after.charset != before.charset) __builtin_trap();
    return 0;
}
