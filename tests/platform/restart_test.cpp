// The program's restart, and what a program started by this one gets: the environment the user
// gave, whatever the start-up changed for itself, through a restart or none, with marks of one
// that are true or not.
#include "platform/restart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/testutil.h"

namespace {
bool HugePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(mode, line) && line.find("[madvise]") != std::string::npos;
}

struct Probed {
    int starts = 0;                     // how many times the probe started
    std::string codeset;                // of its locale once started
    std::set<std::string> environment;  // what the program it started got, less the shell's own
};

// The probe (tests/support/tools/startprobe.cpp) started with exactly this environment.
Probed Probe(const std::vector<std::string>& environment, const TempDir& dir) {
    const std::string probe = BuildDir() + "/testtools/startprobe";
    const std::string out = dir.File("env"), starts = dir.File("starts");
    std::vector<char*> args{const_cast<char*>(probe.c_str()), const_cast<char*>(out.c_str()), nullptr};
    std::vector<char*> env;
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(starts.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(err, 2) < 0) _exit(126);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Probed probed;
    // The started program runs on its own: its output is whole once the file has its name.
    for (int i = 0; i < 400 && !PathExists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::istringstream lines(ReadFile(out));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PWD=", 0) != 0 && line.rfind("SHLVL=", 0) != 0 && line.rfind("_=", 0) != 0)
            probed.environment.insert(line);
    std::istringstream said(ReadFile(starts));
    for (std::string line; std::getline(said, line);) {
        probed.starts += line == "start";
        if (line.rfind("codeset ", 0) == 0) probed.codeset = line.substr(8);
    }
    return probed;
}
}  // namespace

TEST(Restart, InAUtf8LocaleWithTheHeapOnHugePagesAndTheUserEnvironmentForWhatItStarts) {
    // Where the system gives huge pages on request, the probe starts itself again for its heap.
    const bool forHeap = HugePagesOnRequest() && getauxval(AT_SECURE) == 0;
    const std::string arenas = "GLIBC_TUNABLES=glibc.malloc.arena_max=8";
    struct Case {
        const char* name;
        std::vector<std::string> given, got;
        bool restarted;
    };
    const Case cases[] = {
        {"a UTF-8 locale", {"HOME=/nowhere", "LC_ALL=C.UTF-8"}, {"HOME=/nowhere", "LC_ALL=C.UTF-8"}, forHeap},
        {"the C locale",
         {"HOME=/nowhere", "LC_ALL=C", "LANG=ru_RU.KOI8-R"},
         {"HOME=/nowhere", "LC_ALL=C", "LANG=ru_RU.KOI8-R"},
         true},
        {"no locale", {"HOME=/nowhere"}, {"HOME=/nowhere"}, true},
        {"tunables of the user's", {"LC_ALL=C.UTF-8", arenas}, {"LC_ALL=C.UTF-8", arenas}, forHeap},
        {"empty tunables", {"LC_ALL=C", "GLIBC_TUNABLES="}, {"LC_ALL=C", "GLIBC_TUNABLES="}, true},
        {"the heap's pages chosen by the user",
         {"LC_ALL=C.UTF-8", "GLIBC_TUNABLES=glibc.malloc.hugetlb=0"},
         {"LC_ALL=C.UTF-8", "GLIBC_TUNABLES=glibc.malloc.hugetlb=0"},
         false},
        // Marks that do not hold are no reason to skip the restart, which makes its own.
        {"marks that are not true",
         {"LC_ALL=C", "ZEL_UTF8_REEXEC=1", "ZEL_LOCALE_RESTART==C", "ZEL_HEAP_RESTART=1"},
         {"LC_ALL=C", "ZEL_UTF8_REEXEC=1"},
         true},
        // What the restart itself gives the process it starts.
        {"true marks",
         {"LC_ALL=C.UTF-8", "ZEL_LOCALE_RESTART==C", "ZEL_HEAP_RESTART==glibc.malloc.arena_max=8",
          "GLIBC_TUNABLES=glibc.malloc.arena_max=8:glibc.malloc.hugetlb=1"},
         {"LC_ALL=C", arenas},
         false},
        {"a true mark of no locale",
         {"LC_ALL=C.UTF-8", "ZEL_LOCALE_RESTART=", "HOME=/nowhere"},
         {"HOME=/nowhere"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Probed probed = Probe(c.given, dir);
        EXPECT_EQ(probed.environment, std::set<std::string>(c.got.begin(), c.got.end()));
        EXPECT_EQ(probed.starts, c.restarted ? 2 : 1);
        EXPECT_EQ(probed.codeset, "UTF-8");
    }
}
