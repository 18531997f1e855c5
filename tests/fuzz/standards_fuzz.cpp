// The radio-standards reader on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "equipment/standards.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "tests/fuzz/fuzz.h"

// Runs the input through text decoding, line splitting and parsing, then checks the global tables.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    ParseRadioStandards(SplitLines(DecodeText(std::string_view(reinterpret_cast<const char*>(data), size))));
    // Even garbage input must leave every table a first entry with positive bandwidth; the empty
    // test comes first because table[0] needs an entry.
    for (const auto& table : gRadioStandards)
        if (table.empty() || table.size() > kMaxStandardsPerKind || table[0].bandwidth <= 0) __builtin_trap();
    return 0;
}
