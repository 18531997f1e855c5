#pragma once
// The text conventions of the project file, shared by its reader and writer.
//
// Lines end in CR LF when written; the reader takes LF or CR LF, lines of any length, and each
// line in UTF-8 (or Windows-1251 from older files, decoded line by line). Fields are separated by commas and
// split exactly at each one, so an empty field is an empty text. A field "up to the line end"
// takes the rest of the line, commas included. Numbers are read as C's scanf reads them from a
// field (leading blanks skipped, the longest number at the start taken, the rest of the field
// ignored; an integer that does not fit 32 bits and a real that is not finite fail), and written
// in the C conventions whatever the user's locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"

// A defect of a project file: the message of the field or line that is wrong (translated), the
// file and the line number. What() adds file and line to the message.
class ProjectLoadError : public ZelError {
public:
    // line 0: the message concerns the whole file (nothing is added to it).
    ProjectLoadError(const std::string& message, const std::string& file, int line);
    const std::string& Message() const { return message_; }
    const std::string& File() const { return file_; }
    int LineNumber() const { return lineNumber_; }

private:
    std::string message_;
    std::string file_;
    int lineNumber_;
};

// A project file's text read line by line, or word by word where the format reads words.
class ProjectLines {
public:
    // text: the file's bytes (taken over when they are UTF-8); path: named in failure messages.
    ProjectLines(std::string text, std::string path);
    ProjectLines(const char* text, std::string path) : ProjectLines(std::string(text), std::move(path)) {}
    // The lines view the text they keep.
    ProjectLines(const ProjectLines&) = delete;
    ProjectLines& operator=(const ProjectLines&) = delete;

    // The next line without its line end; "" at the end of the file.
    std::string_view Line();
    // The next word: white space and empty lines before it are skipped, and the white space after
    // it (line ends and empty lines included) is consumed. "" at the end of the file.
    std::string_view Word();
    // The next token: white space before it (line ends included) is skipped, and reading stops
    // right after it, so that Line() then gives the rest of the token's line. "" at the end.
    std::string_view Token();
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The number of the line that the last Line(), Word() or Token() read, from 1.
    int LineNumber() const { return lineNumber_; }
    const std::string& Path() const { return path_; }

    // Throws ProjectLoadError with the translation of message at the current line.
    [[noreturn]] void Fail(const char* message) const;
    // Fails unless ok.
    void Need(bool ok, const char* message) const {
        if (!ok) Fail(message);
    }

private:
    void SkipSpace();
    std::string owned_;  // the text as given, or decoded from CP1251
    std::string_view text_;
    std::string path_;
    size_t pos_ = 0;
    int nextLine_ = 1;  // line number of the character at pos_
    int lineNumber_ = 0;
};

// The comma-separated fields of one line.
class LineFields {
public:
    explicit LineFields(std::string_view line) : rest_(line) {}
    // The next field, up to the next comma or the line end; false when the line has no more.
    bool Next(std::string_view& field);
    // The rest of the line from the next field on (commas included); false when nothing is left.
    bool Rest(std::string_view& rest);

private:
    std::string_view rest_;
    bool done_ = false;
};

// Numbers of a field, as C's scanf reads them.
bool ScanInt(std::string_view field, int32_t& value);        // %d
bool ScanUint(std::string_view field, uint32_t& value);      // %u
bool ScanReal(std::string_view field, double& value);        // %lf, finite
bool ScanTruncated(std::string_view field, int32_t& value);  // %lf kept as an integer, towards zero
bool ScanFlag(std::string_view field, uint8_t& value);       // %d, non-zero is 1

// A real written with "%lf" (six decimals) when that text reads back as the number within
// kLfTolerance of its size (a GHz made from MHz, 7.7250000000000005, is 7.725000), else with the
// shortest text that reads back exactly: a value that six decimals would really change (a
// bandwidth of 1.25e-05 GHz, a factor of 0.4530125) keeps every digit it needs.
inline constexpr double kLfTolerance = 1e-9;
std::string FormatLf(double value);
// Text written into a field of a line: a line end inside it would break the line structure, so
// CR and LF become blanks; with commas true, commas too.
std::string FieldText(std::string_view text, bool commas);
// The same change made in place; true when the text changed.
bool MakeFieldText(std::string& text, char commaReplacement);
