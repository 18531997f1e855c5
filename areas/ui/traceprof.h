#pragma once
// The trace profile window: a frame owned by the main frame with a tool bar (the four views, load,
// save, save as, calculate, print), the chart of one trace (terrain and levels, with a level scale
// of two up-down arrows) and a status bar with a percentage gauge and the height, distance, step
// and level under the mouse. The window goes when its trace goes.
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/printdlg.h>
#include <wx/prntbase.h>
#include <wx/statusbr.h>

#include "areas/traceplot.h"
#include "areas/traceprofile.h"
#include "services/dib.h"
#include "services/progress.h"

class PercentGauge;
class TNetwork;
class TTrace;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;
class wxToolBar;

// The tool bar's commands.
enum TraceProfileCommand : int {
    kProfileTerrain = 814,
    kProfileLevelBands = 815,
    kProfileLevels = 822,
    kProfileCompare = 823,
    kProfileLoad = 820,
    kProfileSave = 821,
    kProfileSaveAs = 825,
    kProfileCalculate = 824,
    kProfilePrint = 301,
};

// The status bar: the gauge over the first field, then height, distance, step and level. As the
// run of the window's long work, the gauge shows (position - low) x 100 / (high - low) percent;
// only painting goes on meanwhile, and the work is never cancelled. The warnings stay with it for
// the window to show.
class TProgressStatus : public wxStatusBar, public Run {
public:
    static constexpr int kGaugeId = 208;
    explicit TProgressStatus(wxWindow* parent);
    void Open(const char* titleMsgid, int32_t low, int32_t high) override;
    RunAnswer Step(int32_t position, CancelQuestion question = CancelQuestion::Stop) override;
    void Close() override {}

private:
    void PlaceGauge();
    PercentGauge* gauge_ = nullptr;
    ProgressModel model_{0, 100};
};

class TTraceProfile : public wxWindow {
public:
    static constexpr int kMaxSpinId = 2;
    static constexpr int kMinSpinId = 1;

    TTraceProfile(wxWindow* frame, TTrace& trace, TNetwork* network, TProgressStatus* status, wxToolBar* tools,
                  int charWidth, int charHeight);
    ~TTraceProfile() override;

    // The tool bar's commands.
    void Command(int id);
    // The view of a mode button (levels computed first for 2 and 4 when there are none).
    void ShowMode(int mode);
    void Calculate();
    void LoadLevels();
    void SaveLevels();
    void SaveLevelsAs();
    void CompareLevels();
    void Print();
    // The scale's arrows.
    void StepScale(int spinId, int step);
    // The status bar's texts for a point of the client area.
    void ShowPointInfo(wxPoint p);
    // The level read-out: the level of the sample under the mouse, or that it was never computed.
    void ShowLevelReadout();

    // The picture the printout prints: the title of the mode, the date, a rule and the chart; also
    // written as "scrn.bmp" in the project directory.
    DibImage PrintPicture();

    // The trace went: the window forgets it and shows nothing more.
    void Forget();
    const TTrace* Trace() const { return trace_; }

    TraceProfileModel* Model() const { return model_.get(); }
    int Mode() const { return mode_; }
    int MaxLevel() const { return maxLevel_; }
    const TraceProfileLayout& ChartLayout() const { return layout_; }
    TraceProfileView View() const;
    wxTextCtrl* MaxEdit() const { return maxEdit_; }
    wxTextCtrl* MinEdit() const { return minEdit_; }
    // Pass 1 runs counted (tests).
    int Calculations() const { return calculations_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSpin(wxSpinEvent& event);
    void Relayout();
    void PressModeTool(int id);
    void Compute(int pass);
    bool OpenLevelsFile();
    int ModeTool(int mode) const;

    TTrace* trace_;
    std::unique_ptr<TraceProfileModel> model_;
    TProgressStatus* status_;
    wxToolBar* tools_;
    int charWidth_, charHeight_;
    int mode_ = kShowTerrain;
    int maxLevel_ = kTopLevel;
    int minLevel_ = kBottomLevel;
    TraceProfileLayout layout_;
    wxTextCtrl* maxEdit_ = nullptr;
    wxTextCtrl* minEdit_ = nullptr;
    wxSpinButton* maxSpin_ = nullptr;
    wxSpinButton* minSpin_ = nullptr;
    int calculations_ = 0;
    int lastColumn_ = -1;  // the plot column the mouse was last over
};

class TTraceProfileFrame : public wxFrame {
public:
    TTraceProfileFrame(wxWindow* mapView, TTrace& trace, TNetwork* network);
    ~TTraceProfileFrame() override;
    TTraceProfile* Profile() const { return profile_; }
    wxToolBar* Tools() const { return tools_; }
    TProgressStatus* Status() const { return status_; }

private:
    TTraceProfile* profile_ = nullptr;
    wxToolBar* tools_ = nullptr;
    TProgressStatus* status_ = nullptr;
};

// The printout of the window's picture: one page, 25 mm margins.
class TraceProfPrintout : public wxPrintout {
public:
    explicit TraceProfPrintout(DibImage picture);
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override;
    bool OnPrintPage(int page) override;

private:
    DibImage picture_;
};

// Opens the profile window of a trace over the map view; the trace's network is where its sites
// are looked up from then on.
TTraceProfileFrame* ShowTraceProfile(wxWindow* mapView, TTrace* trace);
// The profile windows open now.
std::vector<TTraceProfileFrame*> OpenTraceProfiles();
// The trace was edited (renamed): its profile windows show its name as it is now.
void RetitleTraceProfilesOf(const TTrace* trace);
// Closes the profile windows of a trace that is about to go (the trace hook's work).
void CloseTraceProfilesOf(const TTrace* trace);
