// The coverage dialogs and commands under the real toolkit: the run dialogs' defaults, checks and
// questions, the selection dialog's lists, and the Hata and line-of-sight commands from the
// restriction questions to the written file.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/commands.h"
#include "map/ui/mapservices.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "propagation/hata.h"
#include "propagation/los.h"
#include "propagation/path.h"
#include "propagation/ui/covcmds.h"
#include "propagation/ui/covdlg.h"
#include "propagation/ui/covselect.h"
#include "services/preferences.h"
#include "services/ui/progresswin.h"
#include "services/ui/runwindow.h"
#include "tests/support/proptest.h"
#include "tests/support/ui/guiutil.h"

namespace {
// Builds a hook that hands a modal dialog of type D to `user`, which plays the person at the
// screen: it reads and fills the fields and returns the dialog's result. The hook works while the
// returned object lives, so a test keeps it in a local until the dialog has run.
template <class D>
ScopedModalHook Answer(const std::function<int(D&)>& user) {
    // `user` is captured by value: a lambda passed to Answer is turned into a temporary
    // std::function that is gone once the statement ends, while the hook is called later.
    return ScopedModalHook([user](wxObject& object) {
        auto* d = dynamic_cast<D*>(&object);
        // The pointer form of dynamic_cast gives null for another dialog type. The test then
        // fails, but the dialog is still answered with Cancel, so the code under test can return.
        if (!d) {
            ADD_FAILURE() << "an unexpected dialog";
            return static_cast<int>(wxID_CANCEL);
        }
        // InitDialog sends the event on which wxWidgets moves data into the controls, so it has to
        // come before `user` reads the defaults.
        d->InitDialog();
        return user(*d);
    });
}

// Sends the button event straight to the handlers, with no mouse input. ProcessWindowEvent is
// synchronous, so the effects can be checked on return.
void Click(wxWindow* button) {
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}

// SetSelection moves the selection without sending an event. The event is therefore sent by hand,
// with the row in its int, so that the dialog's other fields follow as they would after a real
// click.
void Choose(wxListBox* list, int item) {
    list->SetSelection(item);
    wxCommandEvent ev(wxEVT_LISTBOX, list->GetId());
    ev.SetEventObject(list);
    ev.SetInt(item);
    list->ProcessWindowEvent(ev);
}

// A flat area, a project with its network and two relay stations of different heights.
class CoverageUi : public ::testing::Test {
protected:
    // The value given to TestCell grows by one every four columns, by integer division: x = 0 to 3
    // gives 100, x = 40 gives 110. It does not depend on y.
    CoverageUi() : area({200, 200, 2.8, 1.6}, [](int x, int) { return TestCell(100 + x / 4); }) {
        gPreferences.maxDistance = 90;
        // The tests rely on the station ids that follow from these site ids: site 1 holds station
        // 10 and site 2 holds station 20. The last argument is the antenna height that the dialogs
        // show as base height.
        TSite* a = project.AddSite(1, {100, 100}, {0}, 25);
        TSite* b = project.AddSite(2, {60, 140}, {0}, 45);
        // Two channels far apart give the stations different frequencies, so a test can tell
        // whether the frequency field followed the selection.
        a->GetStation(0)->GetData().transceiver.channel = 10;
        b->GetStation(0)->GetData().transceiver.channel = 90;
        gAreaView->zoom = 0;
        // The view takes in both sites, at (100, 100) and (60, 140), so a command run with a
        // window has no reason to ask about a site outside it.
        gAreaView->view = {0, 0, 200, 200};
    }
    // The view is global state. The destructor body runs before the members are destroyed, so it
    // is reset while `area` and `project` still exist.
    ~CoverageUi() override { gAreaView->view = {}; }
    double Cell() const { return MapSamplingStep(); }
    // Members are built in the order of declaration: `project` comes before `area` and is
    // destroyed after it. Swapping the two lines would change both orders.
    TestProject project;
    TestArea area;
};
}  // namespace

