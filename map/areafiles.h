#pragma once
// The four description files of a map area ("format", "projection", "index", "menu": fixed
// names without extension inside the area directory) and their numbered messages.
//
// Every failure is reported through one numbered message table: the text of the last message
// stays in the message buffer (AreaMessageText) and, while the echo is on, is also written to
// standard error. The format, projection and index readers throw ZelError (module "libcf") with
// that text and leave nothing open behind; the menu reader and the index opener return null and
// the menu writer and checker return false instead.
//
// Lines may end in LF, CR LF or CR; files may be UTF-8 or CP1251 (decoded to UTF-8).
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/projection.h"
#include "platform/regularfile.h"

// ---------------------------------------------------------------------------------------------
// Paths.
enum AreaFile : int { kAreaIndexFile = 1, kAreaProjectionFile = 2, kAreaMenuFile = 3, kAreaFormatFile = 4 };
// "", "index", "projection", "menu", "format".
extern const std::array<const char*, 5> kAreaFileNames;
// The description file of that kind inside the area directory.
std::filesystem::path AreaFilePath(const std::filesystem::path& dir, int file);
// Whether the directory holds the four description files an area opens from: what a map
// directory must hold before a project can use it. A file there that does not read (no regular
// file, no permission) still counts: opening the area says what is wrong with it.
bool HoldsMapArea(const std::string& dir);

// ---------------------------------------------------------------------------------------------
// Messages.
enum AreaMessage : int {
    kAreaMsgUnknown = 0,
    kAreaMsgCantOpen = 1,
    kAreaMsgIndexParse = 2,
    kAreaMsgStringTooLarge = 3,
    kAreaMsgBlockSize = 4,
    kAreaMsgWriteError = 5,
    kAreaMsgProjectionParse = 6,
    kAreaMsgConverter = 7,
    kAreaMsgNotSupported = 8,
    kAreaMsgNoZone = 9,
    kAreaMsgNoProjection = 10,
    kAreaMsgCentralMeridian = 11,
    kAreaMsgBadZone = 12,
    kAreaMsgCodeRange = 13,
    kAreaMsgNullName = 14,
    kAreaMsgDuplicateCode = 15,
    kAreaMsgMenuParse = 16,
    kAreaMsgFormatRead = 17,
    kAreaMsgFormatRange = 18,
    kAreaMsgZeroBlock = 19,
    kAreaMsgCount = 20,
};

// Formats message `number` with one text and one integer into the message buffer, records the
// number and echoes the text to standard error while the echo is on.
void ReportAreaMessage(int number, const std::string& text, int value);
// Puts a text that is not in the numbered table into the message buffer (same echo).
void ReportAreaText(const std::string& text);
const std::string& AreaMessageText();
int LastAreaMessage();             // -1 at start and after every OpenAreaIndex
void SetAreaMessageEcho(bool on);  // on at start
bool AreaMessageEcho();
// Throws the loader exception (module "libcf") with the message buffer's text.
[[noreturn]] void ThrowAreaMessage(int sourceLine);

// Longest line (in characters, without its end) that the "index" and "menu" readers accept.
inline constexpr size_t kMaxDescriptionLineChars = 1023;

// ---------------------------------------------------------------------------------------------
// Comment rules of "index" and "menu": a line whose first character is '#', or one that holds
// only blanks and tabs, is a comment. Line numbers count physical lines, comments included.
struct DescriptionText {
    std::vector<std::string> lines;  // without line ends
    size_t next = 0;
};
// Reads a description file whole; how the reading ended (missing, unreadable, a directory,
// larger than any text file the program reads).
FileRead LoadDescriptionText(const std::string& path, DescriptionText& text);
// Puts into the message buffer, under kAreaMsgCantOpen, why a description file did not read:
// "Can't open file <path>" when it is missing, else what every reader says of a file that is
// there and does not read (services/fileproblem.h: "<path> is not a file", ...).
void ReportUnreadDescription(const std::string& path, const FileRead& read);
bool IsDescriptionComment(const std::string& line);
// Puts the next non-comment line into `line`; returns the number of physical lines consumed
// (1 or more), or 0 at the end of the text.
int ReadDescriptionLine(DescriptionText& text, std::string& line);

// ---------------------------------------------------------------------------------------------
// "format": three lines, each one integer (trailing text ignored, no number reads as 0):
// the height bits (10..16), block size 1 (> 0) and block size 2 (> 0). Block size 1 is the block
// width (columns west to east), block size 2 the block height (cells of a column).
struct AreaFormat {
    int heightBits = 12;
    int blockSize2 = 0;
    int blockSize1 = 0;
};
// Throws with message 1, 17 or 18.
AreaFormat ReadAreaFormat(const std::string& path);

// "projection": ellipsoid, zone (may be empty), projection keyword, optional four numbers.
// Returns the record with its converter (see projection.h); throws with message 1, 6, 7, 9, 10,
// 11 or 12, or "Projection load: Out of memory".
std::unique_ptr<AreaProjection> ReadAreaProjection(const std::string& path);
// The projection library's name of an ellipsoid line ("Krassovsky-1940" -> "krass", "WGS-84" ->
// "WGS84").
std::string MapEllipsoidName(const std::string& name);
// The projection library's keyword of a projection line, lower-cased ("Gauss-Kruger" ->
// "tmerc", "lambert" -> "cea", "mercator" -> "merc", "equidistant" -> "eqc").
std::string MapProjectionKeyword(const std::string& line);

// "index": one block a line: name x1 x2 y1 y2 [sixth].
struct AreaIndexEntry {
    std::string name;
    double x1 = 0, y1 = 0;
    double x2 = 0, y2 = 0;
    double sixth = 0;  // 0 when absent
    int line = 0;      // physical line number of the entry
};
struct AreaIndexReader {
    DescriptionText text;
    double extentX = 0, extentY = 0;  // x2 - x1 and y2 - y1 of the first block
    double sixth = 0;                 // sixth value of the first block
    bool haveFirst = false;
    int lineCount = 0;  // physical lines read so far
};
// Resets the last message number to -1; null (message 1) when the file cannot be read.
std::unique_ptr<AreaIndexReader> OpenAreaIndex(const std::string& path);
// The next entry, or null at the end; throws with message 2, 4 or 19 on a bad line.
std::unique_ptr<AreaIndexEntry> ReadAreaIndexEntry(AreaIndexReader& reader);
void CloseAreaIndex(std::unique_ptr<AreaIndexReader>& reader);

// "menu": lines of "code name"; the name is the rest of the line after one blank or tab.
struct LandTypeMenu {
    std::vector<std::string> names;
    std::vector<int> codes;
    size_t Count() const { return codes.size(); }
};
// Null on any failure (message 1 or 16).
std::unique_ptr<LandTypeMenu> ReadLandTypeMenu(const std::string& path);
void FreeLandTypeMenu(std::unique_ptr<LandTypeMenu>& menu);
// Writes "%d %s\n" for every entry that has a name; false with message 1 when it cannot write.
bool WriteLandTypeMenu(const std::string& path, const LandTypeMenu& menu);
// True when every code lies in lowest..highest and no code repeats; else false with message 13
// or 15 for the first offending code.
bool CheckLandTypeMenu(const LandTypeMenu& menu, int highest, int lowest);
