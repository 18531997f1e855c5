// Traces under a real X server: drawing one in the trace mode, the trace and picker dialogs
// answered through the modal runner, the popup's items, and the profile window (views, levels,
// scale, read-out, printing) and its end with its trace.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <functional>

#include "app/commands.h"
#include "areas/traceplot.h"
#include "areas/traces.h"
#include "areas/ui/tracedlg.h"
#include "areas/ui/traceprof.h"
#include "map/coords.h"
#include "map/mapids.h"
#include "map/ui/mapservices.h"
#include "model/network.h"
#include "model/sites.h"
#include "model/zellog.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxprompts.h"
#include "services/cmdids.h"
#include "services/paths.h"
#include "services/run.h"
#include "services/ui/filedialog.h"
#include "services/ui/printer.h"
#include "services/ui/reportwin.h"
#include "services/ui/runwindow.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/printdialog.h"
#include "tests/support/ui/viewtest.h"

namespace {
// A run that shows nothing, for the work that needs one.
::Run& Quiet() {
    static QuietRun run;
    return run;
}

// A cellular project on the demo area with a project directory of its own and its log.
struct TraceProject {
    TraceProject() : p(kCellular) {
        gProjectDir = dir.Path();
        OpenProjectLog(dir.File("p.log"));
        p.net->GetData().name = "Cells";
        for (int id : {1, 2, 3}) {
            TSite* s = p.Site(id, {300 + 100 * id, 400});
            s->GetData().name = "Site" + std::to_string(id);
        }
    }
    ~TraceProject() {
        for (TTraceProfileFrame* f : OpenTraceProfiles()) DestroyNow(f);
        CloseProjectLog();
    }
    TTrace* Add(const char* name, std::vector<Point> nodes = {{200, 300}, {900, 500}}, TNetwork* net = nullptr) {
        TraceData d;
        d.name = name;
        d.nodes = std::move(nodes);
        d.siteIds = {1, 2};
        std::vector<std::string> warnings;
        return AddNewTrace(net ? *net : *p.net, d, warnings);
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    TempDir dir;
    ScriptedPrompts prompts;
    ViewProject p;
};

template <class D>
ScopedModalHook Answer(const std::function<int(D&)>& user) {
    return ScopedModalHook([user](wxObject& object) {
        auto* d = dynamic_cast<D*>(&object);
        if (!d) return static_cast<int>(wxID_CANCEL);
        d->InitDialog();
        return user(*d);
    });
}

void Click(wxWindow* button) {
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}

void SelectAll(wxListBox* list) {
    for (unsigned i = 0; i < list->GetCount(); ++i) list->SetSelection(static_cast<int>(i));
}
}  // namespace

// Two clicks and a right click in the trace mode, OK: the trace, its placeholder file and the
// create mode; Cancel makes nothing and keeps the mode; one click and a right click ask nothing.
TEST(TraceMode, DrawsATrace) {
    TraceProject t;
    ASSERT_TRUE(IsCommandEnabled(CM_TRACEMODE, t.p.frame->State()));
    SendMenu(*t.p.frame, CM_TRACEMODE);
    ASSERT_EQ(t.p.view->MouseModeCommand(), CM_TRACEMODE);
    int dialogs = 0;
    {
        auto hook = Answer<TTraceDialog>([&](TTraceDialog&) {
            ++dialogs;
            return static_cast<int>(wxID_CANCEL);
        });
        t.p.view->MouseLeftDown({100, 100});
        t.p.view->MouseRightDown({150, 100});
        EXPECT_EQ(dialogs, 0);
        t.p.view->MouseLeftDown({100, 100});
        t.p.view->MouseLeftDown({200, 150});
        t.p.view->MouseRightDown({300, 150});
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(t.p.net->GetTraceCount(), 0);
        EXPECT_EQ(t.p.view->MouseModeCommand(), CM_TRACEMODE);
    }
    auto hook = Answer<TTraceDialog>([&](TTraceDialog& d) {
        d.name->ChangeValue("Road");
        EXPECT_EQ(d.flags[0]->GetValue(), true);  // diffraction only at first
        EXPECT_FALSE(d.deleteButton->IsEnabled());
        return PressOk(d);
    });
    t.p.view->MouseLeftDown({100, 100});
    t.p.view->MouseLeftDown({200, 150});
    t.p.view->MouseRightDown({300, 150});
    ASSERT_EQ(t.p.net->GetTraceCount(), 1);
    const auto* trace = static_cast<const TTrace*>(t.p.net->GetTrace(0));
    EXPECT_EQ(trace->GetTraceName(), "Road");
    EXPECT_EQ(trace->GetData().id, 1);
    EXPECT_EQ(trace->GetData().nodes.size(), 3u);
    EXPECT_EQ(ReadFile(t.File("Road.trs")), FormatTraceHeader(trace->GetData()));
    EXPECT_EQ(t.p.view->MouseModeCommand(), CM_CREATEMODE);
    EXPECT_TRUE(t.prompts.shown.empty());
}

// The names the editor refuses or asks about, for a new trace and for trace A; "B" is A's
// neighbour, "C" another network's trace, X.trs a file of no trace.
TEST(TraceDialog, OkChecksTheName) {
    struct Case {
        const char* edited;  // null: a new trace
        const char* name;
        int answer;  // to the question, when one comes
        bool closes;
        std::vector<std::string> boxes;
        std::function<void(TraceProject&)> check;
    };
    const std::string wrong = "Wrong format of Trace Name";
    const std::string twice = "Trace with this name already exists! \nInput another name";
    const std::string onDisk =
        "Trace with this name already exists on disk!\nThis trace may be from another project!\nDo you really want to "
        "continue trace creation?";
    const Case cases[] = {
        {nullptr, "", 0, false, {wrong}, nullptr},
        {nullptr, "   ", 0, false, {wrong}, nullptr},
        {nullptr, "a/b", 0, false, {wrong}, nullptr},
        {nullptr, "..", 0, false, {wrong}, nullptr},
        {nullptr, "B", 0, false, {twice}, nullptr},
        {nullptr, "C", 0, false, {twice}, nullptr},
        {nullptr, "X", kIdNo, false, {onDisk}, nullptr},
        {nullptr,
         "X",
         kIdYes,
         true,
         {onDisk},
         [](TraceProject& t) { EXPECT_EQ(ReadFile(t.File("Noname.trs")), "someone's\n"); }},
        {nullptr,
         " Y ",
         0,
         true,
         {},
         [](TraceProject& t) {
             EXPECT_NE(t.p.net->FindTraceByName("Y"), nullptr);
             EXPECT_TRUE(PathExists(t.File("Y.trs")));
         }},
        {"A", "A", 0, true, {}, [](TraceProject& t) { EXPECT_TRUE(PathExists(t.File("A.trs"))); }},
        {"A", "X", kIdNo, false, {onDisk}, nullptr},
        {"A",
         "X",
         kIdYes,
         true,
         {onDisk},
         [](TraceProject& t) {
             EXPECT_FALSE(PathExists(t.File("A.trs")));
             TraceData x;
             EXPECT_EQ(ParseTraceFile(ReadFile(t.File("X.trs")), x), TraceFileStatus::Ok);
         }},
        {"A",
         "Z",
         0,
         true,
         {},
         [](TraceProject& t) {
             EXPECT_FALSE(PathExists(t.File("A.trs")));
             EXPECT_TRUE(PathExists(t.File("Z.trs")));
             std::vector<std::string> files;
             for (const auto& r : gProjectLog->Records()) files.push_back(r->fileName);
             EXPECT_NE(std::find(files.begin(), files.end(), "Z.trs"), files.end());
             EXPECT_EQ(std::find(files.begin(), files.end(), "A.trs"), files.end());
         }},
    };
    for (const Case& c : cases) {
        TraceProject t;
        TTrace* a = t.Add("A");
        t.Add("B");
        gProjectLog->AddTraceRecord({1}, {{1, 1}}, "Cells", "A.trs");
        gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kCellular)));
        t.Add("C", {{1, 1}, {2, 2}}, gNetworks.back().get());
        WriteFile(t.File("X.trs"), "not a trace\n");
        WriteFile(t.File("Noname.trs"), "someone's\n");
        t.prompts.shown.clear();
        if (c.answer) t.prompts.Answer(c.answer);
        int result = -1;
        auto hook = Answer<TTraceDialog>([&](TTraceDialog& d) {
            d.name->ChangeValue(wxString::FromUTF8(c.name));
            result = PressOk(d);
            return result == wxID_OK ? result : static_cast<int>(wxID_CANCEL);
        });
        SCOPED_TRACE(std::string(c.edited ? c.edited : "new") + " -> '" + c.name + "'");
        if (c.edited) {
            EditTrace(t.p.view, a);
        } else {
            TraceData record;
            record.nodes = {{10, 10}, {20, 20}};
            if (NewTrace(t.p.view, record) == kIdOk) {
                std::vector<std::string> warnings;
                AddNewTrace(*t.p.net, record, warnings);
                ShowWarnings(warnings);
            }
        }
        EXPECT_EQ(result == wxID_OK, c.closes);
        EXPECT_EQ(t.prompts.Texts(), c.boxes);
        if (c.check) c.check(t);
    }
}

