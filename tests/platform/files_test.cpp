// Text files, safe writes, mapped files and shared libraries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/library.h"
#include "platform/mappedfile.h"
#include "platform/safewrite.h"
#include "platform/textfile.h"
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

TEST(TextFile, LinesReadAlikeWhateverTheLineEnds) {
    TempDir dir;
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},  // last line without a line end
        {"", {}},
        {"\n\n", {"", ""}},
        {"\xEF\xBB\xBFx\r\n", {"x"}},           // byte-order mark dropped
        {"\xCF\xF0\xEE\xE5\xEA\xF2\r\n", {"Проект"}},  // CP1251 decoded
        {"Проект\n", {"Проект"}},                 // UTF-8 kept
    };
    for (const Case& c : cases) {
        WriteFile(dir.File("t.txt"), c.bytes);
        std::vector<std::string> lines;
        ASSERT_EQ(ReadTextLines(dir.File("t.txt"), lines), TextReadStatus::Ok);
        EXPECT_EQ(lines, c.lines) << c.bytes;
    }
    std::vector<std::string> lines;
    EXPECT_EQ(ReadTextLines(dir.File("missing"), lines), TextReadStatus::CannotOpen);
    std::string bytes;
    WriteFile(dir.File("big"), std::string(100, 'x'));
    EXPECT_EQ(ReadFileBytes(dir.File("big"), bytes, 10), TextReadStatus::TooLarge);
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

TEST(ZelErrorTest, CarriesModuleAndLine) {
    ZelError e("text", "/a/b/mod.cpp", 12);
    EXPECT_STREQ(e.what(), "text");
    EXPECT_EQ(e.Module(), "mod.cpp");
    EXPECT_EQ(e.Line(), 12);
}

TEST(MappedFile, MapsRegularFilesOnly) {
    TempDir dir;
    WriteFile(dir.File("a"), "hello");
    WriteFile(dir.File("empty"), "");
    MappedFile m;
    ASSERT_TRUE(m.Open(dir.File("a")));
    ASSERT_EQ(m.Size(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), 5), "hello");
    MappedFile moved = std::move(m);
    EXPECT_FALSE(m.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    ASSERT_TRUE(m.Open(dir.File("empty")));
    EXPECT_EQ(m.Size(), 0u);
    std::string error;
    EXPECT_FALSE(m.Open(dir.File("missing"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(m.Open(dir.Path(), &error));
    EXPECT_EQ(error, "is a directory");
    // A named pipe is refused at once, not waited on.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(m.Open(dir.File("pipe"), &error));
    EXPECT_EQ(error, "is not a regular file");
}

TEST(Library, LoadsByNativeNameAndReportsMissingTools) {
    EXPECT_EQ(Library::NativeBaseName("Dravik.dll"), "Dravik");
    EXPECT_EQ(Library::NativeBaseName("C:\\tools\\health.DLL"), "health");
    Library lib;
    EXPECT_FALSE(lib.LoadBeside("/nonexistent", "health.dll"));
    EXPECT_FALSE(lib.LastError().empty());
    EXPECT_EQ(lib.Symbol("RunHealth"), nullptr);
    ASSERT_TRUE(lib.Load("libm.so.6"));
    EXPECT_NE(lib.Symbol("cos"), nullptr);
    EXPECT_EQ(lib.Symbol("NoSuchEntry"), nullptr);
}
