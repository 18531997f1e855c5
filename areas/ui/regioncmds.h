#pragma once
// The analysis-region commands of the program: the rectangle mouse mode's new regions, the region
// dialog (map clicks and "Edit > Region..."), the region popup's display kinds and the Run menu's
// region analyses through the picker, the "Region Info" report and the drawing of the results.

// Sets the map view's region services and registers "Edit > Region..." and the Run menu's region
// analyses (when a project opens, before the view's commands are registered, whose rectangle mode
// comes alive with them); UnregisterRegionCommands takes them away (when it closes).
void RegisterRegionCommands();
void UnregisterRegionCommands();
