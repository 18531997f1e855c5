#pragma once
// Writing that never loses data: the new content goes to a temporary file beside the target,
// is flushed and synced, and only then replaces the target by a rename. When a backup path is
// given, the previous target then replaces the old backup, in one rename. On any failure the
// target and the backup are as they were and a ZelError says why.
//
// Temporaries are hidden files beside their target, named after it (".<name>.zel~" and six
// random characters): one that a killed save left behind is removed by the next save of the same
// target.
#include <string>
#include <string_view>

// A directory standing at the backup's name cannot be replaced by a file: the target is then
// written all the same and the result is false ("no backup could be kept"); otherwise true.
bool SafeWriteFile(const std::string& path, std::string_view data, const std::string& backupPath = std::string());

// A write past the process's file-size limit (ulimit -f) fails with its error (EFBIG) instead of
// ending the program by SIGXFSZ: the save then says why, as for any other write error, and no
// edit is lost. For the whole program; the program sets it at start and every writer again.
void KeepFileSizeLimitAsWriteError();

// For writers that produce their output in pieces (large binary grids): Write() them,
// then Commit(). Destroying the writer without Commit() removes the temporary file.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path);  // throws ZelError when the temporary cannot be made
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void Write(const void* data, size_t size);  // throws ZelError on a write error
    // False when the target was written but a directory at the backup's name kept the previous
    // content from becoming the backup (see SafeWriteFile).
    bool Commit(const std::string& backupPath = std::string());
    void Abandon();

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    std::string buffer_;
    void Flush();
};
