#pragma once
// Area regions: a polygon outlined by hand on the map and saved as a region object of a MapInfo
// interchange file pair (".mif" with the header and the geometry, ".mid" with one attribute
// record per region) for geographic information systems.
//
// A new pair starts with the header
//   Version 300 / Charset "<charset>" / Delimiter "," / CoordSys Earth Projection 1, 1001 /
//   Columns <n> / Klkod Integer / Attr2 Char(29) ... Attr<n> Char(29) / Data
// (one item a line, LF line ends). Each region adds to the .mif an empty line, "Region 1", the
// corner count plus one as "  %d", and "%f %f" (longitude, latitude in degrees) for every corner
// and once more for the first; and to the .mid its attribute record and a line end.
//
// The attribute record is written in the pair's character set: "WindowsLatin1" (CP1252) when
// every character has a form there, else "WindowsCyrillic" (CP1251) when every character has one
// there, else "Neutral" (UTF-8). A region appended to a pair takes that pair's character set.
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

// The longest attribute record the dialog takes, and the attribute columns of a pair.
inline constexpr size_t kMaxAttributeChars = 29;
inline constexpr int kMinAttributeCount = 1;
inline constexpr int kMaxAttributeCount = 10;

struct TAreaRegion {
    std::vector<Point> points;  // corners in map points, in click order
    std::string attributes;     // the attribute record (UTF-8)
    int attributeCount = 1;     // the columns the header declares
    std::string fileName;       // the pair's path without extension
};

// Null when the attribute record fits the count, else the message (to translate): empty text,
// more or fewer commas than count - 1 (commas count also inside quotes), or two commas in a row.
const char* CheckAttributes(std::string_view text, int count);
// count empty quoted fields joined by commas: "" for 1, "","" for 2.
std::string AttributeTemplate(int count);

// The header of a pair as far as an append needs it. ok: the five header lines were found and
// the column count read.
struct MifHeader {
    bool ok = false;
    std::string charset;       // as written, without quotes
    std::string delimiter;     // as written, without quotes
    bool ourCoordSys = false;  // "CoordSys Earth Projection 1, 1001" (longitude/latitude)
    int columns = 0;
};
MifHeader ParseRegionHeader(std::string_view mifText);

// Charset names of the header.
inline constexpr const char* kCharsetLatin1 = "WindowsLatin1";
inline constexpr const char* kCharsetCyrillic = "WindowsCyrillic";
inline constexpr const char* kCharsetNeutral = "Neutral";
// The character set a new pair gets for a record.
std::string ChooseMifCharset(std::string_view utf8);
// The record's bytes in a character set; false when a character has no form there (or the set
// is not one of the three).
bool EncodeAttributes(std::string_view utf8, std::string_view charset, std::string& bytes);
// Bytes of a pair's .mid in its character set, as UTF-8.
std::string DecodeAttributes(std::string_view bytes, std::string_view charset);

std::string NewMifHeader(int count, std::string_view charset);
// The region's part of the .mif (from the empty line on) for corners in map points.
std::string MifRegionText(const std::vector<Point>& mapCorners);

// The pair's files: the name followed by ".mif" and by ".mid" (a name ending in ".mif" gets a
// second one). A relative name lies in the project directory.
std::string ResolveRegionPath(const std::string& name, const std::string& projectDir);
// A chosen file without its final ".mif" in any letter case.
std::string StripMifExtension(const std::string& path);
// The first word of a .mid's text, cut to kMaxAttributeChars characters.
std::string FirstAttributeWord(std::string_view midText);

// What "Append File" takes from an existing pair (the name without extension): the column count
// of its .mif header and the first word of its .mid, decoded in the pair's character set; a
// whole pair is not read, only its start. ok: the .mif opened and its header was read; hasMid:
// the .mid opened too. A named pipe, a device or a directory is not waited on: it reads as
// missing.
struct MifAppendStart {
    bool ok = false;
    int columns = 0;
    bool hasMid = false;
    std::string firstWord;
};
MifAppendStart ReadMifAppendStart(const std::string& base);

enum class MifExport {
    Written,
    CannotWrite,   // "Fail to create file": nothing changed
    CannotAppend,  // "Can't append to file " + the .mif: not a pair this program can extend
};
// Writes the region as a new pair, or appends it to the pair when `append` is set and the .mif
// exists. Both files are built in memory and written through the safe writer; on a failure
// neither changes.
MifExport ExportRegionToMif(const TAreaRegion& region, bool append);
