// Text files read line by line, whatever the line ends and encodings.
#include <gtest/gtest.h>
#include <cerrno>
#include <filesystem>

#include "platform/textfile.h"
#include "tests/support/testutil.h"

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
        {"\xEF\xBB\xBFx\r\n", {"x"}},                  // byte-order mark dropped
        {"\xCF\xF0\xEE\xE5\xEA\xF2\r\n", {"Проект"}},  // CP1251 decoded
        {"Проект\n", {"Проект"}},                      // UTF-8 kept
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

// A file over the limit is refused by its size before a byte of it is read (a sparse file of
// 300 MB took 375 MB of memory and the time to read 256 MB of it before); one the system will not
// open keeps the system's reason.
TEST(TextFile, RefusedBeforeReading) {
    TempDir dir;
    const std::string big = dir.File("big.txt");
    MakeSparseFile(big, 300ull << 20);
    const long long before = BytesReadByProcess();
    std::string bytes;
    std::vector<std::string> lines;
    EXPECT_EQ(ReadFileBytes(big, bytes), TextReadStatus::TooLarge);
    EXPECT_EQ(ReadTextLines(big, lines), TextReadStatus::TooLarge);
    EXPECT_LT(BytesReadByProcess() - before, 1 << 20);
    EXPECT_TRUE(bytes.empty() && lines.empty());
    // The limit is the reader's.
    EXPECT_EQ(ReadTextLines(big, lines, (300ull << 20) - 1), TextReadStatus::TooLarge);
    WriteFile(dir.File("t.txt"), "a\nb\n");
    EXPECT_EQ(ReadTextLines(dir.File("t.txt"), lines, 4), TextReadStatus::Ok);
    EXPECT_EQ(ReadTextLines(dir.File("t.txt"), lines, 3), TextReadStatus::TooLarge);

    FileRead read;
    ASSERT_TRUE(WithoutReadPermission(dir.File("t.txt"), [&] { read = ReadTextLines(dir.File("t.txt"), lines); }));
    EXPECT_EQ(read.status, TextReadStatus::CannotOpen);
    EXPECT_EQ(read.error, EACCES);
    EXPECT_FALSE(read.Missing());
    EXPECT_TRUE(ReadTextLines(dir.File("none.txt"), lines).Missing());
}
