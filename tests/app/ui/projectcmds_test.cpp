// The project commands through the real main frame: the demo project opened, saved, closed and
// created anew, the failures of each, recent files and trace import.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/toolbar.h>

#include "app/prefs.h"
#include "app/project.h"
#include "app/startup.h"
#include "areas/traces.h"
#include "areas/ui/regiondlg.h"
#include "map/maparea.h"
#include "map/mapids.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/records.h"
#include "model/sites.h"
#include "model/ui/obstacledlg.h"
#include "model/zellog.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "services/texts.h"
#include "services/ui/dirdialog.h"
#include "services/ui/filedialog.h"
#include "tests/app/newprojectcheck.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
namespace fs = std::filesystem;

// A copy of the demo project in a directory of its own, and the main window shown.
class DemoCopy {
public:
    DemoCopy() {
        CopyDemoProject(dir.Path());
        window.frame->SetClientSize(800, 600);
        window.frame->Show();
        PumpUntil([&] { return App().View()->IsShownOnScreen(); }, 2000);
    }
    ~DemoCopy() {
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
    TMainFrame* frame = window.frame;
};

std::string Title(TMainFrame* frame) { return frame->GetTitle().utf8_string(); }

void ExpectNoProject() {
    EXPECT_FALSE(App().ProjectOpen());
    EXPECT_TRUE(gNetworks.empty());
    EXPECT_TRUE(gObstacles.empty());
    EXPECT_EQ(gCurrentNetwork, nullptr);
    EXPECT_EQ(gProjectLog, nullptr);
    EXPECT_FALSE(IsMapAreaOpen());
    EXPECT_EQ(App().Frame()->GetMenuBar()->GetMenuCount(), 4u);
    EXPECT_TRUE(App().View()->IsBlank());
}
}  // namespace

TEST(ProjectCommands, OpensTheDemoAndShowsItsMapInColour) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
    EXPECT_TRUE(App().ProjectOpen());
    EXPECT_EQ(gNetworks.size(), 4u);
    ASSERT_NE(gCurrentNetwork, nullptr);
    EXPECT_EQ(gCurrentNetwork->GetData().name, "GSM");
    EXPECT_EQ(Title(d.frame), BuildFrameCaption(gCurrentNetwork));
    EXPECT_NE(gProjectLog, nullptr);
    EXPECT_EQ(App().Recent().Entries().front(), d.Pro());
    EXPECT_EQ(d.frame->GetMenuBar()->GetMenuCount(), 9u);
    EXPECT_EQ(d.frame->GetToolBar()->GetToolsCount(), 19u);
    TMapWindow* view = App().View();
    EXPECT_FALSE(view->IsBlank());
    view->Refresh(false);
    view->Update();
    ASSERT_TRUE(PumpUntil([&] { return view->Composed().IsOk() && !RedrawRequested(); }));
    EXPECT_FALSE(view->LayerFailed());
    wxImage image = view->Composed().ConvertToImage();
    int coloured = 0;
    for (int y = 0; y < image.GetHeight(); y += 5)
        for (int x = 0; x < image.GetWidth(); x += 5) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 30) ++coloured;
        }
    EXPECT_GT(coloured, image.GetWidth() * image.GetHeight() / 25 / 3);
    KeepScreenshot(image, "demo-screenshot.png");
    wxYield();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
}

// What the opening says is shown once the reading is over, with the project in place: its own
// warnings (a label file missing from the map directory) first, then the reading's.
TEST(ProjectCommands, OpeningWarningsComeAfterTheReadingTheOpeningsOwnFirst) {
    ScriptedPrompts prompts;
    DemoCopy d;
    TempDir map;
    for (const auto& entry : fs::directory_iterator(BuildDir() + "/demo/map"))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), map.File(entry.path().filename().string()));
    fs::remove(map.File("43100000.txt"));
    std::string text = ReadFile(d.Pro());
    const size_t second = text.find('\n') + 1;
    text.replace(second, text.find('\n', second) - second, map.Path());
    text.replace(text.find("Forest,"), 7, "Woods,");
    WriteFile(d.Pro(), text);
    size_t networksWhenShown = 99;
    prompts.onShow = [&](const ScriptedPrompts::Shown&) { networksWhenShown = gNetworks.size(); };
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"File was not found... " + map.File("43100000.txt"),
                                                         "Undefined land name: Woods"}));
    EXPECT_EQ(networksWhenShown, 4u);
}

