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
    std::string error;
    const int fd = OpenRegularFile(dir.File("a"), &error);
    ASSERT_GE(fd, 0) << error;
    char buffer[8] = {};
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    ::close(fd);
    std::FILE* f = OpenRegularStream(dir.File("a"), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'h');
    std::fclose(f);
    EXPECT_TRUE(CanOpenRegularFile(dir.File("a")));
    EXPECT_EQ(OpenRegularFile(dir.File("missing"), &error), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(error.empty());
}

// Whatever stands in a file's place, the open comes back at once and refuses it, and so do the
// readers built on it.
TEST(RegularFile, RefusesPipesDirectoriesAndDevicesWithoutWaiting) {
    struct Case {
        SpecialFile kind;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {SpecialFile::NamedPipe, EINVAL, "is not a regular file"},
        {SpecialFile::Directory, EISDIR, "is a directory"},
        {SpecialFile::EndlessDevice, EINVAL, "is not a regular file"},
        {SpecialFile::NullDevice, EINVAL, "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SpecialFileName(c.kind));
        TempDir dir;
        const std::string path = dir.File("f");
        MakeSpecialFile(c.kind, path);
        std::string error;
        int fd = 0, err = 0;
        EXPECT_TRUE(ReturnsWithoutWaiting(
            [&] {
                fd = OpenRegularFile(path, &error);
                err = errno;
            },
            path));
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(OpenRegularStream(path), nullptr);
        EXPECT_FALSE(CanOpenRegularFile(path));
        // The whole-file readers and the mapping.
        std::string bytes;
        std::vector<std::string> lines;
        TextReadStatus read = TextReadStatus::Ok, text = TextReadStatus::Ok;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { read = ReadFileBytes(path, bytes); }, path));
        EXPECT_EQ(read, TextReadStatus::NotAFile);
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { text = ReadTextLines(path, lines); }, path));
        EXPECT_EQ(text, TextReadStatus::NotAFile);
        MappedFile m;
        bool mapped = true;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { mapped = m.Open(path, &error); }, path));
        EXPECT_FALSE(mapped);
        EXPECT_EQ(error, c.reason);
    }
}
