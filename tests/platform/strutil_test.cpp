/*
 * Checks the text helpers: numbers read and printed with a decimal point in any locale, UTF-8
 * measured, cut and validated, Windows-1251 converted both ways, and text split into fields. The
 * larger tests run a table of cases through one function and print the input when a case fails.
 * The tests share no variables, so their order does not matter; the two about locales hold a
 * CommaLocale while they call the helpers.
 */
#include "platform/strutil.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstdio>

#include "tests/support/commalocale.h"

TEST(StrUtil, NumberParsingIsWholeTokenAndLocaleFree) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5}, {" -0.045 ", true, -0.045}, {"+7", true, 7},   {"1e-6", true, 1e-6}, {"1,5", false, 0},
        {"", false, 0},     {"12abc", false, 0},        {"inf", false, 0}, {"nan", false, 0},    {"-", false, 0},
        {".5", true, 0.5},
    };
    {
        // A locale with a decimal comma changes nothing.
        CommaLocale comma;
        for (const Case& c : cases) {
            double v = -1;
            EXPECT_EQ(ParseFiniteDouble(c.text, v), c.ok) << c.text;
            // The 0 in the refused cases is a filler and is not compared.
            if (c.ok) {
                EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            }
        }
    }
    double v = 0;
    // ParseDouble takes the "inf" that ParseFiniteDouble refuses above, so a caller that needs a
    // finite number must use the latter.
    EXPECT_TRUE(ParseDouble("inf", v));
    EXPECT_TRUE(std::isinf(v));
}

// Messages, reports and files write a point before the decimals, whatever the process's locale.
TEST(StrUtil, FormattingIsLocaleFree) {
    CommaLocale comma;
    // Under a locale with a point the checks below would pass without proving anything.
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");  // the locale is in force
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%g", 0.5, "0.5"},
        {"%0.2lf", 1.25, "1.25"},
        {"%13.6e", 2e-5, " 2.000000e-05"},
        {"%9.3lf", 7439, " 7439.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(StrPrintf(c.format, c.value), c.text) << c.format;
    EXPECT_EQ(StrPrintf("%s %.1f", "Gain", 0.5), "Gain 0.5");
    // Two decimals would give 0.30, which reads back as another double, so the digits it needs are
    // written instead; 2.5 loses nothing and keeps the format.
    EXPECT_EQ(FormatExact(0.1 + 0.2, "%0.2lf"), "0.30000000000000004");
    EXPECT_EQ(FormatExact(2.5, "%0.2lf"), "2.50");
}

TEST(StrUtil, IntegerParsingChecksRange) {
    int32_t v = 0;
    EXPECT_TRUE(ParseInt32("-2147483648", v));
    EXPECT_EQ(v, INT32_MIN);
    // One above INT32_MAX is refused, neither wrapped nor clamped.
    EXPECT_FALSE(ParseInt32("2147483648", v));
    EXPECT_FALSE(ParseInt32("4.5", v));
    EXPECT_FALSE(ParseInt32("0x10", v));
    // One sign only.
    EXPECT_TRUE(ParseInt32("+7", v));
    EXPECT_EQ(v, 7);
    double d = 0;
    // Removing a plus and then parsing the rest as a signed number would wrongly take "+-5" as -5.
    for (const char* text : {"+-5", "++5", "+"}) {
        EXPECT_FALSE(ParseInt32(text, v)) << text;
        EXPECT_FALSE(ParseDouble(text, d)) << text;
    }
}

TEST(StrUtil, Utf8CountsCharactersNotBytes) {
    const std::string cyr = "Станция";  // 7 letters, 14 bytes
    EXPECT_EQ(Utf8Length(cyr), 7u);
    EXPECT_EQ(Utf8Truncate(cyr, 3), "Ста");
    EXPECT_EQ(Utf8Truncate("abc", 5), "abc");
    // Cutting to a byte budget never splits a character.
    EXPECT_EQ(Utf8CutBytes(cyr, 5), "Ст");
    EXPECT_EQ(Utf8CutBytes(cyr, 4), "Ст");
    // A budget of 15 is past the end of the 14 bytes.
    EXPECT_TRUE(IsValidUtf8(Utf8CutBytes(cyr, 15)));
}

TEST(StrUtil, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("Ёж €"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));          // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xD1"));              // truncated
    // CF opens a two-byte character, but F0 cannot continue one.
    EXPECT_FALSE(IsValidUtf8("\xCF\xF0\xEE\xE5"));  // CP1251 bytes
}

