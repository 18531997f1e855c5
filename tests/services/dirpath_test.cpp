// The directory chooser's path operations: resolution under the program directory, the nearest
// existing directory, whole paths created level by level.
#include "services/dirpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/prompts.h"
#include "services/paths.h"
#include "tests/support/testutil.h"

namespace {
namespace fs = std::filesystem;

// T with T/Projects as the program directory.
struct ChooserEnv : ProgramDirEnv {
    ChooserEnv() : ProgramDirEnv({"Projects"}) {}
};

TEST(DirPath, ResolvesTextsAsTheSettingsDo) {
    ChooserEnv env;
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const struct {
        std::string text, expanded, resolved;
    } cases[] = {
        {"", "", ""},
        {"/a/b", "/a/b", "/a/b"},
        {"\\a\\b", "/a/b", "/a/b"},
        {"Equip", "Equip", env.T("Equip")},
        {"Projects\\New", "Projects/New", env.T("Projects/New")},
        {"~", home, home},
        {"~/x", std::string(home) + "/x", std::string(home) + "/x"},
        {"~x", "~x", env.T("~x")},  // not the home directory: a name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandDirectoryText(c.text), c.expanded) << c.text;
        EXPECT_EQ(ResolveDirectoryText(c.text), c.resolved) << c.text;
    }
    EXPECT_TRUE(HasDriveLetter("D:/Work"));
    EXPECT_TRUE(HasDriveLetter("c:"));
    EXPECT_FALSE(HasDriveLetter("/D:"));
    EXPECT_FALSE(HasDriveLetter("1:"));
}

TEST(DirPath, NearestExistingDirectoryNeverGoesBelowTheRoot) {
    ChooserEnv env;
    const struct {
        std::string input, expected;
    } cases[] = {
        {env.T("Projects/New/x"), env.T("Projects")},
        {env.T("projects/New"), env.T("Projects")},  // letter case of a case-blind system
        {"/nonexistent", "/"},
        {"/", "/"},
        {"", ""},
        {"Projects/New", env.T("Projects")},
        {env.T("Projects"), env.T("Projects")},
    };
    for (const auto& c : cases) {
        std::string path = c.input;
        NearestExistingDirectory(path);
        EXPECT_EQ(path, c.expected) << c.input;
    }
    EXPECT_TRUE(env.prompts.shown.empty());
}

TEST(DirPath, TrailingSeparator) {
    ChooserEnv env;
    for (const auto& [in, out] : {std::pair<std::string, std::string>{"/a", "/a/"}, {"/a/", "/a/"}, {"/", "/"}}) {
        std::string path = in;
        AddTrailingBackslash(path);
        EXPECT_EQ(path, out);
    }
    EXPECT_TRUE(env.prompts.shown.empty());
    // A path function knows nothing of the work it serves: its warning goes to the thread's scope.
    KeptWarnings scope;
    std::string empty;
    AddTrailingBackslash(empty);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(scope.Take(), std::vector<std::string>{"Internal error. Zero length.\n"});
    EXPECT_TRUE(env.prompts.shown.empty());
}

TEST(DirPath, CreatesEveryMissingLevel) {
    ChooserEnv env;
    EXPECT_EQ(CreateDirectoryPath(env.T("a/b/c")), 1);
    EXPECT_TRUE(fs::is_directory(env.T("a/b/c")));
    EXPECT_EQ(CreateDirectoryPath(env.T("a/b/c")), 1);  // all there already
    WriteFile(env.T("f"), "a file");
    EXPECT_EQ(CreateDirectoryPath(env.T("f/x")), 0);
    EXPECT_FALSE(PathExists(env.T("f/x")));
    EXPECT_EQ(CreateDirectoryPath("/"), 1);
    // A relative path lies under the program directory, never under the working directory.
    EXPECT_EQ(CreateDirectoryPath("rel/one"), 1);
    EXPECT_TRUE(fs::is_directory(env.T("rel/one")));
    EXPECT_FALSE(fs::exists(fs::path(env.cwd) / "rel"));
}
}  // namespace
