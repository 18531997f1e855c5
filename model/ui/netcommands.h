#pragma once
// The Network menu: new networks of the four kinds, the current network's parameters, the
// switch to another network and the deletion of one. The new-project command creates a
// project's first network through the same creation functions, and the site list's tree edits
// and deletes the networks it shows through EditNetworkParameters and DeleteNetwork. What the
// commands change outside the project's network list goes through NetworkHooks()
// (equipment/netcommands.h).
class TNetwork;
class wxWindow;

// Each runs the kind's parameter dialog for a new network; on OK the network is added and made
// current. True when a network was created. The parent is the map view.
bool NewRelayNetwork(wxWindow* parent);
bool NewTrunkNetwork(wxWindow* parent);
bool NewCellularNetwork(wxWindow* parent);
bool NewCDMANetwork(wxWindow* parent);

// The parameter dialog of an existing network (any network of the project).
void EditNetworkParameters(TNetwork* network, wxWindow* parent);
// Lets the user choose the current network.
void SwitchNetwork(wxWindow* parent);
// Deletes a network after a question; the last network of a project is never deleted.
void DeleteNetwork(TNetwork* network, wxWindow* parent);

// Makes the commands of the Network menu (CM_NEWRELAY to CM_SWITCHNETWORK) run the functions above
// on the current network, with the map view as parent; Unregister takes them away again. Registered
// only while a project is open, so that those items are enabled exactly then.
void RegisterNetworkCommands();
void UnregisterNetworkCommands();
