// The preferences sheet under a real X server, answered through the modal runner: its pages in
// both modes, what OK stores and refuses, Cancel, and the New command that runs it.
#include "app/ui/prefsheet.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

#include "app/commands.h"
#include "equipment/standards.h"
#include "model/network.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
namespace fs = std::filesystem;

// Each test builds this fixture first, runs the sheet, and then reads the outcome from the same
// globals that the sheet writes: gPreferences and the project and equipment paths. They point at
// the program directory's "p" and "e", so a test can tell a stored value from an untouched one.
struct SheetEnv : ProgramDirEnv {
    // The current preferences are copied into saved in the initializer list, before the body
    // overwrites them with the defaults.
    SheetEnv() : ProgramDirEnv({"p", "e"}), saved(gPreferences) {
        GetDefaultPreferences(gPreferences);
        gProjectsDir = T("p");
        gEquipmentDir = T("e");
        // An earlier project's directory and name stand here: a sheet that stores its paths must
        // replace them, one that does not must leave them.
        gProjectDir = T("p/Old");
        SetProjectName("old");
    }
    ~SheetEnv() { gPreferences = saved; }
    // Directory iteration has no fixed order, so the paths are sorted; two listings then compare
    // equal when the same entries exist. File contents are not compared.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root.Path())) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    Preferences saved;
};

// Runs the sheet; the answer gets it and returns its result.
int RunSheet(bool projectOpen, const std::function<int(TPreferencesSheet&)>& answer) {
    // The hook stands in for the user. The cast is to a reference, so any other dialog reaching
    // this hook throws instead of being answered as the sheet.
    ScopedModalHook hook([&](wxObject& object) { return answer(dynamic_cast<TPreferencesSheet&>(object)); });
    // A successful CmOk comes back from here as 1, and a wxID_CANCEL answer as 0.
    return RunPreferencesSheet(nullptr, projectOpen);
}

// SetValue sends a text event, as typing does, and ChangeValue does not. The sample path is
// updated while text is typed, so tests that watch it need this form.
void Type(wxTextCtrl* edit, const std::string& text) { edit->SetValue(wxString::FromUTF8(text.c_str())); }
std::string Text(wxTextCtrl* edit) { return edit->GetValue().utf8_string(); }

TEST(PreferencesSheet, WithAProjectOpenOnlyTheParametersChange) {
    SheetEnv env;
    // A kind other than the one a fresh sheet starts with (cellular), so that an overwrite by OK
    // would show.
    gPreferences.defaultNetworkKind = kCDMA;
    const std::string projects = gProjectsDir, project = gProjectDir, equipment = gEquipmentDir;
    EXPECT_EQ(RunSheet(true,
                       [&](TPreferencesSheet& s) {
                           EXPECT_EQ(s.GetBookCtrl()->GetPageCount(), 2u);
                           // With a project open there is no network page at all, so NetPage()
                           // must be checked before use in this mode.
                           EXPECT_EQ(s.NetPage(), nullptr);
                           for (int id : {kProjectNameId, kLocationId, kEquipmentId})
                               EXPECT_FALSE(s.PathPage()->Edit(id)->IsEnabled()) << id;
                           for (int id : {kBrowseLocationId, kBrowseEquipmentId})
                               EXPECT_FALSE(s.FindWindow(id)->IsEnabled()) << id;
                           Type(s.GeneralPage()->Edit(kKFactorId), "2.5");
                           // Whatever the equipment text holds, nothing of this page is stored.
                           s.PathPage()->Edit(kEquipmentId)->ChangeValue("/elsewhere");
                           return s.CmOk();
                       }),
              1);
    EXPECT_DOUBLE_EQ(gPreferences.kFactor, 2.5);
    // The radius is derived from the K factor on OK: 2.5 * 6,370,000 = 15,925,000.
    EXPECT_DOUBLE_EQ(gPreferences.effectiveRadius, 15925000.0);
    EXPECT_EQ(gProjectsDir, projects);
    EXPECT_EQ(gProjectDir, project);
    EXPECT_EQ(gEquipmentDir, equipment);
    EXPECT_EQ(gProjectName, "old");
    EXPECT_EQ(gPreferences.defaultNetworkKind, kCDMA);
    EXPECT_TRUE(env.prompts.shown.empty());
}

