/*
 * Shows the region setup and the region picker as dialogs over data prepared elsewhere. The setup
 * dialog keeps no choice of its own: its buttons change the RegionSetupModel, and the list boxes
 * are then filled again from it. On OK the model is asked for a refusal and for questions, and
 * takes the choice only after both are passed. The picker reads the current network's regions when
 * it is built, fills its list when it is shown and keeps a pointer to the region last picked.
 */
#include "areas/ui/regiondlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/network.h"
#include "platform/prompts.h"
#include "services/messages.h"
#include "services/ui/namevalidator.h"
#include "services/ui/uitext.h"

namespace {
wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// Gives the positions of the marked rows, not site ids. They fit the model's vectors because
// Refill appends in the same order and the boxes are not sorted; a sorting style would break this.
std::vector<int> Selections(wxListBox* list) {
    wxArrayInt chosen;
    list->GetSelections(chosen);
    return std::vector<int>(chosen.begin(), chosen.end());
}
}  // namespace

// The model is held by reference and must outlive the dialog.
TRectRegionSetupDialog::TRectRegionSetupDialog(wxWindow* parent, RegionSetupModel& model)
    : ZELDialog(parent, kDialogId, Tr("Multisite analysis"), kCentreOnMainWindow), model_(model) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, Tr("File name")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    name = new wxTextCtrl(this, kNameId, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
    // The validator is tied to the model's name itself, so the text passes between box and model
    // with no code in StoreData.
    name->SetValidator(ZelNameValidator("File name", &model_.name, RegionSetupModel::kMaxNameChars));
    nameRow->Add(name, 1, wxEXPAND);
    top->Add(nameRow, 0, wxEXPAND | wxALL, 6);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Tr("Selected Stations")));
    selected = new wxListBox(this, kSelectedId, wxDefaultPosition, wxSize(200, 200), 0, nullptr, wxLB_EXTENDED);
    left->Add(selected, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 6);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    add = new wxButton(this, kAddId, Tr("<< Add"));
    remove = new wxButton(this, kRemoveId, Tr("Remove>>"));
    middle->Add(add, 0, wxEXPAND | wxALL, 3);
    middle->Add(remove, 0, wxEXPAND | wxALL, 3);
    middle->AddStretchSpacer();
    lists->Add(middle, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, Tr("Available Stations")));
    available = new wxListBox(this, kAvailableId, wxDefaultPosition, wxSize(200, 200), 0, nullptr, wxLB_EXTENDED);
    right->Add(available, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 6);
    top->Add(lists, 1, wxEXPAND);

    AddButtonRow(top, {new wxButton(this, kDeleteId, Tr("Delete"))});
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelected(); }, kAddId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); }, kRemoveId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PressDelete(); }, kDeleteId);
    LoadData();
}

// Nothing to load, since the caller hands over a model that is already filled.
void TRectRegionSetupDialog::LoadData() {}

// The lists are filled only after the base class has transferred its part without failure.
bool TRectRegionSetupDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    Refill();
    return true;
}

// Rebuilds both lists from the model, which also drops the marks in them. A button is enabled only
// while its list has something to move.
void TRectRegionSetupDialog::Refill() {
    available->Clear();
    selected->Clear();
    for (int32_t id : model_.available) available->Append(Utf8(model_.SiteName(id)));
    for (int32_t id : model_.selected) selected->Append(Utf8(model_.SiteName(id)));
    add->Enable(!model_.available.empty());
    remove->Enable(!model_.selected.empty());
}

// Passes positions to the model: with the first and third available rows marked, Add gets {0, 2}.
// The refill must follow at once, as the old rows no longer match the model's positions.
void TRectRegionSetupDialog::AddSelected() {
    model_.Add(Selections(available));
    Refill();
}

void TRectRegionSetupDialog::RemoveSelected() {
    model_.Remove(Selections(selected));
    Refill();
}

// The request is left in the model and the dialog ends as if cancelled, so the checks for OK are
// not run. The return code is the same as for Cancel; only the model tells the two apart. EndModal
// may be called only on a modal dialog, hence the other branch.
void TRectRegionSetupDialog::PressDelete() {
    model_.RequestDelete();
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        SetReturnCode(wxID_CANCEL);
}

// A refusal stops the closing at once, and so does the first question not answered with Yes.
// Accept comes last, so a dialog that stays open has not yet given its sites to the region.
bool TRectRegionSetupDialog::CheckData() {
    const RegionSetupModel::CloseCheck check = model_.CheckClose();
    if (!check.refusal.empty()) {
        ReportWarning(check.refusal, kMbIconExclamation);
        return false;
    }
    for (const std::string& question : check.questions)
        if (AskQuestion(question, kMbYesNo) != kIdYes) return false;
    model_.Accept();
    return true;
}

// ---------------------------------------------------------------------------------------------
TSelectRegionDialog::TSelectRegionDialog(wxWindow* parent)
    : ZELDialog(parent, kDialogId, Tr("Region"), kCentreOnMainWindow) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    list = new TRegionList(this, kListId, wxDefaultPosition, wxSize(240, 200), 0, nullptr, wxLB_SINGLE);
    top->Add(list, 1, wxEXPAND | wxALL, 6);
    AddButtonRow(top);
    SetSizerAndFit(top);
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { PickItem(e.GetSelection()); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) {
        PickItem(e.GetSelection());
        // EndModal makes no checks itself, so CanClose is asked first.
        if (picked_ && IsModal() && CanClose()) EndModal(wxID_OK);
    });
    LoadData();
}

// The old pick is dropped together with the list it came from. Without a network the list stays
// empty and OK is refused.
void TSelectRegionDialog::LoadData() {
    picks_.clear();
    picked_ = nullptr;
    if (gCurrentNetwork) picks_ = RegionPickList(*gCurrentNetwork);
}

bool TSelectRegionDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    list->Clear();
    for (const RegionPick& p : picks_) list->Append(Utf8(p.text));
    if (!picks_.empty()) {
        // SetSelection sends no event, so the first region is also picked by hand; otherwise the
        // row would look chosen while picked_ was still null.
        list->SetSelection(0);
        PickItem(0);
    }
    return true;
}

// An item outside the list leaves the earlier pick as it was: with three regions, -1 and 3 change
// nothing.
void TSelectRegionDialog::PickItem(int item) {
    if (item >= 0 && static_cast<size_t>(item) < picks_.size()) picked_ = picks_[static_cast<size_t>(item)].region;
}

bool TSelectRegionDialog::CheckData() { return picked_ != nullptr; }
