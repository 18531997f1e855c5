#pragma once
// The link analyses of the Run menu (CM_LINKPROFILE, CM_LINKBUDGET, the outage models
// CM_OUTAGECCIR, CM_OUTAGEVIGANT and CM_OUTAGEANT, CM_FARINTERFERENCE, CM_NEARINTERFERENCE and
// CM_EMS), the link popup's budgets, profile and antenna alignment, and the profile of the map
// view's free line. Register makes them work with the map view as parent while a project is open.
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
