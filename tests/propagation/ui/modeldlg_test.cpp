// The run dialogs of the Walfish-Ikegami, own and CCIR models and their commands under the real
// toolkit: ids, titles, defaults, validators, the selection change, the store, the questions, and
// the runs from the command to the written file; the coverage popup's services.
#include <gtest/gtest.h>

#include <cmath>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/commands.h"
#include "map/ui/mapservices.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "propagation/path.h"
#include "propagation/ui/modelcommands.h"
#include "propagation/ui/modeldlg.h"
#include "propagation/walfish.h"
#include "services/preferences.h"
#include "tests/support/proptest.h"
#include "tests/support/ui/guiutil.h"

namespace {
// Makes a hook that answers a modal dialog of type D with the given function, whose result becomes
// the dialog's. The function is copied into the hook, so a lambda passed as a temporary is fine.
// The hook works only while the returned object lives, so tests keep it in a local variable.
template <class D>
ScopedModalHook Answer(const std::function<int(D&)>& user) {
    return ScopedModalHook([user](wxObject& object) {
        auto* d = dynamic_cast<D*>(&object);
        if (!d) {
            ADD_FAILURE() << "an unexpected dialog";
            return static_cast<int>(wxID_CANCEL);
        }
        // The hook stands in for the modal display, which would otherwise send this, so the fields
        // must be filled by hand before the function reads them.
        d->InitDialog();
        return user(*d);
    });
}

// SetSelection alone sends no event. The dialog refreshes its fields on wxEVT_LISTBOX, so the
// event is built here with the list and item that a user's click would carry.
void Choose(wxListBox* list, int item) {
    list->SetSelection(item);
    wxCommandEvent ev(wxEVT_LISTBOX, list->GetId());
    ev.SetEventObject(list);
    ev.SetInt(item);
    list->ProcessWindowEvent(ev);
}

wxString Text(wxWindow& d, int id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(d.FindWindow(id));
    return edit ? edit->GetValue() : wxString("<none>");
}

void Type(wxWindow& d, int id, const char* text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(d.FindWindow(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->ChangeValue(text);
}

// Looks at direct children only and wants the exact label; a text nested in a panel or box would
// not be found.
bool HasLabel(wxWindow& d, const char* label) {
    for (wxWindow* child : d.GetChildren())
        if (auto* t = dynamic_cast<wxStaticText*>(child); t && t->GetLabel() == label) return true;
    return false;
}

// A cellular network of two sites over a gentle slope.
class ModelUi : public ::testing::Test {
protected:
    // The ground rises by 1 every 4 columns, from 100 at x 0 to 149 at x 199, and is the same
    // along y.
    ModelUi() : area({200, 200, 2.8, 1.6}, [](int x, int) { return TestCell(100 + x / 4); }) {
        // Above 50, so it does not cap the dialogs' default distance; OwnModelDialog lowers it to
        // see the cap.
        gPreferences.maxDistance = 90;
        project.Network().GetData().kind = kCellular;
        TSite* a = project.AddSite(1, {100, 100}, {0, 120, 240}, 25);
        // 25 + 36 + 25 = 86, and 86 / 3 is cut to 28, the "28.0" expected as the first site's base
        // height.
        a->GetStation(1)->GetData().antenna.height = 36;  // mean height 28 (integer mean of 25, 36, 25)
        project.AddSite(2, {60, 140}, {0}, 45);
        gAreaView->zoom = 0;
        gAreaView->view = {0, 0, 200, 200};
    }
    // The view is global and outlives the fixture, so it is emptied for the tests that follow.
    ~ModelUi() override { gAreaView->view = {}; }
    double Cell() const { return MapSamplingStep(); }
    // The sampling step as the dialogs show it, in whole metres; the exact value is Cell().
    wxString CellText() const { return wxString::Format("%d", static_cast<int>(std::lround(Cell()))); }
    // Members are built in this order whatever the initialiser list says: the project first, then
    // the area.
    TestProject project{kCellular};
    TestArea area;
};
}  // namespace

TEST_F(ModelUi, WalfishDialog) {
    CoverageSettings settings;
    auto hook = Answer<TWalfishDlg>([&](TWalfishDlg& d) {
        EXPECT_EQ(d.GetId(), 252);
        EXPECT_EQ(d.GetTitle(), "Coverage (Walfish-Ikegami model)");
        EXPECT_EQ(d.list->GetString(0), "Site1");
        EXPECT_EQ(Text(d, TWalfishDlg::kDistanceId), "5.0");
        EXPECT_EQ(Text(d, TWalfishDlg::kStepId), CellText());
        // The step is shown but cannot be changed in this model, unlike in the ZEL dialog.
        EXPECT_FALSE(d.FindWindow(TWalfishDlg::kStepId)->IsEnabled());
        EXPECT_EQ(Text(d, TWalfishDlg::kBaseId), "28.0");
        EXPECT_EQ(Text(d, TWalfishDlg::kSubscriberId), "1.5");
        EXPECT_EQ(Text(d, TWalfishDlg::kFrequencyId), "900.0");
        EXPECT_EQ(Text(d, TWalfishDlg::kRoofId), "15");
        EXPECT_EQ(Text(d, TWalfishDlg::kStreetId), "20");
        EXPECT_EQ(Text(d, TWalfishDlg::kGapId), "40");
        EXPECT_TRUE(d.denseUrban->GetValue());
        EXPECT_FALSE(d.append->GetValue());
        // The second site has one sector at 45 m, so the base height must follow the selection.
        Choose(d.list, 1);
        EXPECT_EQ(Text(d, TWalfishDlg::kBaseId), "45.0");
        // A street of 5 m and a base antenna of 0 m are refused and the dialog stays.
        Type(d, TWalfishDlg::kStreetId, "5");
        // PressOk gives 0 while the dialog stays open, so the field can be corrected and OK
        // pressed again. One field is wrong at a time, which ties each message to its field.
        EXPECT_EQ(PressOk(d), 0);
        Type(d, TWalfishDlg::kStreetId, "25");
        Type(d, TWalfishDlg::kBaseId, "0");
        EXPECT_EQ(PressOk(d), 0);
        Type(d, TWalfishDlg::kBaseId, "33");
        Type(d, TWalfishDlg::kRoofId, "12");
        Type(d, TWalfishDlg::kGapId, "60");
        Type(d, TWalfishDlg::kDistanceId, "2.0");
        d.urban->SetValue(true);
        return PressOk(d);  // Yes to the overwrite question
    });
    {
        TWalfishDlg dialog(nullptr, settings);
        ASSERT_EQ(dialog.Execute(), kIdOk);
        // Execute alone does not fill the settings; StoreData copies the fields and must run while
        // the dialog still exists.
        dialog.StoreData();
    }
    EXPECT_EQ(settings.site, project.Network().GetSite(1));
    EXPECT_EQ(settings.maxDistance, 2.0);
    EXPECT_EQ(settings.baseHeight, 33.0);
    EXPECT_EQ(settings.roofHeight, 12);
    EXPECT_EQ(settings.streetWidth, 25);
    EXPECT_EQ(settings.buildingGap, 60);
    EXPECT_EQ(settings.areaType, kWalfishUrban);
    EXPECT_EQ(settings.flags, 0);
    EXPECT_EQ(settings.append, 0);
    // Compared with the exact cell, although the field shows it rounded.
    EXPECT_NEAR(settings.step, Cell(), 1e-12);
    const std::vector<std::string> texts = project.prompts.Texts();
    // One message for each of the two refused presses, then the overwrite question of the accepted
    // one.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Street width  must be in the range 10 - 200");
    EXPECT_EQ(texts[1], "Antenna height must be in the range 0.1 - 1000");
    EXPECT_EQ(texts[2], "Are you sure to overwrite previous result?");
}

TEST_F(ModelUi, OwnModelDialog) {
    gPreferences.maxDistance = 30;
    CoverageSettings settings;
    auto hook = Answer<TCoverage2Dlg>([&](TCoverage2Dlg& d) {
        EXPECT_EQ(d.GetId(), 253);
        EXPECT_EQ(d.GetTitle(), "Coverage (ZEL model)");
        EXPECT_EQ(Text(d, TCoverage2Dlg::kDistanceId), "30.0");  // the smaller of 50 and Max Distance
        EXPECT_EQ(Text(d, TCoverage2Dlg::kStepId), CellText());
        EXPECT_TRUE(d.FindWindow(TCoverage2Dlg::kStepId)->IsEnabled());
        EXPECT_EQ(Text(d, TCoverage2Dlg::kBaseId), "28.0");
        auto* subscriber = dynamic_cast<wxTextCtrl*>(d.FindWindow(TCoverage2Dlg::kSubscriberId));
        // Read-only, so the 1.5 m expected in the settings below was not typed here.
        EXPECT_FALSE(subscriber->IsEditable());
        EXPECT_TRUE(d.diffraction->GetValue());
        EXPECT_FALSE(d.reflection->GetValue());
        EXPECT_FALSE(d.atmospheric->GetValue());
        EXPECT_FALSE(d.land->GetValue());
        // The step's bounds: the cell rounded to 15000 (30 x 500); and at most twice the radius.
        Type(d, TCoverage2Dlg::kStepId, "15001");
        EXPECT_EQ(PressOk(d), 0);
        // 300 m passes with a 0.5 km radius: it is under twice the radius, 1000 m. As 0.5 x 500
        // would give only 250, the 15000 limit is not worked out again from the typed distance.
        Type(d, TCoverage2Dlg::kStepId, "300");
        Type(d, TCoverage2Dlg::kDistanceId, "0.5");
        d.reflection->SetValue(true);
        d.land->SetValue(true);
        d.append->SetValue(true);
        return PressOk(d);
    });
    {
        TCoverage2Dlg dialog(nullptr, settings);
        ASSERT_EQ(dialog.Execute(), kIdOk);
        dialog.StoreData();
    }
    // The list was not touched, so the first site is the default.
    EXPECT_EQ(settings.site, project.Network().GetSite(0));
    EXPECT_EQ(settings.step, 300.0);
    EXPECT_EQ(settings.maxDistance, 0.5);
    // Three bits for three ticked boxes: diffraction, still on from the defaults, reflection and
    // land. Append is kept in its own field and adds no bit.
    EXPECT_EQ(settings.flags, 0x02 | 0x04 | 0x10);
    EXPECT_EQ(settings.append, 1);
    EXPECT_EQ(settings.subscriberHeight, 1.5);
    const std::vector<std::string> texts = project.prompts.Texts();
    ASSERT_EQ(texts.size(), 1u);  // appending: no overwrite question
    EXPECT_EQ(texts[0], StrPrintf("Step must be in the range %d - 15000", static_cast<int>(std::lround(Cell()))));
}

TEST_F(ModelUi, CcirDialog) {
    CoverageSettings settings;
    auto hook = Answer<TMkkrDlg>([&](TMkkrDlg& d) {
        EXPECT_EQ(d.GetId(), 254);
        EXPECT_EQ(d.GetTitle(), "Prediction (CCIR model)");
        EXPECT_TRUE(HasLabel(d, "Distance"));
        EXPECT_TRUE(HasLabel(d, "Antenna"));
        EXPECT_TRUE(HasLabel(d, "Abonent"));
        // The list sits inside the static box itself, so its parent's label is the box's title.
        EXPECT_EQ(d.list->GetParent()->GetLabel(), "Site | station");
        // The default of 50 km stands, since the fixture's Max Distance is 90.
        EXPECT_EQ(Text(d, TMkkrDlg::kDistanceId), "50.0");
        EXPECT_EQ(Text(d, TMkkrDlg::kStepId), CellText());
        EXPECT_EQ(Text(d, TMkkrDlg::kTimeId), "50.0");
        EXPECT_EQ(Text(d, TMkkrDlg::kPlaceId), "50.0");
        EXPECT_FALSE(d.atmospheric->GetValue());
        EXPECT_FALSE(d.extraLoss->GetValue());
        Type(d, TMkkrDlg::kTimeId, "101");
        EXPECT_EQ(PressOk(d), 0);
        Type(d, TMkkrDlg::kTimeId, "10");  // shown and checked, not used
        Type(d, TMkkrDlg::kBaseId, "1");
        // This model's lower limit is 1.5 m; the Walfish-Ikegami dialog takes base heights from
        // 0.1 m.
        EXPECT_EQ(PressOk(d), 0);
        Type(d, TMkkrDlg::kBaseId, "60");
        d.atmospheric->SetValue(true);
        d.extraLoss->SetValue(true);
        // Queued only now, after the two refused presses, so that the overwrite question is the
        // next prompt to come.
        project.prompts.Answer(kIdNo);
        EXPECT_EQ(PressOk(d), 0);  // No to the overwrite question keeps the dialog open
        // No scripted answer is left, and the default one lets the overwrite go ahead.
        return PressOk(d);
    });
    {
        TMkkrDlg dialog(nullptr, settings);
        ASSERT_EQ(dialog.Execute(), kIdOk);
        dialog.StoreData();
    }
    EXPECT_EQ(settings.baseHeight, 60.0);
    EXPECT_EQ(settings.flags, 0x18);
    EXPECT_EQ(settings.maxDistance, 50.0);
    const std::vector<std::string> texts = project.prompts.Texts();
    // Two refusals, then the overwrite question twice: once answered No and once accepted.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Time percent must be in the range 0 - 100");
    EXPECT_EQ(texts[1], "Antenna height must be in the range 1.5 - 1000");
}

TEST_F(ModelUi, WalfishCommandAsksItsRange) {
    // A band centred at 450 MHz asks; No ends the command before the dialog.
    project.Network().GetData().lowerFreq = 0.44;
    // The centre of 0.44 and 0.46 GHz is 0.45, the 450.000 MHz in the question.
    project.Network().GetData().upperFreq = 0.46;
    project.prompts.Answer(kIdNo);
    {
        // Any dialog that opens during this run is a failure; the hook ends with the block.
        ScopedModalHook none([](wxObject&) {
            ADD_FAILURE() << "no dialog";
            return static_cast<int>(wxID_CANCEL);
        });
        RunWalfishCoverage(nullptr);
    }
    EXPECT_EQ(project.prompts.Texts(),
              std::vector<std::string>{
                  "Frequency 450.000 [MHz]\nParameters do not match model restriction. \nProceed anyway?"});
    // 900 MHz does not ask; a subscriber at 5 m does.
    project.Network().GetData().lowerFreq = 0.89;
    // The centre is now 900 MHz, so the frequency question must not come.
    project.Network().GetData().upperFreq = 0.91;
    gSubscriber.antenna.height = 5;
    // Emptied so that the comparison below sees the second run alone; a single text there also
    // proves that the frequency passed.
    project.prompts.shown.clear();
    project.prompts.Answer(kIdNo);
    RunWalfishCoverage(nullptr);
    EXPECT_EQ(project.prompts.Texts(),
              std::vector<std::string>{
                  "Subscriber antenna height 5.0 [m]\nParameters do not match model restriction. \nProceed anyway?"});
    // gSubscriber is global, and the dialog tests expect the 1.5 m default.
    gSubscriber.antenna.height = 1.5;
}

// Each command from the menu to the written file and the coverage entry.
TEST_F(ModelUi, CommandsRunTheirModels) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(400, 400));
    frame->Show();
    struct Case {
        int command;
        int32_t owner;
    };
    int dialogs = 0;
    ScopedModalHook hook([&](wxObject& object) {
        // Cast to the shared base class, so one hook serves all three models.
        auto* d = dynamic_cast<TCoverageDialog*>(&object);
        if (!d) return static_cast<int>(wxID_CANCEL);
        d->InitDialog();
        ++dialogs;
        // Item 1 is site 2, the owner in the file name n2s2.lev and in the coverage checks below.
        Choose(d->list, 1);
        d->distance->ChangeValue("1.0");
        // The Walfish-Ikegami step is disabled and keeps its cell value; the other two models take
        // 100 m.
        if (d->step->IsEnabled()) d->step->ChangeValue("100");
        return PressOk(*d);
    });
    RegisterModelCommands();
    for (int command : {CM_WALFISH, CM_ZELMODEL, CM_CCIR}) {
        // The file and the coverage entry are cleared before each command, so what is found
        // afterwards comes from this run and not from the model before it. In the first pass there
        // may be no file, and the result of remove is ignored.
        std::remove(project.File("n2s2.lev").c_str());
        project.Network().RemoveCoverage(2);
        EXPECT_TRUE(RunCommand(command)) << command;
        EXPECT_TRUE(PathExists(project.File("n2s2.lev"))) << command;
        EXPECT_EQ(project.Network().GetCoverageKind(2), 3) << command;
    }
    // One dialog for each command; a second one or a skipped one would change the count.
    EXPECT_EQ(dialogs, 3);
    // Registering the commands also fills the services of the coverage popup, and unregistering
    // empties them again, as the report service shows below.
    EXPECT_TRUE(static_cast<bool>(Services().showCoverageReport));
    EXPECT_TRUE(static_cast<bool>(Services().showCoverageSectorLoad));
    UnregisterModelCommands();
    for (int command : {CM_WALFISH, CM_ZELMODEL, CM_CCIR, CM_LOSSCALCULATOR}) EXPECT_FALSE(HasCommandHandler(command));
    EXPECT_FALSE(static_cast<bool>(Services().showCoverageReport));
    DestroyNow(frame);
}
