// The link analyses under the real toolkit: the profile window (its bars, overlays, swap, budget,
// printing and the control-bar numbers that must not reach the main frame), the outage dialog, the
// near-interference site picker, the coexistence sheet, and the commands with their reports.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <type_traits>

#include "app/commands.h"
#include "links/budget.h"
#include "links/outage.h"
#include "links/ui/emssheet.h"
#include "links/ui/linkcommands.h"
#include "links/ui/nisitedlg.h"
#include "links/ui/outagedlg.h"
#include "links/ui/profilewin.h"
#include "map/coords.h"
#include "map/ui/mapservices.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "propagation/path.h"
#include "services/preferences.h"
#include "services/run.h"
#include "services/ui/printer.h"
#include "services/ui/reportwin.h"
#include "tests/links/linktest.h"
#include "tests/support/ui/guiutil.h"
#include "tests/support/ui/printdialog.h"

namespace {
template <class D>
ScopedModalHook Answer(const std::function<int(D&)>& user) {
    return ScopedModalHook([user](wxObject& object) {
        auto* d = dynamic_cast<D*>(&object);
        if (!d) {
            ADD_FAILURE() << "an unexpected dialog";
            return static_cast<int>(wxID_CANCEL);
        }
        if (auto* w = dynamic_cast<wxWindow*>(&object)) w->InitDialog();
        return user(*d);
    });
}

void Click(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}

void Tool(wxFrame* frame, int id) {
    wxCommandEvent ev(wxEVT_TOOL, id);
    ev.SetEventObject(frame->GetToolBar());
    frame->GetToolBar()->ProcessWindowEvent(ev);
}

// The report windows open now, by title.
std::vector<TReportWindow*> Reports() {
    std::vector<TReportWindow*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* r = dynamic_cast<TReportWindow*>(w); r && !wxPendingDelete.Member(r)) out.push_back(r);
    return out;
}
void CloseReports() {
    for (TReportWindow* r : Reports()) DestroyNow(r);
}
std::vector<TProfileFrame*> Profiles() {
    std::vector<TProfileFrame*> out;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<TProfileFrame*>(w); p && !wxPendingDelete.Member(p)) out.push_back(p);
    return out;
}

// Two sites 5 km apart with a link A1-B1 on channel 1, a third site with a co-channel transmitter.
class LinksUi : public ::testing::Test {
protected:
    LinksUi() {
        gAreaView->zoom = 0;
        gAreaView->view = {0, 0, 300, 300};
        siteA = project.Site(1, "SiteA", {150, 50});
        siteB = project.Site(2, "SiteB", {150, 150});
        a1 = project.Station(siteA, 1, "A1", 1);
        b1 = project.Station(siteB, 2, "B1", -1);
        link = project.Link(a1, b1);
        TSite* c = project.Site(3, "SiteC", {230, 150});
        project.Station(c, 3, "C1", 1);
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(900, 700));
        frame->Show();
    }
    ~LinksUi() override {
        for (TProfileFrame* p : Profiles()) DestroyNow(p);
        CloseReports();
        DestroyNow(frame);
        UnregisterLinkCommands();
    }
    LinkProject project;
    FlatArea flat;
    TSite *siteA, *siteB;
    TStation *a1, *b1;
    TLine* link;
    wxFrame* frame;
};
}  // namespace