TEST(PreferencesSheet, ANewProjectTakesItsNameDirectoriesAndKind) {
    SheetEnv env;
    EXPECT_EQ(RunSheet(false,
                       [&](TPreferencesSheet& s) {
                           EXPECT_EQ(s.GetBookCtrl()->GetPageCount(), 3u);
                           TPathPage& page = *s.PathPage();
                           EXPECT_EQ(Text(page.Edit(kProjectNameId)), "<Enter name>");
                           EXPECT_EQ(Text(page.Edit(kLocationId)), env.T("p"));
                           EXPECT_EQ(Text(page.Edit(kEquipmentId)), env.T("e"));
                           EXPECT_TRUE(s.NetPage()->Radio(kCellular)->GetValue());
                           // The sample path follows the name and the location as they are typed.
                           Type(page.Edit(kProjectNameId), "Net1");
                           EXPECT_EQ(page.Sample()->GetLabel().utf8_string(), env.T("p/Net1"));
                           // A slash at the end of the location is not doubled: "p/" and "Net1"
                           // still give "p/Net1".
                           Type(page.Edit(kLocationId), env.T("p/"));
                           EXPECT_EQ(page.Sample()->GetLabel().utf8_string(), env.T("p/Net1"));
                           // With no location the sample falls back to the directory above "p",
                           // giving "Net1" directly under it.
                           Type(page.Edit(kLocationId), "");
                           EXPECT_EQ(page.Sample()->GetLabel().utf8_string(), env.T("Net1"));
                           // The location is put back before OK, because OK makes the project
                           // directory from the text that stands here.
                           Type(page.Edit(kLocationId), env.T("p"));
                           s.NetPage()->Radio(kRelay)->SetValue(true);
                           return s.CmOk();
                       }),
              1);
    EXPECT_TRUE(fs::is_directory(env.T("p/Net1")));
    EXPECT_EQ(gProjectsDir, env.T("p"));
    EXPECT_EQ(gProjectDir, env.T("p/Net1"));
    EXPECT_EQ(gEquipmentDir, env.T("e"));
    // The name is used twice, for the directory and for the file in it: "Net1" gives
    // p/Net1/Net1.pro.
    EXPECT_EQ(gProjectPath, env.T("p/Net1/Net1.pro"));
    EXPECT_EQ(gPreferences.defaultNetworkKind, kRelay);
}

TEST(PreferencesSheet, ValidatorsRefuseOnTheGeneralPageBeforeAnythingIsMade) {
    // Each text lies just outside one end of its field's range, for example 41 against an upper
    // limit of 40, and 0.5 against a lower limit of 1.
    const struct {
        int field;
        std::string text, message;
    } cases[] = {
        {kKFactorId, "0", "K_Factor must be in the range 0.001 - 1000"},
        {kTemperatureId, "41", "Annual_temp. must be in the range 0 - 40"},
        {kAtmosphericLossId, "100.5", "Atmosphric loss must be in the range 0 - 100"},
        {kMaxDistanceId, "0.5", "Max prediction distance must be in the range 1 - 1000"},
    };
    for (const auto& c : cases) {
        // A new environment for each case starts with no messages shown and no directories left
        // from the case before.
        SheetEnv env;
        const auto before = env.Entries();
        int shownPage = 0;
        EXPECT_EQ(RunSheet(false,
                           [&](TPreferencesSheet& s) {
                               // The name is a usable one, so the general page's field is the only
                               // reason for the refusal.
                               Type(s.PathPage()->Edit(kProjectNameId), "Net1");
                               // Another page is brought to the front first; the check of
                               // shownPage then proves that the refusal itself switched to the
                               // general page.
                               s.SelectPage(kPathPageId);
                               Type(s.GeneralPage()->Edit(c.field), c.text);
                               const int result = s.CmOk();
                               shownPage = s.SelectedPageId();
                               // A refused OK returns 0 and leaves the sheet up, so the page can
                               // still be read. The answer must then end the run itself, which it
                               // does by cancelling.
                               return result == 0 ? wxID_CANCEL : result;
                           }),
                  0)
            << c.text;
        EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(shownPage, kGeneralPageId);
        // The check comes before the project directory is made: p/Net1 must not appear.
        EXPECT_EQ(env.Entries(), before) << "nothing made for " << c.text;
    }
}

