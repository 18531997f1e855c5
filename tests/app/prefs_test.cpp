// The rules of the preferences sheet: the project directory a new project gets, what OK stores,
// and the checks that may make directories before a new project is set up.
#include "app/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/prompts.h"
#include "services/earth.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tests/app/newprojectcheck.h"
#include "tests/support/testutil.h"

namespace {
namespace fs = std::filesystem;

// T as the program directory with T/p and T/e; the preferences are put back on the way out.
struct PrefsEnv : ProgramDirEnv {
    PrefsEnv() : ProgramDirEnv({"p", "e"}), saved(gPreferences) {}
    ~PrefsEnv() { gPreferences = saved; }
    Preferences saved;
};

TEST(Preferences, SamplePathFollowsTheLocationAsItWillBeStored) {
    PrefsEnv env;
    const struct {
        std::string location, name, sample;
    } cases[] = {
        {env.T("p/"), "Net1", env.T("p/Net1")},
        {env.T("p"), "Net1", env.T("p/Net1")},
        {env.T("p"), "Net1/", env.T("p/Net1")},
        {"", "Net1", env.T("Net1")},   // the program directory, not the root
        {"/", "Net1", env.T("Net1")},  // one character: the program directory too
        {"Projects", "Net1", env.T("Projects/Net1")},
        {"C:\\P\\", "Net1", env.T("C:/P/Net1")},  // a path of another system lies under the program
    };
    for (const auto& c : cases) EXPECT_EQ(SamplePath(c.location, c.name), c.sample) << c.location;
}

TEST(Preferences, OkStoresTheDirectoriesOfANewProject) {
    PrefsEnv env;
    const struct {
        std::string location, name, equipment;
        std::string projects, project, equip, path;
    } cases[] = {
        {env.T("p/"), "Net1", env.T("e/"), env.T("p"), env.T("p/Net1"), env.T("e"), env.T("p/Net1/Net1.pro")},
        {env.T("p"), "Net1", env.T("e"), env.T("p"), env.T("p/Net1"), env.T("e"), env.T("p/Net1/Net1.pro")},
        {"", "Net1", env.T("e"), env.T(), env.T("Net1"), env.T("e"), env.T("Net1/Net1.pro")},
        {"Projects", "Net1", "Equip", "Projects", env.T("Projects/Net1"), "Equip", env.T("Projects/Net1/Net1.pro")},
    };
    for (const auto& c : cases) {
        DirAppData d{c.name, c.location, "", c.equipment};
        StoreNewProjectSettings(d, 0);
        EXPECT_EQ(gProjectsDir, c.projects) << c.location;
        EXPECT_EQ(gProjectDir, c.project) << c.location;
        EXPECT_EQ(gEquipmentDir, c.equip) << c.location;
        EXPECT_EQ(gProjectName, c.name);
        EXPECT_EQ(gProjectPath, c.path) << c.location;
        EXPECT_EQ(GetProjectFilePath("pro"), c.path) << c.location;
    }
    EXPECT_EQ(gPreferences.defaultNetworkKind, 0);
}

TEST(Preferences, GeneralValuesAndTheEarthRadius) {
    PrefsEnv env;
    GeneralPreferences g = CurrentGeneralPreferences();
    EXPECT_DOUBLE_EQ(g.kFactor, 1.33);
    EXPECT_EQ(g.rainZone, 4);
    g.kFactor = 2.5;
    g.temperature = 22;
    StoreGeneralPreferences(g);
    EXPECT_DOUBLE_EQ(gPreferences.kFactor, 2.5);
    EXPECT_DOUBLE_EQ(gPreferences.effectiveRadius, 15925000.0);
    EXPECT_EQ(gPreferences.temperature, 22);
}

TEST(Preferences, ProjectNames) {
    for (const char* good : {"Net1", "My project", "Сеть", "a.b", ".hidden"})
        EXPECT_TRUE(IsValidProjectName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "<Enter name>", "a:b", "a\"b", "a|b", "a?", "a*", "a\tb"})
        EXPECT_FALSE(IsValidProjectName(bad)) << bad;
}

