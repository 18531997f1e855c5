/*
 * Turns the text of dialog fields into numbers and positions, and refuses a text that is not valid
 * as a whole. The Read...Field functions parse without a range, the range classes add their bounds
 * on top, and CoordinateFormat hands its text to ParseCoordinateText. The range classes and the
 * coordinate reader write their output only after the last check, so a refused text leaves the
 * caller's value alone. IsValid runs the same Read into a scratch variable, which keeps the check
 * and the value in agreement.
 */
#include "services/fieldcheck.h"

#include <charconv>
#include <cmath>

#include "platform/strutil.h"
#include "services/texts.h"

namespace {
// Compares character codes directly, so the locale has no influence and no byte of a multi-byte
// UTF-8 letter passes.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
    // Without this test an empty text would pass, since the loop finds nothing to refuse.
    if (text.empty()) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// Digits only, read without wrapping: a value beyond 64 bits is refused, not reduced.
bool ReadDigits(std::string_view text, uint64_t& value) {
    if (!AllDigits(text)) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The bounds arrive as text so that the three range classes can share one translated sentence,
// each with its own number format. The name is copied because a string_view need not end in the
// zero that %s relies on.
std::string RangeMessage(std::string_view name, const std::string& minimum, const std::string& maximum) {
    return StrPrintf(tr("%s must be in the range %s - %s"), std::string(name).c_str(), minimum.c_str(),
                     maximum.c_str());
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view text, size_t& i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
}
}  // namespace

std::string TooLongMessage(std::string_view fieldName, size_t bytes) {
    return StrPrintf(tr("%s does not fit in the file: more than %d bytes (a letter outside the Windows-1251 code "
                        "page takes 2 or more)"),
                     std::string(fieldName).c_str(), static_cast<int>(bytes));
}

// An empty text gives true, so a caller that needs content must test for that itself, as
// ReadDoubleField does.
bool OnlyCharsOf(std::string_view text, std::string_view chars) {
    for (char c : text)
        if (chars.find(c) == std::string_view::npos) return false;
    return true;
}

bool ReadUnsignedField(std::string_view text, uint32_t& value) {
    uint64_t v = 0;
    // The second test catches values that fit 64 bits but not 32, such as 4294967296.
    if (!ReadDigits(text, v) || v > UINT32_MAX) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool ReadLongField(std::string_view text, int32_t& value) {
    bool negative = false;
    // At most one sign is removed. "+-5" leaves "-5" and a lone "-" leaves nothing, and ReadDigits
    // refuses both.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    if (!ReadDigits(text, magnitude)) return false;
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (negative ? magnitude > uint64_t(INT32_MAX) + 1 : magnitude > uint64_t(INT32_MAX)) return false;
    // The negation is done in 64 bits because 2147483648 has no positive form in int32_t.
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

bool ReadDoubleField(std::string_view text, double& value) {
    text = Trim(text);
    // The character test runs before the parser and shuts out spellings such as "inf", "nan" and
    // "0x10", which number parsers often take.
    if (text.empty() || !OnlyCharsOf(text, DoubleRange::kChars)) return false;
    return ParseFiniteDouble(text, value);
}

UnsignedRange::UnsignedRange(uint32_t minimum, uint32_t maximum)
    : minimum_(minimum), maximum_(maximum < minimum ? minimum : maximum) {}

bool UnsignedRange::Read(std::string_view text, uint32_t& value) const {
    uint32_t v = 0;
    // The bounds apply to the number and not to its spelling, so "007" is read as 7.
    if (!ReadUnsignedField(text, v) || v < minimum_ || v > maximum_) return false;
    value = v;
    return true;
}

bool UnsignedRange::IsValid(std::string_view text) const {
    uint32_t v;
    return Read(text, v);
}

std::string UnsignedRange::Message(std::string_view name) const {
    return RangeMessage(name, StrPrintf("%u", minimum_), StrPrintf("%u", maximum_));
}

LongRange::LongRange(int32_t minimum, int32_t maximum)
    : minimum_(minimum), maximum_(maximum < minimum ? minimum : maximum) {}

bool LongRange::Read(std::string_view text, int32_t& value) const {
    int32_t v = 0;
    if (!ReadLongField(text, v) || v < minimum_ || v > maximum_) return false;
    value = v;
    return true;
}

bool LongRange::IsValid(std::string_view text) const {
    int32_t v;
    return Read(text, v);
}

std::string LongRange::Message(std::string_view name) const {
    return RangeMessage(name, StrPrintf("%d", minimum_), StrPrintf("%d", maximum_));
}

DoubleRange::DoubleRange(double minimum, double maximum)
    : minimum_(minimum), maximum_(maximum < minimum ? minimum : maximum) {}

bool DoubleRange::Read(std::string_view text, double& value) const {
    double v = 0;
    // NaN would pass both comparisons, since each is false for it; the character test in
    // ReadDoubleField keeps it from getting this far.
    if (!ReadDoubleField(text, v) || v < minimum_ || v > maximum_) return false;
    value = v;
    return true;
}

bool DoubleRange::IsValid(std::string_view text) const {
    double v;
    return Read(text, v);
}

std::string DoubleRange::Message(std::string_view name) const {
    return RangeMessage(name, StrPrintf("%g", minimum_), StrPrintf("%g", maximum_));
}

// Works from left to right with i as the read position: letter, degrees, minutes, seconds, end of
// text. "N 55-45-20.50" gives 198000 + 2700 + 20.5 = 200720.5, and the same text with "S" gives
// -200720.5. Latitude takes only N and S, longitude only E and W.
bool ParseCoordinateText(std::string_view text, bool latitude, double& arcSeconds) {
    const CoordinateFormat format(latitude);
    if (text.empty()) return false;
    const char letter = text[0];
    if (letter != format.PositiveLetter() && letter != format.NegativeLetter()) return false;
    size_t i = 1;

    // Degrees and minutes: blanks, then digits, then the dash right after them.
    uint64_t parts[2] = {0, 0};
    for (uint64_t& part : parts) {
        SkipBlanks(text, i);
        size_t begin = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        // A missing number leaves an empty run of digits, which ReadDigits refuses, so "N -45-0"
        // fails here.
        if (!ReadDigits(text.substr(begin, i - begin), part)) return false;
        if (i >= text.size() || text[i] != '-') return false;
        ++i;
    }
    // Seconds: blanks, a decimal without sign or exponent, blanks to the end.
    SkipBlanks(text, i);
    size_t begin = i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while a lone
    // "." does not.
    if (digits == 0) return false;
    // Cut before the trailing blanks are skipped, because the parse below must use up this piece
    // to its last character.
    std::string_view secondsText = text.substr(begin, i - begin);
    SkipBlanks(text, i);
    if (i != text.size()) return false;
    double seconds = 0;
    auto [ptr, ec] = std::from_chars(secondsText.data(), secondsText.data() + secondsText.size(), seconds);
    if (ec != std::errc() || ptr != secondsText.data() + secondsText.size()) return false;

    const uint64_t degrees = parts[0], minutes = parts[1];
    const int limit = format.DegreeLimit();
    // Degrees are compared in 64 bits; narrowing them to int first could bring a huge number back
    // into range.
    if (degrees > uint64_t(limit) || minutes > 60 || !(seconds >= 0 && seconds < 61)) return false;
    // The whole angle in arc-seconds: exact for every accepted text with up to two decimals.
    double total = double(degrees) * 3600.0 + double(minutes) * 60.0 + seconds;
    // Parts that are each in range can still exceed the limit together: "N 90-30-0" gives 325800,
    // above 324000.
    if (total > limit * 3600.0) return false;
    arcSeconds = letter == format.NegativeLetter() ? -total : total;
    return true;
}

bool CoordinateFormat::Read(std::string_view text, double& arcSeconds) const {
    return ParseCoordinateText(text, latitude_, arcSeconds);
}

bool CoordinateFormat::IsValid(std::string_view text) const {
    double v;
    return Read(text, v);
}

// One message serves both bad grammar and an angle beyond the limit, since Read reports no more
// than success or failure.
std::string CoordinateFormat::Message(std::string_view name) const {
    return StrPrintf(tr("Wrong format of %s"), std::string(name).c_str());
}

std::string EditText(double value, const char* format) { return FormatExact(value, format, 16); }
