/*
 * Reads the four description files of a map area, writes and checks the menu, and words the
 * failures. A failing reader normally puts its text into the shared message buffer first, then
 * either throws that text through ThrowAreaMessage or returns null or false, so the report has to
 * come before the throw. "format" and "projection" are read by line position, with no comment
 * lines skipped; "index" and "menu" go through ReadDescriptionLine, whose count of consumed lines
 * lets the callers name physical lines. The index is pulled block by block: OpenAreaIndex, then
 * ReadAreaIndexEntry until it returns null, with the first block's extents kept in the reader as
 * the measure for the later ones. The buffer, the last number and the echo switch are file-wide
 * state without a lock.
 */
#include "map/areafiles.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
#include <unordered_set>

#include "map/layerfiles.h"
#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/fileproblem.h"
#include "services/texts.h"

// Indexed by the AreaFile numbers, which start at 1; slot 0 only fills the gap. A change of order
// here has to be matched in the enum.
const std::array<const char*, 5> kAreaFileNames{"", "index", "projection", "menu", "format"};

std::filesystem::path AreaFilePath(const std::filesystem::path& dir, int file) {
    // A number outside the table takes the same empty name as slot 0, so the array is not read
    // past its ends.
    const char* name =
        (file >= 0 && file < static_cast<int>(kAreaFileNames.size())) ? kAreaFileNames[static_cast<size_t>(file)] : "";
    return dir / name;
}

bool HoldsMapArea(const std::string& dir) {
    // With an error code passed in, the filesystem queries return a result instead of throwing.
    // The code itself is not examined: a status that fails for lack of permission is not of type
    // not_found, so that file counts as present.
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return false;
    // Each file is there. One that is there and does not read (a named pipe, no permission) is
    // said to be so when the area opens: the directory is the right one, and choosing another
    // would not mend it.
    for (int file : {kAreaFormatFile, kAreaProjectionFile, kAreaIndexFile, kAreaMenuFile})
        if (std::filesystem::status(AreaFilePath(dir, file), ec).type() == std::filesystem::file_type::not_found)
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
namespace {
// Each format takes one text and one integer; where it ends in "%s%d" the text is empty and the
// number follows the word before it.
const char* const kAreaMessages[kAreaMsgCount] = {
    N_("Unknown"),
    N_("Can't open file %s"),
    N_("index: parse error on line%s%d"),
    N_("string is too large, line%s%d"),
    N_("different block size in the same index file, sorry not supported, line %s%d"),
    N_("write error"),
    N_("projection file parse error (%s), line %d"),
    N_("unable to initilize co-ordinate converter (%s), line %d"),
    N_("given value(s) is not supported (%s), line %d"),
    N_("file ends before zone spec. (%s), line %d"),
    N_("no projection type given (%s), line %d"),
    N_("can't use central meridian with projection %s, line %d"),
    N_("bad zone number \"%s\" must be 1 < z < 60, line %d"),
    N_("code is out of range: %s%d"),
    N_("name is null for code: %s%d"),
    N_("duplicate code: %s%d"),
    N_("menu parse error (%s), line %d"),
    N_("file FORMAT read error (%s), line %d"),
    N_("file FORMAT range error (%s), line %d"),
    N_("zero block width and/or height in index file, line %s%d"),
};

// Overwritten by each report, so a text needed later must be copied before the next one.
std::string gMessage;
int gLastMessage = -1;
bool gEcho = true;

void Echo() {
    if (gEcho) std::fprintf(stderr, "%s\n", gMessage.c_str());
}

// The integer at the start of a text, as a C "long" read would give it: leading blanks and a
// sign, then digits; no digits reads as 0; too many digits read as the largest value.
long LeadingLong(const std::string& text) {
    // Example: "  -12 cells" skips two blanks, notes the minus, gathers 1 and then 12, stops at
    // the blank and gives -12.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        // Tested before the multiplication, because signed overflow is undefined. v * 10 + digit
        // exceeds LONG_MAX exactly when v is above this quotient. A negative number stops at
        // -LONG_MAX, so the negation at the end cannot overflow either.
        if (v > (LONG_MAX - digit) / 10) return negative ? -LONG_MAX : LONG_MAX;
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}

std::string TrimmedCopy(const std::string& text) { return std::string(Trim(text)); }

// A line quoted in a message: a line too long to be read is shown shortened.
std::string QuotedLine(const std::string& line) {
    return Utf8Length(line) > kMaxDescriptionLineChars ? Utf8Truncate(line, 60) + "..." : line;
}

// Narrower than isspace, which the index reader uses to split its fields: only these two
// characters make a line blank or end a menu code.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The comparison of extents and sixth values between blocks: equal within a relative 1e-9.
bool SameIndexValue(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b)); }
}  // namespace

