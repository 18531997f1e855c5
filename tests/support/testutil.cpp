#include "tests/support/testutil.h"

#include <fcntl.h>
#include <ftw.h>
#include <linux/capability.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "services/messages.h"
#include "services/paths.h"
#include "services/report.h"

#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's count of the bytes its allocator has handed out and not taken back.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

TempDir::TempDir() {
    // Under TMPDIR when it is set, as every other temporary file of the tests.
    std::string pattern = (std::filesystem::temp_directory_path() / "zeltest.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

namespace {
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
}  // namespace

TempDir::~TempDir() {
    ::chmod(path_.c_str(), 0700);
    ::nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (saved_)
        setenv(name_.c_str(), saved_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

size_t HeapBytesInUse() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;  // small chunks in use, and chunks mapped on their own
#endif
}

long long AddressSpaceBytes() {
    long long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmSize: %lld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

const char* SpecialFileName(SpecialFile kind) {
    switch (kind) {
        case SpecialFile::NamedPipe: return "named pipe";
        case SpecialFile::Directory: return "directory";
        case SpecialFile::EndlessDevice: return "/dev/zero";
        case SpecialFile::NullDevice: return "/dev/null";
    }
    return "?";
}

void MakeSpecialFile(SpecialFile kind, const std::string& path) {
    int rc = -1;
    switch (kind) {
        case SpecialFile::NamedPipe: rc = ::mkfifo(path.c_str(), 0600); break;
        case SpecialFile::Directory: rc = ::mkdir(path.c_str(), 0700); break;
        // A device node of its own where it may be made (a writer that replaced it would then
        // replace only this node), else a link to the system's.
        case SpecialFile::EndlessDevice:
            rc = ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 5));
            if (rc != 0) rc = ::symlink("/dev/zero", path.c_str());
            break;
        case SpecialFile::NullDevice:
            rc = ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3));
            if (rc != 0) rc = ::symlink("/dev/null", path.c_str());
            break;
    }
    if (rc != 0) throw std::runtime_error("cannot make " + path);
}

void MakeSparseFile(const std::string& path, unsigned long long bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    if (fd >= 0) ::close(fd);
    if (!made) throw std::runtime_error("cannot make " + path);
}

namespace {
// The calling thread's capabilities (each thread has its own).
struct ThreadCapabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    bool Get() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool Set() { return ::syscall(SYS_capset, &header, data) == 0; }
};
}  // namespace

bool WithoutReadPermission(const std::string& path, const std::function<void()>& fn) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || ::chmod(path.c_str(), 0) != 0) return false;
    // What lets root read whatever the permissions say, taken from this thread's effective set for
    // the while (the permitted set keeps them, so they come back); a thread that fn starts inherits
    // the set. Permissions then stop root as they stop anyone.
    constexpr uint32_t kOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    ThreadCapabilities saved, lowered;
    const bool held = saved.Get() && (saved.data[0].effective & kOverride) != 0;
    if (held) {
        lowered = saved;
        lowered.data[0].effective &= ~kOverride;
        lowered.Set();
    }
    const int probe = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool denied = probe < 0 && errno == EACCES;
    if (probe >= 0) ::close(probe);
    if (denied) fn();
    if (held) saved.Set();
    ::chmod(path.c_str(), st.st_mode & 07777);
    return denied;
}

long long BytesReadByProcess() {
    long long bytes = -1;
    if (FILE* f = std::fopen("/proc/self/io", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "rchar: %lld", &bytes) == 1) break;
        std::fclose(f);
    }
    return bytes;
}

bool ReturnsWithoutWaiting(const std::function<void()>& fn, const std::string& pipe, int milliseconds) {
    std::future<void> done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // A reader blocked in the open of the pipe: a writer lets its open return, and the writer's
    // close ends what it reads. Repeated until it is through, for a reader that opens again.
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    done.get();
    return false;
}

std::string SourceDir() { return ZEL_TEST_SOURCE_DIR; }

std::string BuildDir() { return ZEL_TEST_BUILD_DIR; }

void CopyDemoProject(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(BuildDir() + "/demo/Projects/demo"))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), std::filesystem::path(dir) / entry.path().filename());
}

ScopedPathSettings::ScopedPathSettings()
    : program_(gProgramDir),
      map_(gMapDir),
      equipment_(gEquipmentDir),
      projects_(gProjectsDir),
      project_(gProjectDir),
      name_(gProjectName),
      file_(gProjectFile),
      path_(gProjectPath) {}

ScopedPathSettings::~ScopedPathSettings() {
    gProgramDir = program_;
    gMapDir = map_;
    gEquipmentDir = equipment_;
    gProjectsDir = projects_;
    gProjectDir = project_;
    gProjectName = name_;
    gProjectFile = file_;
    gProjectPath = path_;
}

std::vector<std::string> ReportTexts(const ZelReport& report) {
    std::vector<std::string> texts;
    for (const Report_Item& item : report.Lines()) texts.push_back(item.text);
    return texts;
}

std::string WorkingDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

ProgramDirEnv::ProgramDirEnv(std::initializer_list<const char*> subdirectories) : cwd(WorkingDirectory()) {
    gProgramDir = root.Path();
    for (const char* dir : subdirectories) std::filesystem::create_directories(root.File(dir));
}

ProgramDirEnv::~ProgramDirEnv() { EXPECT_EQ(WorkingDirectory(), cwd); }

void WarningsShownThroughPrompts::Add(const std::string& text) { ReportWarning(text, kMbIconExclamation); }