// A station height with more decimals than the field shows runs as it is when left alone.
TEST_F(CoverageUi, AnUntouchedBaseHeightRunsExactly) {
    // 25.25 has an exact binary form, so the test can compare with EXPECT_EQ and no tolerance.
    project.Network().GetSite(0)->GetStation(0)->GetData().antenna.height = 25.25;
    CoverageSettings settings;
    auto hook = Answer<TLOSDialog>([&](TLOSDialog& d) {
        EXPECT_EQ(d.baseHeight->GetValue(), "25.25");
        return PressOk(d);
    });
    TLOSDialog dialog(nullptr, settings);
    ASSERT_EQ(dialog.Execute(), kIdOk);
    dialog.StoreData();
    EXPECT_EQ(settings.baseHeight, 25.25);
}

// One pass through the dialog: the defaults for the first station, then edits and a change of
// station, then OK. The settings are checked after StoreData, once the dialog itself is gone.
TEST_F(CoverageUi, HataDialogDefaultsSelectionAndStore) {
    CoverageSettings settings;
    auto hook = Answer<THataDlg>([&](THataDlg& d) {
        EXPECT_EQ(d.GetId(), 251);
        EXPECT_EQ(d.GetTitle(), "Coverage (Hata model)");
        EXPECT_EQ(d.list->GetCount(), 2u);
        EXPECT_EQ(d.list->GetString(0), "St10 (site Site1)");
        EXPECT_EQ(d.list->GetSelection(), 0);
        EXPECT_EQ(d.distance->GetValue(), "20.0");
        // The field shows the cell size rounded to a whole number, while the stored step must
        // equal the unrounded cell. Reading the step back from this text would lose the fraction.
        EXPECT_EQ(d.step->GetValue(), wxString::Format("%d", static_cast<int>(std::lround(Cell()))));
        EXPECT_FALSE(d.step->IsEnabled());
        EXPECT_EQ(d.startAngle->GetValue(), "0");
        EXPECT_EQ(d.endAngle->GetValue(), "360");
        EXPECT_EQ(d.baseHeight->GetValue(), "25.0");
        EXPECT_EQ(d.subscriber->GetValue(), "1.5");
        // The network keeps frequencies in GHz and the field shows MHz, hence the factor of 1000.
        EXPECT_EQ(d.frequency->GetValue(),
                  wxString::FromUTF8(StrPrintf("%0.1f", project.Network().GetChannelFrequency(10) * 1000)));
        EXPECT_TRUE(d.area[1]->GetValue());
        EXPECT_FALSE(d.append->GetValue());
        // The second station: its height and frequency; what was typed elsewhere stays.
        d.distance->ChangeValue("12.5");
        d.area[3]->SetValue(true);
        Choose(d.list, 1);
        EXPECT_EQ(d.baseHeight->GetValue(), "45.0");
        EXPECT_EQ(d.frequency->GetValue(),
                  wxString::FromUTF8(StrPrintf("%0.1f", project.Network().GetChannelFrequency(90) * 1000)));
        EXPECT_EQ(d.distance->GetValue(), "12.5");
        EXPECT_TRUE(d.area[3]->GetValue());
        // A start angle above the end angle is accepted: 300 to 60 is a sector across 0, and both
        // numbers are stored as typed.
        d.startAngle->ChangeValue("300");
        d.endAngle->ChangeValue("60");
        d.append->SetValue(true);
        return PressOk(d);
    });
    {
        THataDlg dialog(nullptr, settings);
        ASSERT_EQ(dialog.Execute(), kIdOk);
        dialog.StoreData();
    }
    // In a relay network the coverage belongs to a station, so `station` is set and `site` stays
    // null.
    EXPECT_EQ(settings.station, project.Network().GetSite(1)->GetStation(0));
    EXPECT_EQ(settings.site, nullptr);
    EXPECT_EQ(settings.maxDistance, 12.5);
    EXPECT_EQ(settings.startAngle, 300);
    EXPECT_EQ(settings.endAngle, 60);
    EXPECT_EQ(settings.baseHeight, 45.0);
    EXPECT_EQ(settings.areaType, kHataRural);
    EXPECT_EQ(settings.append, 1);
    EXPECT_EQ(settings.flags, 0);
    EXPECT_NEAR(settings.step, Cell(), 1e-12);
    EXPECT_TRUE(project.prompts.shown.empty());  // appending: no overwrite question
}

