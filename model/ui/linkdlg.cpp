/*
 * Edits the line style, width, colour and label of a link on a working copy, work_, and writes the
 * whole copy back to the caller's record only in StoreData. The width travels as text: LoadData
 * formats it into width_, the validator moves it to and from the edit field, and
 * TransferDataFromWindow parses it into work_. The style has no validator, so the two transfer
 * methods move it by hand.
 */
#include "model/ui/linkdlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "map/ui/choosecolor.h"
#include "map/ui/labeldlg.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "services/display.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

// The record is held by reference as the target, so it must outlive the dialog.
TLinkOptDialog::TLinkOptDialog(wxWindow* parent, LineData& line)
    : ZELDialog(parent, kResourceId, Tr("Link Attributes"), kCentreOnParent), target_(line), work_(line) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    styles = new wxListBox(this, kStyleList, wxDefaultPosition, wxSize(130, 110));
    // Rows are added in table order because the row number itself is what the record stores as its
    // style.
    for (const LineStyleData& s : gLineStyles) styles->Append(Tr(s.name));
    row->Add(styles, 0, wxALL, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* widthRow = new wxBoxSizer(wxHORIZONTAL);
    widthRow->Add(new wxStaticText(this, wxID_ANY, Tr("Width")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    width = new wxTextCtrl(this, kWidthEdit, "", wxDefaultPosition, wxDefaultSize, 0,
                           ZelLongValidator(1, 10, tr("thickness"), &width_));
    widthRow->Add(width);
    right->Add(widthRow, 0, wxBOTTOM, 8);
    color = new wxButton(this, kColorButton, Tr("Line color"));
    label = new wxButton(this, kLabelButton, Tr("Label attributes"));
    right->Add(color, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(label, 0, wxEXPAND);
    row->Add(right, 0, wxALL, 6);
    top->Add(row);
    AddButtonRow(top);
    SetSizerAndFit(top);

    // The colour and label dialogs get fields of the working copy, so their results reach the link
    // only if this dialog is accepted too.
    color->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseColor(this, work_.color); });
    label->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditLabelAttributes(this, work_.label); });
    LoadData();
}

void TLinkOptDialog::LoadData() { width_ = StrPrintf("%d", work_.width); }

bool TLinkOptDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    // A style outside the list selects nothing: with 5 rows, 0 to 4 select their row and 7 leaves
    // the list without a selection.
    styles->SetSelection(work_.style >= 0 && work_.style < static_cast<int>(styles->GetCount()) ? work_.style
                                                                                                : wxNOT_FOUND);
    return true;
}

bool TLinkOptDialog::TransferDataFromWindow() {
    // The base transfer goes first: width_ must hold the typed text before it is parsed below, and
    // a refusal leaves the working copy's style and width as they were.
    if (!ZELDialog::TransferDataFromWindow()) return false;
    // No style chosen (a style from a file that the list lacks): the old style stays.
    if (const int s = styles->GetSelection(); s != wxNOT_FOUND) work_.style = s;
    int32_t value = 0;
    // Text that does not read as a number keeps the previous width.
    if (ReadLongField(width_, value)) work_.width = value;
    return true;
}

void TLinkOptDialog::StoreData() { target_ = work_; }

// The result is kIdOk after Cancel as well, so a caller cannot learn from it whether the record
// changed.
int EditLinkAttributes(wxWindow* parent, LineData& line) {
    TLinkOptDialog dialog(parent, line);
    if (dialog.Execute() == kIdOk) dialog.StoreData();
    return kIdOk;
}
