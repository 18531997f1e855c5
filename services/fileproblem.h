#pragma once
// What a reader says of a file it could not read: the same words from every reader, whatever
// the file holds.
//   "<path> is not a file"             a named pipe, a device or a directory stands at the path
//   "<path>: <the system's reason>"    the system refused to open it ("Permission denied", ...)
//   "<path> is too large"              more bytes than the reader takes; nothing of it was read
//   "Read Error <path>: <the reason>"  a read that failed
// A missing file is each reader's own matter (many say "File was not found..." in their own
// way, some take it as an empty list).
#include <string>

#include "platform/regularfile.h"

// The text for a file that a reader could not use: one of the above when `read` tells of a file
// that is there and did not read; else (nothing there, or a file that opened and that the reader
// refused as it found it, such as a grid of the wrong size) the reader's own `missing` text, by
// default "File was not found... <path>".
std::string FileProblemText(const std::string& path, const FileRead& read, const std::string& missing = {});
