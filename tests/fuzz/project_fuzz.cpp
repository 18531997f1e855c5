// The project file reader on arbitrary bytes. What reads is made the open project and written;
// the written file must read again and write the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/fuzzproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckProjectRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
