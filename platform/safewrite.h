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

void SafeWriteFile(const std::string& path, std::string_view data, const std::string& backupPath = std::string());

// For writers that produce their output in pieces (large binary grids): write to Stream(),
// then Commit(). Destroying the writer without Commit() removes the temporary file.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path);  // throws ZelError when the temporary cannot be made
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void Write(const void* data, size_t size);  // throws ZelError on a write error
    void Commit(const std::string& backupPath = std::string());
    void Abandon();
    const std::string& TempPath() const { return temp_; }

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    std::string buffer_;
    void Flush();
};