// Every byte of Windows-1251 decodes as the system's converter decodes it.
TEST(StrUtil, Cp1251MatchesTheSystemConverter) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 converter";
    // The control bytes below 0x20 are not compared.
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x98) continue;  // unassigned
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        // iconv moves these pointers and lowers the counts, so they are set anew for each byte; op
        // then marks the end of the output.
        char* ip = in;
        char* op = out;
        size_t il = 1, ol = sizeof out;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << b;
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), std::string(out, op)) << "byte " << b;
    }
    iconv_close(cd);
}

// A file is judged line by line: one CP1251 line leaves the UTF-8 lines around it as they are.
TEST(StrUtil, DecodesEachLineOnItsOwn) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"\xCF\xF0\xEE\xE5\xEA\xF2", "Проект"},
        {"Проект", "Проект"},
        {"Ридж\r\n\xCF\xF0\xEE\xE5\xEA\xF2\r\nРидж\r\n", "Ридж\r\nПроект\r\nРидж\r\n"},
        {"\xD0\xE8\xE4\xE6\nРидж", "Ридж\nРидж"},  // the last line without a line end
        {"a\n\n\xC0\n", "a\n\nА\n"},
        {"", ""},
    };
    // Line ends and empty lines come through unchanged, "\r\n" included.
    for (const Case& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.text) << c.bytes;
}

TEST(StrUtil, Splitting) {
    // A run of blanks separates once and blanks at the edges add nothing, while SplitChar keeps
    // the empty field between two commas.
    auto t = SplitWhitespace("  a\tbb  c ");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2], "c");
    auto f = SplitChar("a,,b", ',');
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[1], "");
    EXPECT_EQ(StrPrintf("%0.3lf", 1.5), "1.500");
}

// "%d" of untrusted text: what it takes, where it stops, and what it refuses instead of overflowing.
TEST(StrUtil, TakeLeadingInt32) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
        // What is left of the view after the number: "10.5 0.3" gives 10 and leaves ".5 0.3".
        const char* rest;
    };
    const Case cases[] = {
        {"12 0.5", true, 12, " 0.5"},
        {"  -180\t1", true, -180, "\t1"},
        {"+90 .5", true, 90, " .5"},
        {"10.5 0.3", true, 10, ".5 0.3"},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648x", true, -2147483647 - 1, "x"},
        {"2147483648", false, 0, nullptr},
        {"-2147483649", false, 0, nullptr},
        {"99999999999999999999999", false, 0, nullptr},
        {"", false, 0, nullptr},
        {"   ", false, 0, nullptr},
        {"-", false, 0, nullptr},
        {"+-5", false, 0, nullptr},
        {"abc", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string_view text = c.text;
        // No accepted case has the value 7, so finding it after a refusal shows that the output
        // was left alone, as the text must be.
        int32_t value = 7;
        EXPECT_EQ(TakeLeadingInt32(text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(text, c.rest) << c.text;
        } else {
            EXPECT_EQ(value, 7) << c.text;
            EXPECT_EQ(text, c.text) << c.text;
        }
    }
}

TEST(StrUtil, Windows1251Spelling) {
    std::string bytes;
    ASSERT_TRUE(Utf8ToCp1251("Лес Ёё №5", bytes));
    // The literal is split before the 5 because a hex escape takes all the hex digits that follow
    // it.
    EXPECT_EQ(bytes,
              "\xCB\xE5\xF1 \xA8\xB8 \xB9"
              "5");
    EXPECT_EQ(Cp1251ToUtf8(bytes), "Лес Ёё №5");
    ASSERT_TRUE(Utf8ToCp1251("plain", bytes));
    EXPECT_EQ(bytes, "plain");
    // Refused for two reasons: these characters have no place in the code page, and the FF below
    // is not valid UTF-8.
    EXPECT_FALSE(Utf8ToCp1251("日本", bytes));
    EXPECT_FALSE(Utf8ToCp1251("\xFF", bytes));
}
