// Safe writes: a temporary beside the target, then a rename that keeps the backup.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/error.h"
#include "platform/safewrite.h"
#include "tests/support/testutil.h"

namespace {
std::vector<std::string> DirEntries(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// A save killed as kill -9 or a power cut would stop it: the process dies just before its n-th
// link or rename, the calls by which a save changes what the directory holds.
int gKillAtCall = 0;  // 0: never
int gCalls = 0;
void CountCall() {
    if (gKillAtCall > 0 && ++gCalls == gKillAtCall) std::raise(SIGKILL);
}

// Runs the work in a child process killed before its n-th link or rename; true when it was killed,
// false when the work ended first.
bool KilledBefore(int n, const std::function<void()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        gKillAtCall = n;
        gCalls = 0;
        try {
            work();
        } catch (...) {}
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    CountCall();
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
    CountCall();
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

TEST(SafeWrite, ReplacesTheFileAndKeepsTheBackup) {
    TempDir dir;
    std::string path = dir.File("p.pro"), bak = dir.File("p.bak");
    SafeWriteFile(path, "first");
    SafeWriteFile(path, "second", bak);
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_EQ(ReadFile(bak), "first");
    SafeWriteFile(path, "third", bak);
    EXPECT_EQ(ReadFile(bak), "second");
    EXPECT_EQ(DirEntries(dir.Path()).size(), 2u);  // no temporary left
    // A backup name that is the file itself, under any spelling: the file is replaced, never
    // removed first, and nothing else is made.
    SafeWriteFile(bak, "fourth", bak);
    EXPECT_EQ(ReadFile(bak), "fourth");
    SafeWriteFile(bak, "fifth", dir.Path() + "/./p.bak");
    EXPECT_EQ(ReadFile(bak), "fifth");
    EXPECT_EQ(DirEntries(dir.Path()).size(), 2u);
}

// What the user set up around a file survives a save: a link still leads to the saved content,
// a private file stays private, and a name at the file system's length limit can be saved.
TEST(SafeWrite, KeepsLinksPermissionsAndLongNames) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("elsewhere"));
    const std::string real = dir.File("elsewhere/p.pro"), link = dir.File("p.pro");
    WriteFile(real, "old");
    std::filesystem::create_symlink(real, link);
    chmod(real.c_str(), 0600);
    SafeWriteFile(link, "new", dir.File("p.bak"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_EQ(ReadFile(dir.File("p.bak")), "old");
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // 125 Cyrillic letters and ".pro": 254 bytes, 1 under the limit.
    std::string longName;
    for (int i = 0; i < 125; ++i) longName += "\xd0\xaf";
    longName += ".pro";
    const std::string longPath = dir.File(longName);
    SafeWriteFile(longPath, "first");
    SafeWriteFile(longPath, "second");
    EXPECT_EQ(ReadFile(longPath), "second");
    EXPECT_EQ(DirEntries(dir.Path()).size(), 4u);  // elsewhere, p.pro, p.bak, the long one
}

TEST(SafeWrite, AFailedWriteLeavesTheOldFile) {
    if (geteuid() == 0) {
        // Root ignores directory permissions: use a path whose directory does not exist.
        TempDir dir;
        EXPECT_THROW(SafeWriteFile(dir.File("no/such/dir/x"), "data"), ZelError);
        return;
    }
    TempDir dir;
    std::string path = dir.File("p.pro");
    SafeWriteFile(path, "old");
    chmod(dir.Path().c_str(), 0500);
    EXPECT_THROW(SafeWriteFile(path, "new"), ZelError);
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(ReadFile(path), "old");
}

TEST(SafeWrite, AbandonedWriterLeavesNothing) {
    TempDir dir;
    {
        SafeFileWriter w(dir.File("grid.lev"));
        w.Write("abc", 3);
    }
    EXPECT_TRUE(DirEntries(dir.Path()).empty());
}

// Killed at any step of a save, the file holds its old or its new content and the backup is
// never lost: it holds the old backup or the file's previous content. The next save removes what
// the killed one left behind.
TEST(SafeWrite, AKilledSaveLosesNoBackupAndLeavesNothingAfterTheNextSave) {
    TempDir dir;
    const std::string path = dir.File("p.pro"), bak = dir.File("p.bak");
    const std::vector<std::string> two{"p.bak", "p.pro"};
    for (int n = 1;; ++n) {
        WriteFile(bak, "older");
        WriteFile(path, "old");
        if (!KilledBefore(n, [&] { SafeWriteFile(path, std::string(1 << 20, 'n'), bak); })) break;
        const std::string now = ReadFile(path);
        EXPECT_TRUE(now == "old" || now == std::string(1 << 20, 'n')) << "killed before call " << n;
        ASSERT_TRUE(PathExists(bak)) << "killed before call " << n;
        const std::string kept = ReadFile(bak);
        EXPECT_TRUE(kept == "older" || kept == "old") << "killed before call " << n << ": " << kept;
        SafeWriteFile(path, "next", bak);
        EXPECT_EQ(ReadFile(path), "next");
        EXPECT_EQ(ReadFile(bak), now);
        EXPECT_EQ(DirEntries(dir.Path()), two) << "killed before call " << n;
        ASSERT_LT(n, 10);
    }
    // Killed while the new content is being written: the temporary stays until the next save.
    WriteFile(path, "old");
    EXPECT_TRUE(KilledBefore(0, [&] {
        SafeFileWriter writer(path);
        writer.Write(std::string(1 << 20, 'n').data(), 1 << 20);
        std::raise(SIGKILL);
    }));
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(DirEntries(dir.Path()).size(), 3u);
    SafeWriteFile(path, "next", bak);
    EXPECT_EQ(DirEntries(dir.Path()), two);
    EXPECT_EQ(ReadFile(bak), "old");
}

// A file that cannot be replaced in place (an immutable file): the failed save changes nothing on
// disk, the old backup included.
TEST(SafeWrite, AFileThatCannotBeReplacedKeepsItsBackup) {
    TempDir dir;
    const std::string path = dir.File("p.pro"), bak = dir.File("p.bak");
    WriteFile(bak, "older");
    WriteFile(path, "old");
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool frozen = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= FS_IMMUTABLE_FL, true) &&
                        ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (!frozen) {
        close(fd);
        GTEST_SKIP() << "the file system or the user cannot make a file immutable";
    }
    EXPECT_THROW(SafeWriteFile(path, "new", bak), ZelError);
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    close(fd);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(ReadFile(bak), "older");
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"p.bak", "p.pro"}));
}