// A refused OK makes PressOk return 0 and leaves the dialog usable, so one dialog goes through all
// the refusals. Each wrong value is put right before the next is tried, or the earlier check would
// answer again.
TEST_F(CoverageUi, HataDialogRefusesWhatCannotBeComputed) {
    CoverageSettings settings;
    auto hook = Answer<THataDlg>([&](THataDlg& d) {
        // A base antenna of 0 m (its logarithm), equal angles, and the overwrite question.
        d.baseHeight->ChangeValue("0");
        EXPECT_EQ(PressOk(d), 0);
        d.baseHeight->ChangeValue("30");
        d.startAngle->ChangeValue("90");
        d.endAngle->ChangeValue("90");
        EXPECT_EQ(PressOk(d), 0);
        d.endAngle->ChangeValue("180");
        // The answer is scripted just before the press that asks the question. The two range
        // messages above have no answer scripted.
        project.prompts.Answer(kIdNo);
        EXPECT_EQ(PressOk(d), 0);  // "No" keeps the dialog open
        project.prompts.Answer(kIdYes);
        return PressOk(d);
    });
    THataDlg dialog(nullptr, settings);
    ASSERT_EQ(dialog.Execute(), kIdOk);
    const std::vector<std::string> texts = project.prompts.Texts();
    // Four presses of OK give four prompts: the height, the angles, the question answered No and
    // the same question answered Yes.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Antenna height must be in the range 0.1 - 1000");
    EXPECT_EQ(texts[1], "End angle must differ from Start angle");
    EXPECT_EQ(texts[2], "Are you sure to overwrite previous result?");
    EXPECT_EQ(texts[3], "Are you sure to overwrite previous result?");
    EXPECT_EQ(project.prompts.shown[0].caption, "ZEL Validator");
}

TEST_F(CoverageUi, LosDialogDefaultsStepAndView) {
    CoverageSettings settings;
    auto hook = Answer<TLOSDialog>([&](TLOSDialog& d) {
        EXPECT_EQ(d.GetId(), 250);
        EXPECT_EQ(d.GetTitle(), "Line-of-Sight");
        EXPECT_EQ(d.distance->GetValue(), "50.0");
        // The product is rounded, not the cell: a cell of 2.6 would give 8 here, not 9.
        EXPECT_EQ(d.step->GetValue(), wxString::Format("%d", static_cast<int>(std::lround(3 * Cell()))));
        EXPECT_TRUE(d.step->IsEnabled());
        EXPECT_TRUE(d.visible->GetValue());
        const wxString frequency = d.frequency->GetValue();
        Choose(d.list, 1);
        EXPECT_EQ(d.baseHeight->GetValue(), "45.0");
        EXPECT_EQ(d.frequency->GetValue(), frequency);  // only the base height follows
        // A step below the cell and one over twice the radius are refused.
        d.step->ChangeValue("1");
        EXPECT_EQ(PressOk(d), 0);
        // The upper limit follows the radius typed in the dialog: 0.5 km doubled is 1000 m, so
        // 2000 is refused and the message ends in 1000.
        d.distance->ChangeValue("0.5");
        d.step->ChangeValue("2000");
        EXPECT_EQ(PressOk(d), 0);
        d.step->ChangeValue("150");
        d.hidden->SetValue(true);
        return PressOk(d);
    });
    {
        TLOSDialog dialog(nullptr, settings);
        ASSERT_EQ(dialog.Execute(), kIdOk);
        dialog.StoreData();
    }
    EXPECT_EQ(settings.station, project.Network().GetSite(1)->GetStation(0));
    EXPECT_EQ(settings.step, 150.0);
    EXPECT_EQ(settings.maxDistance, 0.5);
    EXPECT_EQ(settings.flags, 2);
    const std::vector<std::string> texts = project.prompts.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 tests for a prefix. The first refusal came at the default radius, so
    // its upper limit is left out of the check.
    EXPECT_EQ(texts[0].rfind("Step must be in the range ", 0), 0u);
    EXPECT_EQ(texts[1], StrPrintf("Step must be in the range %d - 1000", static_cast<int>(std::lround(Cell()))));
}

