// The reader of obsolete project files on arbitrary bytes after the obsolete header. What reads
// is made the open project and written in the current format; that file must read again (with
// the current reader) and write the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckProjectRoundTrip("ZEL_project_data(ver.2.00)\nmap\nEquip\n...\n" +
                          std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
