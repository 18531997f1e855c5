#include "propagation/ui/modelcommands.h"

#include "app/commands.h"
#include "app/network.h"
#include "app/ui/app.h"
#include "app/ui/reporthost.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "propagation/covobject.h"
#include "propagation/ui/losscalcdlg.h"

#include <wx/utils.h>

namespace {
wxWindow* MapView() { return wxTheApp ? wxGetApp().View() : nullptr; }
}  // namespace

void RegisterModelCommands() {
    RegisterCommand(CM_LOSSCALCULATOR, [] { ShowLossCalculator(MapView()); });
    // The coverage popup of the map view.
    Services().showCoverageReport = [](TCoverage* coverage, wxWindow* parent) {
        if (!coverage) return;
        WindowReportHost host(parent);
        coverage->ShowReport(host);
    };
    Services().showCoverageSectorLoad = [](TCoverage* coverage, wxWindow* parent) {
        if (!coverage) return;
        wxBusyCursor busy;
        WindowReportHost host(parent);
        ShowCoverageSectorLoad(*coverage, host);
    };
}

void UnregisterModelCommands() {
    for (int id : {CM_LOSSCALCULATOR}) UnregisterCommand(id);
    Services().showCoverageReport = nullptr;
    Services().showCoverageSectorLoad = nullptr;
}
