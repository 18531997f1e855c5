#pragma once
// The connections dialog of a relay station: its current partner, the stations it may be linked
// to (the stations without a link of the other sites of its network), and Connect and
// Disconnect, which change the network's link list at once. There is no Cancel.
#include <vector>

#include <wx/dialog.h>

class TNetwork;
class TStation;
class wxButton;
class wxListBox;
class wxTextCtrl;

class TConnectionsDialog : public wxDialog {
public:
    enum : int { kResourceId = 225, kCurrentEdit = 101, kCandidateList = 157, kConnect = 102, kDisconnect = 103 };
    // network: the station's own network.
    TConnectionsDialog(wxWindow* parent, TStation* station, TNetwork* network);

    // The partner's label, the candidates (none chosen) and the two buttons' states.
    void FillLists();
    void CmConnect();
    void CmDisconnect();

    wxTextCtrl* current = nullptr;
    wxListBox* candidates = nullptr;
    wxButton* connect = nullptr;
    wxButton* disconnect = nullptr;

private:
    TStation* station_;
    TNetwork* network_;
};