TEST(ProjectCommands, TheDemoOpensWithoutABoxInTheRussianBuildToo) {
    static const ZelLanguage russian{"ru", zel_catalog_ru, zel_catalog_ru_size, 204};
    static const ZelLanguage english{"en", nullptr, 0, 1};
    UseLanguage(russian);
    {
        ScriptedPrompts prompts;
        DemoCopy d;
        EXPECT_TRUE(App().OpenProject(d.Pro()));
        App().View()->Update();
        wxYield();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
        EXPECT_EQ(d.frame->GetMenuBar()->GetMenuLabel(1).utf8_string(), "&Сеть");
    }
    UseLanguage(english);
}

TEST(ProjectCommands, FailedOpensLeaveNoProject) {
    struct Case {
        const char* name;
        std::string content;
        const char* messageStart;
        bool inRecentAfter;
        bool offersDirectory;  // the missing directory is offered to the chooser first (declined)
    };
    const Case cases[] = {
        {"missing.pro", "", "File was not found...", false, false},
        {"garbage.pro", "this is not a project\n", "Project load error: ", true, false},
        {"header.pro", "ZEL_project_data(ver.1.01)\n/nonexistent/map\n/nonexistent/equip\n...\n",
         "Project load error: ", true, true},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        if (c.offersDirectory) prompts.Answer(kIdNo);
        DemoCopy d;
        const std::string path = d.dir.File(c.name);
        if (!c.content.empty()) WriteFile(path, c.content);
        App().Recent().Add(path);
        EXPECT_FALSE(App().OpenProject(path)) << c.name;
        ASSERT_EQ(prompts.shown.size(), c.offersDirectory ? 2u : 1u) << c.name;
        if (c.offersDirectory) {
            EXPECT_EQ(prompts.shown[0].text,
                      "Invalid map directory\n/nonexistent/map\nChoose the directory on this computer?");
        }
        EXPECT_EQ(prompts.shown.back().text.rfind(c.messageStart, 0), 0u) << prompts.shown.back().text;
        EXPECT_EQ(prompts.shown.back().caption, "Warning");
        EXPECT_EQ(App().Recent().Contains(path), c.inRecentAfter) << c.name;
        ExpectNoProject();
        App().Recent().Remove(path);
    }
}

// A directory, a named pipe or a device given as the project is not taken for a missing file: the
// warning names it and says it is not a file, at once, and no project opens; the recent list drops
// it as it drops a missing file.
TEST(ProjectCommands, AProjectThatIsNoFileIsSaidToBeNone) {
    DemoCopy d;
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        ScriptedPrompts prompts;
        const std::string path = d.dir.File(std::string("special") + char('0' + int(kind)) + ".pro");
        MakeSpecialFile(kind, path);
        App().Recent().Add(path);
        bool opened = true;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { opened = App().OpenProject(path); }, path));
        EXPECT_FALSE(opened);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{path + " is not a file"});
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].caption, "Warning");
        EXPECT_FALSE(App().Recent().Contains(path));
        ExpectNoProject();
    }
    // In the Russian build the words are Russian.
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    ScriptedPrompts prompts;
    EXPECT_FALSE(App().OpenProject(d.dir.Path()));
    ClearCatalog();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{d.dir.Path() + " не является файлом"});
    ExpectNoProject();
}

TEST(ProjectCommands, ChoosingAMissingRecentFileRemovesItAndAPendingChoiceDoesNotOutliveARefusedClose) {
    ScriptedPrompts prompts;
    DemoCopy d;
    const std::string gone = d.dir.File("gone.pro");
    App().Recent().Add(gone);
    App().RecentChanged();
    App().CmMruFile(0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"File was not found..."});
    EXPECT_FALSE(App().Recent().Contains(gone));
    // With a project open and the close cancelled, the chosen file is forgotten.
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    App().Recent().Add(gone);
    prompts.shown.clear();
    prompts.Answer(kIdCancel);
    App().CmMruFile(0);
    EXPECT_TRUE(App().ProjectOpen());
    // A plain Open now shows its dialog instead of opening the forgotten file.
    prompts.Answer(kIdNo);
    ScopedModalHook hook([](wxObject& o) {
        EXPECT_NE(dynamic_cast<ZelFileDialog*>(&o), nullptr);
        return wxID_CANCEL;
    });
    App().CmOpen();
    EXPECT_EQ(hook.Calls(), 1);
    ExpectNoProject();
    App().Recent().Remove(gone);
}