TEST_F(CoverageUi, SelectionListsByTypeAndEntry) {
    // Coverages of kinds 0, 1 and 3 with both files of each; the third station shares a name.
    project.AddSite(3, {150, 150}, {0}, 30);
    project.Network().GetSite(2)->GetData().name = "Site1";  // the same caption as station 10's
    project.Network().GetSite(2)->GetStation(0)->GetData().name = "St10";
    // 25 values fill a 5 by 5 grid and must agree with `side` below, as the encoders get a bare
    // pointer with no length.
    const std::vector<uint8_t> level(25, 100), los(25, kLosVisible);
    for (int32_t id : {10, 20, 30}) {
        CoverageHeader h;
        h.side = 5;
        h.id = id;
        h.centre = MapPointToGeo({100, 100});
        WriteFile(CoverageFileName(2, id), EncodeLevelFile(h, level.data()));
        WriteFile(LosFileName(2, id), EncodeLosFile(h, los.data()));
    }
    // Kind 3 is listed under coverage and kind 1 under line of sight, while kind 0 is selected
    // under neither. The three entries cover the three cases.
    project.Network().AddCoverage(10, 0);
    project.Network().AddCoverage(20, 1);
    project.Network().AddCoverage(30, 3);
    auto hook = Answer<TSelectCoverageDlg>([&](TSelectCoverageDlg& d) {
        EXPECT_EQ(d.GetId(), 219);
        EXPECT_FALSE(d.regions->IsEnabled());  // a relay network
        EXPECT_TRUE(d.coverage->GetValue());
        EXPECT_EQ(d.selected->GetCount(), 1u);
        EXPECT_EQ(d.selected->GetString(0), "St10 (Site Site1)");  // station 30, renamed
        EXPECT_EQ(d.available->GetCount(), 2u);
        // Station 30 shown as line of sight: it leaves the coverage type's selected list.
        d.SetType(1);
        EXPECT_EQ(d.selected->GetCount(), 1u);  // station 20
        EXPECT_EQ(d.available->GetCount(), 2u);
        d.available->SetSelection(1);  // the second of two equal captions: station 30
        Click(d.FindWindow(TSelectCoverageDlg::kShowId));
        EXPECT_EQ(d.selected->GetCount(), 2u);
        d.SetType(3);
        EXPECT_EQ(d.selected->GetCount(), 0u);
        EXPECT_EQ(d.available->GetCount(), 3u);
        return PressOk(d);
    });
    RunCoverageSelection(nullptr);
    // Stations 10 and 30 have the same caption. Kind 0 here and kind 1 for station 30 show that
    // the choice went by the row's entry; a search by caption could have changed station 10.
    EXPECT_EQ(project.Network().GetCoverageKind(10), 0);  // untouched
    EXPECT_EQ(project.Network().GetCoverageKind(20), 1);
    EXPECT_EQ(project.Network().GetCoverageKind(30), 1);
}

// A file that cannot be read is said before the selection opens, once per file, and its entry
// has nothing to show.
TEST_F(CoverageUi, SelectionSaysDamagedFilesBeforeItOpens) {
    const std::string lev = CoverageFileName(2, 10), los = LosFileName(2, 10);
    WriteFile(lev, "short");
    CoverageHeader h;
    h.side = 4;  // no grid has an even side
    h.id = 10;
    h.centre = MapPointToGeo({100, 100});
    const auto header = EncodeCoverageHeader(h);
    WriteFile(los, std::string(reinterpret_cast<const char*>(header.data()), header.size()));
    project.Network().AddCoverage(10, 0);
    std::vector<std::string> before;
    auto hook = Answer<TSelectCoverageDlg>([&](TSelectCoverageDlg& d) {
        // The prompts are copied while the dialog is open. Comparing this copy with the final list
        // shows that the messages came before the dialog and that none followed.
        before = project.prompts.Texts();
        EXPECT_EQ(d.available->GetCount(), 0u);
        return PressOk(d);
    });
    RunCoverageSelection(nullptr);
    EXPECT_EQ(before, (std::vector<std::string>{"Read Error " + lev, "Damaged coverage file " + los}));
    EXPECT_EQ(project.prompts.Texts(), before);
}

