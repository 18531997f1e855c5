// The shared open of every reader: regular files only, and never a wait.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/mappedfile.h"
#include "platform/regularfile.h"
#include "platform/textfile.h"
#include "tests/support/testutil.h"

TEST(RegularFile, OpensRegularFilesAndReadsThemAsUsual) {
    TempDir dir;
    WriteFile(dir.File("a"), "hello");
    // Starts as a failure, so the Ok below can only have been written by the open.
    FileRead why{TextReadStatus::ReadError, EIO};
    const int fd = OpenRegularFile(dir.File("a"), &why);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(why, TextReadStatus::Ok);
    char buffer[8] = {};
    // The buffer is larger than the file: a count of 5 shows that the descriptor stands at the
    // start and that nothing follows "hello".
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    ::close(fd);
    std::FILE* f = OpenRegularStream(dir.File("a"), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'h');
    std::fclose(f);
    EXPECT_TRUE(CanOpenRegularFile(dir.File("a")));
    EXPECT_EQ(OpenRegularFile(dir.File("missing"), &why), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(why, TextReadStatus::CannotOpen);
    EXPECT_TRUE(why.Missing());
    EXPECT_EQ(OpenRegularFile(dir.File("a/b"), &why), -1);  // a file on the way: nothing there either
    // Here the system's error is ENOTDIR, not ENOENT, and Missing() has to cover both.
    EXPECT_TRUE(why.Missing());
    // A refusal of the system is no missing file: it keeps its reason.
    ASSERT_EQ(::symlink("loop", dir.File("loop").c_str()), 0);
    // The link names itself, so following it never ends and the system gives up with ELOOP.
    EXPECT_EQ(OpenRegularFile(dir.File("loop"), &why), -1);
    EXPECT_EQ(why.status, TextReadStatus::CannotOpen);
    EXPECT_EQ(why.error, ELOOP);
    EXPECT_FALSE(why.Missing());
    EXPECT_EQ(CheckRegularFile(dir.File("a")), TextReadStatus::Ok);
    // The limit is inclusive: the 5 bytes of "hello" pass a limit of 5 and are too large for 4.
    EXPECT_EQ(CheckRegularFile(dir.File("a"), 5), TextReadStatus::Ok);
    EXPECT_EQ(CheckRegularFile(dir.File("a"), 4), TextReadStatus::TooLarge);
    EXPECT_TRUE(CheckRegularFile(dir.File("missing")).Missing());
}

// Whatever stands in a file's place, the open comes back at once and refuses it, and so do the
// readers built on it.
TEST(RegularFile, RefusesPipesDirectoriesAndDevicesWithoutWaiting) {
    struct Case {
        SpecialFile kind;
        // The errno expected from OpenRegularFile: a directory has its own, the pipe and the
        // devices share EINVAL.
        int error;
    };
    const Case cases[] = {
        {SpecialFile::NamedPipe, EINVAL},
        {SpecialFile::Directory, EISDIR},
        {SpecialFile::EndlessDevice, EINVAL},
        {SpecialFile::NullDevice, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SpecialFileName(c.kind));
        TempDir dir;
        const std::string path = dir.File("f");
        MakeSpecialFile(c.kind, path);
        FileRead why;
        // fd starts at a value that is no failure, so the -1 has to come from the open.
        int fd = 0, err = 0;
        EXPECT_TRUE(ReturnsWithoutWaiting(
            [&] {
                // A plain blocking open of a pipe for reading waits for a writer. errno is copied
                // at once, before later calls can change it.
                fd = OpenRegularFile(path, &why);
                err = errno;
            },
            path));
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(why, TextReadStatus::NotAFile);
        // Something does stand at the path, so this must differ from an absent file.
        EXPECT_FALSE(why.Missing());
        EXPECT_EQ(CheckRegularFile(path), TextReadStatus::NotAFile);
        EXPECT_EQ(OpenRegularStream(path), nullptr);
        EXPECT_FALSE(CanOpenRegularFile(path));
        // The whole-file readers and the mapping.
        std::string bytes;
        std::vector<std::string> lines;
        FileRead read, text;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { read = ReadFileBytes(path, bytes); }, path));
        EXPECT_EQ(read, TextReadStatus::NotAFile);
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { text = ReadTextLines(path, lines); }, path));
        EXPECT_EQ(text, TextReadStatus::NotAFile);
        MappedFile m;
        // Starts true, so the check passes only if Open itself returns false.
        bool mapped = true;
        FileRead opened;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { mapped = m.Open(path, &opened); }, path));
        EXPECT_FALSE(mapped);
        EXPECT_EQ(opened, TextReadStatus::NotAFile);
    }
}
