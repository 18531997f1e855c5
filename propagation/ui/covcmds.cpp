/*
 * Connects the coverage commands to the dialogs and the model runs. A command first has the
 * current network and, for Hata, the range checked with the user; the dialog then fills the
 * settings, and RunCoverageModel runs the work and asks for a redraw. Each refusal or declined
 * question ends the command before the run starts.
 */
#include "propagation/ui/covcmds.h"

#include <wx/window.h>

#include "map/coords.h"
#include "map/maparea.h"
#include "map/ui/mapservices.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "platform/prompts.h"
#include "propagation/covdraw.h"
#include "propagation/covrun.h"
#include "propagation/hata.h"
#include "propagation/los.h"
#include "propagation/ui/covdlg.h"
#include "propagation/ui/covselect.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/runwindow.h"
#include "services/ui/shell.h"

namespace {
// The part of the map the view shows, in map points.
Rect VisibleMapRect(wxWindow* view) {
    int width = 0, height = 0;
    if (view) view->GetClientSize(&width, &height);
    return ScreenToMapRect({0, 0, width, height}, gAreaView->zoom);
}
}  // namespace

TNetwork* NetworkForRun() {
    TNetwork* network = gCurrentNetwork;
    if (!network) return nullptr;
    const std::string refusal = CoverageListsRefusal(*network);
    if (refusal.empty()) return network;
    ReportWarning(refusal, kMbIconExclamation);
    return nullptr;
}

// The checks are taken in order and the first refusal or declined question ends them; an empty
// list passes.
bool ConfirmRange(const std::vector<RangeCheck>& checks) {
    for (const RangeCheck& check : checks) {
        if (check.refusal) {
            ReportWarning(check.text, kMbIconExclamation);
            return false;
        }
        if (AskQuestion(check.text, kMbYesNo) != kIdYes) return false;
    }
    return true;
}

void RunCoverageModel(wxWindow* view, const CoverageSettings& settings, const std::function<bool(Run&)>& work) {
    // The question appears only when the chosen owner lies outside the visible rectangle, and it
    // comes before the progress window opens.
    if (!VisibleMapRect(view).Contains(OwnerPosition({{}, settings.station, settings.site})) &&
        AskQuestion(tr("Site/station is out of the window. Continue?"), kMbYesNo) != kIdYes)
        return;
    // The map view rebuilds its layers from the coverage layer up.
    if (RunWithWindow(view, work)) RequestRedraw(kRedrawResults);
}

void RunHataCoverage(wxWindow* view) {
    const TNetwork* network = NetworkForRun();
    // The network test must stay first, because the range checks dereference the pointer.
    if (network && ConfirmRange(HataRangeChecks(*network, gSubscriber.antenna.height)))
        AskAndRunModel<THataDlg, THata>(view);
}

void RunLOSCoverage(wxWindow* view) {
    if (NetworkForRun()) AskAndRunModel<TLOSDialog, TLOS>(view);
}

void RegisterCoverageCommands() {
    // The handlers look the map view up when the command fires, so none of them keeps a window
    // pointer from registration.
    RegisterCommand(CM_COVERAGE, [] { RunCoverageSelection(ShellMapView()); });
    RegisterCommand(CM_LOS, [] { RunLOSCoverage(ShellMapView()); });
    RegisterCommand(CM_HATA, [] { RunHataCoverage(ShellMapView()); });
    Services().drawCoverages = [](MapDib& layer, const Rect& client) { DrawCoverages(layer, client); };
}

void UnregisterCoverageCommands() {
    UnregisterCommand(CM_COVERAGE);
    UnregisterCommand(CM_LOS);
    UnregisterCommand(CM_HATA);
    Services().drawCoverages = nullptr;
    ForgetCoverageDrawingCache();
}
