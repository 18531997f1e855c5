// The progress window under a real X server: placement, percentage, Cancel, the close box.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include <thread>

#include "map/ui/mapview.h"
#include "platform/error.h"
#include "platform/safewrite.h"
#include "services/ui/progresswin.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"

namespace {
// A parent window with a known client area, and a child that counts its paints.
struct ParentFixture {
    ParentFixture() {
        frame = new wxFrame(nullptr, wxID_ANY, "map", wxPoint(50, 40), wxDefaultSize);
        frame->SetClientSize(800, 600);
        view = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(800, 600));
        view->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(view);
            ++paints;
        });
        frame->Show();
        PumpUntil([&] { return frame->IsShownOnScreen() && paints > 0; });
    }
    ~ParentFixture() { DestroyNow(frame); }
    wxFrame* frame;
    wxWindow* view;
    int paints = 0;
};

void ClickCancel(TProgress& p) {
    // Queued as a click is: it arrives when the computation next lets events through.
    wxQueueEvent(p.CancelButton(), new wxCommandEvent(wxEVT_BUTTON, TProgress::kCancelId));
}
}  // namespace

TEST(ProgressWindow, StandsInTheMiddleOfItsParentAndShowsThePercentage) {
    ParentFixture parent;
    {
        TProgress p(parent.view, "Hata Coverage", 0, 200);
        wxFrame* w = p.Window();
        EXPECT_EQ(w->GetTitle(), "Hata Coverage");
        EXPECT_EQ(w->GetPosition(), parent.view->ClientToScreen(wxPoint(0, 0)) + wxPoint(275, 250));
        EXPECT_EQ(w->GetSize().x, 250);
        EXPECT_FALSE(w->HasFlag(wxRESIZE_BORDER));
        EXPECT_FALSE(w->HasFlag(wxMAXIMIZE_BOX));
        EXPECT_EQ(p.Gauge()->GetId(), 208);
        EXPECT_EQ(p.Gauge()->GetPosition(), wxPoint(10, 18));
        EXPECT_EQ(p.Gauge()->GetSize(), wxSize(220, 20));
        EXPECT_EQ(p.CancelButton()->GetId(), 111);
        EXPECT_EQ(p.CancelButton()->GetLabel(), "Cancel");
        EXPECT_EQ(p.CancelButton()->GetPosition(), wxPoint(80, 50));
        // The button fits in the window whatever height the theme gives it.
        EXPECT_LE(p.CancelButton()->GetRect().GetBottom(), w->GetClientSize().y);
        p.SetPosition(0);
        EXPECT_EQ(p.Gauge()->Text(), "0%");
        p.SetPosition(50);
        EXPECT_EQ(p.Gauge()->Text(), "25%");
        p.SetPosition(500);
        EXPECT_EQ(p.Gauge()->Text(), "100%");
        // While it runs the rest of the program takes no input.
        EXPECT_FALSE(parent.frame->IsEnabled());
        EXPECT_TRUE(w->IsEnabled());
    }
    EXPECT_TRUE(parent.frame->IsEnabled());
}

TEST(ProgressWindow, CancelArrivesWithTheNextStep) {
    ParentFixture parent;
    TProgress p(parent.view, "Line of sight", 0, 10);
    p.SetPosition(0);
    ClickCancel(p);
    EXPECT_FALSE(p.IsCancelled());  // nothing has let the click through yet
    p.SetPosition(1);
    EXPECT_TRUE(p.IsCancelled());
    p.SetPosition(2);
    EXPECT_TRUE(p.IsCancelled());  // it stays set
}

TEST(ProgressWindow, ACancelledComputationStopsWithinAStepAndLeavesNoFile) {
    ParentFixture parent;
    TempDir dir;
    const std::string path = dir.File("grid.cov");
    int stepsDone = 0;
    {
        const int steps = 50;
        TProgress p(parent.view, "Coverage", 0, steps);
        SafeFileWriter out(path);
        for (int i = 0; i < steps; ++i) {
            p.SetPosition(i);
            out.Write("row\n", 4);
            ++stepsDone;
            if (i == 20) ClickCancel(p);
            if (p.IsCancelled()) break;
        }
        if (!p.IsCancelled()) out.Commit();
    }  // the writer goes without committing: its temporary file goes with it
    EXPECT_EQ(stepsDone, 22);
    EXPECT_FALSE(PathExists(path));
    // Nothing half-written beside it either.
    EXPECT_EQ(ReadFile(path), "");
}

TEST(ProgressWindow, TheCloseBoxCountsAsCancel) {
    ParentFixture parent;
    TProgress p(parent.view, "Coverage", 0, 10);
    EXPECT_FALSE(p.Window()->Close());  // refused: the computation still holds the window
    EXPECT_TRUE(p.IsCancelled());
    EXPECT_TRUE(p.Window()->IsShown());
    EXPECT_FALSE(wxPendingDelete.Member(p.Window()));
}

TEST(ProgressWindow, OtherWindowsRepaintWhileItRuns) {
    ParentFixture parent;
    TProgress p(parent.view, "Coverage", 0, 1000000);
    p.SetPosition(0);
    int before = parent.paints;
    parent.view->Refresh();
    for (int i = 1; i < 400 && parent.paints == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        p.SetPosition(i);  // same percentage: the window is still due now and then
    }
    EXPECT_GT(parent.paints, before);
}

TEST(ProgressWindow, WithoutParentItStillWorks) {
    TProgress p(nullptr, "Import", 5, 5);
    p.SetPosition(5);
    EXPECT_EQ(p.Gauge()->Text(), "100%");
    p.CmCancel();
    EXPECT_TRUE(p.IsCancelled());
}

TEST(ProgressWindow, OverTheMainWindowItsButtonStaysItsOwn) {
    // The Cancel button's number is also a menu command of the main window; the window's events
    // must not be taken for the main window's.
    MainWindowFixture w;
    w.frame->Show();
    PumpUntil([&] { return w.frame->IsShownOnScreen(); });
    TProgress p(w.frame->MapView(), "Coverage", 0, 10);
    p.Window()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(p.CancelButton()->IsEnabled());
    p.SetPosition(0);
    ClickCancel(p);
    p.SetPosition(1);
    EXPECT_TRUE(p.IsCancelled());
    EXPECT_EQ(App().Frame(), w.frame);
}
