/*
 * Shows which station a relay station is linked to and lets the user make or remove that link,
 * with each change written to the network at once. FillLists copies the model into the controls:
 * the constructor calls it last, and CmConnect and CmDisconnect call it again after acting. The
 * list box holds only labels, so a row number is the sole tie to a station and stands for the same
 * position in the result of ConnectCandidates.
 */
#include "model/ui/connectdlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/network.h"
#include "model/sitesheets.h"
#include "platform/error.h"
#include "platform/ui/wxprompts.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/help.h"
#include "services/ui/uitext.h"
#include "services/ui/zeldialog.h"

// The station must not be null, since the title and FillLists dereference it. The network may be
// null: the candidate list is then empty and neither command changes a link. Both pointers are
// borrowed and must outlive the dialog.
TConnectionsDialog::TConnectionsDialog(wxWindow* parent, TStation* station, TNetwork* network)
    : wxDialog(parent, kResourceId, Tr("Connections")), station_(station), network_(network) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, Tr(" Current connection")), 0, wxLEFT | wxTOP, 8);
    current = new wxTextCtrl(this, kCurrentEdit, "", wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
    top->Add(current, 0, wxALL | wxEXPAND, 8);
    top->Add(new wxStaticText(this, wxID_ANY, Tr("Available stations")), 0, wxLEFT, 8);
    candidates = new wxListBox(this, kCandidateList, wxDefaultPosition, wxSize(260, 180), 0, nullptr, wxLB_SINGLE);
    top->Add(candidates, 1, wxALL | wxEXPAND, 8);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    connect = new wxButton(this, kConnect, Tr("Connect"));
    disconnect = new wxButton(this, kDisconnect, Tr("Disconnect"));
    actions->Add(connect, 0, wxALL, 4);
    actions->Add(disconnect, 0, wxALL, 4);
    top->Add(actions, 0, wxALIGN_CENTER);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, Tr("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_HELP, Tr("Help")), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);
    SetSizerAndFit(top);
    // Everything done here has taken effect already: Escape and the close box just close.
    SetEscapeId(wxID_OK);

    connect->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmConnect(); });
    disconnect->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CmDisconnect(); });
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpContext(kResourceId); }, wxID_HELP);

    CenterWindow(this, kCentreOnMainWindow);
    SetTitle(Tr("Connections for ") + wxString::FromUTF8(station_->GetLabel().c_str()));
    // Must follow the creation of the four controls, which it uses without a null check.
    FillLists();
}

void TConnectionsDialog::FillLists() {
    const TStation* partner = station_->GetLinkedStation();
    // ChangeValue, unlike SetValue, sends no text event.
    current->ChangeValue(partner ? wxString::FromUTF8(partner->GetLabel().c_str()) : wxString());
    candidates->Clear();
    const std::vector<TStation*> list = network_ ? ConnectCandidates(*station_, *network_) : std::vector<TStation*>{};
    for (const TStation* s : list) candidates->Append(wxString::FromUTF8(s->GetLabel().c_str()));
    candidates->SetSelection(wxNOT_FOUND);
    disconnect->Enable(station_->GetLink() != nullptr);
    // A station holds one link at a time, so Connect needs the station to be free and at least one
    // candidate. It is enabled even while no row is selected; CmConnect deals with that case.
    connect->Enable(!station_->GetLink() && !list.empty());
}

void TConnectionsDialog::CmConnect() {
    // The candidates are walked again: the list may be older than the network.
    const int k = candidates->GetSelection();
    const std::vector<TStation*> list = network_ ? ConnectCandidates(*station_, *network_) : std::vector<TStation*>{};
    // No selection is wxNOT_FOUND (-1) and fails the first test. With 3 candidates, rows 0 to 2
    // pass and anything higher yields null.
    TStation* chosen = k >= 0 && k < static_cast<int>(list.size()) ? list[static_cast<size_t>(k)] : nullptr;
    TLine* line = nullptr;
    try {
        if (chosen && network_) line = ConnectStations(*network_, station_, chosen);
    } catch (const ZelError& e) {
        ScopedPromptOwner own(this);
        ReportWarning(e.what(), kMbIconExclamation);
        return;
    }
    // Reached with null when no row gave a station, and also when ConnectStations refuses the
    // pair; in both cases the links are as before.
    if (!line) {
        ScopedPromptOwner own(this);
        ReportWarning(tr("No item was selected"), kMbIconExclamation);
        return;
    }
    FillLists();
}

void TConnectionsDialog::CmDisconnect() {
    if (network_ && station_->GetLink()) network_->RemoveLine(station_->GetLink());
    current->ChangeValue(wxString());
    // Runs after the removal, so the freed partner can appear among the candidates and Connect can
    // be enabled again.
    FillLists();
}
