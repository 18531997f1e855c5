#pragma once
// The map view's own commands that open windows: the overview (CM_NAVIGATOR), the position dialog
// (CM_POSITION), the object-display sheet (CM_OBJECTPARAMS) and the map-parameters sheet
// (CM_MAPPARAMS), registered while a project is open; and the services behind the region popup's
// printing and the Define Region mode, set once when the program starts.
void RegisterMapViewCommands();
void UnregisterMapViewCommands();
void InstallMapViewServices();
