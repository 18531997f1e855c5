#include "equipment/ui/eqdialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "equipment/eqform.h"
#include "platform/error.h"
#include "services/help.h"
#include "services/messages.h"
#include "services/ui/uitext.h"

EquipmentDialog::EquipmentDialog(wxWindow* parent, int resourceId, const wxString& title, int helpContext)
    : wxDialog(parent, resourceId, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      helpContext_(helpContext) {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelpContext(helpContext_); }, wxID_HELP);
    // Add and Change write the database; OK only closes, whatever the fields hold (an empty
    // database leaves them empty, and a half-typed number must not keep the dialog open).
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_OK); }, wxID_OK);
}

bool EquipmentDialog::ShowNames(const std::vector<std::string>& names, const std::string& select) {
    wxArrayString items;
    for (const std::string& n : SortEquipmentNames(names)) items.Add(wxString::FromUTF8(n.c_str()));
    list_->Set(items);
    // Names are compared exactly: "abc" and "ABC" are two records.
    const int at = list_->FindString(wxString::FromUTF8(select.c_str()), true);
    list_->SetSelection(at);
    return at != wxNOT_FOUND;
}

bool EquipmentDialog::HasSelection() const { return list_->GetSelection() != wxNOT_FOUND; }

std::string EquipmentDialog::SelectedName() const {
    return HasSelection() ? list_->GetString(static_cast<unsigned>(list_->GetSelection())).utf8_string()
                          : std::string();
}

void EquipmentDialog::DisableEdits() {
    add_->Disable();
    change_->Disable();
}

void EquipmentDialog::Fail(const ZelError& e) {
    failed_ = true;
    ReportWarning(e.what());
    End(wxID_CANCEL);
}

void EquipmentDialog::End(int result) {
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}

void EquipmentDialog::AddButtonRow(wxSizer* top) {
    auto* row = new wxStdDialogButtonSizer;
    row->AddButton(new wxButton(this, wxID_OK, Tr("OK")));
    row->AddButton(new wxButton(this, wxID_CANCEL, Tr("Cancel")));
    row->AddButton(new wxButton(this, wxID_HELP, Tr("Help")));
    row->Realize();
    top->Add(row, 0, wxALL | wxALIGN_RIGHT, 10);
}

wxSize EquipmentEditSize(wxWindow* window, int chars) { return wxSize(window->GetCharWidth() * (chars + 2), -1); }