TEST(ProjectCommands, CloseSavesOnYesAndStaysOpenWhenTheSaveFails) {
    struct Case {
        int answer;
        bool breakDirectory;
        bool closed;
        bool written;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {kIdYes, false, true, true, {"Would you like to save project before closing?"}},
        {kIdNo, false, true, false, {"Would you like to save project before closing?"}},
        {kIdCancel, false, false, false, {"Would you like to save project before closing?"}},
        {kIdYes,
         true,
         false,
         false,
         {"Would you like to save project before closing?", "Write Error", "Error: ProjectClose..."}},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        DemoCopy d;
        ASSERT_TRUE(App().OpenProject(d.Pro()));
        const std::string before = ReadFile(d.Pro());
        fs::remove(d.dir.File("demo.bak"));
        if (c.breakDirectory) {
            // The project directory goes: nothing can be written there.
            fs::rename(d.dir.Path(), d.dir.Path() + ".moved");
        }
        prompts.Answer(c.answer);
        EXPECT_EQ(App().CloseProject(), c.closed);
        if (c.breakDirectory) fs::rename(d.dir.Path() + ".moved", d.dir.Path());
        ASSERT_EQ(prompts.shown.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(prompts.shown[i].text.rfind(c.boxes[i], 0), 0u) << prompts.shown[i].text;
        EXPECT_EQ(prompts.shown[0].flags & kMbButtonMask, kMbYesNoCancel);
        EXPECT_EQ(App().ProjectOpen(), !c.closed);
        EXPECT_EQ(PathExists(d.dir.File("demo.bak")), c.written);
        if (!c.written) {
            EXPECT_EQ(ReadFile(d.Pro()), before);
        }
        if (c.closed) {
            ExpectNoProject();
            EXPECT_EQ(Title(d.frame), MainCaption());
            EXPECT_EQ(GetProjectName(), "noname");
        } else {
            EXPECT_NE(gCurrentNetwork, nullptr);
        }
        prompts.answers.clear();
    }
}

TEST(ProjectCommands, ExitAsksFirstAndCancelKeepsTheProgram) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    prompts.Answer(kIdCancel);
    EXPECT_FALSE(App().CanClose());
    EXPECT_TRUE(App().ProjectOpen());
    prompts.Answer(kIdNo);
    EXPECT_TRUE(App().CanClose());
    EXPECT_FALSE(App().ProjectOpen());
}

TEST(ProjectCommands, ClosingDestroysTheProjectWindowsBeforeTheObjects) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    auto* child = new wxFrame(d.frame, wxID_ANY, "report");
    d.frame->AddChildFrame(child);
    bool vetoed = false;
    child->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        vetoed = true;
        e.Veto();
    });
    prompts.Answer(kIdNo);
    ASSERT_TRUE(App().CloseProject());
    EXPECT_FALSE(vetoed);  // not asked
    EXPECT_TRUE(d.frame->ChildFrames().empty());
    EXPECT_TRUE(wxPendingDelete.Member(child));
}

