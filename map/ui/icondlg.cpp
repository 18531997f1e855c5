/*
 * Edits an icon's kind, size, thickness, transparency and two colours on a working copy, work_.
 * TransferDataToWindow shows the copy in the controls and ReadControls brings them back, while the
 * colour buttons change work_ directly. The caller's icon, target_, is written only by the Apply
 * button or by StoreData after OK. MarkChanged enables Apply after an edit, and Apply disables it
 * again.
 */
#include "map/ui/icondlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "map/ui/choosecolor.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

TZelIconDialog::TZelIconDialog(wxWindow* parent, IconData& icon, int mode)
    : ZELDialog(parent, kResourceId, Tr("Icon Attributes"), kCentreOnParent), target_(icon), work_(icon), mode_(mode) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    kinds = new wxListBox(this, kKindList, wxDefaultPosition, wxSize(140, 160));
    // A name's position in the list is the icon's kind number, so the order of either name table
    // matters. Mode 3 offers the obstacle icons, other modes the site icons.
    if (mode_ == 3)
        for (const char* name : kObstacleIconNames) kinds->Append(Tr(name));
    else
        for (const char* name : kSiteIconNames) kinds->Append(Tr(name));
    row->Add(kinds, 0, wxALL | wxEXPAND, 6);

    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->Add(new wxStaticText(this, wxID_ANY, Tr("Icon size")), 0, wxALIGN_CENTER_VERTICAL);
    size = new wxTextCtrl(this, kSizeEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                          ZelLongValidator(3, 32, tr("size"), &sizeText_));
    fields->Add(size);
    fields->Add(new wxStaticText(this, wxID_ANY, Tr("Thickness")), 0, wxALIGN_CENTER_VERTICAL);
    thickness = new wxTextCtrl(this, kThicknessEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                               ZelLongValidator(1, 10, tr("thickness"), &thicknessText_));
    fields->Add(thickness);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(fields, 0, wxBOTTOM, 8);
    transparent = new wxCheckBox(this, kTransparentCheck, Tr("Transparent"));
    right->Add(transparent, 0, wxBOTTOM, 8);
    color = new wxButton(this, kColorButton, Tr("Color"));
    bkColor = new wxButton(this, kBkColorButton, Tr("BkColor"));
    right->Add(color, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(bkColor, 0, wxEXPAND);
    row->Add(right, 1, wxALL, 6);
    top->Add(row, 1, wxEXPAND);

    apply = new wxButton(this, kApplyButton, Tr("Apply"));
    AddButtonRow(top, {apply});
    SetSizerAndFit(top);

    kinds->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { MarkChanged(); });
    transparent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MarkChanged(); });
    size->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { MarkChanged(); });
    thickness->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { MarkChanged(); });
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseColour(false); });
    bkColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseColour(true); });
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    // Only prepares the two number strings; the controls themselves are filled in
    // TransferDataToWindow.
    LoadData();
}

void TZelIconDialog::LoadData() {
    // Numbers read from a project are not range-checked: they are shown as they are and the
    // validators refuse them on OK.
    sizeText_ = StrPrintf("%d", work_.size);
    thicknessText_ = StrPrintf("%d", work_.thickness);
}

bool TZelIconDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    const int count = static_cast<int>(kinds->GetCount());
    // A kind outside the list is shown as no selection, and ReadControls then leaves it alone.
    kinds->SetSelection(work_.kind >= 0 && work_.kind < count ? work_.kind : wxNOT_FOUND);
    transparent->SetValue(work_.transparent != 0);
    // Reset last, because filling the fields above can raise text events that call MarkChanged;
    // the dialog has to open with Apply disabled.
    changed_ = false;
    apply->Disable();
    return true;
}

void TZelIconDialog::ReadControls() {
    // A kind that the list does not show (a value from a file) stays when nothing is selected.
    const int selected = kinds->GetSelection();
    if (selected != wxNOT_FOUND) work_.kind = selected;
    work_.transparent = transparent->GetValue() ? 1 : 0;
    int32_t value = 0;
    // Text that is not a number keeps the former value, so the shared local is used only after a
    // successful read.
    if (ReadLongField(size->GetValue().utf8_string(), value)) work_.size = value;
    if (ReadLongField(thickness->GetValue().utf8_string(), value)) work_.thickness = value;
}

bool TZelIconDialog::TransferDataFromWindow() {
    // The base class goes first; if it fails, work_ is not touched.
    if (!ZELDialog::TransferDataFromWindow()) return false;
    ReadControls();
    return true;
}

void TZelIconDialog::StoreData() { target_ = work_; }

void TZelIconDialog::Apply() {
    // Apply takes only what OK would take: the same checks, with their messages.
    if (!Validate() || !TransferDataFromWindow()) return;
    apply->Disable();
    changed_ = false;
    // From here on the caller's icon is changed, and a later Cancel does not undo it.
    target_ = work_;
    // Repaints the parent, if there is one, while the dialog stays open.
    if (GetParent()) GetParent()->Refresh();
}

void TZelIconDialog::MarkChanged() {
    changed_ = true;
    apply->Enable();
}

void TZelIconDialog::ChooseColour(bool background) {
    // ChooseColor writes into work_ only on OK, so a cancelled choice neither changes the colour
    // nor enables Apply.
    if (ChooseColor(this, background ? work_.background : work_.color)) MarkChanged();
}

int EditIconAttributes(wxWindow* parent, IconData& icon, int mode) {
    TZelIconDialog dialog(parent, icon, mode);
    // Cancel skips only the edits made since the last Apply.
    if (dialog.Execute() == kIdOk) dialog.StoreData();
    return kIdOk;
}
