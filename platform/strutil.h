#pragma once
// Text helpers used everywhere: printf-style formatting, locale-independent number parsing,
// and UTF-8 / CP1251 handling. Numbers are always parsed and written in the C locale,
// whatever the user's locale is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// printf into a std::string, in the C locale whatever the process's locale: "%f" writes a point.
std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A number as `format` (one conversion of a double) prints it when that text reads back as the
// same value; otherwise the shortest text that does, when it has at most maxLength characters.
// A value shown this way and read back is not rounded by its display.
std::string FormatExact(double value, const char* format, size_t maxLength = SIZE_MAX);

// Whole-token parsers: the entire text (without surrounding blanks) must be the number.
bool ParseDouble(std::string_view text, double& value);        // accepts inf/nan
bool ParseFiniteDouble(std::string_view text, double& value);  // refuses inf/nan
bool ParseInt(std::string_view text, long long& value);
bool ParseInt32(std::string_view text, int32_t& value);

std::string_view Trim(std::string_view text);
// Takes off a leading '+', which C's number readers accept and from_chars does not; false when
// another sign follows it ("+-5" is no number).
bool DropPlusSign(std::string_view& text);
// The number at the start of text as C's "%lf" reads it: blanks skipped, one optional sign, a
// decimal or hexadecimal number, "inf" or "nan"; a number beyond a double's range is infinity,
// one below it zero (or the subnormal). On success text is advanced past the number; on failure
// neither changes.
bool TakeLeadingDouble(std::string_view& text, double& value);
// The same of a whole field (the rest ignored).
bool ScanLeadingDouble(std::string_view text, double& value);
// The whole number at the start of text as C's "%d" reads it: blanks skipped, one optional sign,
// decimal digits; a number beyond int32 is refused (C would overflow). On success text is
// advanced past the number; on failure neither changes.
bool TakeLeadingInt32(std::string_view& text, int32_t& value);
std::vector<std::string_view> SplitWhitespace(std::string_view text);
std::vector<std::string_view> SplitChar(std::string_view text, char separator);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool EqualsNoCase(std::string_view a, std::string_view b);
// The text with its ASCII letters in lower case (other bytes kept).
std::string AsciiLower(std::string text);

// UTF-8.
bool IsValidUtf8(std::string_view text);
size_t Utf8Length(std::string_view text);                          // code points
std::string Utf8Truncate(std::string_view text, size_t maxChars);  // first maxChars code points
std::string Utf8CutBytes(std::string_view text, size_t maxBytes);  // at most maxBytes, whole characters
void AppendUtf8(std::string& out, uint32_t codePoint);

// Windows-1251 (the code page of Russian texts in older files) to UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);
// The Windows-1251 spelling of a UTF-8 text; false when the text is not valid UTF-8 or a
// character has no Windows-1251 byte.
bool Utf8ToCp1251(std::string_view utf8, std::string& bytes);
// Text read from a file, line by line: a line that is valid UTF-8 is kept, any other is decoded
// from CP1251. A file edited by tools of both eras keeps its UTF-8 lines as they are, and one
// old line cannot turn the rest into mojibake.
std::string DecodeText(std::string_view bytes);