TEST(ProjectCommands, SaveAsTakesTheNewNameOnlyWhenWritten) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    const std::string other = d.dir.File("renamed.pro");
    {
        ScopedModalHook hook([&](wxObject& o) {
            dynamic_cast<ZelFileDialog&>(o).Choose(wxString::FromUTF8(other.c_str()));
            return wxID_OK;
        });
        EXPECT_EQ(App().CmSaveAs(), TZelApp::SaveResult::Saved);
    }
    EXPECT_TRUE(PathExists(other));
    EXPECT_EQ(GetProjectPath(), other);
    EXPECT_EQ(gProjectLog->FileName(), d.dir.File("renamed.log"));
    EXPECT_EQ(Title(d.frame), BuildFrameCaption(gCurrentNetwork));
    EXPECT_EQ(App().Recent().Entries().front(), other);
    // Saved again under its name: the previous file becomes the backup.
    EXPECT_TRUE(App().CmSave());
    EXPECT_TRUE(PathExists(d.dir.File("renamed.bak")));
    // A path that cannot be written keeps the old name.
    {
        ScopedModalHook hook([&](wxObject& o) {
            dynamic_cast<ZelFileDialog&>(o).Choose(wxString::FromUTF8(d.dir.File("no/such/dir/x.pro").c_str()));
            return wxID_OK;
        });
        EXPECT_EQ(App().CmSaveAs(), TZelApp::SaveResult::Failed);
    }
    EXPECT_EQ(GetProjectPath(), other);
    EXPECT_EQ(gProjectLog->FileName(), d.dir.File("renamed.log"));
    App().Recent().Remove(other);
}

TEST(ProjectCommands, NewMakesTheFirstNetworkOrNoProject) {
    ScriptedPrompts prompts;
    DemoCopy d;
    gMapDir = BuildDir() + "/demo/map";
    gEquipmentDir = BuildDir() + "/demo/Equip";
    gProjectDir = d.dir.Path();
    Preferences saved = gPreferences;
    // The preferences sheet answers OK at once (its own tests drive it).
    auto sheet = std::exchange(App().newProjectPreferences, [] { return true; });
    // An unknown default kind: the message, no project and no log.
    gPreferences.defaultNetworkKind = 7;
    App().CmNew();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Undefined Network Type"});
    ExpectNoProject();
    // The network dialog cancelled: no project.
    gPreferences.defaultNetworkKind = kCellular;
    {
        ScopedModalHook hook([](wxObject&) { return wxID_CANCEL; });
        App().CmNew();
        EXPECT_EQ(hook.Calls(), 1);
    }
    ExpectNoProject();
    // The dialog confirmed: the project is open with its network, relief map and log.
    {
        ScopedModalHook hook([](wxObject& o) {
            auto& dialog = dynamic_cast<wxDialog&>(o);
            dialog.InitDialog();
            return PressOk(dialog);
        });
        gMapType = kMapTerrain;
        App().CmNew();
        EXPECT_EQ(hook.Calls(), 1);
    }
    EXPECT_TRUE(App().ProjectOpen()) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Undefined Network Type"});
    ASSERT_EQ(gNetworks.size(), 1u);
    EXPECT_EQ(gCurrentNetwork->GetData().kind, kCellular);
    EXPECT_EQ(gCurrentNetwork->GetData().name, "Net001");
    EXPECT_EQ(gMapType, kMapRelief);
    EXPECT_NE(gProjectLog, nullptr);
    EXPECT_EQ(GetProjectName(), "noname");
    EXPECT_EQ(Title(d.frame), BuildFrameCaption(gCurrentNetwork));
    EXPECT_TRUE(IsCommandEnabled(CM_NEWRELAY, d.frame->State()));
    // New again with the project open: its close question comes first; Cancel keeps it.
    prompts.shown.clear();
    prompts.Answer(kIdCancel);
    App().CmNew();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Would you like to save project before closing?"});
    EXPECT_TRUE(App().ProjectOpen());
    // Yes on a project without a name asks for one; a cancelled dialog keeps the project open.
    prompts.Answer(kIdYes);
    {
        ScopedModalHook hook([](wxObject&) { return wxID_CANCEL; });
        EXPECT_FALSE(App().CloseProject());
        EXPECT_EQ(hook.Calls(), 1);
    }
    EXPECT_TRUE(App().ProjectOpen());
    gPreferences = saved;
    App().newProjectPreferences = std::move(sheet);
}

