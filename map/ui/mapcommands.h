#pragma once
// The map view's own commands that open windows: the overview (110), the position dialog (119),
// the object-display sheet (164) and the map-parameters sheet (165), registered while a project
// is open; and the services behind the region popup's printing and the Define Region mode, set
// once when the program starts.
void RegisterMapViewCommands();
void UnregisterMapViewCommands();
void InstallMapViewServices();
