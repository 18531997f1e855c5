/*
 * Carries out the menu commands that create, edit, switch and delete networks. Each one runs its
 * dialog or question first, changes the network list or gCurrentNetwork only after the user
 * agrees, and then brings the caption, the map and the site list up to date. Those updates go
 * through optional functions in NetworkHooks, which are tested before each call.
 * RegisterNetworkCommands ties the command ids to these functions.
 */
#include "model/ui/netcommands.h"

#include <exception>
#include <memory>
#include <new>

#include "model/netcommands.h"
#include "model/network.h"
#include "model/ui/netparamdlg.h"
#include "services/cmdids.h"
#include "services/cmdregistry.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/shell.h"

namespace {
// The layer level from which the map view rebuilds when the network it shows changes.
constexpr int kRedrawNetworkLevel = 3;

// The hook takes precedence over the shell frame's title; with neither present the caption is
// simply not shown.
void ShowCaption(const TNetwork* network) {
    const std::string caption = BuildFrameCaption(network);
    if (NetworkHooks().setCaption) {
        NetworkHooks().setCaption(caption);
    } else if (wxFrame* frame = ShellFrame()) {
        frame->SetTitle(wxString::FromUTF8(caption.c_str()));
    }
}

// The map shows another network, or the same network's plan changed: rebuild and repaint.
void RedrawMap(wxWindow* parent) {
    // The level is set before Refresh so that the paint it requests finds it. A null parent skips
    // only the repaint request.
    if (NetworkHooks().setRedrawLevel) NetworkHooks().setRedrawLevel(kRedrawNetworkLevel);
    if (parent) parent->Refresh();
}

void RefreshSiteList() {
    if (NetworkHooks().refreshSiteList) NetworkHooks().refreshSiteList();
}

// A dialog that cannot be made is reported as the program always has.
template <class Make>
auto MakeOrReport(Make make) -> decltype(make()) {
    // The result type must be default constructible and comparable with null, as unique_ptr is. A
    // null result and a bad_alloc lead to the same message; other exceptions pass through to the
    // caller.
    decltype(make()) dialog;
    try {
        dialog = make();
    } catch (const std::bad_alloc&) {
        dialog = nullptr;
    }
    if (!dialog) ReportError(tr("Error: Out of memory"));
    return dialog;
}

// The dialog works on a local record that joins the networks only after OK, so Cancel leaves
// nothing behind and returns false without a message. Failures inside the try block, including the
// two thrown here, end in one warning; the texts of the exceptions are not shown.
bool NewNetwork(int kind, wxWindow* parent) {
    try {
        NetworkData record;
        if (!PrepareNewNetwork(kind, record)) throw std::range_error("no network number left");
        std::unique_ptr<NetParamDlg> dialog = MakeNetParamDlg(kind, parent, &record, kNewNetwork);
        if (!dialog) throw std::invalid_argument("network kind");
        if (dialog->Execute() != kIdOk) return false;
        // Must come before AddNewNetwork, because it puts the dialog's fields into the record.
        dialog->StoreData();
        AddNewNetwork(record);
    } catch (const std::exception&) {
        ReportWarning(tr("Fail to create network"), kMbIconExclamation);
        return false;
    }
    RedrawMap(parent);
    ShowCaption(gCurrentNetwork);
    RefreshSiteList();
    return true;
}

wxWindow* MapView() { return ShellMapView(); }
}  // namespace

bool NewRelayNetwork(wxWindow* parent) { return NewNetwork(kRelay, parent); }
bool NewTrunkNetwork(wxWindow* parent) { return NewNetwork(kTrunk, parent); }
bool NewCellularNetwork(wxWindow* parent) { return NewNetwork(kCellular, parent); }
bool NewCDMANetwork(wxWindow* parent) { return NewNetwork(kCDMA, parent); }

