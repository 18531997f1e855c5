#include "links/ui/linkcommands.h"

#include <wx/utils.h>

#include <memory>
#include <new>

#include "app/commands.h"
#include "links/budget.h"
#include "links/ems.h"
#include "links/farinterf.h"
#include "links/nearinterf.h"
#include "links/outage.h"
#include "links/ui/emssheet.h"
#include "links/ui/nisitedlg.h"
#include "links/ui/outagedlg.h"
#include "links/ui/profilewin.h"
#include "map/ui/mapservices.h"
#include "model/links.h"
#include "model/network.h"
#include "model/sites.h"
#include "model/ui/sitepickers.h"
#include "platform/error.h"
#include "propagation/warnings.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/reportwin.h"
#include "services/ui/shell.h"

namespace {
wxWindow* MapView() { return ShellMapView(); }

// A link of the current network from the link picker; null when none was picked (or the link
// lacks a station or site).
TLine* PickLink(wxWindow* parent) {
    if (!gCurrentNetwork) return nullptr;
    TLine* link = SelectLink(parent, 0, 0);
    return link && LinkIsComplete(*link) ? link : nullptr;
}

void Show(wxWindow* parent, std::unique_ptr<ZelReport> report) {
    if (report) ShowReport(parent, std::move(report));
}

// Runs a command's work; what it throws is shown, after the path warnings it collected.
template <class Work>
void Guarded(Work work) {
    DeferredPathWarnings deferred;
    try {
        work(deferred);
        return;
    } catch (const ZelError& e) {
        deferred.Flush();
        ReportWarning(e.what(), kMbIconExclamation);
    } catch (const std::bad_alloc&) {
        deferred.Flush();
        ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
    }
}

void RunOutage(wxWindow* parent, OutageModelKind kind) {
    TLine* link = PickLink(parent);
    if (!link) return;
    if (!(gCurrentNetwork->GetData().bandwidth > 0)) {
        ReportWarning(tr("Invalid channel bandwidth"), kMbIconExclamation);
        return;
    }
    if (!ExecuteOutageDialog(parent, link, kind == OutageModelKind::Vigant ? 2 : 0)) return;
    Guarded([&](DeferredPathWarnings& deferred) {
        OutageLinkData data;
        {
            wxBusyCursor busy;
            data = GatherOutageData(*link);
        }
        deferred.Flush();
        const std::unique_ptr<TOutage> model = MakeOutageModel(kind, std::move(data));
        Show(parent, model->MakeReport());
    });
}
}  // namespace

void RunLinkProfile(wxWindow* view) {
    if (TLine* link = PickLink(view)) ShowLinkProfile(view, link);
}

void ShowLinkBudget(wxWindow* parent, TLine* link, bool forward) {
    if (!link || !LinkIsComplete(*link)) return;
    Guarded([&](DeferredPathWarnings&) {
        std::unique_ptr<TPathLosses> budget;
        {
            wxBusyCursor busy;
            budget = std::make_unique<TPathLosses>(*link, forward);
        }
        Show(parent, budget->MakeReport());
    });
}

void RunLinkBudget(wxWindow* parent) {
    if (TLine* link = PickLink(parent)) ShowLinkBudget(parent, link, true);
}

void ShowPathBudget(wxWindow* parent, TPath& path) {
    Guarded([&](DeferredPathWarnings&) {
        std::unique_ptr<TPathLosses> budget;
        {
            wxBusyCursor busy;
            budget = std::make_unique<TPathLosses>(path);
        }
        Show(parent, budget->MakeReport());
    });
}

void RunOutageCCIR(wxWindow* parent) { RunOutage(parent, OutageModelKind::CCIR); }
void RunOutageVigant(wxWindow* parent) { RunOutage(parent, OutageModelKind::Vigant); }
void RunOutageANT(wxWindow* parent) { RunOutage(parent, OutageModelKind::ANT); }

void FarInterferenceReport(wxWindow* parent) {
    TLine* link = PickLink(parent);
    if (!link) return;
    Guarded([&](DeferredPathWarnings& deferred) {
        std::unique_ptr<ZelReport> report;
        {
            wxBusyCursor busy;
            report = BuildFarInterferenceReport(*link);
        }
        deferred.Flush();
        Show(parent, std::move(report));
    });
}

void NearInterferenceReport(wxWindow* parent) {
    if (!gCurrentNetwork) return;
    TSite* site = SelectNISite(parent);
    if (!site) return;
    Guarded([&](DeferredPathWarnings&) {
        std::unique_ptr<ZelReport> report;
        {
            wxBusyCursor busy;
            report = BuildNearInterferenceReport(site->GetName(), NearInterferenceItems(*gCurrentNetwork, *site));
        }
        Show(parent, std::move(report));
    });
}

void RunEmsCalculation(wxWindow* parent) {
    Guarded([&](DeferredPathWarnings& deferred) {
        const std::vector<TRx_info> pool = BuildEmsPool();
        std::vector<int> receivers, transmitters;
        if (!RunEmsSheet(parent, pool, receivers, transmitters)) return;
        if (receivers.empty() || transmitters.empty()) return;
        std::unique_ptr<ZelReport> report;
        {
            wxBusyCursor busy;
            report = BuildEmsReport(pool, receivers, transmitters);
        }
        deferred.Flush();
        Show(parent, std::move(report));
    });
}

void RegisterLinkCommands() {
    const std::pair<int, void (*)(wxWindow*)> commands[] = {
        {CM_LINKPROFILE, RunLinkProfile},
        {CM_LINKBUDGET, RunLinkBudget},
        {CM_OUTAGECCIR, RunOutageCCIR},
        {CM_OUTAGEVIGANT, RunOutageVigant},
        {CM_OUTAGEANT, RunOutageANT},
        {CM_FARINTERFERENCE, FarInterferenceReport},
        {CM_NEARINTERFERENCE, NearInterferenceReport},
        {CM_EMS, RunEmsCalculation},
    };
    for (const auto& [id, run] : commands) RegisterCommand(id, [run = run] { run(MapView()); });
    MapServices& s = Services();
    s.showLinkProfile = [](wxWindow* view, TLine* link) { ShowLinkProfile(view, link); };
    s.showLinkBudget = [](wxWindow* view, TLine* link, int forward) { ShowLinkBudget(view, link, forward != 0); };
    s.alignLinkAntennas = [](TLine* link, int ends) {
        if (link) AlignLinkAntennas(*link, ends);
    };
    s.showPointProfile = [](wxWindow* view, Point from, Point to, TSite* site) {
        ShowPointProfile(view, from, to, site);
    };
}

void UnregisterLinkCommands() {
    for (int id : {CM_LINKPROFILE, CM_LINKBUDGET, CM_OUTAGECCIR, CM_OUTAGEVIGANT, CM_OUTAGEANT, CM_FARINTERFERENCE,
                   CM_NEARINTERFERENCE, CM_EMS})
        UnregisterCommand(id);
    MapServices& s = Services();
    s.showLinkProfile = nullptr;
    s.showLinkBudget = nullptr;
    s.alignLinkAntennas = nullptr;
    s.showPointProfile = nullptr;
}
