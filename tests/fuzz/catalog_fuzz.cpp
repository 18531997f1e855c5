// The compiled text catalogue loader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "services/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (LoadCatalog(data, size)) {
        const char* t = tr("Warning");
        if (!t || std::strlen(t) > size) __builtin_trap();
    }
    ClearCatalog();
    return 0;
}