void EditNetworkParameters(TNetwork* network, wxWindow* parent) {
    if (!network) return;
    // A kind outside 0..3 only comes from a damaged project; it has no dialog.
    std::unique_ptr<NetParamDlg> dialog = MakeOrReport(
        [&] { return MakeNetParamDlg(network->GetData().kind, parent, &network->GetData(), kExistingNetwork); });
    if (!dialog) return;
    if (dialog->Execute() != kIdOk) return;
    // A copy, not a reference: StoreData overwrites the record, and the old name is needed
    // afterwards to find the log's entries.
    const std::string oldName = network->GetData().name;
    dialog->StoreData();
    dialog.reset();
    const std::string& newName = network->GetData().name;
    // The log of created files keeps its records under the network's name.
    if (newName != oldName && NetworkHooks().renameLogNetwork) NetworkHooks().renameLogNetwork(oldName, newName);
    // The caption and the map show the current network only, while the site list is refreshed
    // whichever network was edited.
    if (network == gCurrentNetwork) {
        ShowCaption(network);
        RedrawMap(parent);
    }
    RefreshSiteList();
}

void SwitchNetwork(wxWindow* parent) {
    // Starts with the number of networks and the current one's index; StoreData puts the user's
    // choice into the same structure.
    NetSelectData data{static_cast<int>(gNetworks.size()), GetNetworkIndex(gCurrentNetwork)};
    std::unique_ptr<TSelectNetDialog> dialog =
        MakeOrReport([&] { return std::make_unique<TSelectNetDialog>(parent, &data); });
    if (!dialog) return;
    if (dialog->Execute() != kIdOk) return;
    dialog->StoreData();
    dialog.reset();
    // Guards the indexing below: with 3 networks only 0 to 2 are accepted. Choosing the network
    // that is already current ends without a redraw.
    if (data.selected < 0 || data.selected >= static_cast<int>(gNetworks.size())) return;
    TNetwork* chosen = gNetworks[data.selected].get();
    if (chosen == gCurrentNetwork) return;
    gCurrentNetwork = chosen;
    RefreshSiteList();
    ShowCaption(chosen);
    RedrawMap(parent);
}

void DeleteNetwork(TNetwork* network, wxWindow* parent) {
    // The last remaining network cannot be deleted, so a successor can be found for the current
    // one. A pointer that is not in the list is ignored before the user is asked.
    if (gNetworks.size() < 2 || GetNetworkIndex(network) < 0) return;
    if (AskQuestion(tr("Are you sure to delete network ?"), kMbYesNo) != kIdYes) return;
    if (network == gCurrentNetwork) {
        // The successor is chosen while the network is still in the list, and gCurrentNetwork
        // moves on before the removal so that it does not point at a removed network. Refresh only
        // requests a paint, which comes later.
        gCurrentNetwork = NetworkSuccessor(network);
        RedrawMap(parent);
        ShowCaption(gCurrentNetwork);
    }
    // Needs the network's name, so it has to run before RemoveNetwork.
    if (NetworkHooks().detachLogNetwork) NetworkHooks().detachLogNetwork(network->GetData().name);
    RemoveNetwork(network);
    RefreshSiteList();
}

// The lambdas look up the current network and the map view when the command runs, not at
// registration, so later switches are respected.
void RegisterNetworkCommands() {
    RegisterCommand(CM_NEWRELAY, [] { NewRelayNetwork(MapView()); });
    RegisterCommand(CM_NEWTRUNK, [] { NewTrunkNetwork(MapView()); });
    RegisterCommand(CM_NEWCELLULAR, [] { NewCellularNetwork(MapView()); });
    RegisterCommand(CM_NEWCDMA, [] { NewCDMANetwork(MapView()); });
    RegisterCommand(CM_NETWORKPARAMS, [] { EditNetworkParameters(gCurrentNetwork, MapView()); });
    RegisterCommand(CM_SWITCHNETWORK, [] { SwitchNetwork(MapView()); });
    RegisterCommand(CM_DELETENETWORK, [] { DeleteNetwork(gCurrentNetwork, MapView()); });
}

void UnregisterNetworkCommands() {
    // Must list the same ids as RegisterNetworkCommands; an id added only there would stay
    // registered.
    for (int id :
         {CM_NEWRELAY, CM_NEWTRUNK, CM_NEWCELLULAR, CM_NEWCDMA, CM_NETWORKPARAMS, CM_SWITCHNETWORK, CM_DELETENETWORK})
        UnregisterCommand(id);
}
