/*
 * Runs the link analyses: each command picks its subject, asks for parameters where it needs them,
 * builds a report and shows it. PickLink and ShowBuilt are the shared ends of that path, and the
 * commands differ in the builder they pass between them. RegisterLinkCommands ties the functions
 * to command numbers and to the callbacks in MapServices, through which the map view reaches them;
 * UnregisterLinkCommands undoes both.
 */
#include "links/ui/linkcommands.h"

#include <functional>
#include <memory>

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
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/reportwin.h"
#include "services/ui/runwindow.h"
#include "services/ui/shell.h"

namespace {
// A link of the current network from the link picker; null when none was picked (or the link
// lacks a station or site).
TLine* PickLink(wxWindow* parent) {
    // The picker is opened only with a current network; callers treat null as a silent end of the
    // command.
    if (!gCurrentNetwork) return nullptr;
    TLine* link = SelectLink(parent, 0, 0);
    return link && LinkIsComplete(*link) ? link : nullptr;
}

// Builds a command's report under the busy cursor; the warnings met, then what the building threw,
// are shown before the report.
void ShowBuilt(wxWindow* parent, const std::function<std::unique_ptr<ZelReport>(Run&)>& build) {
    // Filled by the callback through a reference, so it must be declared outside the run. It stays
    // null when the build returns no report, and then no report window opens.
    std::unique_ptr<ZelReport> report;
    RunWithWindow(parent, [&](Run& run) {
        report = build(run);
        return true;
    });
    if (report) ShowReport(parent, std::move(report));
}

void RunOutage(wxWindow* parent, OutageModelKind kind) {
    TLine* link = PickLink(parent);
    if (!link) return;
    // The negated comparison refuses zero and negative bandwidths, and would refuse NaN as well,
    // which "<= 0" would let through.
    if (!(gCurrentNetwork->GetData().bandwidth > 0)) {
        ReportWarning(tr("Invalid channel bandwidth"), kMbIconExclamation);
        return;
    }
    // After OK the dialog has already written its values to the preferences and the current
    // network, so the outage data are gathered after it, not before.
    if (!ExecuteOutageDialog(parent, link, kind)) return;
    ShowBuilt(parent, [&](Run& run) { return MakeOutageModel(kind, GatherOutageData(*link, run), run)->MakeReport(); });
}

// The popup's alignment: its warnings are shown once it is done.
void AlignAntennas(wxWindow* parent, TLine* link, AlignEnds ends) {
    if (!link) return;
    RunWithWindow(parent, [&](Run& run) {
        AlignLinkAntennas(*link, ends, run);
        return true;
    });
}
}  // namespace

void RunLinkProfile(wxWindow* view) {
    if (TLine* link = PickLink(view)) ShowLinkProfile(view, link);
}

void ShowLinkBudget(wxWindow* parent, TLine* link, LinkDirection direction) {
    // Checked again here because the map reaches this function directly through MapServices,
    // without PickLink.
    if (!link || !LinkIsComplete(*link)) return;
    const bool forward = direction == LinkDirection::Forward;
    ShowBuilt(parent, [&](Run& run) { return TPathLosses(*link, forward, run).MakeReport(); });
}

void RunLinkBudget(wxWindow* parent) {
    if (TLine* link = PickLink(parent)) ShowLinkBudget(parent, link, LinkDirection::Forward);
}

// Works on the caller's own path object, so the budget follows the direction that path has at the
// moment.
void ShowPathBudget(wxWindow* parent, TPath& path) {
    ShowBuilt(parent, [&](Run& run) { return TPathLosses(path, run).MakeReport(); });
}

void RunOutageCCIR(wxWindow* parent) { RunOutage(parent, OutageModelKind::CCIR); }
void RunOutageVigant(wxWindow* parent) { RunOutage(parent, OutageModelKind::Vigant); }
void RunOutageANT(wxWindow* parent) { RunOutage(parent, OutageModelKind::ANT); }

void FarInterferenceReport(wxWindow* parent) {
    TLine* link = PickLink(parent);
    if (!link) return;
    ShowBuilt(parent, [&](Run& run) { return BuildFarInterferenceReport(*link, run); });
}

void NearInterferenceReport(wxWindow* parent) {
    if (!gCurrentNetwork) return;
    TSite* site = SelectNISite(parent);
    if (!site) return;
    ShowBuilt(parent, [&](Run&) {
        return BuildNearInterferenceReport(site->GetName(), NearInterferenceItems(*gCurrentNetwork, *site));
    });
}

void RunEmsCalculation(wxWindow* parent) {
    std::vector<TRx_info> pool;
    // A false result ends the command before the sheet opens.
    if (!RunWithWindow(parent, [&](Run&) {
            pool = BuildEmsPool();
            return true;
        }))
        return;
    std::vector<int> receivers, transmitters;
    if (!RunEmsSheet(parent, pool, receivers, transmitters)) return;
    // The coexistence report pairs receivers with transmitters, so with one side empty the command
    // ends without a report.
    if (receivers.empty() || transmitters.empty()) return;
    // Both lists hold indexes into pool, so the report must get the same, unchanged vector that
    // the sheet was shown with.
    ShowBuilt(parent, [&](Run& run) { return BuildEmsReport(pool, receivers, transmitters, run); });
}

namespace {
// The link commands, each run on the map view.
const std::pair<int, void (*)(wxWindow*)> kLinkCommands[] = {
    {CM_LINKPROFILE, RunLinkProfile},
    {CM_LINKBUDGET, RunLinkBudget},
    {CM_OUTAGECCIR, RunOutageCCIR},
    {CM_OUTAGEVIGANT, RunOutageVigant},
    {CM_OUTAGEANT, RunOutageANT},
    {CM_FARINTERFERENCE, FarInterferenceReport},
    {CM_NEARINTERFERENCE, NearInterferenceReport},
    {CM_EMS, RunEmsCalculation},
};
}  // namespace

void RegisterLinkCommands() {
    // The init-capture copies the function pointer, as a structured binding cannot be captured by
    // plain name before C++20. ShellMapView() is called when the command runs, so it yields the
    // view of that moment and not the one at registration.
    for (const auto& [id, run] : kLinkCommands) RegisterCommand(id, [run = run] { run(ShellMapView()); });
    MapServices& s = Services();
    s.showLinkProfile = [](wxWindow* view, TLine* link) { ShowLinkProfile(view, link); };
    s.showLinkBudget = ShowLinkBudget;
    s.alignLinkAntennas = [](TLine* link, AlignEnds ends) { AlignAntennas(ShellMapView(), link, ends); };
    s.showPointProfile = [](wxWindow* view, Point from, Point to, TSite* site) {
        ShowPointProfile(view, from, to, site);
    };
}

// Mirrors RegisterLinkCommands: the same table and the same four callbacks. A callback added there
// has to be cleared here too.
void UnregisterLinkCommands() {
    for (const auto& command : kLinkCommands) UnregisterCommand(command.first);
    MapServices& s = Services();
    s.showLinkProfile = nullptr;
    s.showLinkBudget = nullptr;
    s.alignLinkAntennas = nullptr;
    s.showPointProfile = nullptr;
}
