#pragma once
// The Equipment menu: the antenna, transceiver and waveguide databases. Each offers to create a
// database that does not exist yet (with its Default record) and runs its dialog; a failure to
// read the database is shown as a warning. The parent is the map view.
class wxWindow;

void OpenAntennaDatabase(wxWindow* parent);
void OpenTransceiverDatabase(wxWindow* parent);
void OpenWaveguideDatabase(wxWindow* parent);
