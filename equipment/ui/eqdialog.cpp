/*
 * Holds what the equipment database dialogs share: the list of names with its damaged records, the
 * state of Add and Change, the messages and the closing. A derived dialog must create list_, add_
 * and change_ before it calls the methods that use them. ShowNames fills the list and rowDamage_
 * together, and the selection methods rely on the two matching row by row.
 */
#include "equipment/ui/eqdialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "platform/strutil.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/help.h"
#include "services/ui/runwindow.h"
#include "services/ui/uitext.h"

EquipmentDialog::EquipmentDialog(wxWindow* parent, int resourceId, const wxString& title, int helpContext)
    : wxDialog(parent, resourceId, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      helpContext_(helpContext) {
    // Neither handler calls Skip, so wxDialog's own handling does not follow; for OK that would
    // validate the fields and could refuse to close.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHelpContext(helpContext_); }, wxID_HELP);
    // Add and Change write the database; OK only closes, whatever the fields hold (an empty
    // database leaves them empty, and a half-typed number must not keep the dialog open).
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_OK); }, wxID_OK);
}

bool EquipmentDialog::ShowNames(const std::vector<std::string>& names, std::vector<SdbDamage> damaged,
                                const std::string& select) {
    // Replaces the old records, so a pointer obtained from SelectedDamage before this call is no
    // longer valid.
    damaged_ = std::move(damaged);
    std::vector<std::string> labels = names;
    for (const SdbDamage& d : damaged_) labels.push_back(StrPrintf(tr("%s (damaged)"), d.Label().c_str()));
    wxArrayString items;
    rowDamage_.clear();
    int at = wxNOT_FOUND;
    for (size_t i : EquipmentNameOrder(labels)) {
        // Labels hold the readable names first and the damaged records after them. With 3 names
        // and 2 damaged records, label 4 is damaged_[4 - 3], the second one.
        const bool isDamaged = i >= names.size();
        // Names are compared exactly: "abc" and "ABC" are two records.
        if (at == wxNOT_FOUND && !isDamaged && labels[i] == select) at = static_cast<int>(items.size());
        items.Add(wxString::FromUTF8(labels[i].c_str()));
        rowDamage_.push_back(isDamaged ? static_cast<int>(i - names.size()) : -1);
    }
    // The list must not sort its items itself, or the rows would no longer match rowDamage_.
    list_->Set(items);
    list_->SetSelection(at);
    return at != wxNOT_FOUND;
}

bool EquipmentDialog::HasSelection() const { return list_->GetSelection() != wxNOT_FOUND; }

const SdbDamage* EquipmentDialog::SelectedDamage() const {
    const int row = list_->GetSelection();
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= rowDamage_.size() || rowDamage_[row] < 0) return nullptr;
    return &damaged_[static_cast<size_t>(rowDamage_[row])];
}

std::string EquipmentDialog::SelectedName() const {
    // A damaged row shows a label, not a name to look up, so it gives an empty string like no
    // selection.
    if (!HasSelection() || SelectedDamage()) return {};
    return list_->GetString(static_cast<unsigned>(list_->GetSelection())).utf8_string();
}

void EquipmentDialog::SayOnce(const std::string& report) {
    if (said_) return;
    // Set even when the report is empty: only the first call can speak, and later refills stay
    // silent.
    said_ = true;
    if (!report.empty()) ReportWarning(report);
}

void EquipmentDialog::RefuseDamagedChange() { ReportWarning(tr("A damaged record can only be deleted")); }

bool EquipmentDialog::AskEditQuestion(const std::string& question) { return AskQuestion(question, kMbYesNo) == kIdYes; }

void EquipmentDialog::SayRefusal(const SdbEditResult& result) {
    if (!result.refusal.empty()) ReportWarning(result.refusal);
}

void EquipmentDialog::DisableEdits() {
    add_->Disable();
    change_->Disable();
}

void EquipmentDialog::EnableEditsOnTyping(int nameId, std::initializer_list<int> fieldIds) {
    Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&) {
            add_->Enable();
            change_->Enable();
        },
        nameId);
    for (int id : fieldIds)
        Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { change_->Enable(); }, id);
}

void EquipmentDialog::Guarded(const std::function<void()>& step) {
    // RunShowingError has already shown the message when it returns false, so only the closing is
    // left.
    if (RunShowingError(step)) return;
    failed_ = true;
    End(wxID_CANCEL);
}

void EquipmentDialog::End(int result) {
    // EndModal is valid only while the dialog runs modally; otherwise the result is just recorded.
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
    // Realize puts the buttons in the platform's usual order, so it must follow the last
    // AddButton.
    row->Realize();
    top->Add(row, 0, wxALL | wxALIGN_RIGHT, 10);
}

// Two extra characters leave room for the borders: 16 characters of 7 pixels give 126. The -1
// keeps the default height.
wxSize EquipmentEditSize(wxWindow* window, int chars) { return wxSize(window->GetCharWidth() * (chars + 2), -1); }

ZelDoubleValidator EquipmentRangeValidator(const EquipmentRange& range, std::string* text) {
    return ZelDoubleValidator(range.minimum, range.maximum, tr(range.field), text);
}