// Project > New in a freshly started program: the settings are the program's first ones, so the
// map directory is the program's own directory, which holds no map area. The directory chooser is
// offered as Open offers it; on the map chosen the project is made. When New fails (No to the
// offer, or the network dialog cancelled) the project directory that the sheet made is removed.
TEST(ProjectCommands, NewInAFreshlyStartedProgram) {
    DemoCopy d;
    ScopedPathSettings keep;
    TempDir program;
    ResetPathSettings();
    gProgramDir = program.Path();
    fs::create_directory(program.File("Equip"));
    for (const auto& entry : fs::directory_iterator(BuildDir() + "/demo/Equip"))
        fs::copy_file(entry.path(), program.File("Equip/" + entry.path().filename().string()));
    Preferences saved = gPreferences;
    gPreferences.defaultNetworkKind = kCellular;
    // The sheet as its OK leaves things: the project directory checked (and made), then stored.
    auto sheet = std::exchange(App().newProjectPreferences, [] {
        const DirAppData data{"Net1", GetDirectory(DirKind::Projects), "", GetDirectory(DirKind::Equipment)};
        if (!CheckNewProjectDirectoriesAsTheSheet(data)) return false;
        StoreNewProjectSettings(data, gPreferences.defaultNetworkKind);
        return true;
    });
    const std::string question =
        "Invalid map directory\n" + program.Path() + "\nChoose the directory on this computer?";
    const std::string demoMap = BuildDir() + "/demo/map";
    struct Case {
        int answer;         // to the offer
        int networkDialog;  // its result
        bool opens;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {kIdNo, wxID_OK, false, {question, "Project load error: Invalid map directory"}},
        {kIdYes, wxID_CANCEL, false, {question}},
        {kIdYes, wxID_OK, true, {question}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == kIdNo ? "No" : c.opens ? "made" : "network dialog cancelled");
        ResetPathSettings();
        gProgramDir = program.Path();
        ScriptedPrompts prompts;
        prompts.Answer(c.answer);
        std::vector<std::string> starts;
        ScopedModalHook hook([&](wxObject& o) {
            if (auto* chooser = dynamic_cast<TDirectoryDialog*>(&o)) {
                starts.push_back(chooser->Edit()->GetValue().utf8_string());
                chooser->Edit()->ChangeValue(wxString::FromUTF8(demoMap.c_str()));
                return PressOk(*chooser);
            }
            auto& dialog = dynamic_cast<wxDialog&>(o);
            dialog.InitDialog();
            return c.networkDialog == wxID_OK ? PressOk(dialog) : int(wxID_CANCEL);
        });
        App().CmNew();
        EXPECT_EQ(prompts.Texts(), c.shown);
        EXPECT_EQ(App().ProjectOpen(), c.opens);
        if (c.answer == kIdYes) {
            EXPECT_EQ(starts, std::vector<std::string>{program.File("Projects/Net1/")});
        }
        if (!c.opens) {
            // Nothing of the failed project stays behind.
            EXPECT_FALSE(fs::exists(program.File("Projects"))) << ::testing::PrintToString(prompts.Texts());
            continue;
        }
        EXPECT_EQ(GetDirectory(DirKind::Map), demoMap);
        EXPECT_GT(gAreaWidth, 0);
        ASSERT_EQ(gNetworks.size(), 1u);
        EXPECT_EQ(gCurrentNetwork->GetData().kind, kCellular);
        EXPECT_EQ(GetProjectPath(), program.File("Projects/Net1/Net1.pro"));
        // Saved, its header names the map chosen.
        ASSERT_TRUE(App().CmSave());
        EXPECT_NE(ReadFile(GetProjectPath()).find("\n" + demoMap + "\r\n"), std::string::npos);
    }
    ScriptedPrompts no;
    no.Answer(kIdNo);
    App().CloseProject();
    gPreferences = saved;
    App().newProjectPreferences = std::move(sheet);
}

