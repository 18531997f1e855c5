#pragma once
// A file mapped read-only into memory (block files, coverage and region grids). A file of one
// page or less is read instead: its mapping would cost a page fault and, when it goes, a flush of
// the translation buffers to bring in the same page that a read copies (on a virtual machine
// about 270 us against 12 us), and its copy does not change when the file is written in place.
#include <cstddef>
#include <cstdint>
#include <memory>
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

    // Maps (or reads) the whole file. On failure returns false and, when `why` is given, tells why
    // there (a mapping or a read the system refuses is a ReadError with its error number). An empty
    // file opens with Size() 0 and Data() null.
    bool Open(const std::string& path, FileRead* why = nullptr);
    void Close();
    bool IsOpen() const { return !path_.empty(); }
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
    std::unique_ptr<uint8_t[]> copy_;  // the bytes of a file that was read, which data_ points to
    size_t size_ = 0;
    std::string path_;  // empty while nothing is open
    Identity identity_;
};
