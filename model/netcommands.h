#pragma once
// The project's side of the network commands (create, edit, switch, delete), free of windows:
// the numbering of new networks, who becomes current when one goes, and the hooks through
// which the commands tell the main window, the map view, the site list and the log of created
// files what changed.
#include <cstdint>
#include <functional>
#include <string>

#include "model/network.h"

// What the network commands ask of the rest of the program. Any hook left empty does nothing,
// except the caption, which then goes to the main frame's title when a main frame exists.
struct NetworkCommandHooks {
    // The main window's caption (BuildFrameCaption of the current network).
    std::function<void(const std::string& caption)> setCaption;
    // The map view's redraw level before it repaints (3 rebuilds from the coverage layer up);
    // the commands invalidate their parent window themselves.
    std::function<void(int level)> setRedrawLevel;
    // The site list window refills itself (when it is open).
    std::function<void()> refreshSiteList;
    // The log of created files: the records of a network lose their network (called before the
    // network is destroyed) ...
    std::function<void(const std::string& networkName)> detachLogNetwork;
    // ... and follow its new name.
    std::function<void(const std::string& oldName, const std::string& newName)> renameLogNetwork;
};

// The hooks in use (empty at start).
NetworkCommandHooks& NetworkHooks();

// While one lives, the given hooks are in use; the previous ones come back after.
class ScopedNetworkHooks {
public:
    explicit ScopedNetworkHooks(NetworkCommandHooks hooks);
    ~ScopedNetworkHooks();
    ScopedNetworkHooks(const ScopedNetworkHooks&) = delete;
    ScopedNetworkHooks& operator=(const ScopedNetworkHooks&) = delete;

private:
    NetworkCommandHooks previous_;
};

// The record of the next network of a kind: the kind's defaults, numbered on from
// gLastNetworkId (which restarts from 0 when the project has no network) and named
// "Net" + "%03d" of the number. A number that a network of the project already bears (only a
// damaged project file gives one) is skipped, so that no two networks share result files.
// False when no number is left.
bool PrepareNewNetwork(int32_t kind, NetworkData& record);
// The proposed name of a network number: "Net001", ..., "Net1000".
std::string ProposedNetworkName(int32_t number);

// Appends a network made from the record to the project, makes it current and counts its
// number as given. Returns the new network.
TNetwork* AddNewNetwork(const NetworkData& record);

// The network that becomes current when `network` goes: the following one when it is the
// first, else the preceding one. Null when it is not in the project or is the only one.
TNetwork* NetworkSuccessor(const TNetwork* network);

// Takes the network out of the project and destroys it with everything it owns; when it was
// current, its successor becomes current. False when the project does not hold it.
bool RemoveNetwork(TNetwork* network);