TEST_F(LinksUi, ProfileWindowOfALink) {
    TProfileFrame* p = ShowLinkProfile(frame, link);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTitle(), "Path: A1-B1");
    EXPECT_EQ(p->Chart()->GetName(), "TProfile");
    wxToolBar* bar = p->GetToolBar();
    for (int id : {301, 302, 303, 304, 305, 307}) EXPECT_NE(bar->FindById(id), nullptr) << id;
    EXPECT_EQ(p->GetStatusBar()->GetFieldsCount(), 5);
    EXPECT_EQ(p->GetStatusBar()->GetStatusText(4), wxString::FromUTF8(InitialProfileStatus(MapSamplingStep()).step));
    EXPECT_EQ(p->GetStatusBar()->GetStatusText(3), "Path clearance: > -1");
    // The window keeps the factor it opened with.
    gPreferences.kFactor = 1.0;
    EXPECT_DOUBLE_EQ(p->Chart()->View().kFactor, 1.33);
    // Overlays and swap.
    Tool(p, TProfileWin::kFresnel);
    Tool(p, TProfileWin::kGrid);
    Tool(p, TProfileWin::kReflection);
    EXPECT_TRUE(p->Chart()->View().fresnel && p->Chart()->View().grid && p->Chart()->View().reflection);
    const double signal = p->Chart()->View().signal_dBm;
    const std::vector<int32_t> heights = p->Chart()->Path().heights;
    Tool(p, TProfileWin::kSwap);
    EXPECT_EQ(p->Chart()->Path().endA.name, "B1");
    Tool(p, TProfileWin::kSwap);
    EXPECT_EQ(p->Chart()->Path().heights, heights);
    EXPECT_DOUBLE_EQ(p->Chart()->View().signal_dBm, signal);
    // The mouse in the chart's middle.
    p->Chart()->SetClientSize(719, 578);
    wxSizeEvent size(wxSize(719, 578));
    p->Chart()->ProcessWindowEvent(size);
    const ProfileLayout& l = p->Chart()->ChartLayout();
    ASSERT_FALSE(l.empty);
    p->Chart()->TrackMouse({l.chart.left + 1, (l.chart.top + l.chart.bottom) / 2});
    EXPECT_EQ(p->GetStatusBar()->GetStatusText(1), "d1: 0.0 [km] ");
    // The budget button opens the path's budget.
    Tool(p, TProfileWin::kBudget);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]->Report().Lines()[1].text, "Link budget: Path: A1-B1");
    EXPECT_TRUE(project.prompts.shown.empty());
}

// The control bar's 301 and 302 are the main menu's Nothing and Import base stations too: a click
// in the profile window stays there.
TEST_F(LinksUi, ControlBarNumbersStayInTheWindow) {
    MainWindowFixture main;
    int mainCommands = 0;
    for (int id : {CM_NOTHING, CM_IMPORTBASESTATIONS})
        main.frame->Bind(
            wxEVT_MENU, [&](wxCommandEvent&) { ++mainCommands; }, id);
    main.frame->Bind(wxEVT_TOOL, [&](wxCommandEvent& e) {
        if (e.GetId() == 301 || e.GetId() == 302) ++mainCommands;
        e.Skip();
    });
    TProfileFrame* p = ShowLinkProfile(frame, link);
    ASSERT_NE(p, nullptr);
    int dialogs = 0;
    {
        ScopedModalHook cancel([&](wxObject&) {
            ++dialogs;
            return wxID_CANCEL;
        });
        Tool(p, TProfileWin::kPrint);
    }
    EXPECT_EQ(dialogs, 1);  // the print dialog, cancelled
    EXPECT_EQ(mainCommands, 0);
    CloseReports();
    Tool(p, TProfileWin::kBudget);
    EXPECT_EQ(mainCommands, 0);
}

TEST_F(LinksUi, ProfilePrintsAPage) {
    TempDir dir;
    const std::string pdf = dir.File("profile.pdf");
    TProfileFrame* p = ShowLinkProfile(frame, link);
    ASSERT_NE(p, nullptr);
    PrintToPdf(PrinterData(), pdf);
    // The real print dialog comes up; the file printer is chosen in it and Print pressed.
    EXPECT_TRUE(PressPrintInTheDialog([&] { p->Chart()->Print(); }));
    const std::string bytes = ReadFile(pdf);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
    EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
    PrinterData() = wxPrintData();
}

