#pragma once
// The Run menu's coverage models beyond Hata and line of sight (Walfish-Ikegami CM_WALFISH, the own
// point-to-point model CM_ZELMODEL, CCIR CM_CCIR), the Tools menu's loss calculator
// (CM_LOSSCALCULATOR) and the coverage popup's Information and Station load items of the map view:
// Register makes them work with the map view as parent (while a project is open); Unregister takes
// them away again.
class wxWindow;

// The Walfish-Ikegami run command: the list checks, the model's range questions, the dialog, then
// the run on the coverage frame.
void RunWalfishCoverage(wxWindow* view);

void RegisterModelCommands();
void UnregisterModelCommands();
