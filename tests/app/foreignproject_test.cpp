// Projects that come from another machine: header directories this one lacks, offered to a
// chooser, and result files whose names differ from the project's only in letter case.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/prjload.h"
#include "app/prjsave.h"
#include "app/project.h"
#include "tests/support/opening.h"
#include "tests/support/projtest.h"

namespace {
namespace fs = std::filesystem;

// The sample project saved with the given header lines 2 to 4 in place of its own.
struct ForeignSample {
    // Saves the sample, closes it and restores the defaults, so that the load under test does not
    // start on the model of the first project; env, a member, is ready before this body runs.
    explicit ForeignSample(const std::string& map, const std::string& equip, const std::string& project) {
        BuildSampleProject();
        EXPECT_TRUE(SaveProject(env.Path()));
        CloseProjectModel();
        ResetProgramDefaults();
        std::vector<std::string> lines = TextLines(ReadFile(env.Path()));
        lines[1] = map;
        lines[2] = equip;
        lines[3] = project;
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        WriteFile(env.Path(), text);
        // Messages from building and saving would otherwise be compared with those of the load.
        env.prompts.shown.clear();
    }
    // The chooser is set program-wide and its lambda refers to locals of the test, so it must not
    // stay set for the next one.
    ~ForeignSample() { SetHeaderDirectoryChooser(nullptr); }
    ProjectEnv env;
};

// An empty result means that the project loaded, which is why a Case that loads has "" as its
// failure.
std::string LoadMessage(const std::string& path) {
    try {
        LoadProjectAsOpened(path, Size{});
    } catch (const ProjectLoadError& e) {
        return e.Message();
    }
    return "";
}

// The directories are asked for in header order, and the first one left unsettled ends the load
// with its message. In the last case the map is answered with Yes and picked, the equipment with
// No: two questions are shown, and the project directory is never reached.
TEST(ForeignProject, EachMissingDirectoryIsOfferedToTheChooser) {
    const std::string question = "\nChoose the directory on this computer?";
    struct Case {
        std::vector<int> answers;  // to the questions
        bool chooserPicks;         // false: the chooser is cancelled
        std::string failure;       // "" loads
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{kIdYes, kIdYes, kIdYes},
         true,
         "",
         {"Invalid map directory\nC:\\ZEL\\MAP" + question, "Invalid equipment directory\nC:\\ZEL\\EQUIP" + question,
          "Invalid project directory\nD:\\PROJ\\NET1" + question}},
        {{kIdNo}, true, "Invalid map directory", {"Invalid map directory\nC:\\ZEL\\MAP" + question}},
        {{kIdYes}, false, "Invalid map directory", {"Invalid map directory\nC:\\ZEL\\MAP" + question}},
        {{kIdYes, kIdNo},
         true,
         "Invalid equipment directory",
         {"Invalid map directory\nC:\\ZEL\\MAP" + question, "Invalid equipment directory\nC:\\ZEL\\EQUIP" + question}},
    };
    for (const Case& c : cases) {
        ForeignSample s("C:\\ZEL\\MAP", "C:\\ZEL\\EQUIP", "D:\\PROJ\\NET1");
        const std::string original = ReadFile(s.env.Path());
        std::vector<std::string> starts;
        // One pick for each question, in the order map, equipment, project. The map's ends in a
        // slash that the loaded setting must no longer have.
        const std::string picks[] = {s.env.MapDir() + "/", s.env.root.File("Equip"), s.env.ProjectDir()};
        SetHeaderDirectoryChooser([&](std::string& dir) {
            starts.push_back(dir);
            if (!c.chooserPicks) return false;
            // starts already holds this call's entry, so the first call takes picks[0].
            dir = picks[starts.size() - 1];
            return true;
        });
        s.env.prompts.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(LoadMessage(s.env.Path()), c.failure);
        EXPECT_EQ(s.env.prompts.Texts(), c.shown);
        // Each choice starts from the project's own directory, not from the foreign path nor from
        // the pick before.
        for (const std::string& start : starts) EXPECT_EQ(start, s.env.ProjectDir());
        EXPECT_EQ(ReadFile(s.env.Path()), original);  // the file changes only by saving
        if (!c.failure.empty()) continue;
        EXPECT_EQ(GetDirectory(DirKind::Map), s.env.MapDir());
        EXPECT_EQ(GetDirectory(DirKind::Equipment), s.env.root.File("Equip"));
        EXPECT_EQ(GetDirectory(DirKind::Project), s.env.ProjectDir());
        ASSERT_EQ(gNetworks.size(), 2u);
        EXPECT_EQ(gNetworks[1]->GetTraceCount(), 1);
        const std::vector<std::string> saved = TextLines(WriteProjectFile());
        EXPECT_EQ(saved[1], s.env.MapDir());
        EXPECT_EQ(saved[2], s.env.root.File("Equip"));
        // The project directory picked is the project's own, and that is written as "..." and not
        // as a path.
        EXPECT_EQ(saved[3], "...");
    }
}

// With no chooser set the user is not asked at all, and the wrong map directory ends the load.
TEST(ForeignProject, WithoutAChooserTheLoadFailsAsBefore) {
    ForeignSample s("C:\\ZEL\\MAP", "C:\\ZEL\\EQUIP", "...");
    EXPECT_EQ(LoadMessage(s.env.Path()), "Invalid map directory");
    EXPECT_TRUE(s.env.prompts.shown.empty());
}

TEST(ForeignProject, ResultFilesInAnotherLetterCaseAreFound) {
    struct {
        ProjectEnv env;
    } s;
    // The sample saved, its result files renamed as a case-blind system may have written them.
    BuildSampleProject();
    ASSERT_TRUE(SaveProject(s.env.Path()));
    CloseProjectModel();
    ResetProgramDefaults();
    // Each new name differs from the saved one only in case, so on a case-sensitive file system an
    // exact look-up would miss all three.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"n1s1.lev", "N1S1.LEV"},
                                   {"Centre.rg0", "CENTRE.RG0"},
                                   {"Route.trs", "ROUTE.TRS"}})
        fs::rename(s.env.ProjectFile(from), s.env.ProjectFile(to));
    s.env.prompts.shown.clear();
    LoadProjectAsOpened(s.env.Path(), Size{});
    EXPECT_TRUE(s.env.prompts.shown.empty()) << ::testing::PrintToString(s.env.prompts.Texts());
    EXPECT_EQ(gNetworks[0]->GetCoverageKind(1), 3);
    EXPECT_EQ(gNetworks[0]->ProbeCoverageFiles(1), 2);
    EXPECT_EQ(gNetworks[1]->GetRegionCount(), 1);
    ASSERT_EQ(gNetworks[1]->GetTraceCount(), 1);
    const auto* trace = dynamic_cast<const TTrace*>(gNetworks[1]->GetTrace(0));
    EXPECT_EQ(trace->GetData().nodes.size(), 3u);
    // Saved, the project keeps every one of them.
    const std::string text = WriteProjectFile();
    EXPECT_NE(text.find("CoverageData,1,3"), std::string::npos);
    EXPECT_NE(text.find("RegionData,Centre,"), std::string::npos);
    // The leading line break makes the match start a line, so Route inside another record does not
    // satisfy it.
    EXPECT_NE(text.find("\r\nRoute,"), std::string::npos);
}
}  // namespace