TEST_F(LinksUi, PointProfiles) {
    // Two plain points: no transmitter, no reflection or budget tools.
    TProfileFrame* plain = ShowPointProfile(frame, {20, 20}, {200, 200}, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->Chart()->View().transmitter);
    EXPECT_EQ(plain->GetToolBar()->FindById(305), nullptr);
    EXPECT_EQ(plain->GetToolBar()->FindById(302), nullptr);
    EXPECT_EQ(plain->GetTitle(), "Path: DefaultUser-DefaultUser");
    // From a site: its station toward the subscriber.
    TProfileFrame* fromSite = ShowPointProfile(frame, {0, 0}, {150, 250}, siteB);
    ASSERT_NE(fromSite, nullptr);
    EXPECT_TRUE(fromSite->Chart()->View().transmitter);
    EXPECT_EQ(fromSite->GetTitle(), "Path: B1-DefaultUser");
    // Points one map point apart: the path's warning, then "Error: Path load", and no window.
    const size_t before = Profiles().size();
    EXPECT_EQ(ShowPointProfile(frame, {20, 20}, {21, 20}, nullptr), nullptr);
    EXPECT_EQ(project.prompts.Texts(), (std::vector<std::string>{"Path too short", "Error: Path load"}));
    EXPECT_EQ(Profiles().size(), before);
}

// The outage dialog takes its model and the alignment its ends by name, not by number.
static_assert(!std::is_invocable_v<decltype(&ExecuteOutageDialog), wxWindow*, TLine*, int>);
static_assert(!std::is_invocable_v<decltype(&AlignLinkAntennas), TLine&, int, Run&>);
static_assert(!std::is_invocable_v<decltype(&ShowLinkBudget), wxWindow*, TLine*, bool>);

TEST_F(LinksUi, OutageDialogRoundTrip) {
    gPreferences.climateKQ = 1.234567e-05;
    gPreferences.frequencyExponent = 1.55;
    gPreferences.bitRate = 155.52;
    project.Network().GetData().modulation = 8;
    {
        auto hook = Answer<OutageDialog>([](OutageDialog& d) {
            EXPECT_EQ(d.GetId(), 255);
            EXPECT_EQ(d.GetTitle(), "Outage Parameters");
            EXPECT_EQ(d.modulation->GetCount(), 8u);
            EXPECT_EQ(d.modulation->GetSelection(), 3);  // QAM16
            return PressOk(d);
        });
        ASSERT_TRUE(ExecuteOutageDialog(frame, link, OutageModelKind::CCIR));
    }
    EXPECT_EQ(gPreferences.climateKQ, 1.234567e-05);
    EXPECT_EQ(gPreferences.frequencyExponent, 1.55);
    EXPECT_EQ(gPreferences.bitRate, 155.52);
    EXPECT_EQ(project.Network().GetData().mFactor, 16);
    // A climate factor must be positive (the models multiply the outage by it, ANT takes a
    // power of it), and a text that is not a number is refused as well: the dialog stays open with
    // the field's range and the value is kept.
    struct Case {
        OutageModelKind kind;
        const char* text;
        const char* refusal;  // null: accepted
        double stored;
    } cases[] = {
        {OutageModelKind::CCIR, "-2e-05", "Climate parameter must be in the range 1e-12 - 1", 1.234567e-05},
        {OutageModelKind::CCIR, "0", "Climate parameter must be in the range 1e-12 - 1", 1.234567e-05},
        {OutageModelKind::CCIR, "abc", "Climate parameter must be in the range 1e-12 - 1", 1.234567e-05},
        {OutageModelKind::CCIR, "12abc", "Climate parameter must be in the range 1e-12 - 1", 1.234567e-05},
        {OutageModelKind::CCIR, "1e999", "Climate parameter must be in the range 1e-12 - 1", 1.234567e-05},
        {OutageModelKind::CCIR, "3.5e-05", nullptr, 3.5e-05},
        {OutageModelKind::Vigant, "-1", "Climate parameter must be in the range 0.01 - 100", 1.234567e-05},
        {OutageModelKind::Vigant, "0", "Climate parameter must be in the range 0.01 - 100", 1.234567e-05},
        {OutageModelKind::Vigant, "4", nullptr, 4},
    };
    for (const Case& c : cases) {
        gPreferences.climateKQ = gPreferences.climateC = 1.234567e-05;
        project.prompts.shown.clear();
        auto hook = Answer<OutageDialog>([&](OutageDialog& d) {
            d.climate->ChangeValue(c.text);
            if (!c.refusal) return PressOk(d);
            EXPECT_EQ(PressOk(d), 0) << c.text;
            return static_cast<int>(wxID_CANCEL);
        });
        EXPECT_EQ(ExecuteOutageDialog(frame, link, c.kind), !c.refusal) << c.text;
        EXPECT_EQ(c.kind == OutageModelKind::Vigant ? gPreferences.climateC : gPreferences.climateKQ, c.stored)
            << c.text;
        EXPECT_EQ(project.prompts.Texts(), c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{})
            << c.text;
    }
    // Vigant & Barnett's climate factor, QPSK and None.
    gPreferences.climateC = 1.0;
    struct Pick {
        int entry, code, levels;
    } picks[] = {{7, 5, 4}, {0, 0, 1}};
    for (const Pick& pick : picks) {
        auto hook = Answer<OutageDialog>([&](OutageDialog& d) {
            EXPECT_EQ(d.climate->GetValue(), "1.00");
            d.modulation->SetSelection(pick.entry);
            return PressOk(d);
        });
        ASSERT_TRUE(ExecuteOutageDialog(frame, link, OutageModelKind::Vigant));
        EXPECT_EQ(project.Network().GetData().modulation, pick.code);
        EXPECT_EQ(project.Network().GetData().mFactor, pick.levels);
    }
    // A validator's refusal keeps the dialog open.
    auto hook = Answer<OutageDialog>([](OutageDialog& d) {
        d.bitRate->ChangeValue("2000");
        EXPECT_EQ(PressOk(d), 0);
        return static_cast<int>(wxID_CANCEL);
    });
    EXPECT_FALSE(ExecuteOutageDialog(frame, link, OutageModelKind::CCIR));
}

