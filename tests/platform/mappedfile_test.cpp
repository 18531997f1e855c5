// Read-only mapped files: regular files only; a file of one page or less read as it stood.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

#include "platform/mappedfile.h"
#include "tests/support/testutil.h"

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
    FileRead why;
    EXPECT_FALSE(m.Open(dir.File("missing"), &why));
    EXPECT_TRUE(why.Missing());
    EXPECT_FALSE(m.Open(dir.Path(), &why));
    EXPECT_EQ(why, TextReadStatus::NotAFile);
    // A named pipe is refused at once, not waited on.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(m.Open(dir.File("pipe"), &why));
    EXPECT_EQ(why, TextReadStatus::NotAFile);
    EXPECT_TRUE(m.Open(dir.File("a"), &why));
    EXPECT_EQ(why, TextReadStatus::Ok);
}

TEST(MappedFile, AFileOfOnePageIsReadAsItStood) {
    TempDir dir;
    const std::string page(static_cast<size_t>(sysconf(_SC_PAGESIZE)), 'a');
    for (const std::string& bytes : {std::string("hello"), page}) {
        WriteFile(dir.File("small"), bytes);
        MappedFile m;
        ASSERT_TRUE(m.Open(dir.File("small")));
        // Written again in place: what was opened stays as it was, and so does its size.
        WriteFile(dir.File("small"), std::string(bytes.size(), 'X'));
        ASSERT_EQ(m.Size(), bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Data()), m.Size()), bytes);
        MappedFile moved = std::move(m);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.Data()), moved.Size()), bytes);
    }
}
