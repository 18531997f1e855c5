// The help viewer is the desktop's opener of the file's type, started in the user's environment,
// not in what the program's start-up made of its own.
#include "platform/ui/wxhelp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/userenv.h"
#include "tests/support/testutil.h"

TEST(HelpViewer, OpensTheFileInTheUserEnvironment) {
    TempDir dir;
    // An opener that writes what it was given beside the file it opens.
    const std::string opener = dir.File("xdg-open");
    WriteFile(opener, "#!/bin/sh\n/usr/bin/env > \"$1.part\" && /bin/mv \"$1.part\" \"$1.env\"\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    const std::string help = dir.File("zel2_64.html");
    WriteFile(help, "<html></html>");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* locale = std::getenv("LC_ALL");
    const std::string userLocale = locale ? locale : "";
    setenv("PATH", (dir.Path() + ":" + path).c_str(), 1);
    setenv("LC_ALL", "C", 1);
    KeepUserEnvironment();
    const std::vector<std::string> user = UserEnvironment();
    // What a start-up changes for the program alone.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("ZEL_TEST_STARTUP", "changed", 1);
    WxHelpLauncher viewer;
    const bool started = viewer.Run(help, HelpCommand::Contents, 0);
    EXPECT_FALSE(viewer.Run(dir.File("missing.html"), HelpCommand::Contents, 0));
    for (int i = 0; i < 400 && !PathExists(help + ".env"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    setenv("PATH", path.c_str(), 1);
    if (locale)
        setenv("LC_ALL", userLocale.c_str(), 1);
    else
        unsetenv("LC_ALL");
    unsetenv("ZEL_TEST_STARTUP");
    KeepUserEnvironment();
    ASSERT_TRUE(started);
    std::set<std::string> got;
    std::istringstream lines(ReadFile(help + ".env"));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PWD=", 0) != 0 && line.rfind("SHLVL=", 0) != 0 && line.rfind("_=", 0) != 0) got.insert(line);
    std::set<std::string> expected;
    for (const std::string& e : user)
        if (e.rfind("PWD=", 0) != 0 && e.rfind("SHLVL=", 0) != 0 && e.rfind("_=", 0) != 0) expected.insert(e);
    EXPECT_EQ(got, expected);
}
