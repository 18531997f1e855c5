#pragma once
// Shared by the fuzz targets: message boxes answer silently with their first button, and files
// live on a memory file system where there is one, so that an input costs microseconds, not a
// disk's sync.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/prompts.h"

class SilentPrompts : public Prompts {
public:
    SilentPrompts() { SetPrompts(this); }
    int Show(const std::string&, const std::string&, unsigned flags) override { return FirstButton(flags); }
};

inline void SilenceForFuzzing() { static SilentPrompts silent; }

// A new directory of the target's own: under /dev/shm when it can be written, else under /tmp.
inline std::string MakeFuzzDirectory() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
        if (::access(base, W_OK) != 0) continue;
        std::string pattern = std::string(base) + "/zelfuzz.XXXXXX";
        if (::mkdtemp(pattern.data())) return pattern;
    }
    std::abort();
}

// Writes a file whole; a target that cannot write its files stops.
inline void WriteFuzzFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
