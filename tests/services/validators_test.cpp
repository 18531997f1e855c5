// The rules of the dialog fields (ranges, whole-text numbers, positions) and dialog centring.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/strutil.h"
#include "services/fieldcheck.h"
#include "services/placement.h"
#include "services/texts.h"
#include "tests/support/commalocale.h"

namespace {
// One row of the tables below: a field's text and whether the validator under test must accept it.
// The loops print the text in quotes, so a failing case of blanks or of an empty text can still be
// told apart.
struct TextCase {
    const char* text;
    bool valid;
};
}  // namespace

TEST(DoubleRange, ReadsTheWholeTextOrNothing) {
    const DoubleRange permittivity(0, 100);
    // Both ends of the range count as inside, and blanks around the number are allowed, unlike in
    // the two integer ranges. The C library's strtod would take "inf", "nan" and "0x10", and would
    // read "1.2.3" as 1.2 and stop, so a bare call to it cannot pass this table. "1e400" is too
    // large for a double and is refused.
    const TextCase cases[] = {
        {"100", true},  {"1e2", true},  {"0", true},      {"100.01", false}, {"-0.5", false},  {"50.5", true},
        {" 42 ", true}, {"+7", true},   {".5", true},     {"5.", true},      {"1.2.3", false}, {"5-3", false},
        {"1e", false},  {"", false},    {"   ", false},   {"--5", false},    {"abc", false},   {"1,5", false},
        {"inf", false}, {"nan", false}, {"1e400", false}, {"0x10", false},   {"4 2", false},
    };
    for (const TextCase& c : cases) EXPECT_EQ(permittivity.IsValid(c.text), c.valid) << '"' << c.text << '"';
    double v = -1;
    ASSERT_TRUE(permittivity.Read(" 1e2", v));
    EXPECT_EQ(v, 100.0);
    // A refused text leaves the value as it was.
    EXPECT_FALSE(permittivity.Read("1.2.3", v));
    EXPECT_EQ(v, 100.0);
    EXPECT_EQ(permittivity.Message("Permittivity"), "Permittivity must be in the range 0 - 100");
    // Limits are written as %g writes them, with six significant digits: 0.5 stays as it is, while
    // 1000000 needs seven digits and turns into 1e+06.
    EXPECT_EQ(DoubleRange(0.5, 1e6).Message("Gain"), "Gain must be in the range 0.5 - 1e+06");
    // A maximum below the minimum is raised to it.
    const DoubleRange raised(10, 5);
    // With 10 and 5 given, the range becomes 10 to 10, so 10 is the one value accepted and the 5
    // that was passed as maximum is refused.
    EXPECT_EQ(raised.Maximum(), 10.0);
    EXPECT_TRUE(raised.IsValid("10"));
    EXPECT_FALSE(raised.IsValid("5"));
}

TEST(DoubleRange, ReadsAPointWhateverTheProcessLocale) {
    // A Russian desktop's locale uses a decimal comma; fields still read and say the C form.
    CommaLocale comma;
    // The locale stays in force until the object's destructor sets LC_NUMERIC back to "C", so
    // everything after this check runs under the decimal comma.
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    double v = 0;
    EXPECT_TRUE(ReadDoubleField("1.5", v));
    EXPECT_EQ(v, 1.5);
    // A parser that followed the locale would read this as 1.5 and accept it, and would stop at
    // the point in the text above.
    EXPECT_FALSE(ReadDoubleField("1,5", v));
    EXPECT_EQ(DoubleRange(0.5, 1e6).Message("Gain"), "Gain must be in the range 0.5 - 1e+06");
    EXPECT_EQ(DoubleRange(-0.25, 2.5).Message("x"), "x must be in the range -0.25 - 2.5");
}

