#pragma once
// The progress window of long computations: a title, a bar with its percentage and a Cancel button.
// A calculation never makes one itself: it steps its Run (services/run.h), and the WindowRun of
// RunWithWindow (services/ui/runwindow.h) shows those steps here, on the thread that owns the
// windows, asks the cancel question after Cancel and opens the window again when the work goes on.
//
// While the window exists every other window of the program is disabled; the steps let the
// events of the window through (its Cancel button, its close box, which counts as Cancel) and
// repaint what needs it. Most steps cost a few comparisons (see ProgressModel).
#include <memory>

#include <wx/button.h>
#include <wx/string.h>
#include <wx/window.h>

#include "services/progress.h"

class wxCloseEvent;
class wxCommandEvent;
class wxFrame;
class wxWindowDisabler;

// A bar with its percentage written across it ("NN%").
class PercentGauge : public wxWindow {
public:
    PercentGauge(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    void SetPercent(int percent);
    int Percent() const { return percent_; }
    wxString Text() const;

private:
    void OnPaint(wxPaintEvent& event);
    int percent_ = 0;
};

// The Cancel button; it also lets through the clicks queued for it while the computation ran.
class MyButton : public wxButton {
public:
    MyButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size);
    void ProcessQueued();
};

class TProgress {
public:
    static constexpr int kGaugeId = 208;
    static constexpr int kCancelId = 111;

    TProgress(wxWindow* parent, const wxString& title, int32_t low, int32_t high);
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Shows the progress of value between low and high; cheap unless the window is due.
    void SetPosition(int32_t value) {
        if (model_.Step(value)) Show();
    }
    bool IsCancelled() const { return model_.IsCancelled(); }
    // The window's title (a computation names the step it is at).
    void SetTitle(const wxString& title);
    void CmCancel() { model_.Cancel(); }

    wxFrame* Window() const { return frame_; }
    PercentGauge* Gauge() const { return gauge_; }
    MyButton* CancelButton() const { return button_; }

private:
    void Show();
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    ProgressModel model_;
    wxFrame* frame_ = nullptr;
    PercentGauge* gauge_ = nullptr;
    MyButton* button_ = nullptr;
    std::unique_ptr<wxWindowDisabler> disabler_;
};
