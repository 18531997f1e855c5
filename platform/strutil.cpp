/*
 * Turns numbers into text and back without regard to the locale, cuts text into pieces, and
 * converts between UTF-8 and CP1251. Number parsers work on string views with from_chars and store
 * the result as their last step, so a failed call leaves the caller's value as it was. The
 * splitting functions return views into the text they were given, which must outlive them. One
 * sequence checker stands behind the UTF-8 validity test, and that test decides both how a line is
 * decoded and whether a text may be encoded to CP1251.
 */
#include "platform/strutil.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/clocale.h"

// Formats into a stack buffer first; a longer result is formatted a second time into a string of
// the length the first pass reported.
std::string StrPrintf(const char* format, ...) {
    // Messages, reports and files alike show a point before the decimals, whatever locale the
    // process or a library it hosts has set.
    ScopedCNumbers numbers;
    char small[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    // A negative count is a formatting error, which the caller sees as an empty string.
    if (n < 0) return std::string();
    // The count leaves out the terminating zero: 255 characters still fit in the 256 bytes, 256 do
    // not and take the second pass.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf has used up the argument list, so it must be started again.
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string_view Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// With "%.2f", 0.1 + 0.2 prints as "0.30", which reads back as another double, so the 19
// characters of "0.30000000000000004" are returned; with a maxLength of 10 the answer stays
// "0.30".
std::string FormatExact(double value, const char* format, size_t maxLength) {
    std::string text = StrPrintf(format, value);
    double back = 0;
    // Zero equals minus zero, so the sign is compared as well. A NaN equals nothing and goes on to
    // to_chars.
    if (ParseDouble(text, back) && back == value && std::signbit(back) == std::signbit(value)) return text;
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc() || static_cast<size_t>(ptr - buffer) > maxLength) return text;
    return std::string(buffer, ptr);
}

bool TakeLeadingDouble(std::string_view& text, double& value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // The sign is already taken. Without this test from_chars would accept a second minus and read
    // "+-5" as -5.
    if (first == last || *first == '+' || *first == '-') return false;
    double v = 0;
    std::from_chars_result r;
    // The hexadecimal format of from_chars takes no "0x", so the prefix is skipped by hand, and
    // only when a digit follows: of "0xg" just the "0" is read and "xg" stays in the text.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(first[2]))) {
        r = std::from_chars(first + 2, last, v, std::chars_format::hex);
    } else {
        r = std::from_chars(first, last, v, std::chars_format::general);
    }
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars says only "out of range"; the C library tells infinity from zero.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        // The text is passed from `first`, so a hexadecimal number keeps its "0x" for strtod_l.
        // "1e400" gives infinity, "1e-400" zero.
        v = std::fabs(strtod_l(std::string(first, r.ptr).c_str(), nullptr, cLocale));
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = negative ? -v : v;
    // Counted from the start of the view, so the blanks and the sign go with the number.
    text.remove_prefix(static_cast<size_t>(r.ptr - text.data()));
    return true;
}

// The view is this function's own copy, so the caller's text does not advance.
bool ScanLeadingDouble(std::string_view text, double& value) { return TakeLeadingDouble(text, value); }

// A lone "+" returns true and leaves the text empty, which is why callers test for empty
// afterwards. When the result is false the plus is already gone.
bool DropPlusSign(std::string_view& text) {
    if (text.empty() || text.front() != '+') return true;
    text.remove_prefix(1);
    return text.empty() || (text.front() != '+' && text.front() != '-');
}