// Moving every site to "Selected Sites" greys "<<Add"; moving them all back greys "Remove>>".
// OK keeps the selected sites in their list's order, and the flags and the visibility.
TEST(TraceDialog, SitesFlagsAndDelete) {
    TraceProject t;
    TTrace* a = t.Add("A");
    a->GetData().siteIds = {2};
    auto hook = Answer<TTraceDialog>([&](TTraceDialog& d) {
        EXPECT_EQ(d.selected->GetCount(), 1u);
        EXPECT_EQ(d.available->GetCount(), 2u);
        EXPECT_EQ(d.available->GetString(0), "Site1");
        SelectAll(d.available);
        Click(d.addButton);
        EXPECT_FALSE(d.addButton->IsEnabled());
        EXPECT_TRUE(d.removeButton->IsEnabled());
        SelectAll(d.selected);
        Click(d.removeButton);
        EXPECT_TRUE(d.addButton->IsEnabled());
        EXPECT_FALSE(d.removeButton->IsEnabled());
        d.available->SetSelection(2);  // Site3 first, then Site1
        Click(d.addButton);
        d.available->DeselectAll();
        EXPECT_EQ(d.available->GetString(1), "Site1");
        d.available->SetSelection(1);
        Click(d.addButton);
        d.flags[1]->SetValue(true);
        d.visible->SetValue(false);
        return PressOk(d);
    });
    ASSERT_EQ(EditTrace(t.p.view, a), kIdOk);
    EXPECT_EQ(a->GetData().siteIds, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(a->GetData().lossFlags, 0x06);
    EXPECT_EQ(a->GetData().visible, 0);
    TraceData back;
    ASSERT_EQ(ParseTraceFile(ReadFile(t.File("A.trs")), back), TraceFileStatus::Ok);
    EXPECT_EQ(back.siteIds, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(back.lossFlags, 0x06);

    // Delete: the trace, its file and its record go, and the result says so.
    auto remove = Answer<TTraceDialog>([&](TTraceDialog& d) {
        EXPECT_TRUE(d.deleteButton->IsEnabled());
        Click(d.deleteButton);
        return d.GetReturnCode();
    });
    EXPECT_EQ(EditTrace(t.p.view, a), TTraceDialog::kDeleted);
    EXPECT_EQ(t.p.net->GetTraceCount(), 0);
    EXPECT_FALSE(PathExists(t.File("A.trs")));
}

// A trace kept without its file (it did not read when the project was opened) can only be
// deleted: OK in its dialog and its profile refuse with a warning and leave its file alone.
TEST(TraceDialog, AnUnreadTraceCanOnlyBeDeleted) {
    TraceProject t;
    TraceData d;
    d.name = "Route 1";
    d.nodes.clear();
    auto kept = std::make_unique<TTrace>(d);
    kept->AssignId(*t.p.net);
    kept->MarkUnread();
    TTrace* trace = kept.get();
    t.p.net->AddTrace(std::move(kept));
    WriteFile(t.File("Route 1.trs"), "damaged");
    const std::string refusal =
        "The file of the trace \"Route 1\" did not read when the project was opened: the trace can only be deleted.";
    {
        auto hook = Answer<TTraceDialog>([&](TTraceDialog& dialog) {
            dialog.name->SetValue("Route 2");
            EXPECT_EQ(PressOk(dialog), 0);
            return static_cast<int>(wxID_CANCEL);
        });
        EXPECT_EQ(EditTrace(t.p.view, trace), kIdCancel);
    }
    EXPECT_EQ(t.prompts.Texts(), std::vector<std::string>{refusal});
    {
        auto hook = Answer<TSelectTraceDialog>([&](TSelectTraceDialog& dialog) { return PressOk(dialog); });
        RunTraceProfile(t.p.view);
    }
    EXPECT_TRUE(OpenTraceProfiles().empty());
    EXPECT_EQ(t.prompts.Texts(), std::vector<std::string>(2, refusal));
    EXPECT_EQ(trace->GetTraceName(), "Route 1");
    EXPECT_EQ(ReadFile(t.File("Route 1.trs")), "damaged");
    auto remove = Answer<TTraceDialog>([&](TTraceDialog& dialog) {
        Click(dialog.deleteButton);
        return dialog.GetReturnCode();
    });
    EXPECT_EQ(EditTrace(t.p.view, trace), TTraceDialog::kDeleted);
    EXPECT_EQ(t.p.net->GetTraceCount(), 0);
    EXPECT_FALSE(PathExists(t.File("Route 1.trs")));
}

TEST(TraceDialog, Picker) {
    TraceProject t;
    {  // an empty list: OK does not close
        auto hook = Answer<TSelectTraceDialog>([&](TSelectTraceDialog& d) {
            EXPECT_EQ(d.list->GetCount(), 0u);
            EXPECT_EQ(PressOk(d), 0);
            return static_cast<int>(wxID_CANCEL);
        });
        EXPECT_EQ(SelectTrace(t.p.view), nullptr);
    }
    t.Add("(7)Odd");
    TTrace* second = t.Add("Main");
    auto hook = Answer<TSelectTraceDialog>([&](TSelectTraceDialog& d) {
        EXPECT_EQ(d.list->GetString(0), "(1)(7)Odd");
        EXPECT_EQ(d.list->GetString(1), "(2)Main");
        EXPECT_EQ(d.list->GetSelection(), 0);
        EXPECT_EQ(d.Picked(), t.p.net->GetTrace(0));
        d.Pick(1, true);  // a double click
        return d.GetReturnCode();
    });
    EXPECT_EQ(SelectTrace(t.p.view), second);
}

// The popup's Information and Trace Profile; the profile window closes with its trace, deleted from
// the popup or with its network.
TEST(TracePopup, ReportProfileAndDeletion) {
    TraceProject t;
    TTrace* a = t.Add("A");
    t.p.view->SetPopupObject(a);
    std::unique_ptr<wxMenu> menu = t.p.view->BuildPopup(TMapWindow::kTracePopup, a);
    for (int id : {kPopupTraceProfile, kPopupTraceInfo, kPopupTraceHide, kPopupTraceDelete})
        EXPECT_TRUE(menu->IsEnabled(id)) << id;
    t.p.view->RunPopupCommand(TMapWindow::kTracePopup, kPopupTraceInfo);
    bool reported = false;
    for (wxWindow* w : wxTopLevelWindows) reported |= w->GetLabel() == "Trace Information";
    EXPECT_TRUE(reported);
    t.p.view->RunPopupCommand(TMapWindow::kTracePopup, kPopupTraceProfile);
    ASSERT_EQ(OpenTraceProfiles().size(), 1u);
    EXPECT_EQ(OpenTraceProfiles()[0]->GetTitle(), "Trace ATrace Profile Analysis");
    t.p.view->SetPopupObject(a);
    t.p.view->RunPopupCommand(TMapWindow::kTracePopup, kPopupTraceDelete);
    EXPECT_TRUE(OpenTraceProfiles().empty());
    wxYield();

    TTrace* b = t.Add("B");
    ShowTraceProfile(t.p.view, b);
    ASSERT_EQ(OpenTraceProfiles().size(), 1u);
    ClearProjectObjects();
    EXPECT_TRUE(OpenTraceProfiles().empty());
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* report = dynamic_cast<TReportWindow*>(w)) DestroyNow(report);
}

namespace {
// A trace of two sites on the demo area, its profile window open.
struct ProfileWindow {
    ProfileWindow() {
        trace = t.Add("Road", {{150, 300}, {450, 320}, {700, 380}});
        // Without its file (a new trace's placeholder would load as levels of 0 dBm).
        std::filesystem::remove(t.File("Road.trs"));
        frame = ShowTraceProfile(t.p.view, trace);
        profile = frame->Profile();
        PumpUntil([&] { return frame->IsShownOnScreen(); });
    }
    void Tool(int id) {
        wxCommandEvent e(wxEVT_TOOL, id);
        e.SetEventObject(frame->Tools());
        frame->ProcessWindowEvent(e);
    }
    TraceProject t;
    TTrace* trace = nullptr;
    TTraceProfileFrame* frame = nullptr;
    TTraceProfile* profile = nullptr;
};
}  // namespace

TEST(TraceProfileWindow, ToolsViewsAndStatus) {
    ProfileWindow w;
    EXPECT_EQ(w.profile->Mode(), kShowTerrain);
    EXPECT_FALSE(w.frame->Tools()->GetToolEnabled(kProfileSave));
    EXPECT_TRUE(w.frame->Tools()->GetToolState(kProfileTerrain));
    EXPECT_EQ(w.frame->Status()->GetStatusText(1), "Height : 0 [m] ");
    EXPECT_EQ(w.frame->Status()->GetStatusText(2), "Distance: 0 [km]");
    EXPECT_EQ(w.frame->Status()->GetStatusText(3).Left(6), "Step: ");
    w.profile->Refresh();
    EXPECT_TRUE(PumpUntil([&] { return w.profile->Model()->profileDone; }));
    // The read-out over the middle of the plot.
    const Rect plot = w.profile->ChartLayout().plot;
    w.profile->ShowPointInfo({(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2});
    EXPECT_EQ(w.frame->Status()->GetStatusText(1).Left(9), "Height : ");
    EXPECT_NE(w.frame->Status()->GetStatusText(2), "Distance: 0 [km]");
    // Comparing before there are levels: the warning, and the pressed button stays the terrain's.
    w.Tool(kProfileCompare);
    EXPECT_EQ(w.t.prompts.Texts(),
              std::vector<std::string>{" You must calculate original Signal Level \n along the trace first!"});
    EXPECT_TRUE(w.frame->Tools()->GetToolState(kProfileTerrain));
    EXPECT_EQ(w.profile->Mode(), kShowTerrain);
    // The level diagram computes the levels once; the level bands then use them.
    w.Tool(kProfileLevels);
    EXPECT_EQ(w.profile->Calculations(), 1);
    EXPECT_EQ(w.profile->Mode(), kShowLevels);
    EXPECT_TRUE(w.frame->Tools()->GetToolEnabled(kProfileSave));
    w.Tool(kProfileLevelBands);
    EXPECT_EQ(w.profile->Calculations(), 1);
    w.Tool(kProfileCalculate);
    EXPECT_EQ(w.profile->Calculations(), 2);
    // The scale.
    w.profile->StepScale(TTraceProfile::kMaxSpinId, +1);
    EXPECT_EQ(w.profile->MaxLevel(), 20);
    w.profile->StepScale(TTraceProfile::kMaxSpinId, -1);
    EXPECT_EQ(w.profile->MaxLevel(), 10);
    EXPECT_EQ(w.profile->MaxEdit()->GetValue(), "10");
    w.profile->StepScale(TTraceProfile::kMinSpinId, +1);
    EXPECT_EQ(w.profile->MinEdit()->GetValue(), "-190");
    // Saved, the file holds the levels and the log records it.
    w.Tool(kProfileSave);
    TraceFileParts parts;
    ASSERT_TRUE(ReadTraceFileParts(ReadFile(w.t.File("Road.trs")), parts));
    EXPECT_EQ(parts.lossPoints, std::to_string(w.profile->Model()->levelCount));
}

// A new trace's window: its file holds the placeholder, not levels. The level read-out says they
// were never computed, comparing asks for them first, and the level diagram computes them before it
// draws anything; then the read-out gives the level under the mouse.
TEST(TraceProfileWindow, NewTraceHasNoLevelsUntilComputed) {
    TraceProject t;
    TTrace* trace = t.Add("Fresh", {{150, 300}, {450, 320}, {700, 380}});
    ASSERT_TRUE(std::filesystem::exists(t.File("Fresh.trs")));
    TTraceProfileFrame* frame = ShowTraceProfile(t.p.view, trace);
    TTraceProfile* profile = frame->Profile();
    PumpUntil([&] { return frame->IsShownOnScreen(); });
    EXPECT_FALSE(profile->Model()->levelsValid);
    EXPECT_EQ(frame->Status()->GetStatusText(4), "Level: not computed");
    profile->CompareLevels();
    EXPECT_EQ(t.prompts.Texts(),
              std::vector<std::string>{" You must calculate original Signal Level \n along the trace first!"});
    profile->ShowMode(kShowLevels);
    EXPECT_EQ(profile->Calculations(), 1);
    EXPECT_TRUE(profile->Model()->levelsValid);
    profile->Refresh();
    PumpUntil([&] { return profile->Model()->profileDone; });
    const Rect plot = profile->ChartLayout().plot;
    profile->ShowPointInfo({(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2});
    EXPECT_EQ(frame->Status()->GetStatusText(4).Left(8), "Level: -");
}

// A trace renamed in its dialog gives its open profile window the new caption.
TEST(TraceProfileWindow, TakesTheNewNameOfItsTrace) {
    ProfileWindow w;
    EXPECT_EQ(w.frame->GetTitle(), "Trace RoadTrace Profile Analysis");
    auto hook = Answer<TTraceDialog>([](TTraceDialog& d) {
        d.name->ChangeValue("Highway");
        return PressOk(d);
    });
    EXPECT_EQ(EditTrace(w.t.p.view, w.trace), kIdOk);
    EXPECT_EQ(w.trace->GetTraceName(), "Highway");
    EXPECT_EQ(w.frame->GetTitle(), "Trace HighwayTrace Profile Analysis");
}

// The profile window's boxes stand over it rather than behind it over the main frame: the warning
// of a comparison without levels, and the question about a levels file of other nodes.
TEST(TraceProfileWindow, ItsBoxesStandOverIt) {
    ProfileWindow w;
    TTrace* other = w.t.Add("Other", {{100, 200}, {600, 250}});
    {
        TraceProfileModel m(*other, w.t.p.net);
        m.CalcLevels(0, Quiet());
        m.CalcLevels(1, Quiet());
        ASSERT_TRUE(m.SaveLevels(Quiet()));
    }
    WxPrompts boxes(WxPrompts::Labels{"OK", "Cancel", "&Yes", "&No"});
    Prompts* previous = &CurrentPrompts();
    SetPrompts(&boxes);
    std::vector<std::pair<std::string, wxWindow*>> shown;
    {
        ScopedModalHook hook([&](wxObject& o) {
            if (auto* box = dynamic_cast<PromptDialog*>(&o)) {
                shown.emplace_back(box->GetTitle().utf8_string(), box->GetParent());
                return static_cast<int>(wxID_NO);
            }
            if (auto* d = dynamic_cast<ZelFileDialog*>(&o)) {
                d->Choose(wxString::FromUTF8(w.t.File("Other.trs").c_str()));
                return static_cast<int>(wxID_OK);
            }
            return static_cast<int>(wxID_CANCEL);
        });
        w.Tool(kProfileCompare);
        w.Tool(kProfileLoad);
    }
    SetPrompts(previous);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "Warning");
    EXPECT_EQ(shown[1].first, "Warning...");
    for (const auto& [caption, owner] : shown) EXPECT_EQ(owner, w.frame) << caption;
}

// A window opened on a trace whose file holds levels shows them without computing.
TEST(TraceProfileWindow, SavedLevelsNeedNoComputation) {
    TraceProject t;
    TTrace* trace = t.Add("Saved", {{150, 300}, {450, 320}});
    {
        TraceProfileModel m(*trace, t.p.net);
        m.CalcLevels(0, Quiet());
        m.CalcLevels(1, Quiet());
        ASSERT_TRUE(m.SaveLevels(Quiet()));
    }
    TTraceProfileFrame* frame = ShowTraceProfile(t.p.view, trace);
    TTraceProfile* profile = frame->Profile();
    EXPECT_TRUE(profile->Model()->levelsValid);
    EXPECT_FALSE(frame->Tools()->GetToolEnabled(kProfileSave));  // until levels are computed
    profile->ShowMode(kShowLevels);
    EXPECT_EQ(profile->Calculations(), 0);
    EXPECT_EQ(profile->Mode(), kShowLevels);
    // A comparison file: the comparison view.
    const std::string copy = t.File("Copy.trs");
    std::filesystem::copy_file(t.File("Saved.trs"), copy);
    auto hook = ScopedModalHook([&](wxObject& o) {
        if (auto* d = dynamic_cast<ZelFileDialog*>(&o)) {
            d->Choose(wxString::FromUTF8(copy.c_str()));
            return static_cast<int>(wxID_OK);
        }
        return static_cast<int>(wxID_CANCEL);
    });
    profile->CompareLevels();
    EXPECT_EQ(profile->Mode(), kShowComparison);
    EXPECT_GT(profile->Model()->fileLevelCount, 0);
}

// Printing writes the picture as scrn.bmp and prints one page into a PDF file; when the picture
// cannot be written the page is printed all the same.
TEST(TraceProfileWindow, Prints) {
    ProfileWindow w;
    w.profile->Refresh();
    PumpUntil([&] { return w.profile->Model()->profileDone; });
    const std::string pdf = w.t.File("profile.pdf");
    PrintToPdf(PrinterData(), pdf);
    bool printed = false;
    EXPECT_TRUE(PressPrintInTheDialog([&] {
        w.profile->Print();
        printed = true;
    }));
    EXPECT_TRUE(printed);
    const std::string bmp = ReadFile(w.t.File("scrn.bmp"));
    ASSERT_GE(bmp.size(), 26u);
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                                    static_cast<uint8_t>(bmp[at + 2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 3])) << 24);
    };
    const wxSize client = w.profile->GetClientSize();
    EXPECT_EQ(le32(18), client.x);
    EXPECT_GT(std::abs(le32(22)), client.y + 3);
    EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");

    // A picture that cannot be written (a directory in its way): the warning, and the page still
    // goes out.
    std::filesystem::remove(w.t.File("scrn.bmp"));
    std::filesystem::create_directory(w.t.File("scrn.bmp"));
    WriteFile(w.t.File("scrn.bmp/keep"), "x");
    TempDir other;
    PrintToPdf(PrinterData(), other.File("second.pdf"));
    w.t.prompts.shown.clear();
    EXPECT_TRUE(PressPrintInTheDialog([&] { w.profile->Print(); }));
    EXPECT_EQ(w.t.prompts.Texts(), std::vector<std::string>{"Print:: Can't write DIB file"});
    EXPECT_EQ(ReadFile(other.File("second.pdf")).substr(0, 5), "%PDF-");
    PrinterData() = wxPrintData();
}