// An unknown number becomes message 0, which keeps the table access in range and is also what
// LastAreaMessage then returns.
void ReportAreaMessage(int number, const std::string& text, int value) {
    if (number < 0 || number >= kAreaMsgCount) number = kAreaMsgUnknown;
    // Translated at the time of the report, as the table holds only the marked source texts. Both
    // arguments go to every format, and one that uses fewer ignores the rest: "Can't open file %s"
    // drops the value. A translation must keep the text before the number.
    gMessage = StrPrintf(tr(kAreaMessages[number]), text.c_str(), value);
    gLastMessage = number;
    Echo();
}

// Leaves the last message number as it was; a caller that wants one recorded sets it afterwards,
// as ReportUnreadDescription does.
void ReportAreaText(const std::string& text) {
    gMessage = text;
    Echo();
}

// Returns a reference to the buffer itself, so the text seen through it changes with the next
// report.
const std::string& AreaMessageText() { return gMessage; }
int LastAreaMessage() { return gLastMessage; }
void SetAreaMessageEcho(bool on) { gEcho = on; }
bool AreaMessageEcho() { return gEcho; }

// Throws whatever was reported last, so a report must come directly before it. The argument is the
// caller's own __LINE__, not a line of the description file.
void ThrowAreaMessage(int sourceLine) { throw ZelError(gMessage, "libcf", sourceLine); }

// ---------------------------------------------------------------------------------------------
FileRead LoadDescriptionText(const std::string& path, DescriptionText& text) {
    // Clears the lines and the read position, so a reused record starts again from its first line.
    text = DescriptionText{};
    return ReadTextLines(path, text.lines);
}

void ReportUnreadDescription(const std::string& path, const FileRead& read) {
    if (read.Missing()) {
        ReportAreaMessage(kAreaMsgCantOpen, path, 0);
        return;
    }
    // Something that is there and does not read: said as every reader says it, under the number
    // of a file that cannot be opened.
    ReportAreaText(FileProblemText(path, read));
    // Set after ReportAreaText, which records no number of its own.
    gLastMessage = kAreaMsgCantOpen;
}

