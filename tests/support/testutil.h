#pragma once
// Helpers shared by the tests.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prompts.h"
#include "services/warnscope.h"

class ZelReport;

// A fresh directory under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// Sets an environment variable for the scope (null: unsets it), and puts back the value it had, or
// none, at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// For death tests in the threadsafe style, whose child is this program started again and ends
// without its destructors: while this lives, TMPDIR names a directory of its own, so that the
// temporary directories the children make (their fixtures', the GUI tests' settings) are removed
// with it instead of staying behind.
class ChildTempDirs {
private:
    TempDir dir_;
    ScopedEnv tmpdir_{"TMPDIR", dir_.Path().c_str()};
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// Bytes of heap in use by the process now (the sanitizer's count under AddressSanitizer).
size_t HeapBytesInUse();
// The process's address space now (what RLIMIT_AS counts), in bytes; 0 where it cannot be read.
long long AddressSpaceBytes();
bool PathExists(const std::string& path);
// The texts of a report's lines, in order.
std::vector<std::string> ReportTexts(const ZelReport& report);
// The source tree (for tests/data fixtures and resources) and the build tree (the demo, the
// outside tools' stand-ins), as the build knows them: the same from any working directory. Tests
// read there and write only into their own temporary directories.
std::string SourceDir();
std::string BuildDir();
// Copies the files of the build's demo project into `dir` (an existing directory): a project a
// test may change.
void CopyDemoProject(const std::string& dir);

// Restores the path settings and the program directory when it goes.
class ScopedPathSettings {
public:
    ScopedPathSettings();
    ~ScopedPathSettings();

private:
    std::string program_, map_, equipment_, projects_, project_, name_, file_, path_;
};

// What can stand where a reader expects a file: a named pipe without a writer, a directory, or a
// device (/dev/zero, which never ends, or /dev/null: a node of its own where one may be made,
// else a symbolic link to the system's).
enum class SpecialFile { NamedPipe, Directory, EndlessDevice, NullDevice };
const char* SpecialFileName(SpecialFile kind);
// Makes one at the path (which must not exist yet).
void MakeSpecialFile(SpecialFile kind, const std::string& path);
inline constexpr SpecialFile kSpecialFiles[] = {SpecialFile::NamedPipe, SpecialFile::Directory,
                                                SpecialFile::EndlessDevice, SpecialFile::NullDevice};
// The other two kinds of file that are there and do not read. A file of `bytes` bytes that takes
// no room on the disk (sparse), for the readers' size limits.
void MakeSparseFile(const std::string& path, unsigned long long bytes);
// Runs fn while the file at path may not be read: its permissions taken away and, when the tests
// run as root (whom permissions do not stop), the calling thread's power to pass over them
// dropped for the while. The file's permissions are put back afterwards. False, with fn not run,
// where the file still reads (the caller fails or skips).
bool WithoutReadPermission(const std::string& path, const std::function<void()>& fn);
// The bytes the process has read from files and pipes so far (the kernel's count).
long long BytesReadByProcess();

// Runs fn on a thread and tells whether it came back within the time. A reader that waits on a
// named pipe instead is set free (the pipe gets a writer that closes at once, so the reader sees
// the pipe's end) before this returns false, so that a failing test ends instead of hanging.
bool ReturnsWithoutWaiting(const std::function<void()>& fn, const std::string& pipe, int milliseconds = 3000);

// The working directory of the process.
std::string WorkingDirectory();

// The program's outermost warning scope as the core tests have it: what the lower layers warn of
// outside any work that keeps it is shown at once in a warning box, through the prompts in use.
class WarningsShownThroughPrompts : public WarningScope {
public:
    void Add(const std::string& text) override;
};

// The scope that a paint or a printout opens around drawing, as the tests have it: keeps every
// text given to it while it lives, repeats too, until they are taken.
class KeptWarnings : public WarningScope {
public:
    void Add(const std::string& text) override { texts_.push_back(text); }
    std::vector<std::string> Take() { return std::exchange(texts_, {}); }

private:
    std::vector<std::string> texts_;
};

// A temporary program directory with the subdirectories given, for the tests of what is chosen
// and made there; scripted message boxes. When it goes, the path settings are put back and the
// working directory is checked to be where it was.
class ProgramDirEnv {
public:
    explicit ProgramDirEnv(std::initializer_list<const char*> subdirectories);
    ~ProgramDirEnv();
    ProgramDirEnv(const ProgramDirEnv&) = delete;
    ProgramDirEnv& operator=(const ProgramDirEnv&) = delete;
    // The directory, or the path rest inside it.
    std::string T(const std::string& rest = "") const { return rest.empty() ? root.Path() : root.File(rest); }

    ScopedPathSettings paths;
    TempDir root;
    ScriptedPrompts prompts;
    WarningsShownThroughPrompts shownAtOnce;
    std::string cwd;
};
