/*
 * Edits a working copy of what the map shows, which RunCoverageSelection writes back only after
 * OK. LoadData copies the kind of each coverage into kinds_ and the flag of each region into
 * shown_. The buttons change these copies alone, and Refill then rebuilds both list boxes from
 * them. availableItems_ and selectedItems_ run parallel to the boxes, so a chosen entry leads back
 * to its choice or region index. Types 1 to 3 are also the kind values stored in a coverage, while
 * type 4 switches both lists to regions.
 */
#include "propagation/ui/covselect.h"

#include <utility>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "map/viewstate.h"
#include "model/network.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/uitext.h"

TSelectCoverageDlg::TSelectCoverageDlg(wxWindow* parent)
    : ZELDialog(parent, kDialogId, Tr("Coverage selection"), kCentreOnParent), network_(gCurrentNetwork) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* types = new wxStaticBoxSizer(wxHORIZONTAL, this, Tr("Type"));
    coverage = new wxRadioButton(types->GetStaticBox(), kCoverageId, Tr("Coverage"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
    regions = new wxRadioButton(types->GetStaticBox(), kRegionsId, Tr("Multisite coverage"));
    los = new wxRadioButton(types->GetStaticBox(), kLosId, Tr("Line-Of-Sight"));
    nlos = new wxRadioButton(types->GetStaticBox(), kNlosId, Tr("Not Line-Of-Sight"));
    for (wxRadioButton* b : {coverage, regions, los, nlos}) types->Add(b, 0, wxALL, 4);
    top->Add(types, 0, wxEXPAND | wxALL, 6);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Tr("Available")));
    available = new wxListBox(this, kAvailableId, wxDefaultPosition, wxSize(240, 220), 0, nullptr, wxLB_EXTENDED);
    left->Add(available, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 6);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    middle->Add(new wxButton(this, kShowId, Tr("Show >>")), 0, wxEXPAND | wxALL, 3);
    middle->Add(new wxButton(this, kHideId, Tr("<< Hide")), 0, wxEXPAND | wxALL, 3);
    middle->Add(new wxButton(this, kHideAllId, Tr("Hide All")), 0, wxEXPAND | wxALL, 3);
    middle->AddStretchSpacer();
    lists->Add(middle, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, Tr("Selected")));
    selected = new wxListBox(this, kSelectedId, wxDefaultPosition, wxSize(240, 220), 0, nullptr, wxLB_EXTENDED);
    right->Add(selected, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 6);
    top->Add(lists, 1, wxEXPAND);

    AddButtonRow(top);
    SetSizerAndFit(top);

    const std::pair<int, int> typeOfButton[] = {{kCoverageId, 3}, {kRegionsId, 4}, {kLosId, 1}, {kNlosId, 2}};
    // The init capture copies the number out of the structured binding, so the handler does not
    // depend on the local table, which is gone when the constructor ends.
    for (const auto& [id, type] : typeOfButton)
        Bind(
            wxEVT_RADIOBUTTON, [this, type = type](wxCommandEvent&) { SetType(type); }, id);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveChosen(true); }, kShowId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveChosen(false); }, kHideId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { HideAll(); }, kHideAllId);
    // In a relay network the regions button cannot be pressed, so type_ 4 is not reached from the
    // dialog's buttons there.
    if (network_ && network_->GetData().kind == kRelay) regions->Disable();
    LoadData();
}

// Clears the old copy first, so a second call starts afresh. Without a network the vectors stay
// empty, and Refill then shows two empty lists.
void TSelectCoverageDlg::LoadData() {
    type_ = 3;
    choices_.clear();
    kinds_.clear();
    shown_.clear();
    if (!network_) return;
    std::vector<std::string> fileProblems;
    choices_ = CoverageChoices(*network_, fileProblems);
    for (const std::string& problem : fileProblems) ReportWarning(problem, kMbIconExclamation);
    // kinds_ gets its entries in the order of choices_, so one index serves both.
    for (const CoverageChoice& c : choices_) kinds_.push_back(c.coverage->GetKind());
    for (const auto& r : network_->Regions()) {
        const uint8_t* flag = RegionShownFlag(*r);
        // A region without a flag still gets an entry, 0, because the position in shown_ is the
        // region's index in the network.
        shown_.push_back(flag ? *flag : 0);
    }
}

