/*
 * Turns a polygon of map points and its attribute record into the text of a .mif/.mid pair and
 * writes both files. An export either builds a new pair, with the character set chosen from the
 * record, or reads the old pair whole, checks its header and puts the new region behind the old
 * text. The same header parser serves ReadMifAppendStart, which looks at the first 64 KB of each
 * file. Corners pass through MapPointToGeo, so the map area they belong to must still be the open
 * one when the text is made.
 */
#include "map/arearegion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "map/coords.h"
#include "map/layerfiles.h"
#include "platform/error.h"
#include "platform/regularfile.h"
#include "platform/safewrite.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/texts.h"

namespace {
// CP1252's bytes 0x80..0x9F (0: no character); 0xA0..0xFF are the code points themselves.
constexpr std::array<uint16_t, 32> kCp1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code points of valid UTF-8.
std::vector<uint32_t> CodePoints(std::string_view utf8) {
    // The lead byte gives the length and the high bits, and each following byte adds six more. The
    // bytes E2 82 AC give n = 3 and 0x02, then 0x82, then 0x20AC. Nothing is validated here, so
    // Utf8ToCp1252 checks the text first.
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        uint32_t cp = n == 1 ? c : c & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Fails as a whole on the first character without a CP1252 byte and then leaves bytes untouched,
// so a caller can go on to the next character set with the same buffer.
bool Utf8ToCp1252(std::string_view utf8, std::string& bytes) {
    if (!IsValidUtf8(utf8)) return false;
    std::string out;
    for (uint32_t cp : CodePoints(utf8)) {
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        // The index in the table is the byte's distance from 0x80: U+20AC stands at 0 and becomes
        // 0x80, U+0178 stands at 31 and becomes 0x9F. A control such as U+0081 is not in the table
        // and is refused.
        auto at = std::find(kCp1252High.begin(), kCp1252High.end(), cp);
        if (cp == 0 || at == kCp1252High.end()) return false;
        out.push_back(static_cast<char>(0x80 + (at - kCp1252High.begin())));
    }
    bytes = std::move(out);
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        uint32_t cp = b;
        // Decoding does not fail: the five bytes without a character, such as 0x81, become U+FFFD,
        // which Utf8ToCp1252 would refuse to encode again.
        if (b >= 0x80 && b < 0xA0) cp = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Unquoted(std::string_view word) {
    word = Trim(word);
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
    return std::string(word);
}

// The first word of a line and the rest of it.
std::string_view FirstWord(std::string_view line, std::string_view& rest) {
    line = Trim(line);
    size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    rest = Trim(line.substr(end));
    return line.substr(0, end);
}

std::string MifPath(const std::string& base) { return base + ".mif"; }
std::string MidPath(const std::string& base) { return base + ".mid"; }

// Both files replace their targets only when both were written in full.
bool WritePair(const std::string& base, const std::string& mif, const std::string& mid) {
    try {
        SafeFileWriter mifWriter(MifPath(base));
        SafeFileWriter midWriter(MidPath(base));
        mifWriter.Write(mif.data(), mif.size());
        midWriter.Write(mid.data(), mid.size());
        midWriter.Commit();
        mifWriter.Commit();
    } catch (const ZelError&) {
        return false;
    }
    return true;
}
}  // namespace

const char* CheckAttributes(std::string_view text, int count) {
    if (text.empty()) return N_("Attributes string is empty!");
    // A record of n fields needs n - 1 commas. For three fields "a,,b" has the right two and gets
    // as far as the test for a doubled comma; for two fields it already has one too many.
    const long long commas = std::count(text.begin(), text.end(), ',');
    if (commas > static_cast<long long>(count) - 1) return N_("Too much separators in Attributes!");
    if (commas < static_cast<long long>(count) - 1) return N_("Not enough separators in Attributes!");
    if (text.find(",,") != std::string_view::npos) return N_("Syntax error in Attributes!");
    return nullptr;
}

std::string AttributeTemplate(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += i == 0 ? "\"\"" : ",\"\"";
    return out;
}

MifHeader ParseRegionHeader(std::string_view text) {
    MifHeader h;
    const std::vector<std::string> lines = SplitLines(text.substr(0, std::min<size_t>(text.size(), 64 * 1024)));
    // The header's items in their order; blank lines between them are allowed.
    const char* const keys[] = {"Version", "Charset", "Delimiter", "CoordSys", "Columns"};
    // The index of the item expected now. An item out of order or an unknown one ends the parse
    // with ok still false, though fields read before it stay filled in, so callers test ok first.
    size_t next = 0;
    for (const std::string& line : lines) {
        if (Trim(line).empty()) continue;
        if (next == std::size(keys)) break;
        std::string_view rest;
        const std::string_view key = FirstWord(line, rest);
        if (!EqualsNoCase(key, keys[next])) return h;
        switch (next) {
            case 1: h.charset = Unquoted(rest); break;
            case 2: h.delimiter = Unquoted(rest); break;
            case 3: {
                // Words compared without regard to case or the blanks between them.
                const std::vector<std::string_view> words = SplitWhitespace(rest);
                const char* const ours[] = {"Earth", "Projection", "1,", "1001"};
                // The value splits into four words, with the comma kept on the third. A further
                // item, such as bounds, makes the number of words differ and the answer false.
                h.ourCoordSys = words.size() == std::size(ours);
                for (size_t i = 0; h.ourCoordSys && i < words.size(); ++i)
                    h.ourCoordSys = EqualsNoCase(words[i], ours[i]);
                break;
            }
            case 4: {
                int32_t n = 0;
                const std::vector<std::string_view> words = SplitWhitespace(rest);
                if (words.empty() || !ParseInt32(words[0], n) || n < 1) return h;
                h.columns = n;
                break;
            }
            default: break;
        }
        ++next;
    }
    h.ok = next == std::size(keys);
    return h;
}

std::string ChooseMifCharset(std::string_view utf8) {
    std::string bytes;
    if (Utf8ToCp1252(utf8, bytes)) return kCharsetLatin1;
    if (Utf8ToCp1251(utf8, bytes)) return kCharsetCyrillic;
    return kCharsetNeutral;
}

bool EncodeAttributes(std::string_view utf8, std::string_view charset, std::string& bytes) {
    if (EqualsNoCase(charset, kCharsetLatin1)) return Utf8ToCp1252(utf8, bytes);
    if (EqualsNoCase(charset, kCharsetCyrillic)) return Utf8ToCp1251(utf8, bytes);
    // The neutral set takes the UTF-8 bytes as they are, once they are valid. A character set name
    // outside the three ends in false, which makes ExportRegionToMif refuse to append to such a
    // pair.
    if (EqualsNoCase(charset, kCharsetNeutral) && IsValidUtf8(utf8)) {
        bytes = std::string(utf8);
        return true;
    }
    return false;
}

std::string DecodeAttributes(std::string_view bytes, std::string_view charset) {
    if (EqualsNoCase(charset, kCharsetLatin1)) return Cp1252ToUtf8(bytes);
    if (EqualsNoCase(charset, kCharsetCyrillic)) return Cp1251ToUtf8(bytes);
    return DecodeText(bytes);
}

// For a count of 3 the columns are Klkod, Attr2 and Attr3; for 1 the loop adds none. MifRegionText
// goes on right after the Data line.
std::string NewMifHeader(int count, std::string_view charset) {
    std::string h = "Version 300\n";
    h += "Charset \"" + std::string(charset) + "\"\n";
    h += "Delimiter \",\"\n";
    h += "CoordSys Earth Projection 1, 1001\n";
    h += StrPrintf("Columns %d\n", count);
    h += "Klkod Integer\n";
    // Every declared column is defined: the first is the code, the others take the attribute
    // field's characters.
    for (int k = 2; k <= count; ++k) h += StrPrintf("Attr%d Char(%zu)\n", k, kMaxAttributeChars);
    h += "Data\n";
    return h;
}

std::string MifRegionText(const std::vector<Point>& corners) {
    std::string t = "\nRegion 1\n";
    if (corners.empty()) return t + "  0\n";
    // The count includes the closing corner: a triangle is announced as 4 and followed by four
    // coordinate lines.
    t += StrPrintf("  %d\n", static_cast<int>(corners.size()) + 1);
    auto line = [&t](Point p) {
        const GeoPoint g = MapPointToGeo(p);
        t += StrPrintf("%f %f\n", g.x / 3600.0, g.y / 3600.0);
    };
    for (Point p : corners) line(p);
    line(corners.front());  // the ring is closed by the first corner again
    return t;
}

std::string ResolveRegionPath(const std::string& name, const std::string& projectDir) {
    if (name.empty() || name.front() == '/' || projectDir.empty()) return name;
    return projectDir.back() == '/' ? projectDir + name : projectDir + "/" + name;
}

std::string StripMifExtension(const std::string& path) {
    if (path.size() >= 4 && EqualsNoCase(std::string_view(path).substr(path.size() - 4), ".mif"))
        return path.substr(0, path.size() - 4);
    return path;
}

std::string FirstAttributeWord(std::string_view midText) {
    // Words end at blanks and not at commas, so the record "1","2" is one word with its quotes.
    // The first 4096 bytes are looked at; text without a word there gives an empty string.
    const std::vector<std::string_view> words =
        SplitWhitespace(midText.substr(0, std::min<size_t>(midText.size(), 4096)));
    if (words.empty()) return std::string();
    return Utf8Truncate(words.front(), kMaxAttributeChars);
}

namespace {
// The start of a file: enough for a header or a first record, whatever the file's size.
bool ReadFileStart(const std::string& path, std::string& bytes) {
    std::FILE* f = OpenRegularStream(path, "rb");
    if (!f) return false;
    // The buffer starts at the full 64 KB and shrinks to what was read; an empty file gives true
    // with no bytes.
    bytes.assign(64 * 1024, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return true;
}
}  // namespace

MifAppendStart ReadMifAppendStart(const std::string& base) {
    MifAppendStart start;
    std::string mif;
    if (!ReadFileStart(MifPath(base), mif)) return start;
    const MifHeader header = ParseRegionHeader(mif);
    if (!header.ok) return start;
    start.ok = true;
    start.columns = header.columns;
    std::string mid;
    if (ReadFileStart(MidPath(base), mid)) {
        start.hasMid = true;
        start.firstWord = FirstAttributeWord(DecodeAttributes(mid, header.charset));
    }
    return start;
}

MifExport ExportRegionToMif(const TAreaRegion& region, bool append) {
    const std::string base = region.fileName;
    std::error_code ec;
    if (append && std::filesystem::exists(MifPath(base), ec)) {
        std::string oldMif, oldMid, record;
        // The whole file is needed here, not its start, because the new file is the old text with
        // the region behind it.
        if (ReadFileBytes(MifPath(base), oldMif) != TextReadStatus::Ok) return MifExport::CannotAppend;
        const MifHeader header = ParseRegionHeader(oldMif);
        // Only a pair of our own kind is extended: lon/lat coordinates, comma-delimited, a known
        // character set that holds the record, and its .mid present.
        if (!header.ok || !header.ourCoordSys || header.delimiter != "," ||
            ReadFileBytes(MidPath(base), oldMid) != TextReadStatus::Ok ||
            !EncodeAttributes(region.attributes, header.charset, record))
            return MifExport::CannotAppend;
        // Without a line end after the last record the new one would run on in the same line. The
        // .mif needs no such step, as the region text begins with a line end of its own.
        if (!oldMid.empty() && oldMid.back() != '\n') oldMid += '\n';
        return WritePair(base, oldMif + MifRegionText(region.points), oldMid + record + "\n") ? MifExport::Written
                                                                                              : MifExport::CannotWrite;
    }
    const std::string charset = ChooseMifCharset(region.attributes);
    std::string record;
    // The neutral set is the last resort and takes any valid UTF-8, so this fails for text that is
    // not valid.
    if (!EncodeAttributes(region.attributes, charset, record)) return MifExport::CannotWrite;
    return WritePair(base, NewMifHeader(region.attributeCount, charset) + MifRegionText(region.points), record + "\n")
               ? MifExport::Written
               : MifExport::CannotWrite;
}