// A write past the process's file-size limit (ulimit -f) fails with its error and leaves the old
// file, instead of ending the program: run in a child with a 4 KiB limit.
TEST(SafeWrite, AWritePastTheFileSizeLimitFailsWithItsError) {
    TempDir dir;
    const std::string path = dir.File("p.pro"), bak = dir.File("p.bak");
    WriteFile(path, "old");
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_DFL);  // as a program starts
        struct rlimit limit {
            4096, 4096
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        int code = 1;
        try {
            SafeWriteFile(path, std::string(64 * 1024, 'n'), bak);
        } catch (const ZelError& e) {
            code = std::string(e.what()).find(std::strerror(EFBIG)) != std::string::npos ? 0 : 2;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"p.pro"});
}

// A directory at the backup's name does not stop the save: the file is written, the directory and
// what it holds stay, and the result says that no backup was kept. Without a previous file there
// is nothing to keep, and nothing to say.
TEST(SafeWrite, ADirectoryAtTheBackupNameKeepsNoBackupButTheSaveGoesOn) {
    TempDir dir;
    const std::string path = dir.File("demo.pro"), bak = dir.File("demo.bak");
    std::filesystem::create_directory(bak);
    WriteFile(bak + "/mine", "kept");
    EXPECT_TRUE(SafeWriteFile(path, "first", bak));
    EXPECT_FALSE(SafeWriteFile(path, "second", bak));
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_TRUE(std::filesystem::is_directory(bak));
    EXPECT_EQ(DirEntries(bak), std::vector<std::string>{"mine"});
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"demo.bak", "demo.pro"}));
    // Once the directory is gone, the backup is kept again.
    std::filesystem::remove_all(bak);
    EXPECT_TRUE(SafeWriteFile(path, "third", bak));
    EXPECT_EQ(ReadFile(bak), "second");
}

// A link to something that is not a regular file (here a named pipe) is replaced itself: what it
// names is never written or replaced.
TEST(SafeWrite, ALinkToAPipeIsReplacedItself) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.File("pipe"), dir.File("p.log"));
    EXPECT_TRUE(ReturnsWithoutWaiting([&] { SafeWriteFile(dir.File("p.log"), "log"); }, dir.File("pipe")));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("p.log")));
    EXPECT_EQ(ReadFile(dir.File("p.log")), "log");
    struct stat st {};
    ASSERT_EQ(lstat(dir.File("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
