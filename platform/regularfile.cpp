#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
int Refused(FileRead* why, TextReadStatus status, int error) {
    if (why) *why = {status, status == TextReadStatus::CannotOpen ? error : 0};
    errno = error;
    return -1;
}
}  // namespace

bool FileRead::Missing() const { return status == TextReadStatus::CannotOpen && (error == ENOENT || error == ENOTDIR); }

int OpenRegularFile(const std::string& path, FileRead* why) {
    // Without waiting: a pipe's open would otherwise wait for a writer. O_NOCTTY keeps a terminal
    // named by mistake from becoming the program's.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Refused(why, TextReadStatus::CannotOpen, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return Refused(why, TextReadStatus::CannotOpen, e);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refused(why, TextReadStatus::NotAFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    // A regular file: its reads block as reads of a file do (the flag only mattered for the open).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (why) *why = {};
    return fd;
}

std::FILE* OpenRegularStream(const std::string& path, const char* mode, FileRead* why) {
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        const int e = errno;
        ::close(fd);
        Refused(why, TextReadStatus::CannotOpen, e);
    }
    return f;
}

bool CanOpenRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

FileRead CheckRegularFile(const std::string& path, uint64_t maxBytes) {
    FileRead why;
    const int fd = OpenRegularFile(path, &why);
    if (fd < 0) return why;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        why = {TextReadStatus::CannotOpen, errno};
    else if (static_cast<uint64_t>(st.st_size) > maxBytes)
        why = {TextReadStatus::TooLarge, 0};
    ::close(fd);
    return why;
}
