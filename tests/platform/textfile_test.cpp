// Text files read line by line, whatever the line ends and encodings.
#include <gtest/gtest.h>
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

// A file read into a large block gives the bytes and statuses a string gives, small or large.
TEST(TextFile, ReadIntoALargeBlockAsIntoAString) {
    TempDir dir;
    std::string large(3 * kLargeBlockBytes + 17, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
    for (const std::string& content : {std::string(), std::string("x\r\ny"), large}) {
        WriteFile(dir.File("f"), content);
        std::string plain;
        LargeString block;
        ASSERT_EQ(ReadFileBytes(dir.File("f"), plain), TextReadStatus::Ok);
        ASSERT_EQ(ReadFileBytes(dir.File("f"), block), TextReadStatus::Ok);
        EXPECT_EQ(std::string_view(block), std::string_view(plain));
        EXPECT_EQ(block.size(), content.size());
    }
    LargeString block("left over");
    EXPECT_EQ(ReadFileBytes(dir.File("missing"), block), TextReadStatus::CannotOpen);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(ReadFileBytes(dir.Path(), block), TextReadStatus::NotAFile);
    EXPECT_EQ(ReadFileBytes(dir.File("f"), block, 1000), TextReadStatus::TooLarge);
    EXPECT_TRUE(block.empty());
}
