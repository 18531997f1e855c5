#include "equipment/dgmfile.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "services/fileproblem.h"
#include "services/texts.h"

namespace {
// One line of the file: its first bytes, as many as a line of the format can hold and one more
// (to tell a line that is too long), and what is known of the rest.
struct Line {
    static constexpr size_t kKept = kMaxDgmLine + 1;
    char head[kKept];
    size_t length = 0;  // bytes before the line feed
    size_t kept = 0;    // bytes of them in head
    unsigned char last = 0;
    bool lineFeed = false;
    bool nulCut = false;

    // The bytes C's string functions saw: up to a NUL, or without one carriage return at the end.
    void Trim() {
        if (const void* nul = std::memchr(head, 0, kept)) {
            length = kept = static_cast<size_t>(static_cast<const char*>(nul) - head);
            nulCut = true;
        } else if (length > 0 && last == '\r') {
            --length;
            kept = std::min(kept, length);
        }
    }
    std::string_view Text() const { return std::string_view(head, std::min(length, kept)); }
};

// Reads the next line; false at the end of the stream when nothing was read.
bool ReadLine(std::FILE* stream, Line& line) {
    line.length = line.kept = 0;
    line.last = 0;
    line.lineFeed = line.nulCut = false;
    int c;
    while ((c = std::getc(stream)) != EOF) {
        if (c == '\n') {
            line.lineFeed = true;
            break;
        }
        if (line.kept < Line::kKept) line.head[line.kept++] = static_cast<char>(c);
        line.last = static_cast<unsigned char>(c);
        ++line.length;
    }
    return line.lineFeed || line.length > 0;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

enum class Scale { Linear, Decibel };

// One angle-value line into the array; false when it breaks a rule of the format.
bool ReadPoint(std::string_view text, Scale scale, PatternArray& values) {
    int32_t angle = 0;
    if (!TakeLeadingInt32(text, angle)) return false;
    // The angle is a whole number followed by white space: "10.5 0.3" is no angle of 10.
    if (text.empty() || !IsBlank(text.front())) return false;
    double read = 0;
    if (!TakeLeadingDouble(text, read) || !std::isfinite(read) || std::fabs(read) > FLT_MAX) return false;
    if (angle < -180 || angle > 180) return false;
    // The value is checked as the float it is stored in.
    const float value = static_cast<float>(read);
    if (scale == Scale::Linear) {
        if (!(value >= 0.0f && value <= 1.0f)) return false;
        values[static_cast<size_t>(angle + 180)] = value;
    } else {
        if (value > 0.0f) return false;
        values[static_cast<size_t>(angle + 180)] = static_cast<float>(std::pow(10.0, 0.05 * value));
    }
    return true;
}
}  // namespace

DgmResult ReadDgmStream(std::FILE* stream) {
    DgmResult result;
    result.values.fill(kNoPatternPoint);
    result.values.front() = result.values.back() = 0.0f;

    Line line;
    result.status = DgmStatus::UnknownPattern;
    if (!ReadLine(stream, line)) return result;
    line.Trim();
    std::string_view first = line.Text();
    while (!first.empty() && IsBlank(first.front())) first.remove_prefix(1);
    size_t word = 0;
    while (word < first.size() && !IsBlank(first[word])) ++word;
    first = first.substr(0, word);
    Scale scale;
    if (first == "LINEAR")
        scale = Scale::Linear;
    else if (first == "dB")
        scale = Scale::Decibel;
    else
        return result;

    while (ReadLine(stream, line)) {
        line.Trim();
        if (line.length == 0 || line.head[0] == '#') continue;
        const bool tooLong = line.length > kMaxDgmLine;
        if (tooLong || !ReadPoint(line.Text(), scale, result.values)) {
            result.status = DgmStatus::WrongLine;
            std::string_view shown = line.Text().substr(0, kMaxDgmLine);
            result.badLine = DecodeText(shown);
            if (line.lineFeed && !line.nulCut && !tooLong) result.badLine += '\n';
            return result;
        }
    }
    result.status = DgmStatus::Ok;
    return result;
}

DgmResult ReadDgmFile(const std::string& path) {
    DgmResult result;
    // A named pipe or a device would block the program or never end: regular files only.
    FileRead read;
    std::FILE* stream = OpenRegularStream(path, "rb", &read);
    if (!stream) {
        if (!read.Missing()) result.unopened = FileProblemText(path, read);
        return result;
    }
    result = ReadDgmStream(stream);
    std::fclose(stream);
    return result;
}

std::string DgmMessage(const DgmResult& result) {
    switch (result.status) {
        case DgmStatus::Ok: return {};
        case DgmStatus::CannotOpen: return result.unopened.empty() ? tr("File was not found...") : result.unopened;
        case DgmStatus::UnknownPattern: return tr("Unknown pattern. Must be LINEAR or dB");
        case DgmStatus::WrongLine: return StrPrintf("%s line\n%s", tr("Wrong format of "), result.badLine.c_str());
    }
    return {};
}
