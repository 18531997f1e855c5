#include "model/ui/toolcommands.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "equipment/ui/eqcommands.h"
#include "map/ui/mapservices.h"
#include "map/viewstate.h"
#include "model/bsimport.h"
#include "model/health.h"
#include "model/network.h"
#include "model/ui/sitepickers.h"
#include "platform/prompts.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/shell.h"

namespace {
// The sheet that sets up an imported site: the relay sheet for relay and trunk networks (their
// imports are relay-style sites), the network kind's own otherwise.
const std::function<int(wxWindow*, TSite*, Point)>* ImportSheet(int32_t kind) {
    if (kind < kRelay || kind > kCDMA) return nullptr;
    const auto& sheet = Services().editSite[static_cast<size_t>(kind == kTrunk ? kRelay : kind)];
    return sheet ? &sheet : nullptr;
}

// The import's texts: its path before the file is read, and its failures under "Error".
void ImportNotice(const std::string& text, NoticeKind kind) {
    if (kind == NoticeKind::Error)
        CurrentPrompts().Show(text, tr("Error"), kMbOk);
    else
        ReportWarning(text, kMbIconExclamation);
}

// The certificate tool's texts: the databases' warnings and its errors.
void HealthNotice(const std::string& text, NoticeKind kind) {
    if (kind == NoticeKind::Error)
        ReportError(text);
    else
        ReportWarning(text, kMbIconExclamation);
}

// While a tool runs, the program's windows take no input: the user can neither close the
// project nor start another command until the tool returns.
void GuardedCall(const std::function<void()>& call) {
    wxWindowDisabler disabler;
    wxBusyCursor busy;
    call();
}
}  // namespace

void ImportBaseStations(wxWindow* parent) {
    if (!gCurrentNetwork) return;
    const FirstSiteSheet sheet = [parent](TSite& site, AzimuthSpread&) {
        // The sheet runs on the new site; it spreads the cells' azimuths itself when the user
        // asks for it.
        const auto* edit = ImportSheet(site.GetNetworkKind());
        return edit ? (*edit)(parent, &site, site.GetData().mapPosition) : kFirstSiteCancel;
    };
    const ImportRun run =
        RunImportTool(GetDirectory(DirKind::Program), GetDirectory(DirKind::Project), sheet, GuardedCall, ImportNotice);
    if (!run.listRead || run.sites == kFirstSiteCancel) return;
    RequestRedraw(kRedrawObjects);
    if (parent) parent->Refresh();
    RefreshSiteList();
}

void RunHealthCertificate(wxWindow* parent) {
    TSite* site = SelectSite(parent);
    if (!site) return;
    RunHealthTool(*site, GetDirectory(DirKind::Program), GuardedCall, HealthNotice);
}

bool ImportAvailable() { return gCurrentNetwork && ImportSheet(gCurrentNetwork->GetData().kind); }

void RegisterEquipmentCommands() {
    RegisterCommand(CM_ANTENNAS, [] { OpenAntennaDatabase(ShellMapView()); });
    RegisterCommand(CM_TRANSCEIVERS, [] { OpenTransceiverDatabase(ShellMapView()); });
    RegisterCommand(CM_WAVEGUIDES, [] { OpenWaveguideDatabase(ShellMapView()); });
    RegisterCommand(CM_HEALTH, [] { RunHealthCertificate(ShellMapView()); });
    RegisterCommand(
        CM_IMPORTBASESTATIONS, [] { ImportBaseStations(ShellMapView()); }, ImportAvailable);
}