TEST_F(CoverageUi, SelectionRefusesMoreThanAThousand) {
    // 1001 entries are one more than the limit. Their ids, 1001 to 2001, stay clear of stations 10
    // and 20.
    for (int32_t id = 1; id <= 1001; ++id) project.Network().AddCoverage(1000 + id, 3);
    ScopedModalHook hook([](wxObject&) {
        ADD_FAILURE() << "no dialog";
        return static_cast<int>(wxID_CANCEL);
    });
    RunCoverageSelection(nullptr);
    EXPECT_EQ(hook.Calls(), 0);
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"Too many stations"});
}

TEST_F(CoverageUi, HataCommandChecksThenRuns) {
    // A band centred at 300 MHz asks once; No ends the command before the dialog.
    project.Network().GetData().lowerFreq = 0.29;
    project.Network().GetData().upperFreq = 0.31;
    project.prompts.Answer(kIdNo);
    {
        // This hook lives in its own block so that it is gone before the run further down installs
        // one that accepts the dialog.
        ScopedModalHook none([](wxObject&) {
            ADD_FAILURE() << "no dialog";
            return static_cast<int>(wxID_CANCEL);
        });
        RunHataCoverage(nullptr);
    }
    ASSERT_EQ(project.prompts.Texts().size(), 1u);
    EXPECT_EQ(project.prompts.Texts()[0],
              "Frequency 300.000 [MHz]\nParameters do not match model restriction. \nProceed anyway?");
    // A subscriber at 12 m asks with its height; 0 m is refused without a question.
    project.prompts.shown.clear();
    // The centre is now (0.89 + 0.91) / 2 = 0.9 GHz, which raises no frequency question, so the
    // one prompt left is about the subscriber's height.
    project.Network().GetData().lowerFreq = 0.89;
    project.Network().GetData().upperFreq = 0.91;
    gSubscriber.antenna.height = 12;
    project.prompts.Answer(kIdNo);
    RunHataCoverage(nullptr);
    ASSERT_EQ(project.prompts.Texts().size(), 1u);
    EXPECT_EQ(project.prompts.Texts()[0],
              "Subscriber antenna height 12.0 [m]\nParameters do not match model restriction. \nProceed anyway?");
    gSubscriber.antenna.height = 0;
    RunHataCoverage(nullptr);
    // The message has an OK button alone: there is no way to proceed, and so no answer is scripted
    // for it.
    EXPECT_EQ(project.prompts.shown.back().flags & kMbButtonMask, kMbOk);
    // The height is global and has to be valid again, or the run below would stop at the same
    // refusal.
    gSubscriber.antenna.height = 1.5;

    // The run: dialog, overwrite question, compute, file, coverage entry.
    project.prompts.shown.clear();
    auto hook = Answer<THataDlg>([](THataDlg& d) {
        d.distance->ChangeValue("1.5");
        return PressOk(d);
    });
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(400, 400));
    frame->Show();
    RunHataCoverage(frame);
    DestroyNow(frame);
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"Are you sure to overwrite previous result?"});
    EXPECT_TRUE(PathExists(project.File("n2s10.lev")));
    // The finished run enters its result as kind 3 for station 10, the station selected when the
    // dialog opens.
    EXPECT_EQ(project.Network().GetCoverageKind(10), 3);
    ASSERT_EQ(project.Registrations().size(), 1u);
}