TEST(ProjectCommands, ImportingATraceCopiesItIntoTheProject) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    ASSERT_EQ(gCurrentNetwork->GetData().kind, kCellular);
    const int before = gCurrentNetwork->GetTraceCount();
    TempDir elsewhere;
    // A trace file elsewhere: the demo's own trace under another name.
    const std::string text = ReadFile(d.dir.File("Highway.trs"));
    WriteFile(elsewhere.File("Byway.trs"), text);
    EXPECT_TRUE(App().ImportTrace(elsewhere.File("Byway.trs")));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
    EXPECT_EQ(ReadFile(d.dir.File("Byway.trs")), text);
    ASSERT_EQ(gCurrentNetwork->GetTraceCount(), before + 1);
    TStuff* added = gCurrentNetwork->FindTraceByName("Byway");
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->Data()->id, 0);
    EXPECT_FALSE(static_cast<TTrace*>(added)->GetData().nodes.empty());
    // The same name again is refused, before anything is copied.
    WriteFile(elsewhere.File("Byway.trs"), "changed");
    EXPECT_FALSE(App().ImportTrace(elsewhere.File("Byway.trs")));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"A trace of this name already exists"});
    EXPECT_EQ(ReadFile(d.dir.File("Byway.trs")), text);
    // A damaged file is refused and copies nothing.
    prompts.shown.clear();
    WriteFile(elsewhere.File("Bad.trs"), "[HEADER]\nLENGTH= x\n");
    EXPECT_FALSE(App().ImportTrace(elsewhere.File("Bad.trs")));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Error reading trace data"});
    EXPECT_FALSE(PathExists(d.dir.File("Bad.trs")));
    // A file of that name in the project directory is replaced only after Yes.
    prompts.shown.clear();
    WriteFile(d.dir.File("Side.trs"), "old");
    WriteFile(elsewhere.File("Side.trs"), text);
    prompts.Answer(kIdNo);
    EXPECT_FALSE(App().ImportTrace(elsewhere.File("Side.trs")));
    EXPECT_EQ(ReadFile(d.dir.File("Side.trs")), "old");
    prompts.Answer(kIdYes);
    EXPECT_TRUE(App().ImportTrace(elsewhere.File("Side.trs")));
    EXPECT_EQ(ReadFile(d.dir.File("Side.trs")), text);
    // A missing file.
    prompts.shown.clear();
    EXPECT_FALSE(App().ImportTrace(elsewhere.File("none.trs")));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"File was not found..."});
    // A named pipe, a directory or a device chosen: refused at once, said to be no file.
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        const std::string chosen = elsewhere.File(std::string("Special") + char('0' + int(kind)) + ".trs");
        MakeSpecialFile(kind, chosen);
        prompts.shown.clear();
        bool imported = true;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { imported = App().ImportTrace(chosen); }, chosen));
        EXPECT_FALSE(imported);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{chosen + " is not a file"});
    }
    // A file name the project file cannot hold as it stands (a comma, a blank at the end): the
    // trace and its copy take the name that is saved, and the trace is there after reopening.
    prompts.shown.clear();
    WriteFile(elsewhere.File("Route, north .trs"), text);
    EXPECT_TRUE(App().ImportTrace(elsewhere.File("Route, north .trs")));
    EXPECT_EQ(ReadFile(d.dir.File("Route  north.trs")), text);
    ASSERT_TRUE(App().CmSave());
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
    EXPECT_NE(gCurrentNetwork->FindTraceByName("Route  north"), nullptr);
    // A name another network's trace holds is refused too: the two would share one file.
    TNetwork* cellular = gCurrentNetwork;
    for (const auto& n : gNetworks)
        if (n->GetData().kind == kTrunk) gCurrentNetwork = n.get();
    ASSERT_NE(gCurrentNetwork, cellular);
    prompts.shown.clear();
    EXPECT_FALSE(App().ImportTrace(d.dir.File("Highway.trs")));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"A trace of this name already exists"});
    EXPECT_EQ(gCurrentNetwork->FindTraceByName("Highway"), nullptr);
    gCurrentNetwork = cellular;
}