bool TSelectCoverageDlg::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    Refill();
    return true;
}

// Sorts every entry by the current type. With type_ 3, a coverage of kind 3 goes to the right
// list; one of kind 1 goes to the left list if its levelReadable is set, and showing it there
// changes its kind from 1 to 3.
void TSelectCoverageDlg::Refill() {
    // Setting a radio button from code sends no event, so this does not lead back into SetType.
    coverage->SetValue(type_ == 3);
    regions->SetValue(type_ == 4);
    los->SetValue(type_ == 1);
    nlos->SetValue(type_ == 2);
    available->Clear();
    selected->Clear();
    availableItems_.clear();
    selectedItems_.clear();
    // Text and index are appended together and the boxes are not sorted, so entry n of a box
    // belongs to element n of its item vector.
    auto put = [this](bool shown, const std::string& text, size_t item) {
        (shown ? selected : available)->Append(wxString::FromUTF8(text));
        (shown ? selectedItems_ : availableItems_).push_back(static_cast<int>(item));
    };
    if (type_ == 4) {
        if (!network_) return;
        for (size_t i = 0; i < shown_.size(); ++i) {
            const StuffData* d = network_->GetRegion(static_cast<int>(i))->Data();
            put(shown_[i] != 0, d ? d->name : std::string(), i);
        }
        return;
    }
    for (size_t i = 0; i < choices_.size(); ++i) {
        // A coverage already shown as this type is listed whatever its readable flags say, so that
        // it can still be hidden. The flags only decide what is offered on the left.
        const bool shown = kinds_[i] == type_;
        if (shown || (type_ == 3 ? choices_[i].levelReadable : choices_[i].losReadable))
            put(shown, choices_[i].caption, i);
    }
}

void TSelectCoverageDlg::SetType(int type) {
    type_ = type;
    Refill();
}

// Translates list entries to indexes before changing anything. With availableItems_ {0, 4, 7} and
// type_ 3, showing entry 2 sets kinds_[7] to 3. Hiding sets the kind to 0. With nothing chosen the
// lists are merely rebuilt.
void TSelectCoverageDlg::MoveChosen(bool show) {
    wxArrayInt chosen;
    (show ? available : selected)->GetSelections(chosen);
    const std::vector<int>& items = show ? availableItems_ : selectedItems_;
    for (int entry : chosen) {
        const size_t item = static_cast<size_t>(items[static_cast<size_t>(entry)]);
        if (type_ == 4)
            shown_[item] = show ? 1 : 0;
        else
            kinds_[item] = show ? type_ : 0;
    }
    // Must follow the loop: Refill clears the vector that items refers to, and the chosen entry
    // numbers fit only the old lists.
    Refill();
}

// Works on all types at once, not just the one in the lists: a hidden region or line of sight
// coverage is cleared even while type 3 is displayed.
void TSelectCoverageDlg::HideAll() {
    for (int32_t& k : kinds_) k = 0;
    for (uint8_t& s : shown_) s = 0;
    Refill();
}

void TSelectCoverageDlg::StoreData() {
    // Every choice is written, changed or not. This and the loop below go by position, so the
    // network must still have the regions it had at LoadData.
    for (size_t i = 0; i < choices_.size(); ++i) choices_[i].coverage->SetKind(kinds_[i]);
    if (!network_) return;
    for (size_t i = 0; i < shown_.size(); ++i)
        if (uint8_t* flag = RegionShownFlag(*network_->GetRegion(static_cast<int>(i)))) *flag = shown_[i];
}

void RunCoverageSelection(wxWindow* view) {
    TNetwork* network = gCurrentNetwork;
    if (!network) return;
    // Exactly kMaxSelectionEntries entries still pass; one more stops the command before the
    // dialog is built.
    if (network->GetCoverageCount() > kMaxSelectionEntries) {
        ReportWarning(tr("Too many stations"), kMbIconExclamation);
        return;
    }
    if (network->GetRegionCount() > kMaxSelectionEntries) {
        ReportWarning(tr("Too many regions"), kMbIconExclamation);
        return;
    }
    TSelectCoverageDlg dialog(view);
    // Any other way of closing drops the working copy, leaving coverages and regions as they were.
    if (dialog.Execute() != kIdOk) return;
    dialog.StoreData();
    RequestRedraw(kRedrawResults);
}
