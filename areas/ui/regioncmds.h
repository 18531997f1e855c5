#pragma once
// The analysis-region commands of the program: the rectangle mouse mode's new regions, the region
// dialog (map clicks and "Edit > Region..."), the region popup's display kinds and the Run menu's
// region analyses through the picker, the "Region Info" report and the drawing of the results.
class TRectRegion;
class wxWindow;

// RunRegionAnalysis on the region through RunWithWindow over the view.
bool RunRegionAnalysisInWindow(wxWindow* view, TRectRegion& region, bool recompute);

// Sets the map view's region services and the handler of "Edit > Region..." (when a project
// opens, before the view's commands are registered, whose rectangle mode and Run-menu analyses
// come alive with them); UnregisterRegionCommands takes them away (when it closes).
void RegisterRegionCommands();
void UnregisterRegionCommands();
