#pragma once
// The link analyses of the Run menu (Link Profile 141, Link Budget 146, the outage models 147,
// 148 and 149, Far Interference 150, Near Interference 151, Calculate EMS 51700), the link
// popup's budgets, profile and antenna alignment, and the profile of the map view's free line.
// Register makes them work with the map view as parent while a project is open.
#include "map/mapids.h"

class TLine;
class TPath;
class wxWindow;

void RunLinkProfile(wxWindow* view);
void RunLinkBudget(wxWindow* parent);
// The budget report of one direction of a link.
void ShowLinkBudget(wxWindow* parent, TLine* link, LinkDirection direction);
// The budget report of a profile window's path.
void ShowPathBudget(wxWindow* parent, TPath& path);
void RunOutageCCIR(wxWindow* parent);
void RunOutageVigant(wxWindow* parent);
void RunOutageANT(wxWindow* parent);
void FarInterferenceReport(wxWindow* parent);
void NearInterferenceReport(wxWindow* parent);
void RunEmsCalculation(wxWindow* parent);

void RegisterLinkCommands();
void UnregisterLinkCommands();