TEST(UnsignedRange, DigitsOnlyAndNoWrapping) {
    const UnsignedRange id(0, 4294967295u);
    // The range covers all 32-bit values, so a wrapped number would look valid: 4294967296 is 2^32
    // and would wrap to 0, and 18446744073709551617 is 2^64 + 1 and would wrap to 1 even in 64
    // bits. Both must be caught while the digits are read. Signs and blanks are refused, leading
    // zeros are not.
    const TextCase cases[] = {
        {"0", true},   {"4294967295", true}, {"4294967296", false}, {"18446744073709551617", false},
        {"-1", false}, {" 5", false},        {"5 ", false},         {"+5", false},
        {"", false},   {"1.0", false},       {"0007", true},
    };
    for (const TextCase& c : cases) EXPECT_EQ(id.IsValid(c.text), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(id.Message("Id"), "Id must be in the range 0 - 4294967295");

    const UnsignedRange raised(10, 5);
    EXPECT_EQ(raised.Maximum(), 10u);
    EXPECT_TRUE(raised.IsValid("10"));
    EXPECT_FALSE(raised.IsValid("9"));
    EXPECT_FALSE(raised.IsValid("11"));
    EXPECT_EQ(raised.Message("n"), "n must be in the range 10 - 10");
    EXPECT_EQ(UnsignedRange(0, 999).Message("Height"), "Height must be in the range 0 - 999");
}

TEST(LongRange, SignedThirtyTwoBitsChecked) {
    // With the full int32_t range as limits, no value that fits can be out of range, so the
    // refusals here come from reading the text. 4294967296 would turn into 0 if cut to 32 bits.
    // One leading sign is allowed, blanks are not.
    const LongRange all(INT32_MIN, INT32_MAX);
    const TextCase cases[] = {
        {"-2147483648", true}, {"2147483647", true}, {"2147483648", false}, {"-2147483649", false},
        {"+5", true},          {"-0", true},         {"--5", false},        {"5-", false},
        {"", false},           {"-", false},         {" 5", false},         {"4294967296", false},
    };
    for (const TextCase& c : cases) EXPECT_EQ(all.IsValid(c.text), c.valid) << '"' << c.text << '"';
    const LongRange height(-100, 100);
    int32_t v = 0;
    EXPECT_TRUE(height.Read("-100", v));
    EXPECT_EQ(v, -100);
    EXPECT_FALSE(height.IsValid("101"));
    EXPECT_EQ(height.Message("Height"), "Height must be in the range -100 - 100");
    EXPECT_EQ(LongRange(7, 3).Maximum(), 7);
}

TEST(CoordinateFormat, LatitudeTexts) {
    const CoordinateFormat latitude(true);
    // Minutes and seconds may each be 60 but not 61, and the position as a whole may not pass 90
    // degrees: "N 89-59-60.00" is exactly 90 and passes, "N 90-0-0.01" does not. Blanks may follow
    // the letter, a dash or the last number, but may not precede the letter or a dash. Only
    // seconds take a fraction, and never an exponent.
    const TextCase cases[] = {
        {"N 55-45-20.50", true},
        {"N55-45-20", true},
        {"S 0-0-0", true},
        {"N 89-59-60.00", true},
        {"N 90-0-0", true},
        {"N 55- 45- 20", true},
        {"N 55-45-20.5 ", true},
        {"N 0-60-0", true},
        {"n 55-45-20", false},
        {"N 91-0-0", false},
        {"N 55-61-0", false},
        {"N 55-30-61", false},
        {"N 55-30", false},
        {"N 55-30-10-5", false},
        {"E 37-30-00", false},
        {" N 55-0-0", false},
        {"N 55.9-30-0", false},
        {"N 55 -30-0", false},
        {"N 90-30-0", false},
        {"N 90-0-0.01", false},
        {"N 55-30-", false},
        {"N 55-30-.", false},
        {"N 55-30-1e1", false},
        {"N -55-30-0", false},
        {"N", false},
        {"", false},
        {"N 55-30-10.5.1", false},
        {"N 99999999999999999999999-0-0", false},
    };
    for (const TextCase& c : cases) EXPECT_EQ(latitude.IsValid(c.text), c.valid) << '"' << c.text << '"';
    EXPECT_EQ(latitude.Message("Latitude"), "Wrong format of Latitude");
}

TEST(CoordinateFormat, LongitudeTextsAndSigns) {
    const CoordinateFormat longitude(false);
    EXPECT_TRUE(longitude.IsValid("E 180-0-0"));
    EXPECT_TRUE(longitude.IsValid("W 0-0-0"));
    EXPECT_FALSE(longitude.IsValid("E 181-0-0"));
    EXPECT_FALSE(longitude.IsValid("E 180-0-0.5"));
    EXPECT_FALSE(longitude.IsValid("N 55-0-0"));
    struct Case {
        const char* text;
        bool latitude;
        // Signed position in seconds of arc, negative for W and S. The sign comes from the letter
        // alone, which matters at zero degrees: "S 0-3-20.50" is -(3 * 60 + 20.5) = -200.5.
        double arcSeconds;
    };
    const Case cases[] = {
        {"E 37-30-15.25", false, 37 * 3600 + 30 * 60 + 15.25},
        {"W 37-30-15.25", false, -(37 * 3600 + 30 * 60 + 15.25)},
        {"S 0-3-20.50", true, -200.5},
        {"N 55-0-0", true, 198000},
    };
    for (const Case& c : cases) {
        double v = 0;
        ASSERT_TRUE(ParseCoordinateText(c.text, c.latitude, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.arcSeconds) << c.text;
    }
}

TEST(CoordinateFormat, ProgramOutputRoundTripsThroughTheSharedParser) {
    // What the program writes ("%c %d-%d-%.2lf" of the absolute degrees, minutes, seconds) is
    // accepted and read back to the position, from 0 to the limit in both hemispheres.
    for (bool latitude : {true, false}) {
        const CoordinateFormat format(latitude);
        const int limit = format.DegreeLimit() * 3600;
        // Positions are counted in hundredths of a second. The step of 999.91 seconds makes
        // degrees, minutes and seconds all vary: the second position, 999.91, is written as
        // 0-16-39.91.
        for (int64_t centi = 0; centi <= int64_t(limit) * 100; centi += 99991) {
            for (int sign : {1, -1}) {
                double arc = sign * centi / 100.0;
                double a = std::fabs(arc);
                int d = static_cast<int>(a / 3600);
                int m = static_cast<int>((a - d * 3600) / 60);
                double s = a - d * 3600 - m * 60;
                // Zero is not below zero, so both signs write it with the positive letter.
                char letter = arc < 0 ? format.NegativeLetter() : format.PositiveLetter();
                std::string text = StrPrintf("%c %d-%d-%.2f", letter, d, m, s);
                double back = 0;
                ASSERT_TRUE(format.Read(text, back)) << text;
                // Two decimals can be off by up to 0.005 seconds, and the tolerance lies just
                // above that.
                EXPECT_NEAR(back, arc, 0.006) << text;
            }
        }
        // The exact limit, and seconds that rounded up to 60.00.
        std::string top = StrPrintf("%c %d-0-0.00", format.PositiveLetter(), format.DegreeLimit());
        // The loop's step does not divide the limit evenly, so the limit itself is never reached
        // there and needs its own check.
        EXPECT_TRUE(format.IsValid(top)) << top;
        // Positions in the loop are whole hundredths, so their seconds stop at 59.99. A finer one,
        // such as 59.996, prints as 60.00, and just below the limit that text equals the limit:
        // 89-59-60.00 is 324000 seconds, or 90 degrees.
        std::string rounded = StrPrintf("%c %d-59-60.00", format.NegativeLetter(), format.DegreeLimit() - 1);
        EXPECT_TRUE(format.IsValid(rounded)) << rounded;
    }
}

TEST(Placement, CentredOnTheReferenceOrTheScreen) {
    struct Case {
        std::optional<Rect> client;
        Size window;
        Size screen;
        Point expected;
    };
    // The origin is the client's corner plus half the spare room: (1000 - 400) / 2 = 300 and (800
    // - 300) / 2 = 250, with an odd spare pixel dropped. One side that does not fit is enough to
    // centre on the screen in both directions. There a larger window would get a negative origin,
    // (1024 - 2000) / 2 = -488, which is held at 0 so that its top left corner stays visible.
    const Case cases[] = {
        {Rect{0, 0, 1000, 800}, {400, 300}, {1600, 1200}, {300, 250}},
        {Rect{0, 0, 1001, 801}, {400, 300}, {1600, 1200}, {300, 250}},
        {Rect{100, 50, 1100, 850}, {400, 300}, {1600, 1200}, {400, 300}},  // client corner on the screen
        {Rect{0, 0, 300, 300}, {400, 300}, {1024, 768}, {312, 234}},       // too wide: the screen
        {Rect{0, 0, 400, 299}, {400, 300}, {1024, 768}, {312, 234}},       // too high: the screen
        {Rect{0, 0, 400, 300}, {400, 300}, {1024, 768}, {0, 0}},           // exactly fits
        {std::nullopt, {400, 300}, {1024, 768}, {312, 234}},               // no main window yet
        {std::nullopt, {2000, 900}, {1024, 768}, {0, 0}},                  // larger than the screen
    };
    for (const Case& c : cases) EXPECT_EQ(CenteredOrigin(c.client, c.window, c.screen), c.expected);
}

TEST(Placement, CascadeOffsets) {
    // Pairs of index and offset: 20 per index, starting again after ten, so 13 gives 3 * 20 = 60.
    // An index of -1 counts back to 9 and gives 180, where the plain C++ remainder would give -20.
    const int cases[][2] = {{0, 0}, {1, 20}, {9, 180}, {10, 0}, {13, 60}, {-1, 180}};
    for (const auto& c : cases) EXPECT_EQ(CascadeOffset(c[0]), c[1]) << c[0];
}

TEST(FieldMessages, TheRussianBuildSaysTheSameInRussian) {
    // The validators take no catalogue as an argument: the loaded one applies to every message
    // until it is cleared. The checks that follow do not end the test when they fail, so
    // ClearCatalog is still reached and later tests see English texts.
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    EXPECT_EQ(DoubleRange(0.5, 1e6).Message("Усиление"), "Усиление: допустимы значения от 0.5 до 1e+06");
    EXPECT_EQ(UnsignedRange(0, 999).Message("Высота"), "Высота: допустимы значения от 0 до 999");
    EXPECT_EQ(CoordinateFormat(true).Message("Широта"), "Неверный формат: Широта");
    ClearCatalog();
    EXPECT_EQ(UnsignedRange(0, 999).Message("Height"), "Height must be in the range 0 - 999");
}