TEST(ProjectCommands, DrivesTheDemoThroughZoomModesAndPopups) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    TMapWindow* view = App().View();
    EXPECT_EQ(gAreaView->zoom, -1);  // as the project keeps it
    // The site Demogorsk of the current network, where the view draws it.
    TSite* site = nullptr;
    for (const auto& s : gCurrentNetwork->Sites())
        if (s->GetName() == "Demogorsk") site = s.get();
    ASSERT_NE(site, nullptr);
    // The zoom menu's 1:1 item zooms in about the centre; the zoom tool zooms about a point.
    const auto& items = view->ZoomItems();
    const int index = static_cast<int>(std::find(items.begin(), items.end(), 0) - items.begin());
    ASSERT_LT(index, 10);
    SendMenu(*d.frame, MenuItemId(200 + index));
    EXPECT_EQ(gAreaView->zoom, 0);
    SendMenu(*d.frame, CM_ZOOMMODE);
    view->MouseLeftDown(site->ClientPosition());
    EXPECT_EQ(gAreaView->zoom, 1);
    // Back to the create mode: a right click on the site offers its popup; Information opens
    // its report window.
    SendMenu(*d.frame, CM_CREATEMODE);
    view->Refresh(false);
    view->Update();
    {
        ScopedModalHook hook(
            [](wxObject& o) { return dynamic_cast<wxMenu*>(&o) ? int{kPopupSiteInfo} : int{wxID_CANCEL}; });
        view->MouseRightDown(site->ClientPosition());
        EXPECT_EQ(hook.Calls(), 1);
    }
    EXPECT_EQ(view->HitObject(), site);
    EXPECT_EQ(d.frame->ChildFrames().size(), 1u);
    view->ClosePopup();
    // Switching the network drops what the view held of the old one.
    prompts.shown.clear();
    TNetwork* relay = gNetworks.front().get();
    ASSERT_EQ(relay->GetData().kind, kRelay);
    gCurrentNetwork = relay;
    view->MouseMove({10, 10});
    EXPECT_EQ(view->HitObject(), nullptr);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
}

TEST(ProjectCommands, RunMenuRegionAnalysesPickARegionWithSites) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    MapServices saved = Services();
    TNetwork* cdma = gNetworks.back().get();
    ASSERT_EQ(cdma->GetData().kind, kCDMA);
    gCurrentNetwork = cdma;
    ASSERT_EQ(cdma->GetRegionCount(), 1);
    TStuff* region = cdma->GetRegion(0);
    // The region list answers with the network's one region, or is cancelled.
    bool pick = true;
    ScopedModalHook hook([&](wxObject& object) {
        auto* dialog = dynamic_cast<TSelectRegionDialog*>(&object);
        if (!dialog || !pick) return static_cast<int>(wxID_CANCEL);
        dialog->InitDialog();
        dialog->list->SetSelection(0);
        dialog->PickItem(0);
        return PressOk(*dialog);
    });
    std::vector<RegionDisplayKind> kinds;
    std::vector<std::string> calls;
    Services().setRegionAnalysis = [&](wxWindow*, TStuff* r, RegionDisplayKind kind) {
        EXPECT_EQ(r, region);
        kinds.push_back(kind);
        return false;
    };
    Services().regionCNIFilesExist = [](const TStuff*) { return true; };
    Services().runRegionAnalysis = [](wxWindow*, TStuff*, RegionAnalysisType) { return true; };
    Services().estimateRxThreshold = [&](wxWindow*, TStuff*) { calls.push_back("estimate"); };
    Services().restoreRxThreshold = [&](TStuff*) { calls.push_back("restore"); };
    struct Case {
        CommandId command;
        std::vector<RegionDisplayKind> kinds;
        const char* call;
    };
    const Case cases[] = {{CM_HANDOFF, {kDisplayHandoff}, nullptr},
                          {CM_MAXSIGNAL, {kDisplayMaxSignal}, nullptr},
                          {CM_SERVICESECTORS, {kDisplayService}, nullptr},
                          {CM_SIGNALNOISE, {kDisplayCI}, nullptr},
                          {CM_ERP, {kDisplayErp}, nullptr},
                          {CM_LINKBALANCE, {kDisplayLinkBalance}, nullptr},
                          {CM_RXTHRESHOLD, {}, "estimate"},
                          {CM_RESTORERX, {}, "restore"}};
    for (const Case& c : cases) {
        kinds.clear();
        calls.clear();
        EXPECT_TRUE(IsCommandEnabled(c.command, d.frame->State())) << c.command;
        SendMenu(*d.frame, MenuItemId(c.command));
        EXPECT_EQ(kinds, c.kinds) << c.command;
        EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.command;
        EXPECT_EQ(App().View()->PopupObject(), region);
    }
    // No region picked: nothing; a region without sites: the warning.
    kinds.clear();
    pick = false;
    SendMenu(*d.frame, MenuItemId(CM_MAXSIGNAL));
    EXPECT_TRUE(kinds.empty());
    pick = true;
    static_cast<RegionData*>(region->Data())->siteIds.clear();
    SendMenu(*d.frame, MenuItemId(CM_MAXSIGNAL));
    EXPECT_TRUE(kinds.empty());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Site list is empty"});
    Services() = saved;
}

