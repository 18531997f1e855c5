#pragma once
// A file mapped read-only into memory (block files, coverage and region grids).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/regularfile.h"

struct stat;

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Close(); }
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole file. On failure returns false and, when `why` is given, tells why there (a
    // mapping the system refuses is a ReadError with its error number). An empty file opens with
    // Size() 0 and Data() null.
    bool Open(const std::string& path, FileRead* why = nullptr);
    void Close();
    bool IsOpen() const { return open_; }
    // Whether the path still names the file that was mapped, unchanged: the same file (not one
    // written in its place), of the same size and modification time.
    bool StillCurrent() const;
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    const std::string& Path() const { return path_; }

private:
    // What tells one version of a file from another.
    struct Identity {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    static Identity IdentityOf(const struct stat& st);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool open_ = false;
    std::string path_;
    Identity identity_;
};