TEST_F(LinksUi, NearInterferenceSitePicker) {
    // A site with three links whose name is longer than 29 characters.
    const std::string longName(40, 'H');
    TSite* hill = project.Site(10, longName, {50, 250});
    for (int i = 0; i < 3; ++i) {
        TStation* s = project.Station(hill, 20 + i, StrPrintf("S%d", i + 1), i + 1);
        TSite* far = project.Site(20 + i, StrPrintf("P%d", i), {250, 200 + 20 * i});
        project.Link(s, project.Station(far, 30 + i, StrPrintf("P%d", i + 1), -(i + 1)));
    }
    {
        auto hook = Answer<TSelectNISiteDialog>([&](TSelectNISiteDialog& d) {
            EXPECT_EQ(d.GetTitle(), "Select Site");
            EXPECT_EQ(d.list->GetCount(), 1u);  // SiteA has one link: not offered
            EXPECT_EQ(d.list->GetString(0).utf8_string(), longName);
            return PressOk(d);
        });
        EXPECT_EQ(SelectNISite(frame), hill);
    }
    {
        auto hook = Answer<TSelectNISiteDialog>([](TSelectNISiteDialog&) { return static_cast<int>(wxID_CANCEL); });
        NearInterferenceReport(frame);
    }
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(project.prompts.shown.empty());
    {
        auto hook = Answer<TSelectNISiteDialog>([](TSelectNISiteDialog& d) { return PressOk(d); });
        NearInterferenceReport(frame);
    }
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]->Report().Lines()[1].text, "Site " + longName + ": Near Interference Report");
    // No site to offer.
    project.Network().RemoveSite(hill);
    {
        auto hook = Answer<TSelectNISiteDialog>([](TSelectNISiteDialog& d) { return PressOk(d); });
        EXPECT_EQ(SelectNISite(frame), nullptr);
    }
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"No site was selected"});
}

