/*
 * Holds a file's bytes behind one pointer and size, either in a heap copy or in a memory mapping.
 * Open releases what was held, picks one of the two by file size, and records the path and the
 * fstat identity that StillCurrent later compares with a fresh stat. A set copy_ tells Close to
 * free rather than unmap, and a non-empty path_ is what counts as open.
 */
#include "platform/mappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        // Taking the pointer out of other keeps its destructor from unmapping what this object now
        // owns. A heap copy keeps its address when moved, so data_ stays valid.
        data_ = std::exchange(other.data_, nullptr);
        copy_ = std::move(other.copy_);
        size_ = std::exchange(other.size_, 0);
        path_ = std::exchange(other.path_, {});
        identity_ = std::exchange(other.identity_, Identity{});
    }
    return *this;
}

bool MappedFile::Open(const std::string& path, FileRead* why) {
    Close();
    // A named pipe given as a file is refused instead of waited on.
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return false;
    const auto failed = [&](int error) {
        if (why) *why = {TextReadStatus::ReadError, error};
        ::close(fd);
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed(errno);
    size_t size = static_cast<size_t>(st.st_size);
    const long page = ::sysconf(_SC_PAGESIZE);
    // With 4096-byte pages a file of 4096 bytes is read and one of 4097 is mapped. An empty file
    // takes neither branch, since mmap rejects a length of 0.
    if (size > 0 && size <= static_cast<size_t>(page > 0 ? page : 4096)) {
        copy_ = std::make_unique_for_overwrite<uint8_t[]>(size);
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(fd, copy_.get() + got, size - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                copy_.reset();
                return failed(errno);
            }
            if (n == 0) break;  // the file shrank meanwhile
            got += static_cast<size_t>(n);
        }
        size = got;
        data_ = size > 0 ? copy_.get() : nullptr;
    } else if (size > 0) {
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) return failed(errno);
        data_ = static_cast<const uint8_t*>(p);
    }
    ::close(fd);
    size_ = size;
    path_ = path;
    identity_ = IdentityOf(st);
    return true;
}

MappedFile::Identity MappedFile::IdentityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev),         static_cast<uint64_t>(st.st_ino),
            static_cast<uint64_t>(st.st_size),        static_cast<int64_t>(st.st_mtim.tv_sec),
            static_cast<int64_t>(st.st_mtim.tv_nsec), static_cast<int64_t>(st.st_ctim.tv_sec),
            static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

bool MappedFile::StillCurrent() const {
    if (!IsOpen()) return false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The change time counts too, so even a chmod makes the file no longer current.
    return IdentityOf(st) == identity_;
}

void MappedFile::Close() {
    // Must run before size_ is cleared, as munmap needs the mapped length.
    if (copy_)
        copy_.reset();
    else if (data_)
        ::munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    path_.clear();
    identity_ = {};
}
