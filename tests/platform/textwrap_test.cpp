#include "platform/textwrap.h"

#include <gtest/gtest.h>

#include "platform/strutil.h"

// Lines of a width counted in characters: broken at blanks, a long word after its last path
// separator that fits (keeping half the line), else after its last character that fits.
TEST(TextWrap, LinesNoWiderThanTheWidth) {
    using Lines = std::vector<std::string>;
    const struct Case {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 100, {"one two three"}},
        {"", 5, {""}},
        {"a\n\nb", 5, {"a", "", "b"}},
        {"a  b", 10, {"a  b"}},
        {"/home/user/projects/deep/dir", 12, {"/home/user/", "projects/", "deep/dir"}},
        {"C:\\maps\\area", 9, {"C:\\maps\\", "area"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"a/bcdefghij", 4, {"a/bc", "defg", "hij"}},  // a cut after 'a/' would waste the line
        {"ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
        {"Станция Станция", 4, {"Стан", "ция", "Стан", "ция"}},
        {"WW", 0, {"W", "W"}},  // a character wider than the line stands alone
        {"Error:\nFile was not found... /a/b", 12, {"Error:", "File was not", "found...", "/a/b"}},
    };
    const TextWidth characters = [](std::string_view s) { return static_cast<int>(Utf8Length(s)); };
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, characters), c.lines) << c.text;
}