TEST_F(LinksUi, CoexistenceSheet) {
    const std::vector<TRx_info> pool = BuildEmsPool();
    ASSERT_EQ(pool.size(), 3u);
    TEmsProperty sheet(frame, pool);
    EXPECT_EQ(sheet.GetTitle(), "Electromagnetic coexistence");
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "Transmitters");
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "Receivers");
    TFIPage1* rx = sheet.ReceiversPage();
    EXPECT_EQ(rx->AvailableBox()->GetId(), 328);
    EXPECT_EQ(rx->SelectedBox()->GetId(), 329);
    EXPECT_EQ(sheet.TransmittersPage()->AvailableBox()->GetId(), 230);
    EXPECT_EQ(rx->AvailableBox()->GetString(0), "A1 (SiteA)");
    rx->AvailableBox()->SetSelection(0);
    rx->AvailableBox()->SetSelection(2);
    Click(rx->FindWindow(326));
    EXPECT_EQ(rx->Selected(), (std::vector<int>{2, 0}));
    EXPECT_EQ(rx->SelectedBox()->GetString(0), "C1 (SiteC)");
    EXPECT_EQ(rx->AvailableBox()->GetCount(), 1u);
    rx->SelectedBox()->SetSelection(1);
    Click(rx->FindWindow(327));
    EXPECT_EQ(rx->Available(), (std::vector<int>{1, 0}));
    // "Add..." asks for a project file and adds nothing.
    int files = 0;
    {
        ScopedModalHook cancel([&](wxObject& o) {
            if (auto* f = dynamic_cast<wxFileDialog*>(&o)) {
                ++files;
                EXPECT_EQ(f->GetMessage(), "Add from project ...");
                EXPECT_EQ(f->GetWildcard(), "Project files (*.pro)|*.pro|All Files (*.*)|*.*");
            }
            return wxID_CANCEL;
        });
        Click(rx->FindWindow(325));
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(rx->Available().size(), 2u);
    // A double-click on an available station.
    wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, 328);
    dclick.SetEventObject(rx->AvailableBox());
    dclick.SetString("B1 (SiteB)");
    rx->AvailableBox()->ProcessWindowEvent(dclick);
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"B1 (SiteB):\nUnder construction!"});
}

TEST_F(LinksUi, CoexistenceCommand) {
    RegisterLinkCommands();
    auto hook = Answer<TEmsProperty>([](TEmsProperty& s) {
        s.ReceiversPage()->AvailableBox()->SetSelection(0);  // A1
        Click(s.ReceiversPage()->FindWindow(326));
        s.TransmittersPage()->AvailableBox()->SetSelection(1);  // B1: another band
        s.TransmittersPage()->AvailableBox()->SetSelection(2);  // C1
        Click(s.TransmittersPage()->FindWindow(227));
        return static_cast<int>(wxID_OK);
    });
    EXPECT_TRUE(RunCommand(CM_EMS));
    ASSERT_EQ(Reports().size(), 1u);
    const ZelReport& r = Reports()[0]->Report();
    EXPECT_EQ(r.Title(), "Electromagnetic coexistence");
    ASSERT_EQ(r.Count(), 7);
    EXPECT_EQ(r.Lines()[5].text, "A1(SiteA)                                 7100.00-7128.00");
    EXPECT_EQ(r.Lines()[6].text.substr(0, 20), "          C1(SiteC) ");
}

