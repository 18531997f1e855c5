#include "platform/safewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/error.h"

namespace {
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Reason(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

void SyncDirectory(const std::string& path) {
    int dfd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Keeps the current target (if any) under the backup name. A hard link keeps the target in
// place until the rename replaces it; where links are refused the content is copied.
void KeepBackup(const std::string& path, const std::string& backup) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;  // nothing to keep
    // A backup name that is the target itself (another spelling or a link to it) would remove
    // the target before the new content is safely written; the target then stays as it is until
    // the rename replaces it, with no backup.
    struct stat old;
    if (::stat(backup.c_str(), &old) == 0 && old.st_dev == st.st_dev && old.st_ino == st.st_ino) return;
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
        throw ZelError(Reason("Cannot remove the old backup", backup, errno), __FILE__, __LINE__);
    if (::link(path.c_str(), backup.c_str()) == 0) return;
    int in = ::open(path.c_str(), O_RDONLY);
    if (in < 0) throw ZelError(Reason("Cannot read", path, errno), __FILE__, __LINE__);
    int out = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) {
        int e = errno;
        ::close(in);
        throw ZelError(Reason("Cannot create the backup", backup, e), __FILE__, __LINE__);
    }
    std::vector<char> buf(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n == 0) break;
        if (n < 0 || ::write(out, buf.data(), static_cast<size_t>(n)) != n) {
            int e = errno;
            ::close(in);
            ::close(out);
            ::unlink(backup.c_str());
            throw ZelError(Reason("Cannot write the backup", backup, e), __FILE__, __LINE__);
        }
    }
    ::close(in);
    if (::fsync(out) != 0 || ::close(out) != 0) {
        int e = errno;
        ::unlink(backup.c_str());
        throw ZelError(Reason("Cannot write the backup", backup, e), __FILE__, __LINE__);
    }
}
}  // namespace

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
    // Through a symbolic link the file it names is replaced, not the link itself.
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path_.c_str(), nullptr)) {
            path_ = real;
            std::free(real);
        }
    }
    // The temporary is named after the target when that name still fits the file system's limit
    // (a long name, as Cyrillic names in UTF-8 soon are, must stay savable).
    const size_t base = path_.size() - (path_.rfind('/') == std::string::npos ? 0 : path_.rfind('/') + 1);
    std::string pattern = base + 7 <= NAME_MAX ? path_ + ".XXXXXX" : DirectoryOf(path_) + "/.zel-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) throw ZelError(Reason("Cannot create a file beside", path_, errno), __FILE__, __LINE__);
    temp_ = name.data();
    // A file that is replaced keeps its permissions (a private file stays private); a new one
    // gets the usual ones.
    if (::stat(path_.c_str(), &st) == 0) {
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

SafeFileWriter::~SafeFileWriter() { Abandon(); }

void SafeFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }
}

void SafeFileWriter::Flush() {
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            Abandon();
            throw ZelError(Reason("Cannot write", path_, e), __FILE__, __LINE__);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    buffer_.clear();
}

void SafeFileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0) throw ZelError("Cannot write " + path_ + ": the file is closed", __FILE__, __LINE__);
    buffer_.append(static_cast<const char*>(data), size);
    if (buffer_.size() >= (1u << 20)) Flush();
}

void SafeFileWriter::Commit(const std::string& backupPath) {
    if (fd_ < 0) throw ZelError("Cannot write " + path_ + ": the file is closed", __FILE__, __LINE__);
    Flush();
    if (::fsync(fd_) != 0) {
        int e = errno;
        Abandon();
        throw ZelError(Reason("Cannot write", path_, e), __FILE__, __LINE__);
    }
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) {
        int e = errno;
        ::unlink(temp_.c_str());
        throw ZelError(Reason("Cannot write", path_, e), __FILE__, __LINE__);
    }
    try {
        if (!backupPath.empty()) KeepBackup(path_, backupPath);
    } catch (...) {
        ::unlink(temp_.c_str());
        throw;
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        int e = errno;
        ::unlink(temp_.c_str());
        throw ZelError(Reason("Cannot replace", path_, e), __FILE__, __LINE__);
    }
    SyncDirectory(path_);
}

void SafeWriteFile(const std::string& path, std::string_view data, const std::string& backupPath) {
    SafeFileWriter writer(path);
    writer.Write(data.data(), data.size());
    writer.Commit(backupPath);
}