TEST(PreferencesSheet, StoredValuesKeepTheirPrecisionAndOutOfRangeValuesCanStay) {
    SheetEnv env;
    // A K factor from a project file, and a temperature below the field's range.
    gPreferences.kFactor = 1.3333;
    // -5 is below the field's 0 - 40, yet the OK below accepts it, because the text was not
    // edited.
    gPreferences.temperature = -5;
    EXPECT_EQ(RunSheet(true,
                       [&](TPreferencesSheet& s) {
                           EXPECT_EQ(Text(s.GeneralPage()->Edit(kKFactorId)), "1.3333");
                           EXPECT_EQ(Text(s.GeneralPage()->Edit(kTemperatureId)), "-5");
                           return s.CmOk();
                       }),
              1);
    EXPECT_DOUBLE_EQ(gPreferences.kFactor, 1.3333);
    EXPECT_EQ(gPreferences.temperature, -5);
    EXPECT_TRUE(env.prompts.shown.empty());
    // Edited, the value must lie in the range.
    RunSheet(true, [&](TPreferencesSheet& s) {
        // -6 is as far out of range as the stored -5, but it is a changed text and so is checked.
        Type(s.GeneralPage()->Edit(kTemperatureId), "-6");
        EXPECT_EQ(s.CmOk(), 0);
        return wxID_CANCEL;
    });
    // The prompts belong to env and span both runs; one message in all means that the first run
    // gave none.
    EXPECT_EQ(env.prompts.Texts(), std::vector<std::string>{"Annual_temp. must be in the range 0 - 40"});
    EXPECT_EQ(gPreferences.temperature, -5);
    gPreferences.kFactor = 1.33;
    RunSheet(true, [&](TPreferencesSheet& s) {
        EXPECT_EQ(Text(s.GeneralPage()->Edit(kKFactorId)), "1.33");
        return wxID_CANCEL;
    });
}

TEST(PreferencesSheet, ZonesAndCancel) {
    SheetEnv env;
    gPreferences.rainZone = 8;
    gPreferences.climateZone = 4;
    const Preferences before = gPreferences;
    const auto entries = env.Entries();
    EXPECT_EQ(RunSheet(false,
                       [&](TPreferencesSheet& s) {
                           TGeneralPage& g = *s.GeneralPage();
                           EXPECT_EQ(g.RainZone()->GetStringSelection(), "J");
                           // G is at index 6 and J at 8, leaving a single entry between them, so
                           // the index cannot be worked out from the alphabet.
                           EXPECT_EQ(g.RainZone()->GetString(6), "G");
                           EXPECT_EQ(g.RainZone()->GetCount(), 15u);
                           EXPECT_EQ(g.ClimateZone()->GetStringSelection(), "Continental-temperate");
                           // 7 lies within all four ranges, so it is the cancel, and not a
                           // validator, that keeps these values from being stored.
                           for (int id : {kKFactorId, kTemperatureId, kAtmosphericLossId, kMaxDistanceId})
                               Type(g.Edit(id), "7");
                           g.RainZone()->SetSelection(1);
                           g.ClimateZone()->SetSelection(1);
                           Type(s.PathPage()->Edit(kProjectNameId), "Net1");
                           s.NetPage()->Radio(kTrunk)->SetValue(true);
                           return wxID_CANCEL;
                       }),
              0);
    EXPECT_EQ(gPreferences.kFactor, before.kFactor);
    EXPECT_EQ(gPreferences.temperature, before.temperature);
    EXPECT_EQ(gPreferences.rainZone, 8);
    EXPECT_EQ(gPreferences.climateZone, 4);
    EXPECT_EQ(gPreferences.defaultNetworkKind, before.defaultNetworkKind);
    EXPECT_EQ(gProjectName, "old");
    // The typed name "Net1" made no directory either.
    EXPECT_EQ(env.Entries(), entries);
}