// The commands that pick a link (the network's only link, picked without a dialog) and their
// reports.
TEST_F(LinksUi, CommandsAndTheirReports) {
    RegisterLinkCommands();
    for (int id : {CM_LINKPROFILE, CM_LINKBUDGET, CM_OUTAGECCIR, CM_OUTAGEVIGANT, CM_OUTAGEANT, CM_FARINTERFERENCE,
                   CM_NEARINTERFERENCE, CM_EMS})
        EXPECT_TRUE(HasCommandHandler(id)) << id;
    EXPECT_TRUE(static_cast<bool>(Services().showPointProfile));
    EXPECT_TRUE(RunCommand(CM_LINKBUDGET));
    EXPECT_TRUE(RunCommand(CM_FARINTERFERENCE));
    {
        // Each model's dialog knows its model (Vigant & Barnett's climate factor is its own).
        std::vector<OutageModelKind> kinds;
        auto hook = Answer<OutageDialog>([&](OutageDialog& d) {
            kinds.push_back(d.Kind());
            return kinds.back() == OutageModelKind::Vigant ? static_cast<int>(wxID_CANCEL) : PressOk(d);
        });
        EXPECT_TRUE(RunCommand(CM_OUTAGECCIR));
        EXPECT_TRUE(RunCommand(CM_OUTAGEANT));
        EXPECT_TRUE(RunCommand(CM_OUTAGEVIGANT));
        EXPECT_EQ(kinds,
                  (std::vector<OutageModelKind>{OutageModelKind::CCIR, OutageModelKind::ANT, OutageModelKind::Vigant}));
    }
    EXPECT_TRUE(RunCommand(CM_LINKPROFILE));
    std::vector<std::string> titles;
    for (TReportWindow* r : Reports()) titles.push_back(r->Report().Title());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Far Interference", "Link budget", "Outage (ANT)", "Outage (CCIR)"}));
    EXPECT_EQ(Profiles().size(), 1u);
    EXPECT_TRUE(project.prompts.shown.empty());
    // The popup's budgets and alignment.
    Services().showLinkBudget(frame, link, LinkDirection::Reverse);
    EXPECT_EQ(Reports().size(), 5u);
    a1->GetData().antenna.azimuth = 45;
    Services().alignLinkAntennas(link, kAlignFirst);
    EXPECT_EQ(a1->GetData().antenna.azimuth, 180);  // B lies due south of A
    // A network without a channel bandwidth: no outage.
    project.Network().GetData().bandwidth = 0;
    EXPECT_TRUE(RunCommand(CM_OUTAGECCIR));
    EXPECT_EQ(project.prompts.Texts(), std::vector<std::string>{"Invalid channel bandwidth"});
    UnregisterLinkCommands();
    EXPECT_FALSE(HasCommandHandler(CM_EMS));
    EXPECT_FALSE(static_cast<bool>(Services().showLinkBudget));
}

// An interferer whose path cannot be built: its warnings, then the error, and no report.
TEST_F(LinksUi, FarInterferenceThatCannotBeBuilt) {
    TSite* close = project.Site(9, "Close", {151, 150});
    project.Station(close, 9, "X1", 1);
    FarInterferenceReport(frame);
    EXPECT_EQ(project.prompts.Texts(), (std::vector<std::string>{"Path too short", "Error: Path load"}));
    EXPECT_TRUE(Reports().empty());
}

// A budget whose path cannot be sampled: the path's own warning, then "Error: Path load", then the
// report with the path's values at zero; the popup's alignment says the same.
TEST_F(LinksUi, ABudgetThatCannotBeSampledShowsThePathsWarnings) {
    siteB->GetData().mapPosition = {150, 51};  // one point from SiteA
    ShowLinkBudget(frame, link, LinkDirection::Forward);
    EXPECT_EQ(project.prompts.Texts(), (std::vector<std::string>{"Path too short", "Error: Path load"}));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]->Report().Lines().back().text, "    Sum                      :    0.00 [dB]");
    project.prompts.shown.clear();
    RegisterLinkCommands();
    Services().alignLinkAntennas(link, kAlignBoth);
    EXPECT_EQ(project.prompts.Texts(), (std::vector<std::string>{"Path too short", "Error: Path load"}));
}
