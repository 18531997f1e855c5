// A project that comes from another machine: directories of its header that do not exist here
// are offered to the directory chooser, and result files whose names differ only in letter case
// are found. The project file changes only when it is saved.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "app/project.h"
#include "map/ui/mapview.h"
#include "model/network.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "services/ui/dirdialog.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
namespace fs = std::filesystem;

// The demo project as a Windows machine wrote it: its directories are drive paths, and its
// result files carry upper-case names.
struct ForeignDemo {
    ForeignDemo() {
        std::string text = ReadFile(BuildDir() + "/demo/Projects/demo/demo.pro");
        const std::string map = BuildDir() + "/demo/map", equip = BuildDir() + "/demo/Equip";
        text.replace(text.find(map), map.size(), "C:\\ZEL\\MAP");
        text.replace(text.find(equip), equip.size(), "C:\\ZEL\\EQUIP");
        WriteFile(Pro(), text);
        fs::copy_file(BuildDir() + "/demo/Projects/demo/Downtown.rg0", dir.File("DOWNTOWN.RG0"));
        fs::copy_file(BuildDir() + "/demo/Projects/demo/Highway.trs", dir.File("HIGHWAY.TRS"));
        // The level files of the CDMA sites.
        for (const auto& entry : fs::directory_iterator(BuildDir() + "/demo/Projects/demo"))
            if (entry.path().extension() == ".lev") {
                std::string name = entry.path().filename().string();
                for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                fs::copy_file(entry.path(), dir.File(name));
            }
    }
    ~ForeignDemo() {
        if (App().ProjectOpen()) {
            ScriptedPrompts no;
            no.Answer(kIdNo);
            App().CloseProject();
        }
    }
    std::string Pro() const { return dir.File("demo.pro"); }
    ScopedPathSettings paths;
    TempDir dir;
    MainWindowFixture window;
};

TEST(ForeignProject, MissingDirectoriesAreChosenHereAndKeptOnlyBySaving) {
    ForeignDemo d;
    const std::string original = ReadFile(d.Pro());
    ScriptedPrompts prompts;
    prompts.Answer(kIdYes);
    prompts.Answer(kIdYes);
    std::vector<std::string> starts;
    // The chooser picks the demo's directories, in the order they are asked for.
    const std::string picks[] = {BuildDir() + "/demo/map/", BuildDir() + "/demo/Equip/"};
    ScopedModalHook hook([&](wxObject& o) {
        auto& chooser = dynamic_cast<TDirectoryDialog&>(o);
        starts.push_back(chooser.Edit()->GetValue().utf8_string());
        chooser.Edit()->ChangeValue(wxString::FromUTF8(picks[starts.size() - 1].c_str()));
        return PressOk(chooser);
    });
    ASSERT_TRUE(App().OpenProject(d.Pro())) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(hook.Calls(), 2);
    ASSERT_GE(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Invalid map directory\nC:\\ZEL\\MAP\nChoose the directory on this computer?");
    EXPECT_EQ(prompts.shown[1].text,
              "Invalid equipment directory\nC:\\ZEL\\EQUIP\nChoose the directory on this computer?");
    // Each chooser starts at the project file's directory.
    EXPECT_EQ(starts, std::vector<std::string>(2, d.dir.Path() + "/"));
    EXPECT_EQ(GetDirectory(DirKind::Map), BuildDir() + "/demo/map");
    EXPECT_EQ(GetDirectory(DirKind::Equipment), BuildDir() + "/demo/Equip");
    // The region and the trace were read from their upper-case files.
    const TNetwork* cdma = gNetworks[static_cast<size_t>(FindNetworkIndexByName("IS-95"))].get();
    EXPECT_NE(cdma->FindRegion("Downtown"), nullptr);
    bool highway = false;
    for (const auto& n : gNetworks) highway = highway || n->FindTraceByName("Highway") != nullptr;
    EXPECT_TRUE(highway);
    EXPECT_EQ(ReadFile(d.Pro()), original);  // nothing written yet
    ASSERT_TRUE(App().CmSave());
    const std::string saved = ReadFile(d.Pro());
    EXPECT_NE(saved.find(BuildDir() + "/demo/map\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("C:\\ZEL"), std::string::npos);
    EXPECT_NE(saved.find("Highway,"), std::string::npos);  // the trace is kept
    EXPECT_NE(saved.find("RegionData,Downtown"), std::string::npos);
}

TEST(ForeignProject, ADeclinedChooserLeavesTheLoadFailed) {
    ForeignDemo d;
    ScriptedPrompts prompts;
    prompts.Answer(kIdYes);
    ScopedModalHook hook([](wxObject&) { return wxID_CANCEL; });
    EXPECT_FALSE(App().OpenProject(d.Pro()));
    EXPECT_EQ(hook.Calls(), 1);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text.rfind("Project load error: Invalid map directory", 0), 0u) << prompts.shown[1].text;
    EXPECT_FALSE(App().ProjectOpen());
}
}  // namespace