bool IsDescriptionComment(const std::string& line) {
    // Only the first column counts: "  # note" is data, and the index and menu readers then try to
    // parse it.
    if (!line.empty() && line[0] == '#') return true;
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

// With "# a", an empty line and "5 Wood" as the next lines, the result is 3 and `line` holds "5
// Wood". Comments at the end of the text are passed over but give 0, and `line` then keeps its old
// content.
int ReadDescriptionLine(DescriptionText& text, std::string& line) {
    int consumed = 0;
    while (text.next < text.lines.size()) {
        const std::string& l = text.lines[text.next++];
        ++consumed;
        if (!IsDescriptionComment(l)) {
            line = l;
            return consumed;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
AreaFormat ReadAreaFormat(const std::string& path) {
    // Only bad_alloc is caught here, so the ZelError thrown for a bad file passes through
    // unchanged. The out-of-memory error carries its own text and does not touch the message
    // buffer.
    try {
        std::vector<std::string> lines;
        if (const FileRead read = ReadTextLines(path, lines); read != TextReadStatus::Ok) {
            ReportUnreadDescription(path, read);
            ThrowAreaMessage(__LINE__);
        }
        // Lines after the third are ignored. Comments are not skipped, so a '#' line in first
        // place reads as 0 and fails the range check.
        if (lines.size() < 3) {
            ReportAreaMessage(kAreaMsgFormatRead, path, 0);
            ThrowAreaMessage(__LINE__);
        }
        long bits = LeadingLong(lines[0]), size1 = LeadingLong(lines[1]), size2 = LeadingLong(lines[2]);
        // Serves twice: as the one-based line number in the message and, less one, as the index of
        // the line quoted. The first field out of range wins: "12", "0", "50" gives 2 and quotes
        // "0".
        int bad = 0;
        if (bits < 10 || bits > 16)
            bad = 1;
        else if (size1 <= 0 || size1 > INT_MAX)
            bad = 2;
        else if (size2 <= 0 || size2 > INT_MAX)
            bad = 3;
        if (bad) {
            ReportAreaMessage(kAreaMsgFormatRange, lines[static_cast<size_t>(bad - 1)], bad);
            ThrowAreaMessage(__LINE__);
        }
        AreaFormat f;
        f.heightBits = static_cast<int>(bits);
        f.blockSize1 = static_cast<int>(size1);
        f.blockSize2 = static_cast<int>(size2);
        return f;
    } catch (const std::bad_alloc&) {
        throw ZelError(tr("Error: Out of memory"), "libcf", __LINE__);
    }
}

// ---------------------------------------------------------------------------------------------
std::string MapEllipsoidName(const std::string& name) {
    // The comparisons are case-sensitive, and the caller has trimmed the name. Some match a
    // prefix, so any year after "Bessel" is accepted, while others need the exact text, because
    // "Airy" and "Airy-1849" are different ellipsoids.
    if (StartsWith(name, "Kras")) return "krass";
    if (name == "Airy") return "airy";
    if (name == "Airy-1849") return "mod_airy";
    if (StartsWith(name, "Bessel")) return "bessel";
    if (name == "Clarke-1866") return "clrk66";
    if (StartsWith(name, "Delambre")) return "delmbr";
    if (name == "Everest-1930") return "evrst30";
    if (name == "International-1967") return "new_intl";
    if (name == "Clarke-1880") return "clrk80";
    // A name not listed above passes through without its first hyphen only: "A-1-2" becomes
    // "A1-2".
    std::string out = name;
    size_t hyphen = out.find('-');
    if (hyphen != std::string::npos) out.erase(hyphen, 1);
    return out;
}

std::string MapProjectionKeyword(const std::string& line) {
    // Trimmed and lower-cased first, so " Mercator " still gives "merc". A word without a rule
    // here is returned in that form, "UTM" as "utm".
    std::string k = AsciiLower(TrimmedCopy(line));
    if (StartsWith(k, "gaus")) return "tmerc";
    if (k == "lambert") return "cea";
    if (k == "mercator") return "merc";
    if (k == "equidistant") return "eqc";
    return k;
}

std::unique_ptr<AreaProjection> ReadAreaProjection(const std::string& path) {
    try {
        auto p = std::make_unique<AreaProjection>();
        std::vector<std::string> lines;
        if (const FileRead read = ReadTextLines(path, lines); read != TextReadStatus::Ok) {
            ReportUnreadDescription(path, read);
            ThrowAreaMessage(__LINE__);
        }
        // At most four lines matter. The count also serves as the line number in later messages,
        // which is why it is capped.
        const int count = static_cast<int>(std::min<size_t>(lines.size(), 4));
        if (count < 1) {
            ReportAreaMessage(kAreaMsgProjectionParse, path, 0);
            ThrowAreaMessage(__LINE__);
        }
        p->ellipsoid = MapEllipsoidName(TrimmedCopy(lines[0]));

        if (count < 2) {
            ReportAreaMessage(kAreaMsgNoZone, path, count);
            ThrowAreaMessage(__LINE__);
        }
        if (!lines[1].empty()) {  // a line of blanks is a zone that does not read
            // Only the leading number counts, so "36 north" is zone 36. An empty line skips this
            // block and leaves the record's initial zone.
            long zone = LeadingLong(lines[1]);
            if (zone < 1 || zone > 60) {
                ReportAreaMessage(kAreaMsgBadZone, lines[1], 2);
                ThrowAreaMessage(__LINE__);
            }
            p->zone = static_cast<int>(zone);
        }

        if (count < 3 || Trim(lines[2]).empty()) {
            ReportAreaMessage(kAreaMsgNoProjection, path, std::min(count, 3));  // the lines read so far
            ThrowAreaMessage(__LINE__);
        }
        // The line is kept as written for messages, while the later checks use the normalised
        // keyword.
        p->projectionText = lines[2];
        p->keyword = MapProjectionKeyword(lines[2]);
        // Returns before the fourth line is looked at, so numbers given there for a geographic
        // area are neither read nor checked.
        if (p->IsGeographic()) {
            CreateProjectionConverter(*p);  // the list only: geographic areas have no converter
            return p;
        }

        if (count >= 4 && !lines[3].empty()) {
            // Four leading numbers, as "%lf%lf%lf%lf" reads them (what follows is not read).
            std::string_view rest = lines[3];
            bool ok = true;
            for (size_t i = 0; ok && i < 4; ++i) ok = TakeFiniteDouble(rest, p->values[i]);
            if (!ok) {
                ReportAreaMessage(kAreaMsgProjectionParse, lines[3], 4);
                ThrowAreaMessage(__LINE__);
            }
            p->offsetsGiven = 1;
            const std::string& k = p->keyword;
            // Applies only when the four numbers are given; without them any keyword goes on to
            // the converter. The test sees the translated word, so "lambert" passes as "cea".
            if (k != "tmerc" && k != "utm" && k != "merc" && k != "cea" && k != "eqc") {
                ReportAreaMessage(kAreaMsgCentralMeridian, p->projectionText, count);
                ThrowAreaMessage(__LINE__);
            }
        }
        // Comes last because it works on the whole record: ellipsoid, zone, keyword and the
        // optional numbers must already be in place.
        if (!CreateProjectionConverter(*p)) {
            ReportAreaMessage(kAreaMsgConverter, path, count);
            ThrowAreaMessage(__LINE__);
        }
        return p;
    } catch (const std::bad_alloc&) {
        throw ZelError(tr("Projection load: Out of memory"), "libcf", __LINE__);
    }
}

// ---------------------------------------------------------------------------------------------
std::unique_ptr<AreaIndexReader> OpenAreaIndex(const std::string& path) {
    // Lets a caller tell a failure of this index from an older one. Only the number is reset; the
    // buffer keeps its former text.
    gLastMessage = -1;
    auto reader = std::make_unique<AreaIndexReader>();
    if (const FileRead read = LoadDescriptionText(path, reader->text); read != TextReadStatus::Ok) {
        ReportUnreadDescription(path, read);
        return nullptr;
    }
    return reader;
}

std::unique_ptr<AreaIndexEntry> ReadAreaIndexEntry(AreaIndexReader& reader) {
    std::string line;
    int consumed = ReadDescriptionLine(reader.text, line);
    if (consumed == 0) return nullptr;
    reader.lineCount += consumed;
    // Does not return, and the code after each call relies on that. The source line passed on is
    // the one inside the lambda, whichever check failed.
    auto parseError = [&reader]() {
        ReportAreaMessage(kAreaMsgIndexParse, "", reader.lineCount);
        ThrowAreaMessage(__LINE__);
    };
    if (Utf8Length(line) > kMaxDescriptionLineChars) parseError();

    // Five fields separated by blanks, then the rest of the line.
    std::string_view fields[5];
    // Stays just behind the fifth field after the loop, which is where the optional sixth value is
    // looked for. The fields are views into `line`, so `line` must not change until they are
    // parsed.
    size_t i = 0;
    for (auto& field : fields) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Nothing was taken, so the line ended before its fifth field.
        if (i == start) parseError();
        field = std::string_view(line).substr(start, i - start);
    }
    auto entry = std::make_unique<AreaIndexEntry>();
    entry->name = std::string(fields[0]);
    if (!ParseFiniteDouble(fields[1], entry->x1) || !ParseFiniteDouble(fields[2], entry->x2) ||
        !ParseFiniteDouble(fields[3], entry->y1) || !ParseFiniteDouble(fields[4], entry->y2))
        parseError();
    // The rest of the line: its leading number, as "%lf" reads it, 0 when there is none.
    if (const std::string sixth = TrimmedCopy(line.substr(i)); !sixth.empty()) {
        std::string_view rest = sixth;
        if (!TakeFiniteDouble(rest, entry->sixth)) parseError();
    }
    entry->line = reader.lineCount;

    // The file order is x1 x2 y1 y2, and the extents keep their sign: x from 100 to 200 gives 100,
    // from 200 to 100 gives -100, and the two do not match.
    double ex = entry->x2 - entry->x1, ey = entry->y2 - entry->y1;
    // The first block sets the measure, so only it needs the zero test: a later zero extent
    // already fails the comparison with a non-zero one. The tolerance is relative: extents near
    // 1000 may differ by about 0.000001, while a sixth value of 0 matches only 0.
    if (!reader.haveFirst) {
        if (ex == 0 || ey == 0) {
            ReportAreaMessage(kAreaMsgZeroBlock, "", reader.lineCount);
            ThrowAreaMessage(__LINE__);
        }
        reader.extentX = ex;
        reader.extentY = ey;
        reader.sixth = entry->sixth;
        reader.haveFirst = true;
    } else if (!SameIndexValue(ex, reader.extentX) || !SameIndexValue(ey, reader.extentY) ||
               !SameIndexValue(entry->sixth, reader.sixth)) {
        ReportAreaMessage(kAreaMsgBlockSize, "", reader.lineCount);
        ThrowAreaMessage(__LINE__);
    }
    return entry;
}

void CloseAreaIndex(std::unique_ptr<AreaIndexReader>& reader) { reader.reset(); }

// ---------------------------------------------------------------------------------------------
std::unique_ptr<LandTypeMenu> ReadLandTypeMenu(const std::string& path) {
    try {
        DescriptionText text;
        if (const FileRead read = LoadDescriptionText(path, text); read != TextReadStatus::Ok) {
            ReportUnreadDescription(path, read);
            return nullptr;
        }
        auto menu = std::make_unique<LandTypeMenu>();
        std::string line;
        int lineNumber = 0, consumed;
        while ((consumed = ReadDescriptionLine(text, line)) > 0) {
            lineNumber += consumed;
            // The code, one blank or tab, then the name (further blanks belong to the name).
            size_t start = 0;
            while (start < line.size() && IsBlank(line[start])) ++start;
            size_t end = start;
            while (end < line.size() && !IsBlank(line[end])) ++end;
            int32_t code = 0;
            // At least one character must follow the separator: "7 x" passes with end 1 and size
            // 3, while "7" and "7 " are refused. The code is parsed only once the length tests
            // have passed.
            bool ok = Utf8Length(line) <= kMaxDescriptionLineChars && end + 1 < line.size() &&
                      ParseInt32(std::string_view(line).substr(start, end - start), code);
            if (!ok) {
                ReportAreaMessage(kAreaMsgMenuParse, QuotedLine(line), lineNumber);
                // One bad line discards the whole menu, including the entries already read.
                return nullptr;
            }
            // Code and name are added together, so equal indexes belong to one entry. Repeated
            // codes are accepted here; CheckLandTypeMenu looks for them.
            menu->codes.push_back(code);
            menu->names.push_back(line.substr(end + 1));
        }
        return menu;
    } catch (const std::bad_alloc&) {
        ReportAreaText(tr("Error: Out of memory"));
        return nullptr;
    }
}

void FreeLandTypeMenu(std::unique_ptr<LandTypeMenu>& menu) { menu.reset(); }

bool WriteLandTypeMenu(const std::string& path, const LandTypeMenu& menu) {
    TextFileWriter out;
    // The two lists are open to callers and may differ in length, so only complete pairs are
    // written. Entries without a name are left out, as the reader would refuse such a line.
    size_t n = std::min(menu.codes.size(), menu.names.size());
    for (size_t i = 0; i < n; ++i)
        if (!menu.names[i].empty()) out.Line(StrPrintf("%d %s", menu.codes[i], menu.names[i].c_str()));
    try {
        out.Commit(path);
    } catch (const ZelError&) {
        // Any ZelError from the commit is reported under this one number, and its own text is not
        // kept.
        ReportAreaMessage(kAreaMsgCantOpen, path, 0);
        return false;
    }
    return true;
}

// The upper limit comes before the lower one, and both are themselves allowed.
bool CheckLandTypeMenu(const LandTypeMenu& menu, int highest, int lowest) {
    std::unordered_set<int> seen;
    for (size_t i = 0; i < menu.codes.size(); ++i) {
        int code = menu.codes[i];
        if (code > highest || code < lowest) {
            ReportAreaMessage(kAreaMsgCodeRange, "", code);
            return false;
        }
        if (seen.count(code)) {
            ReportAreaMessage(kAreaMsgDuplicateCode, "", code);
            return false;
        }
        // Only a named code is remembered. An unnamed 5 followed by a named 5 passes, while a
        // named 5 followed by any other 5 is a duplicate. An index past the end of the names
        // counts as unnamed.
        if (i < menu.names.size() && !menu.names[i].empty()) seen.insert(code);
    }
    return true;
}
