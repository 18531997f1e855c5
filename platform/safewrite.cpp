#include "platform/safewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/regularfile.h"

namespace {
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Reason(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

void SyncDirectory(const std::string& path) {
    int dfd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// ---- temporaries
// The temporaries of a target lie beside it, hidden, named after it: ".<name>.zel~" and six random
// characters; for a name too long for that, ".zel~", a hash of the name, "~" and the six. A save
// interrupted by a crash leaves its temporary behind; the next save of the same target removes it.
constexpr size_t kRandomChars = 6;  // what mkstemp puts in place of "XXXXXX"

std::string TempPrefix(const std::string& path) {
    const std::string name = BaseNameOf(path);
    if (1 + name.size() + 5 + kRandomChars <= NAME_MAX) return "." + name + ".zel~";
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(".zel~") + hex + "~";
}

bool IsTemporaryOf(const char* entry, const std::string& prefix) {
    const size_t length = std::strlen(entry);
    if (length != prefix.size() + kRandomChars || std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return false;
    for (size_t i = prefix.size(); i < length; ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// Removes the temporaries of the target that no save holds: a writer keeps a lock on its own
// until it is done, so a save running at the same time in another program keeps its file.
void RemoveLeftovers(const std::string& path) {
    const std::string prefix = TempPrefix(path);
    DIR* dir = ::opendir(DirectoryOf(path).c_str());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTemporaryOf(e->d_name, prefix)) continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary of the target, open for writing and locked; its name goes to `name`.
int CreateTemporary(const std::string& path, std::string& name) {
    const std::string pattern = DirectoryOf(path) + "/" + TempPrefix(path) + "XXXXXX";
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int fd = ::mkstemp(buffer.data());
        if (fd < 0) return -1;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        // Another program's clean-up may have taken the file before the lock: then it is gone
        // from the directory, and another name is drawn.
        struct stat mine, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(buffer.data(), &named) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
            name = buffer.data();
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Copies a file's content into an open file; false with errno set when it cannot.
bool CopyContent(const std::string& from, int out) {
    const int in = OpenRegularFile(from);
    if (in < 0) return false;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || ::write(out, buf.data(), static_cast<size_t>(n)) != n) {
            const int e = n < 0 ? errno : (errno ? errno : EIO);
            ::close(in);
            errno = e;
            return false;
        }
    }
    ::close(in);
    return ::fsync(out) == 0;
}

// The previous content of a target, made ready to become its backup in one rename: a hard link to
// the target (or, where links are refused, a copy) under a temporary name of the backup, locked
// while the save runs. Until that rename the old backup stays as it is.
class PendingBackup {
public:
    PendingBackup() = default;
    ~PendingBackup() { Drop(); }
    PendingBackup(const PendingBackup&) = delete;
    PendingBackup& operator=(const PendingBackup&) = delete;

    // False when there is nothing to keep: no target yet, or a backup name that is the target
    // itself (under another spelling or a link to it), which must never be removed before the new
    // content is in place. Throws ZelError when the backup cannot be made.
    bool Prepare(const std::string& path, const std::string& backup) {
        struct stat target;
        if (::stat(path.c_str(), &target) != 0) return false;
        struct stat old;
        if (::stat(backup.c_str(), &old) == 0 && old.st_dev == target.st_dev && old.st_ino == target.st_ino)
            return false;
        // A directory of the backup's name cannot give way to a file, and is the user's: the save
        // goes on without a backup and says so.
        if (::stat(backup.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) {
            blocked_ = true;
            return false;
        }
        backup_ = backup;
        RemoveLeftovers(backup);
        fd_ = CreateTemporary(backup, name_);
        if (fd_ < 0) throw ZelError(Reason("Cannot create the backup", backup, errno), __FILE__, __LINE__);
        // A link in place of the empty temporary; the lock goes with the name to the target's
        // content.
        ::unlink(name_.c_str());
        ::close(fd_);
        fd_ = -1;
        if (::link(path.c_str(), name_.c_str()) == 0) {
            fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
            return true;
        }
        // Links refused (another file system, a file that may not be linked): a copy.
        fd_ = CreateTemporary(backup, name_);
        if (fd_ < 0) throw ZelError(Reason("Cannot create the backup", backup, errno), __FILE__, __LINE__);
        ::fchmod(fd_, target.st_mode & 07777);
        if (!CopyContent(path, fd_)) {
            const int e = errno;
            Drop();
            throw ZelError(Reason("Cannot write the backup", backup, e), __FILE__, __LINE__);
        }
        return true;
    }
    const std::string& Name() const { return name_; }
    // A directory stood at the backup's name: no backup could be kept.
    bool Blocked() const { return blocked_; }
    // The prepared content becomes the backup; errno is kept on failure.
    bool Commit() {
        if (::rename(name_.c_str(), backup_.c_str()) != 0) return false;
        name_.clear();
        Close();
        return true;
    }
    // Forgets the name without removing it (what it holds is kept there).
    void Release() {
        name_.clear();
        Close();
    }
    void Drop() {
        if (!name_.empty()) ::unlink(name_.c_str());
        name_.clear();
        Close();
    }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    std::string backup_;
    std::string name_;
    int fd_ = -1;
    bool blocked_ = false;
};
}  // namespace

void KeepFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
    KeepFileSizeLimitAsWriteError();
    // Through a symbolic link the file it names is replaced, not the link itself; but only a
    // regular file: a link to a device or a pipe is replaced itself, never what it names.
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path_.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
        if (char* real = ::realpath(path_.c_str(), nullptr)) {
            path_ = real;
            std::free(real);
        }
    }
    RemoveLeftovers(path_);
    fd_ = CreateTemporary(path_, temp_);
    if (fd_ < 0) throw ZelError(Reason("Cannot create a file beside", path_, errno), __FILE__, __LINE__);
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
        ::unlink(temp_.c_str());
        ::close(fd_);
        fd_ = -1;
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

// Nothing on disk changes until the new content is complete and the target has been replaced:
// the temporary is written and synced, the previous content is linked (or copied) under a
// temporary name of the backup, the temporary replaces the target, and only then the previous
// content replaces the old backup, in one rename. A target that cannot be replaced (an immutable
// file, say) leaves the target and the old backup as they were. Killed at any point, the target
// holds the old or the new content and the backup its old content or the target's previous one;
// what is left over is removed by the next save.
bool SafeFileWriter::Commit(const std::string& backupPath) {
    if (fd_ < 0) throw ZelError("Cannot write " + path_ + ": the file is closed", __FILE__, __LINE__);
    Flush();
    if (::fsync(fd_) != 0) {
        int e = errno;
        Abandon();
        throw ZelError(Reason("Cannot write", path_, e), __FILE__, __LINE__);
    }
    PendingBackup backup;
    bool keep = false;
    try {
        keep = !backupPath.empty() && backup.Prepare(path_, backupPath);
    } catch (...) {
        Abandon();
        throw;
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        int e = errno;
        Abandon();
        throw ZelError(Reason("Cannot replace", path_, e), __FILE__, __LINE__);
    }
    // The temporary is the target now (its content synced above); the lock ends with it.
    ::close(fd_);
    fd_ = -1;
    if (keep && !backup.Commit()) {
        // The previous content goes back in place, so that the failed save changes nothing.
        const int e = errno;
        if (::rename(backup.Name().c_str(), path_.c_str()) != 0) backup.Release();
        throw ZelError(Reason("Cannot replace the backup", backupPath, e), __FILE__, __LINE__);
    }
    SyncDirectory(path_);
    if (keep && DirectoryOf(backupPath) != DirectoryOf(path_)) SyncDirectory(backupPath);
    return !backup.Blocked();
}

bool SafeWriteFile(const std::string& path, std::string_view data, const std::string& backupPath) {
    SafeFileWriter writer(path);
    writer.Write(data.data(), data.size());
    return writer.Commit(backupPath);
}
