#pragma once
// The equipment commands: the three databases of the Equipment menu, the base-station import
// (CM_IMPORTBASESTATIONS, which has no menu item) and the certificate tool of the Tools menu. Each
// runs with the map view as parent.
class TSite;
class wxWindow;

// The import through the outside tool into the current network; the first site is set up in the
// network kind's site sheet.
void ImportBaseStations(wxWindow* parent);
// Asks for a site of the current network and hands it to the certificate tool.
void RunHealthCertificate(wxWindow* parent);

// Registers the handlers of the commands, at all times; the import is available while the site
// sheet of the current network's kind is.
void RegisterEquipmentCommands();
// Whether the import can run now.
bool ImportAvailable();