TEST(ProjectCommands, ObstacleOpensTheDialogOfTheObstaclePicked) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    ASSERT_GE(gObstacles.size(), 2u);
    TMapWindow* view = App().View();
    // The list answers with its second obstacle; its dialog is cancelled, then confirmed.
    int pick = 1;
    bool confirm = false;
    std::vector<std::string> edited;
    ScopedModalHook hook([&](wxObject& object) {
        if (auto* list = dynamic_cast<TSelectObstacleDialog*>(&object)) {
            if (pick < 0) return static_cast<int>(wxID_CANCEL);
            list->list->SetSelection(pick);
            return PressOk(*list);
        }
        auto* dialog = dynamic_cast<TObstacleSetupDialog*>(&object);
        if (!dialog) return static_cast<int>(wxID_CANCEL);
        dialog->InitDialog();
        edited.push_back(dialog->name->GetValue().utf8_string());
        return confirm ? PressOk(*dialog) : static_cast<int>(wxID_CANCEL);
    });
    const std::string second = gObstacles[1]->GetName();
    for (bool ok : {false, true}) {
        confirm = ok;
        edited.clear();
        SendMenu(*d.frame, MenuItemId(CM_ZOOMMODE));
        ASSERT_EQ(view->MouseMode(), kModeZoom);
        ResetRedrawLevel();
        SendMenu(*d.frame, MenuItemId(CM_OBSTACLE));
        // The view is back in its creation mode, the picked obstacle was edited, and only a change
        // repaints the map's objects.
        EXPECT_EQ(view->MouseMode(), kModeCreate) << ok;
        EXPECT_EQ(edited, std::vector<std::string>{second}) << ok;
        EXPECT_EQ(RedrawRequested(), ok);
        if (ok) {
            EXPECT_EQ(PendingRedrawLevel(), kRedrawObjects);
        }
    }
    // A cancelled list opens no dialog.
    pick = -1;
    edited.clear();
    SendMenu(*d.frame, MenuItemId(CM_OBSTACLE));
    EXPECT_TRUE(edited.empty());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(ProjectTiming, RepaintsOfTheDemoAndMouseMoves) {
    ScriptedPrompts prompts;
    DemoCopy d;
    ASSERT_TRUE(App().OpenProject(d.Pro()));
    TMapWindow* view = App().View();
    // The map view itself 1600 x 1000 (the frame's bars come on top).
    const wxSize bars = d.frame->GetClientSize() - view->GetClientSize();
    d.frame->SetClientSize(wxSize(1600, 1000) + bars);
    PumpUntil([&] { return view->GetClientSize() == wxSize(1600, 1000); }, 2000);
    wxYield();
    std::printf("[ timing ] map view client %dx%d, nproc %u\n", view->GetClientSize().x, view->GetClientSize().y,
                std::thread::hardware_concurrency());
    auto time = [&](int level) {
        double best = 1e9;
        for (int k = 0; k < 5; ++k) {
            RequestRedraw(level);
            wxStopWatch sw;
            view->Update();
            best = std::min(best, sw.TimeInMicro().ToDouble() / 1000.0);
        }
        return best;
    };
    for (int zoom : {-1, 0}) {
        gAreaView->zoom = zoom;
        RequestRedraw(kRedrawRaster);
        view->Update();
        std::printf("[ timing ] demo at zoom %d: level 0 %.1f ms, level 1 %.1f ms, level 3 %.1f ms, level 4 %.1f ms\n",
                    zoom, time(0), time(1), time(3), time(4));
    }
    const unsigned composed = view->ComposeCount();
    wxStopWatch sw;
    for (int i = 0; i < 1000; ++i) view->MouseMove({(i * 37) % 1600, (i * 53) % 1000});
    std::printf("[ timing ] mouse move with status texts: %.1f us each\n", sw.TimeInMicro().ToDouble() / 1000.0);
    view->Update();
    EXPECT_EQ(view->ComposeCount(), composed);  // the map was not repainted
    EXPECT_TRUE(prompts.shown.empty());
}
