#pragma once
// Antenna pattern files (.dgm), text: the first line's first word is "dB" or "LINEAR" (the rest
// of that line is ignored); every further line holds a whole-degree angle (-180..180) and a value
// separated by white space, in any order of angles. Linear values lie in 0..1; dB values are at
// most 0 and are stored as 10^(d/20). Empty lines and lines that begin with "#" are skipped; a
// later line for an angle replaces an earlier one.
//
// The reader streams the file with a bounded line buffer, so its memory stays the same however
// large or long-lined the file is; it opens only regular files (a named pipe would block it).
#include <cstdio>
#include <string>

#include "equipment/pattern.h"

enum class DgmStatus {
    Ok,
    CannotOpen,      // "File was not found...", or what is said of a file there that does not open
    UnknownPattern,  // "Unknown pattern. Must be LINEAR or dB"
    WrongLine,       // "Wrong format of  line\n" and the line
};

struct DgmResult {
    DgmStatus status = DgmStatus::CannotOpen;
    // Index angle + 180. The two ends preset to 0 and the other angles to kNoPatternPoint, then
    // the value of every line read. Meaningful only with Ok.
    PatternArray values{};
    // The line that broke a rule, decoded, with its line feed when it had one (a carriage return
    // before it is not kept). A line too long to be read shows its first kMaxDgmLine characters.
    std::string badLine;
    // CannotOpen of a file that is there (not a file, no permission): what every reader says of it
    // (services/fileproblem.h); empty when nothing is there.
    std::string unopened;
};

// The longest line the format reads, not counting its line end.
inline constexpr size_t kMaxDgmLine = 199;

DgmResult ReadDgmFile(const std::string& path);
// The same from an open stream, read from its current position to its end.
DgmResult ReadDgmStream(std::FILE* stream);

// The warning that tells the user about a failed read (empty for Ok).
std::string DgmMessage(const DgmResult& result);
