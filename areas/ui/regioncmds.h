#pragma once
// The analysis-region commands of the program: the rectangle mouse mode's new regions, the region
// dialog (map clicks and "Edit > Region..."), the region popup's display kinds and the Run menu's
// region analyses through the picker, the "Region Info" report and the drawing of the results.
#include <memory>
#include <string>

#include "areas/regioncalc.h"

class TProgress;
class TRectRegion;
class wxWindow;

// The program's progress window for a region computation, titled by the analysis and captioned
// by the site at work.
class RegionWindowProgress : public RegionProgress {
public:
    explicit RegionWindowProgress(wxWindow* parent);
    ~RegionWindowProgress() override;
    void Open(const char* title, int32_t low, int32_t high, int32_t position) override;
    bool Step(int32_t value) override;
    void Close() override;
    void SetCaption(const std::string& text) override;
    TProgress* Window() const { return window_.get(); }

private:
    wxWindow* parent_;
    std::unique_ptr<TProgress> window_;
};

// RunRegionAnalysis on the region with the progress window over the view.
bool RunRegionAnalysisInWindow(wxWindow* view, TRectRegion& region, bool recompute);

// Sets the map view's region services and the handler of "Edit > Region..." (when a project
// opens, before the view's commands are registered, whose rectangle mode and Run-menu analyses
// come alive with them); UnregisterRegionCommands takes them away (when it closes).
void RegisterRegionCommands();
void UnregisterRegionCommands();
