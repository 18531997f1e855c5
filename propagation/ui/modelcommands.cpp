/*
 * Connects menu commands and the coverage popup to the model dialogs, the loss calculator and the
 * reports. A model command first gets a network from NetworkForRun and ends if there is none;
 * AskAndRunModel then takes the dialog and model types. RegisterModelCommands and
 * UnregisterModelCommands handle the same four command ids and two service hooks, so a change to
 * one needs its match in the other.
 */
#include "propagation/ui/modelcommands.h"

#include <wx/utils.h>

#include "map/ui/mapservices.h"
#include "model/network.h"
#include "model/sites.h"
#include "platform/error.h"
#include "platform/prompts.h"
#include "propagation/ccir.h"
#include "propagation/covobject.h"
#include "propagation/covrun.h"
#include "propagation/slp3.h"
#include "propagation/ui/covcmds.h"
#include "propagation/ui/losscalcdlg.h"
#include "propagation/ui/modeldlg.h"
#include "propagation/walfish.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/messages.h"
#include "services/report.h"
#include "services/texts.h"
#include "services/ui/reporthost.h"
#include "services/ui/shell.h"

namespace {
bool Ask(const std::string& text) { return AskQuestion(text, kMbYesNo) == kIdYes; }

// Computes the sector load of a coverage of the current network and shows its report; nothing
// when there is none ("Error: Out of memory" when its rows cannot be held).
void ShowCoverageSectorLoad(TCoverage& coverage, ReportHost& host) {
    if (!gCurrentNetwork) return;
    SectorLoad load;
    try {
        // A false result ends without a message; only a ZelError is reported, with its own text.
        if (!ComputeSectorLoad(coverage, *gCurrentNetwork, load)) return;
    } catch (const ZelError& e) {
        ReportWarning(e.what(), kMbIconExclamation);
        return;
    }
    if (std::unique_ptr<ZelReport> report = BuildSectorLoadReport(load)) host.ShowReport(std::move(report), true, 1.5f);
}
}  // namespace

void RunWalfishCoverage(wxWindow* view) {
    const TNetwork* network = NetworkForRun();
    if (!network) return;
    // The range the method was made for: 800 to 2000 MHz, a subscriber antenna of 1 to 3 m.
    const double f = (network->GetData().lowerFreq + network->GetData().upperFreq) / 2;
    // Both limits are inclusive, and Yes lets the run go on outside the range. No ends the command
    // before the dialog opens, as it does for the antenna height below.
    if ((f < 0.8 || f > 2.0) && !Ask(RestrictionQuestion(N_("Frequency"), f * 1000, N_("[MHz]"), true))) return;
    const double hm = gSubscriber.antenna.height;
    if ((hm < 1 || hm > 3) && !Ask(RestrictionQuestion(N_("Subscriber antenna height"), hm, N_("[m]"), false))) return;
    AskAndRunModel<TWalfishDlg, TWalfish>(view);
}

void RegisterModelCommands() {
    // The map view is fetched when the command runs, not when it is registered.
    RegisterCommand(CM_WALFISH, [] { RunWalfishCoverage(ShellMapView()); });
    RegisterCommand(CM_ZELMODEL, [] {
        if (NetworkForRun()) AskAndRunModel<TCoverage2Dlg, TSLP3>(ShellMapView());
    });
    RegisterCommand(CM_CCIR, [] {
        if (NetworkForRun()) AskAndRunModel<TMkkrDlg, TMkkr>(ShellMapView());
    });
    RegisterCommand(CM_LOSSCALCULATOR, [] { ShowLossCalculator(ShellMapView()); });
    // The coverage popup of the map view.
    Services().showCoverageReport = [](TCoverage* coverage, wxWindow* parent) {
        if (!coverage || !gCurrentNetwork) return;
        std::string problem;
        std::unique_ptr<ZelReport> report = BuildCoverageReport(*coverage, *gCurrentNetwork, problem);
        // The problem text and the report are independent: a warning does not keep an existing
        // report from being shown.
        if (!problem.empty()) ReportWarning(problem, kMbIconExclamation);
        WindowReportHost host(parent);
        if (report) host.ShowReport(std::move(report), true, 1.5f);
    };
    Services().showCoverageSectorLoad = [](TCoverage* coverage, wxWindow* parent) {
        if (!coverage) return;
        // Shows the wait cursor until this function returns, so it covers the computation.
        wxBusyCursor busy;
        WindowReportHost host(parent);
        ShowCoverageSectorLoad(*coverage, host);
    };
}

void UnregisterModelCommands() {
    for (int id : {CM_WALFISH, CM_ZELMODEL, CM_CCIR, CM_LOSSCALCULATOR}) UnregisterCommand(id);
    Services().showCoverageReport = nullptr;
    Services().showCoverageSectorLoad = nullptr;
}
