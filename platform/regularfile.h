#pragma once
// The one way a file is opened to be read: only a regular file is taken. A named pipe, a device
// or a directory standing where a file is expected is refused at once, never waited on: a pipe
// without a writer would block the open for good, a device such as /dev/zero never ends, and a
// directory reads as an error half-way. The open itself never blocks; the descriptor then reads
// as usual. Every reader of a stored file opens through here, and says why a file did not read
// in the words of services/fileproblem.h, the same in every reader.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

// How reading a file ended. CannotOpen: the system refused the open (nothing there, no
// permission, ...); NotAFile: a named pipe, a device or a directory stands at the path; TooLarge:
// more bytes than the reader takes, refused before any is read; ReadError: a read failed.
enum class TextReadStatus { Ok, CannotOpen, TooLarge, ReadError, NotAFile };

// How reading a file ended, with the system's error number where the system gave the reason (an
// open it refused, a read that failed; else 0). It converts to its status, so that a caller that
// needs no more compares and switches on it as on the status.
struct FileRead {
    TextReadStatus status = TextReadStatus::Ok;
    int error = 0;
    constexpr operator TextReadStatus() const { return status; }
    // Nothing at the path (nor, it may be, the directory it names): the one failure a reader may
    // take as "no file". A file that is there and does not read is never taken as none.
    bool Missing() const;
};

// A descriptor open for reading (close-on-exec), or -1 with errno set: the open's own error,
// EISDIR for a directory, EINVAL for anything else that is not a regular file. When `why` is
// given it gets how the open ended.
int OpenRegularFile(const std::string& path, FileRead* why = nullptr);
// The same as a stdio stream opened with `mode` ("rb" or "r"); null with errno set.
std::FILE* OpenRegularStream(const std::string& path, const char* mode = "rb", FileRead* why = nullptr);
// True when the path opens as a regular file (closed again at once).
bool CanOpenRegularFile(const std::string& path);
// Whether the path opens as a regular file of at most maxBytes, and why not; nothing is read.
FileRead CheckRegularFile(const std::string& path, uint64_t maxBytes = std::numeric_limits<uint64_t>::max());
