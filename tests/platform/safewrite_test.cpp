// Safe writes: a temporary beside the target, then a rename that keeps the backup.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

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
    return out;
}
}  // namespace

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
