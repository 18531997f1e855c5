#pragma once
// Helpers shared by the tests.
#include <cstddef>
#include <string>
#include <string_view>

// A fresh directory under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// Bytes of heap in use by the process now (the sanitizer's count under AddressSanitizer).
size_t HeapBytesInUse();
bool PathExists(const std::string& path);
// The source tree (for tests/data fixtures and resources).
std::string SourceDir();
std::string BuildDir();

// Restores the path settings and the program directory when it goes.
class ScopedPathSettings {
public:
    ScopedPathSettings();
    ~ScopedPathSettings();

private:
    std::string program_, map_, equipment_, projects_, project_, name_, file_, path_;
};
