/*
 * Splits project text into lines, words and comma-separated fields, converts fields to numbers,
 * and formats values for writing. ProjectLines keeps one position that Line, Word and Token all
 * advance, so they can be mixed; each records its line number first, and Fail reports that number.
 * LineFields then cuts up a line, and the Scan functions return false on bad input, which a caller
 * can pass to Need.
 */
#include "app/prjlines.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "map/layerfiles.h"
#include "platform/strutil.h"
#include "services/texts.h"

ProjectLoadError::ProjectLoadError(const std::string& message, const std::string& file, int line)
    : ZelError(line > 0 ? StrPrintf(tr("%s\n%s, line %d"), message.c_str(), file.c_str(), line) : message, "prjload",
               line),
      message_(message),
      file_(file),
      lineNumber_(line) {}

ProjectLines::ProjectLines(std::string text, std::string path) : path_(std::move(path)) {
    std::string_view view(text);
    if (StartsWith(view, "\xEF\xBB\xBF")) view.remove_prefix(3);
    if (!IsValidUtf8(view)) {
        owned_ = DecodeText(view);
        text_ = owned_;
        return;
    }
    // Text that is UTF-8 already is kept as it came (a large project is not copied once more).
    owned_ = std::move(text);
    // The view is rebuilt because moving a short string can relocate its characters. Sizes give
    // the offset: 10 bytes owned and 7 viewed start at 3, just past the byte order mark.
    text_ = std::string_view(owned_).substr(owned_.size() - view.size());
}

// A last line without a line end does not advance nextLine_, so a further read at the end still
// reports that line's number.
std::string_view ProjectLines::Line() {
    lineNumber_ = nextLine_;
    if (pos_ >= text_.size()) return {};
    size_t e = text_.find('\n', pos_);
    std::string_view line;
    if (e == std::string::npos) {
        line = std::string_view(text_).substr(pos_);
        pos_ = text_.size();
    } else {
        line = std::string_view(text_).substr(pos_, e - pos_);
        pos_ = e + 1;
        ++nextLine_;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

void ProjectLines::SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
        if (text_[pos_] == '\n') ++nextLine_;
        ++pos_;
    }
}

// On "12 abc", Token gives "12" and a following Line gives " abc", blank included.
std::string_view ProjectLines::Token() {
    SkipSpace();
    lineNumber_ = nextLine_;
    const size_t b = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return std::string_view(text_).substr(b, pos_ - b);
}

std::string_view ProjectLines::Word() {
    SkipSpace();
    lineNumber_ = nextLine_;
    size_t b = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::string_view word = std::string_view(text_).substr(b, pos_ - b);
    // Skipping ahead makes AtEnd true right after the last word. lineNumber_ was set earlier, so a
    // failure still names the word's own line.
    SkipSpace();
    return word;
}

void ProjectLines::Fail(const char* message) const { throw ProjectLoadError(tr(message), path_, lineNumber_); }

// done_ tells an empty last field from no field: "a," yields "a", then "", then false. An empty
// line yields one empty field.
bool LineFields::Next(std::string_view& field) {
    if (done_) return false;
    size_t comma = rest_.find(',');
    if (comma == std::string_view::npos) {
        field = rest_;
        done_ = true;
    } else {
        field = rest_.substr(0, comma);
        rest_.remove_prefix(comma + 1);
    }
    return true;
}

bool LineFields::Rest(std::string_view& rest) {
    if (done_) return false;
    rest = rest_;
    done_ = true;
    return true;
}

bool ScanInt(std::string_view field, int32_t& value) { return ScanFieldInt32(field, value); }
bool ScanUint(std::string_view field, uint32_t& value) { return ScanFieldUint32(field, value); }
bool ScanReal(std::string_view field, double& value) {
    double v = 0;
    if (!ScanLeadingDouble(field, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ScanTruncated(std::string_view field, int32_t& value) {
    double v = 0;
    if (!ScanReal(field, v)) return false;
    v = std::trunc(v);
    // Checked while still a double, since casting an out-of-range value is undefined. Truncating
    // first lets 2147483647.9 pass as 2147483647.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ScanFlag(std::string_view field, uint8_t& value) {
    int32_t v = 0;
    if (!ScanInt(field, v)) return false;
    value = v != 0 ? 1 : 0;
    return true;
}

std::string FormatLf(double value) {
    std::string text = StrPrintf("%f", value);
    double back = 0;
    // The tolerance is relative: for 1.25e-05, six decimals are off by about 5e-7 where only
    // 1.25e-14 is allowed, so the exact form is used. Zero passes because the comparison includes
    // equality.
    if (ParseDouble(text, back) && std::fabs(back - value) <= kLfTolerance * std::fabs(value)) return text;
    return FormatExact(value, "%f");
}

std::string FieldText(std::string_view text, bool commas) {
    std::string out(text);
    // A comma as the replacement means commas are kept.
    MakeFieldText(out, commas ? ' ' : ',');
    return out;
}

bool MakeFieldText(std::string& text, char commaReplacement) {
    bool changed = false;
    // Characters are replaced one for one, so the length stays the same and CR LF becomes two
    // blanks.
    for (char& c : text) {
        if (c == '\r' || c == '\n' || (c == ',' && commaReplacement != ',')) {
            c = c == ',' ? commaReplacement : ' ';
            changed = true;
        }
    }
    return changed;
}