TEST(PreferencesSheet, BrowseFillsTheEditAndTheSamplePathFollows) {
    SheetEnv env;
    fs::create_directories(env.T("other"));
    RunSheet(false, [&](TPreferencesSheet& s) {
        // The chooser answers with the directory picked in its tree.
        ScopedModalHook chooser([&](wxObject& object) {
            // This hook is installed while the sheet's own hook is still answering, and takes the
            // chooser's run. Without it the outer hook would get the chooser and its cast to the
            // sheet would throw.
            auto& d = dynamic_cast<wxDialog&>(object);
            dynamic_cast<wxTextCtrl*>(d.FindWindow(133))->ChangeValue(wxString::FromUTF8(env.T("other/").c_str()));
            return PressOk(d);
        });
        Type(s.PathPage()->Edit(kProjectNameId), "N");
        s.PathPage()->Browse(kBrowseLocationId);
        EXPECT_EQ(Text(s.PathPage()->Edit(kLocationId)), env.T("other/"));
        // The edit keeps the slash the chooser returned, while the sample joins "other/" and "N"
        // with just one.
        EXPECT_EQ(s.PathPage()->Sample()->GetLabel().utf8_string(), env.T("other/N"));
        return wxID_CANCEL;
    });
}

TEST(PreferencesSheet, NewRunsTheSheet) {
    SheetEnv env;
    // Declared after env, the window is destroyed before the directories and settings it works
    // with.
    MainWindowFixture window;
    // A directory that holds a map. Without one, New would offer the directory chooser, and the
    // modal calls counted below would not add up.
    gMapDir = BuildDir() + "/demo/map";
    // Cancelled: no project.
    {
        ScopedModalHook hook([](wxObject& o) {
            EXPECT_NE(dynamic_cast<TPreferencesSheet*>(&o), nullptr);
            return wxID_CANCEL;
        });
        App().CmNew();
        EXPECT_EQ(hook.Calls(), 1);
    }
    EXPECT_FALSE(App().ProjectOpen());
    // OK with Relay: the first network is a relay network in the new project's directory.
    {
        // One hook answers both dialogs of New, telling them apart by type: first the sheet, then
        // the network's dialog.
        ScopedModalHook hook([&](wxObject& o) {
            if (auto* s = dynamic_cast<TPreferencesSheet*>(&o)) {
                EXPECT_EQ(s->GetBookCtrl()->GetPageCount(), 3u);
                Type(s->PathPage()->Edit(kProjectNameId), "Fresh");
                s->NetPage()->Radio(kRelay)->SetValue(true);
                return s->CmOk();
            }
            auto& dialog = dynamic_cast<wxDialog&>(o);  // the relay network's dialog
            // InitDialog moves the data into the controls, which OK then reads back.
            dialog.InitDialog();
            return PressOk(dialog);
        });
        App().CmNew();
        // The sheet and the relay network's dialog make two calls.
        EXPECT_EQ(hook.Calls(), 2);
    }
    ASSERT_TRUE(App().ProjectOpen()) << ::testing::PrintToString(env.prompts.Texts());
    ASSERT_EQ(gNetworks.size(), 1u);
    EXPECT_EQ(gCurrentNetwork->GetData().kind, kRelay);
    EXPECT_EQ(GetProjectName(), "Fresh");
    EXPECT_EQ(GetDirectory(DirKind::Project), env.T("p/Fresh"));
    // The preferences command with the project open: two pages.
    {
        ScopedModalHook hook([](wxObject& o) {
            EXPECT_EQ(dynamic_cast<TPreferencesSheet&>(o).GetBookCtrl()->GetPageCount(), 2u);
            return wxID_CANCEL;
        });
        // The command counts as run even when its sheet is cancelled.
        EXPECT_TRUE(RunCommand(CM_PREFERENCES));
        EXPECT_EQ(hook.Calls(), 1);
    }
    ScriptedPrompts no;
    // Closing asks whether to save. No lets the project go while its window and directories still
    // exist.
    no.Answer(kIdNo);
    App().CloseProject();
}
}  // namespace