// Stricter than TakeLeadingDouble: "1.5x" fails because from_chars stops before the end, and
// "1e400" fails as out of range instead of becoming infinity.
bool ParseDouble(std::string_view text, double& value) {
    text = Trim(text);
    if (!DropPlusSign(text) || text.empty()) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool ParseFiniteDouble(std::string_view text, double& value) {
    double v = 0;
    if (!ParseDouble(text, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ParseInt(std::string_view text, long long& value) {
    text = Trim(text);
    if (!DropPlusSign(text) || text.empty()) return false;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool ParseInt32(std::string_view text, int32_t& value) {
    long long v = 0;
    // The range is tested while the number is still 64 bits wide: 2147483648 is refused, not
    // wrapped by the cast.
    if (!ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

std::vector<std::string_view> SplitWhitespace(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t b = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        // Blanks at the end of the text leave i equal to b, and no empty word is added for them.
        if (i > b) out.push_back(text.substr(b, i - b));
    }
    return out;
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// WrapText relies on this to keep runs of blanks.
std::vector<std::string_view> SplitChar(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    size_t b = 0;
    for (;;) {
        size_t e = text.find(separator, b);
        if (e == std::string_view::npos) {
            out.push_back(text.substr(b));
            return out;
        }
        out.push_back(text.substr(b, e - b));
        b = e + 1;
    }
}

// substr shortens the count to what the text holds, so a text shorter than the prefix simply
// compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first; otherwise the subtraction would wrap around and substr would
    // throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string AsciiLower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast of bytes above 0x7F
    // to unsigned.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

namespace {
// Length of the UTF-8 sequence that starts at text[i], 0 when it is not a valid sequence.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and bytes above 0xF4 only code
    // points past U+10FFFF, so none of them starts a sequence.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else
        return 0;
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 for zero, and the surrogates, such as ED A0 80 for
    // 0xD800.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // Plain ASCII, most of every file, eight bytes at a time.
        uint64_t word;
        // The size test guards the eight-byte copy, and memcpy allows any alignment. The mask
        // picks the top bit of each byte, so byte order does not matter.
        if (i + 8 <= text.size() && (std::memcpy(&word, text.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
            i += 8;
            continue;
        }
        size_t n = Utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Counts the bytes that are not continuation bytes; the text is not checked for validity.
size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string Utf8Truncate(std::string_view text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts where the next character begins, so the last one kept has all its bytes.
            if (chars == maxChars) return std::string(text.substr(0, i));
            ++chars;
        }
    }
    return std::string(text);
}

std::string Utf8CutBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte dropped; if it continues a character, the cut moves back to that
    // character's start. "aé" is 61 C3 A9: cut to 2 bytes, it steps back from A9 to C3 and gives
    // "a".
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

// Picks the length by the size of the value alone, so the caller must pass a real code point.
// U+0416 becomes 0xC0 | 0x10 and 0x80 | 0x16, that is D0 96.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {
// Code points of the bytes 0x80..0xBF of Windows-1251; 0xC0..0xFF are U+0410..U+044F.
// The one unassigned byte, 0x98, maps to U+FFFD.
constexpr uint16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
}  // namespace

// Byte 0xC6 is 0x0410 + 6 = U+0416; byte 0x88 takes entry 8 of the table, U+20AC.
std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c >= 0xC0)
            AppendUtf8(out, 0x0410u + (c - 0xC0u));
        else
            AppendUtf8(out, kCp1251High[c - 0x80]);
    }
    return out;
}

std::string DecodeText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    // A line feed is never part of a UTF-8 sequence, so the lines can be judged one by one.
    std::string out;
    out.reserve(bytes.size() * 2);
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        // The line keeps its line feed, so it is never empty here and each pass shortens the
        // input.
        const std::string_view line = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
        if (IsValidUtf8(line))
            out += line;
        else
            out += Cp1251ToUtf8(line);
        bytes.remove_prefix(line.size());
    }
    return out;
}

bool Utf8ToCp1251(std::string_view utf8, std::string& bytes) {
    // The reverse of the decoding table, built from it once.
    static const std::unordered_map<uint32_t, char> reverse = [] {
        std::unordered_map<uint32_t, char> map;
        for (int b = 0x80; b <= 0xFF; ++b) {
            // Bytes from 0x80 up decode to code points of two or three UTF-8 bytes, so these two
            // lengths are enough to get the code point back.
            std::string one = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
            uint32_t cp = 0;
            if (one.size() == 2)
                cp = ((static_cast<unsigned char>(one[0]) & 0x1Fu) << 6) | (static_cast<unsigned char>(one[1]) & 0x3Fu);
            else if (one.size() == 3)
                cp = ((static_cast<unsigned char>(one[0]) & 0x0Fu) << 12) |
                     ((static_cast<unsigned char>(one[1]) & 0x3Fu) << 6) | (static_cast<unsigned char>(one[2]) & 0x3Fu);
            // The replacement character stands for the unassigned byte; left in the map, U+FFFD
            // would be encoded as 0x98.
            if (cp != 0 && cp != 0xFFFD) map.emplace(cp, static_cast<char>(b));
        }
        return map;
    }();
    // The loop below reads continuation bytes without checking bounds, which is sound only for
    // valid UTF-8.
    if (!IsValidUtf8(utf8)) return false;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t n = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
        uint32_t cp = c & (n == 2 ? 0x1Fu : (n == 3 ? 0x0Fu : 0x07u));
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        auto it = reverse.find(cp);
        // The output is built in a local string, so the caller's `bytes` is unchanged when a
        // character has no CP1251 byte.
        if (it == reverse.end()) return false;
        out += it->second;
        i += n;
    }
    bytes = std::move(out);
    return true;
}

bool TakeLeadingInt32(std::string_view& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Beyond int32 the number is refused, not wrapped.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    // A sign or blanks without a digit after them are no number.
    if (i == digits) return false;
    if (negative) v = -v;
    // The loop lets 2147483648 through so that "-2147483648" can be read; without the minus it is
    // refused here.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    text.remove_prefix(i);
    return true;
}