// Site 1 stays in the network but loses its station, so the relay lists are empty although a site
// exists. Once the network is cellular the command lists sites, and the last site has to go too
// before that list is empty.
TEST_F(CoverageUi, EmptyListsAndOutOfWindow) {
    project.Network().RemoveSite(project.Network().GetSite(1));
    project.Network().GetSite(0)->RemoveStation(project.Network().GetSite(0)->GetStation(0));
    RunHataCoverage(nullptr);
    RunLOSCoverage(nullptr);
    EXPECT_EQ(project.prompts.Texts(), (std::vector<std::string>{"Station list is empty", "Station list is empty"}));
    project.Network().GetData().kind = kCellular;
    project.Network().RemoveSite(project.Network().GetSite(0));
    project.prompts.shown.clear();
    RunLOSCoverage(nullptr);
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"Site list is empty"});

    // A site outside the shown part of the map: the question; No ends the command.
    project.AddSite(9, {150, 150}, {0, 180});
    gAreaView->view = {0, 0, 40, 40};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(40, 40));
    project.prompts.shown.clear();
    project.prompts.Answer(kIdNo);
    auto hook = Answer<TLOSDialog>([](TLOSDialog& d) {
        d.distance->ChangeValue("0.5");
        return PressOk(d);
    });
    RunLOSCoverage(frame);
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"Site/station is out of the window. Continue?"});
    EXPECT_FALSE(PathExists(project.File("n2s9.los")));
    DestroyNow(frame);
}

// Cancel pressed in the program's progress window during a run: "Are you sure to cancel action?";
// No goes on, Yes leaves no file and no coverage entry.
namespace {
// Presses Cancel once, at step 5, from inside the run. The press comes before the base class's
// Step, so that same call can see it and ask the question.
class CancellingProgress : public WindowRun {
public:
    using WindowRun::WindowRun;
    RunAnswer Step(int32_t value, CancelQuestion question) override {
        // `pressed` keeps a run that goes on after No from being cancelled again should step 5 be
        // reported twice. Window() is tested because it can be null.
        if (value == 5 && !pressed && Window()) {
            pressed = true;
            Window()->CmCancel();
        }
        return WindowRun::Step(value, question);
    }
    bool pressed = false;
};
}  // namespace

TEST_F(CoverageUi, CancelInTheProgressWindow) {
    CoverageSettings s;
    s.station = project.Network().GetSite(0)->GetStation(0);
    s.maxDistance = 2;
    s.step = Cell();
    s.baseHeight = 30;
    s.subscriberHeight = 1.5;
    s.threads = 1;  // every radial is stepped, the fifth among them
    {
        project.prompts.Answer(kIdNo);
        CancellingProgress progress(nullptr);
        TLOS los(s);
        EXPECT_EQ(los.Compute(progress), 1);
        EXPECT_EQ(progress.Window(), nullptr);  // closed at the end
    }
    EXPECT_TRUE(PathExists(project.File("n2s10.los")));
    {
        // A new progress object starts with `pressed` false, so the second run gets its own press
        // of Cancel. The settings are the same ones the line-of-sight run used.
        project.prompts.Answer(kIdYes);
        CancellingProgress progress(nullptr);
        THata model(s);
        EXPECT_FALSE(model.Compute(progress));
    }
    EXPECT_FALSE(PathExists(project.File("n2s10.lev")));
    EXPECT_EQ(project.Network().GetCoverageKind(10), 1);  // the line-of-sight result only
    EXPECT_EQ(project.prompts.Texts(),
              (std::vector<std::string>{"Are you sure to cancel action?", "Are you sure to cancel action?"}));
}

// Handlers and services are global, so the test also unregisters them, which leaves nothing behind
// for later tests. The drawing service must come and go together with the three commands.
TEST_F(CoverageUi, CommandsRegisterAndUnregister) {
    RegisterCoverageCommands();
    for (int id : {CM_COVERAGE, CM_LOS, CM_HATA}) EXPECT_TRUE(HasCommandHandler(id)) << id;
    EXPECT_FALSE(HasCommandHandler(CM_WALFISH));
    EXPECT_TRUE(static_cast<bool>(Services().drawCoverages));
    UnregisterCoverageCommands();
    for (int id : {CM_COVERAGE, CM_LOS, CM_HATA}) EXPECT_FALSE(HasCommandHandler(id)) << id;
    EXPECT_FALSE(static_cast<bool>(Services().drawCoverages));
}
