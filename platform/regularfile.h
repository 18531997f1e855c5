#pragma once
// The one way a file is opened to be read: only a regular file is taken. A named pipe, a device
// or a directory standing where a file is expected is refused at once, never waited on: a pipe
// without a writer would block the open for good, a device such as /dev/zero never ends, and a
// directory reads as an error half-way. The open itself never blocks; the descriptor then reads
// as usual. Every reader of a stored file opens through here and keeps its own message for a
// file it cannot read.
#include <cstdio>
#include <string>

// A descriptor open for reading (close-on-exec), or -1 with errno set: the open's own error,
// EISDIR for a directory, EINVAL for anything else that is not a regular file. When `error` is
// given it gets the reason: the system's text, "is a directory" or "is not a regular file".
int OpenRegularFile(const std::string& path, std::string* error = nullptr);
// The same as a stdio stream opened with `mode` ("rb" or "r"); null with errno set.
std::FILE* OpenRegularStream(const std::string& path, const char* mode = "rb", std::string* error = nullptr);
// True when the path opens as a regular file (closed again at once).
bool CanOpenRegularFile(const std::string& path);
