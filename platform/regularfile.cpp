#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenRegularFile(const std::string& path, std::string* error) {
    // Without waiting: a pipe's open would otherwise wait for a writer. O_NOCTTY keeps a terminal
    // named by mistake from becoming the program's.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        if (error) *error = std::strerror(e);
        ::close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        if (error) *error = directory ? "is a directory" : "is not a regular file";
        ::close(fd);
        errno = directory ? EISDIR : EINVAL;
        return -1;
    }
    // A regular file: its reads block as reads of a file do (the flag only mattered for the open).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularStream(const std::string& path, const char* mode, std::string* error) {
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        const int e = errno;
        if (error) *error = std::strerror(e);
        ::close(fd);
        errno = e;
    }
    return f;
}

bool CanOpenRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
