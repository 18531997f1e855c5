#pragma once
// Helpers of the GUI tests.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "app/ui/app.h"
#include "app/ui/mainframe.h"

// Frames are destroyed for real (Destroy only queues the deletion).
inline void DestroyNow(wxWindow* w) {
    if (!w) return;
    w->Destroy();
    wxYield();
    wxTheApp->ProcessIdle();
}

// Sends a menu command the way a click does.
inline void SendMenu(wxWindow& w, int id) {
    wxCommandEvent ev(wxEVT_MENU, id);
    ev.SetEventObject(&w);
    w.ProcessWindowEvent(ev);
}

// Runs a real event loop until done() or the timeout.
template <class Pred>
bool PumpUntil(Pred done, int timeoutMs = 3000) {
    if (done()) return true;
    wxGUIEventLoop loop;
    wxStopWatch sw;
    wxTimer tick;
    tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() || sw.Time() > timeoutMs) loop.Exit();
    });
    tick.Start(10);
    loop.Run();
    return done();
}

inline TZelApp& App() { return wxGetApp(); }

// A main window built by the program's own start-up, destroyed at the end of the test.
class MainWindowFixture {
public:
    MainWindowFixture() {
        App().InitMainWindow();
        frame = App().Frame();
    }
    ~MainWindowFixture() { DestroyNow(App().Frame()); }
    TMainFrame* frame = nullptr;
};

// Keeps a picture a test made for a person to look at: written as <name> into the directory that
// ZEL_TEST_SCREENSHOTS names, and nowhere when it names none, so that a test run writes nothing
// outside its own temporary directories.
inline void KeepScreenshot(const wxImage& image, const std::string& name) {
    const char* dir = std::getenv("ZEL_TEST_SCREENSHOTS");
    if (!dir || !*dir) return;
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8((std::string(dir) + "/" + name).c_str()), wxBITMAP_TYPE_PNG))
        << dir << "/" << name;
}
