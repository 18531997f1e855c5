#pragma once
// Shared by the fuzz targets: message boxes answer silently with their first button, and files
// live on a memory file system where there is one, so that an input costs microseconds, not a
// disk's sync.
#include <fcntl.h>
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

// Reads a file whole; a missing file reads as nothing.
inline std::string ReadFuzzFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Writes a file whole; a target that cannot write its files stops. Without a stream: its buffer
// would cost more than the write under the sanitizers.
inline void WriteFuzzFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}