TEST(Preferences, TheChecksBeforeANewProject) {
    const std::string exists = " already exists.\nData can be loss. Proceed anyway?";
    struct Case {
        std::string name;
        std::string location;   // relative to T
        std::string equipment;  // relative to T
        int answer;
        bool passes;
        std::vector<std::string> shown;  // "{T}" stands for T
        std::vector<std::string> made;   // directories that exist afterwards
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"Net1", "p", "none", kIdYes, false, {"Invalid equipment directory"}, {}, {"p/Net1"}},
        {"Old", "p", "e", kIdNo, false, {"Project directory {T}/p/Old" + exists}, {"p/Old"}, {}},
        {"Old", "p", "e", kIdYes, true, {"Project directory {T}/p/Old" + exists}, {"p/Old"}, {}},
        {"Net1", "p", "e", kIdYes, true, {}, {"p/Net1"}, {}},
        {"Net1", "q/r", "e", kIdYes, true, {}, {"q/r/Net1"}, {}},  // every missing level made
        {"<Enter name>", "p", "e", kIdYes, false, {"Invalid project directory"}, {}, {"p/<Enter name>"}},
        {"a/b", "p", "e", kIdYes, false, {"Invalid project directory"}, {}, {"p/a"}},
        {"..", "p", "e", kIdYes, false, {"Invalid project directory"}, {}, {}},
        {"", "p", "e", kIdYes, false, {"Invalid project directory"}, {}, {}},
        // A location that is a file: nothing can be made there, and nothing is left behind.
        {"Net1", "file/x", "e", kIdYes, false, {"Invalid project directory"}, {}, {"file/x"}},
    };
    for (const Case& c : cases) {
        PrefsEnv env;
        fs::create_directories(env.T("p/Old"));
        WriteFile(env.T("p/Old/test.dat"), "the user's own file");
        WriteFile(env.T("file"), "x");
        env.prompts.answers = {c.answer};
        DirAppData d{c.name, env.T(c.location), "", env.T(c.equipment)};
        EXPECT_EQ(CheckNewProjectDirectoriesAsTheSheet(d), c.passes) << c.name << " in " << c.location;
        std::vector<std::string> shown;
        for (std::string text : c.shown) {
            if (size_t at = text.find("{T}"); at != std::string::npos) text.replace(at, 3, env.T());
            shown.push_back(text);
        }
        EXPECT_EQ(env.prompts.Texts(), shown) << c.name;
        for (const std::string& dir : c.made) EXPECT_TRUE(fs::is_directory(env.T(dir))) << dir;
        for (const std::string& dir : c.absent) EXPECT_FALSE(fs::exists(env.T(dir))) << dir;
        // The probe never touches a file the directory holds, and leaves nothing of its own.
        EXPECT_EQ(ReadFile(env.T("p/Old/test.dat")), "the user's own file");
        EXPECT_EQ(std::distance(fs::directory_iterator(env.T("p/Old")), fs::directory_iterator()), 1);
    }
}

// The levels a passing check made are handed over once, so that a New that then fails can
// remove them; only empty ones go, and a directory that was there is never among them.
TEST(Preferences, TheLevelsMadeForANewProjectCanBeRemovedAgain) {
    PrefsEnv env;
    DirAppData d{"Net1", env.T("p/a/b"), "", env.T("e")};
    ASSERT_TRUE(CheckNewProjectDirectoriesAsTheSheet(d));
    const std::vector<std::string> made = TakeMadeProjectDirectories();
    EXPECT_EQ(made, (std::vector<std::string>{env.T("p/a/b/Net1"), env.T("p/a/b"), env.T("p/a")}));
    EXPECT_TRUE(TakeMadeProjectDirectories().empty());
    RemoveEmptyDirectories(made);
    EXPECT_FALSE(fs::exists(env.T("p/a")));
    EXPECT_TRUE(fs::is_directory(env.T("p")));
    // A level holding a file stays, and so do those above it.
    ASSERT_TRUE(CheckNewProjectDirectoriesAsTheSheet(d));
    WriteFile(env.T("p/a/b/Net1/kept"), "x");
    RemoveEmptyDirectories(TakeMadeProjectDirectories());
    EXPECT_EQ(ReadFile(env.T("p/a/b/Net1/kept")), "x");
    // An existing project directory (after Yes) was made by no one.
    env.prompts.answers = {kIdYes};
    ASSERT_TRUE(CheckNewProjectDirectoriesAsTheSheet(d));
    EXPECT_TRUE(TakeMadeProjectDirectories().empty());
}

TEST(Preferences, ADirectoryWhereNoFileCanBeMadeIsRemovedAgain) {
    PrefsEnv env;
    // A path so long that the levels can be made but no file in the deepest one: the probe fails
    // (this also holds for root, whom permissions do not stop).
    std::string location = env.T();
    while (location.size() < 4077)
        location += "/" + std::string(std::min<size_t>(200, std::max<size_t>(1, 4077 - location.size() - 1)), 'd');
    DirAppData d{"N", location, "", env.T("e")};
    ASSERT_LT(SamplePath(d.location, d.name).size(), 4096u);
    EXPECT_FALSE(CheckNewProjectDirectoriesAsTheSheet(d));
    EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{"Invalid project directory"});
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(env.T())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"e", "p"}));
}
}  // namespace

// The checks themselves show nothing: the question goes to the caller's function, a refusal
// comes back as text.
TEST(Preferences, TheChecksAskAndRefuseThroughTheirCaller) {
    PrefsEnv env;
    fs::create_directories(env.T("p/Old"));
    std::vector<std::string> asked;
    const auto no = [&](const std::string& question) {
        asked.push_back(question);
        return false;
    };
    DirectoryCheck check = CheckNewProjectDirectories(DirAppData{"Old", env.T("p"), "", env.T("e")}, no);
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(check.refusal, "");
    EXPECT_EQ(asked, std::vector<std::string>{"Project directory " + env.T("p/Old") +
                                              " already exists.\nData can be loss. Proceed anyway?"});
    check = CheckNewProjectDirectories(DirAppData{"Net1", env.T("p"), "", env.T("none")}, no);
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(check.refusal, "Invalid equipment directory");
    check = CheckNewProjectDirectories(DirAppData{"Net1", env.T("p"), "", env.T("e")}, no);
    EXPECT_TRUE(check.passed);
    EXPECT_EQ(check.refusal, "");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(env.prompts.shown.empty());
}
