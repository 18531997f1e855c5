#pragma once
// The profile window of a relay link or of two points of the map: a frame owned by the main
// frame with a control bar (Fresnel zone, height grid and reflection overlays, swap, the budget
// of the shown path, print) and a status bar that follows the mouse, around the chart window.
// The window owns its path and keeps no pointer into the project: sites and links may go while
// it is open.
#include <memory>

#include <wx/frame.h>
#include <wx/prntbase.h>
#include <wx/window.h>

#include "links/profile.h"

class TLine;
class TPath;
class TSite;

class TProfileWin : public wxWindow {
public:
    // Control-bar ids (the window's own numbers: its frame blocks their way to the main frame).
    enum : int { kPrint = 301, kBudget = 302, kFresnel = 303, kGrid = 304, kReflection = 305, kSwap = 307 };

    // Takes over a sampled path; transmitter: end A is a real station (its budget is computed).
    TProfileWin(wxWindow* parent, wxWindow* view, std::unique_ptr<TPath> path, bool transmitter,
                const ProfileMetrics& metrics);
    ~TProfileWin() override;

    const TPath& Path() const { return *path_; }
    const ProfileView& View() const { return view_; }
    const ProfileLayout& ChartLayout() const { return layout_; }
    const ProfileMetrics& Metrics() const { return metrics_; }

    // The control-bar actions; an overlay by its tool's id (kFresnel, kGrid, kReflection).
    void ToggleOverlay(int id);
    void Swap();
    void ShowBudget();
    void Print();
    // The status texts for the mouse at a client point.
    void TrackMouse(Point client);
    // The status texts into the frame's status bar.
    void ShowStatus();
    // Paints the chart into a canvas of the client's size (the window's own paint and the print).
    void PaintOn(Canvas& canvas);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void UpdateLayout();

    wxWindow* view_window_;
    std::unique_ptr<TPath> path_;
    ProfileView view_;
    ProfileMetrics metrics_;
    ProfileLayout layout_;
    ProfileStatus status_;
};

class TProfileFrame : public wxFrame {
public:
    // Builds the frame around a new chart window for the path: caption = the path's title, the
    // control bar, the status bar, the size of the map view's width less 50 and two fifths of its
    // height (at least the minimum), centred on the view.
    TProfileFrame(wxWindow* view, std::unique_ptr<TPath> path, bool transmitter, const ProfileMetrics& metrics);
    TProfileWin* Chart() const { return chart_; }

private:
    void OnTool(wxCommandEvent& event);
    TProfileWin* chart_ = nullptr;
};

// One page: the chart under a header line with the title and the date, placed into the page
// with margins of 25 mm.
class ProfilePrintout : public wxPrintout {
public:
    explicit ProfilePrintout(TProfileWin& window);
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;

private:
    TProfileWin& window_;
};

// The map view's character cell (the layout's unit).
ProfileMetrics MeasureProfileMetrics(wxWindow* view);

// The profile of a link: null (after "Error: Path load") when its path cannot be sampled, or for
// a link without both stations and sites.
TProfileFrame* ShowLinkProfile(wxWindow* view, TLine* link);
// The profile between two window points of the map view; with a site at the start, from the
// site's sector that serves the second point toward the subscriber.
TProfileFrame* ShowPointProfile(wxWindow* view, Point from, Point to, TSite* site);
