/*
 * Splits one pool of stations into receivers and transmitters for the coexistence calculation.
 * Each page keeps two lists of pool indexes, available and selected; a move shifts entries between
 * the lists and then rebuilds both boxes from them, so that a row number in a box is also a
 * position in its list. The two pages work independently, so one station can be selected on both.
 * The pool is held by reference and must outlive the sheet. RunEmsSheet reads the selected lists
 * once the sheet has closed with OK.
 */
#include "links/ui/emssheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/ui/modal.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/filedialog.h"
#include "services/ui/uitext.h"
#include "services/ui/zeldialog.h"

// Both pages live in the same sheet, so each has its own control numbers. The initialisers follow
// the field order of ControlIds, not numeric order: 329 is the receivers' selected list and 326
// their ">" button.
const TPage_basic::ControlIds& TPage_basic::Ids(PageType type) {
    static const ControlIds receivers{323, 324, 328, 329, 326, 327, 325, 330};
    static const ControlIds transmitters{223, 224, 230, 228, 227, 226, 225, 229};
    return type == kReceivers ? receivers : transmitters;
}

TPage_basic::TPage_basic(wxWindow* parent, PageType type, const std::vector<TRx_info>& pool)
    : wxPanel(parent, type == kReceivers ? 2023 : 2022), pool_(pool) {
    const ControlIds& id = Ids(type);
    // Refill uses these numbers as subscripts of pool_, so info.index has to be the entry's
    // position in the pool.
    for (const TRx_info& info : pool_) available_.push_back(info.index);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* availableFrame = new wxStaticBoxSizer(new wxStaticBox(this, id.availableFrame, Tr("Available")), wxVERTICAL);
    // Extended selection lets one press of ">" move several rows; Highlighted collects them with
    // GetSelections.
    availableBox_ = new wxListBox(this, id.available, wxDefaultPosition, wxSize(220, 260), 0, nullptr, wxLB_EXTENDED);
    availableFrame->Add(availableBox_, 1, wxEXPAND | wxALL, 4);
    top->Add(availableFrame, 1, wxEXPAND | wxALL, 6);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxStaticText(this, wxID_ANY, Tr("Mobile")), 0, wxALIGN_CENTER | wxBOTTOM, 4);
    buttons->Add(new wxStaticText(this, wxID_ANY, Tr("Fixed")), 0, wxALIGN_CENTER | wxBOTTOM, 8);
    auto* forward = new wxButton(this, id.forward, ">", wxDefaultPosition, wxSize(40, -1));
    auto* back = new wxButton(this, id.back, "<", wxDefaultPosition, wxSize(40, -1));
    auto* add = new wxButton(this, id.add, Tr("Add..."));
    buttons->Add(forward, 0, wxALIGN_CENTER | wxALL, 4);
    buttons->Add(back, 0, wxALIGN_CENTER | wxALL, 4);
    buttons->Add(add, 0, wxALIGN_CENTER | wxALL, 4);
    // The layout's list beside the buttons takes no part in the picking.
    auto* unused = new wxListBox(this, id.unused, wxDefaultPosition, wxSize(40, 40));
    unused->Enable(false);
    unused->Hide();
    top->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);

    auto* selectedFrame = new wxStaticBoxSizer(new wxStaticBox(this, id.selectedFrame, Tr("Selected")), wxVERTICAL);
    selectedBox_ = new wxListBox(this, id.selected, wxDefaultPosition, wxSize(220, 260), 0, nullptr, wxLB_EXTENDED);
    selectedFrame->Add(selectedBox_, 1, wxEXPAND | wxALL, 4);
    top->Add(selectedFrame, 1, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    forward->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveToSelected(); });
    back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveToAvailable(); });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFromProject(); });
    availableBox_->Bind(wxEVT_LISTBOX_DCLICK, [](wxCommandEvent& e) {
        // Showing a station's details is not built.
        ReportWarning(e.GetString().utf8_string() + ":\n" + tr("Under construction!"), kMbIconExclamation);
    });
    // Writes to both boxes, so it has to come after both have been created.
    Refill();
}

// Returns row positions, not pool indexes. MoveEmsEntries can apply them to the list behind the
// box because Refill appends one row per entry in list order.
std::vector<int> TPage_basic::Highlighted(wxListBox* box) {
    wxArrayInt positions;
    box->GetSelections(positions);
    return std::vector<int>(positions.begin(), positions.end());
}

// The highlights are read before Refill, since clearing the box loses them.
void TPage_basic::MoveToSelected() {
    MoveEmsEntries(available_, selected_, Highlighted(availableBox_));
    Refill();
}

void TPage_basic::MoveToAvailable() {
    MoveEmsEntries(selected_, available_, Highlighted(selectedBox_));
    Refill();
}

void TPage_basic::AddFromProject() {
    ZelFileDialog dialog(this, Tr("Add from project ..."), wxEmptyString, wxEmptyString,
                         Tr("Project files (*.pro)|*.pro|All Files (*.*)|*.*"), wxFD_OPEN);
    RunModal(dialog);
}

// Rebuilds both boxes from the lists. The boxes are unsorted, so rows keep the list order: with
// selected_ = {4, 1} the box shows the label of pool_[4] and then that of pool_[1].
void TPage_basic::Refill() {
    auto fill = [this](wxListBox* box, const std::vector<int>& entries) {
        box->Clear();
        for (int i : entries) box->Append(wxString::FromUTF8(pool_[static_cast<size_t>(i)].label));
    };
    fill(selectedBox_, selected_);
    fill(availableBox_, available_);
}

TEmsProperty::TEmsProperty(wxWindow* parent, const std::vector<TRx_info>& pool)
    : wxPropertySheetDialog(parent, wxID_ANY, Tr("Electromagnetic coexistence")) {
    CreateButtons(wxOK | wxCANCEL);
    LabelStandardButtons(*this);
    // The book control is the pages' parent and destroys them; the members are plain pointers for
    // reading the results.
    transmitters_ = new TFIPage2(GetBookCtrl(), pool);
    receivers_ = new TFIPage1(GetBookCtrl(), pool);
    GetBookCtrl()->AddPage(transmitters_, Tr("Transmitters"));
    GetBookCtrl()->AddPage(receivers_, Tr("Receivers"));
    LayoutDialog();
}

bool RunEmsSheet(wxWindow* parent, const std::vector<TRx_info>& pool, std::vector<int>& receivers,
                 std::vector<int>& transmitters) {
    TEmsProperty sheet(parent, pool);
    if (RunModal(sheet) != wxID_OK) return false;
    // The outputs are assigned after OK, so a cancel leaves the caller's vectors as they were.
    // They are copies, because the sheet and its lists end with this function.
    receivers = sheet.ReceiversPage()->Selected();
    transmitters = sheet.TransmittersPage()->Selected();
    return true;
}
