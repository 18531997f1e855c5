/*
 * Builds the coverage dialogs on a common base that holds the owner list, the numeric fields and
 * the checks. Values travel from the settings through LoadData into text buffers, from there into
 * the controls, and back through the buffers into the settings in StoreData. Controls without a
 * validator are filled by hand in TransferDataToWindow, and the choices among them are read back
 * by CaptureAll. A derived constructor adds its own controls to the model area, then calls
 * FinishLayout and LoadData, in that order.
 */
#include "propagation/ui/covdlg.h"

#include <algorithm>
#include <cmath>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/network.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/wxprompts.h"
#include "propagation/hata.h"
#include "propagation/path.h"
#include "services/fieldcheck.h"
#include "services/messages.h"
#include "services/preferences.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
// Shows a refusal as the field validators do, over the dialog.
void ShowRefusal(wxWindow* dialog, const std::string& text) {
    ScopedPromptOwner own(dialog);
    CurrentPrompts().Show(text, tr("ZEL Validator"), kMbOk | kMbIconExclamation);
}
}  // namespace

// The caller's settings receive the run's defaults here, before the user has confirmed anything.
// Layout and loading are left to the derived constructors, since a virtual call made here would
// not reach their overrides.
TCoverageDialog::TCoverageDialog(wxWindow* parent, int id, const wxString& title, CoverageSettings& settings,
                                 const Ids& ids, double minDistance, double defaultDistance, double minBase,
                                 const char* baseField, bool stepEditable)
    : ZELDialog(parent, id, title, kCentreOnParent),
      settings_(settings),
      network_(gCurrentNetwork),
      minDistance_(minDistance),
      cell_(MapSamplingStep()) {
    if (network_) owners_ = CoverageOwners(*network_);
    if (!owners_.empty()) {
        baseHeight_ = OwnerBaseHeight(owners_[0]);
        frequency_ = network_ ? OwnerFrequency(*network_, owners_[0]) : 0.0;
    }
    // The defaults of the run.
    settings_.station = nullptr;
    settings_.site = nullptr;
    // The default must not exceed the upper limit that the distance field accepts: a default of 50
    // km with a preference of 30 starts at 30.
    settings_.maxDistance = std::min(defaultDistance, gPreferences.maxDistance);
    // With a cell of 100 m an editable step starts at 300 m, a fixed one at 100 m.
    settings_.step = stepEditable ? 3 * cell_ : cell_;
    settings_.startAngle = 0;
    settings_.endAngle = 360;
    settings_.baseHeight = baseHeight_;
    settings_.subscriberHeight = gSubscriber.antenna.height;
    settings_.frequency = frequency_;

    top_ = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Site/Station"));
    list = new wxListBox(left->GetStaticBox(), kListId, wxDefaultPosition, wxSize(220, 220), 0, nullptr, wxLB_SINGLE);
    for (const CoverageOwner& o : owners_) list->Append(wxString::FromUTF8(o.label));
    left->Add(list, 1, wxEXPAND | wxALL, 4);
    body->Add(left, 1, wxEXPAND | wxALL, 4);

    auto* grid = new wxFlexGridSizer(3, 4, 8);
    // Each call adds a label, an edit box and a unit, which fills one row of the three-column
    // grid, so the order of the calls is the order of the rows.
    auto field = [&](const char* label, int fieldId, const char* unit, const wxValidator& validator, long style = 0) {
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, fieldId, "", wxDefaultPosition, wxSize(90, -1), style, validator);
        grid->Add(edit);
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(unit)), 0, wxALIGN_CENTER_VERTICAL);
        return edit;
    };
    const double maxDistance = gPreferences.maxDistance;
    // The validator is given the address of the buffer string, so the buffers have to live as long
    // as the controls.
    distance = field(N_("Max distance"), ids.distance, N_("km"),
                     ZelDoubleValidator(minDistance, maxDistance, tr("Distance"), &buffer_.distance));
    // The step may run from one cell, rounded to whole metres, to half the largest distance: 50 km
    // gives an upper limit of 25000 m.
    if (stepEditable)
        step = field(
            N_("Step"), ids.step, N_("m"),
            ZelDoubleValidator(std::round(cell_), std::trunc(maxDistance * 1000 * 0.5), tr("Step"), &buffer_.step));
    else
        step = field(N_("Step"), ids.step, N_("m"), wxDefaultValidator);
    startAngle = field(N_("Start angle"), ids.start, N_("degr."),
                       ZelUnsignedValidator(0, 360, tr("Start angle "), &buffer_.start));
    endAngle =
        field(N_("End angle"), ids.end, N_("degr."), ZelUnsignedValidator(0, 360, tr("End angle "), &buffer_.end));
    baseHeight =
        field(N_("Antenna (base)"), ids.base, N_("m"), ZelDoubleValidator(minBase, 1000, tr(baseField), &buffer_.base));
    subscriber = field(N_("Subscriber"), ids.subscriber, N_("m"), wxDefaultValidator, wxTE_READONLY);
    frequency = field(N_("Frequency"), ids.frequency, N_("MHz"), wxDefaultValidator, wxTE_READONLY);
    // The disabled state also serves as the mark of a fixed step: the transfer, StoreData and
    // CheckData test IsEnabled to decide whether the text counts.
    if (!stepEditable) step->Disable();
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(grid, 0, wxALL, 4);
    modelArea_ = new wxBoxSizer(wxVERTICAL);
    right->Add(modelArea_, 0, wxEXPAND | wxALL, 4);
    body->Add(right, 0, wxALL, 4);
    top_->Add(body, 1, wxEXPAND);
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelect(); });
}

// A dialog that does not call this has no append box, and the other methods test the pointer for
// that. The box goes into the model area, so call it before FinishLayout.
void TCoverageDialog::AddAppendBox(int id) {
    settings_.append = 0;
    append = new wxCheckBox(this, id, Tr("Append"));
    ModelArea()->Add(append, 0, wxTOP, 6);
}

// Comes after the last control is added, because the window is sized to what the sizer holds at
// this moment.
void TCoverageDialog::FinishLayout() {
    AddButtonRow(top_);
    SetSizerAndFit(top_);
}

// Fills the buffers only; the controls follow in TransferDataToWindow. The step is rounded for
// display, so 277.8 m reads 278, and the frequency is turned from GHz into MHz, so 0.9 reads
// 900.0.
void TCoverageDialog::LoadData() {
    buffer_.distance = EditText(settings_.maxDistance, "%0.1f");
    buffer_.step = StrPrintf("%d", static_cast<int>(std::lround(settings_.step)));
    buffer_.start = StrPrintf("%d", settings_.startAngle);
    buffer_.end = StrPrintf("%d", settings_.endAngle);
    buffer_.base = EditText(baseHeight_, "%0.1f");
    buffer_.subscriber = StrPrintf("%0.1f", gSubscriber.antenna.height);
    buffer_.frequency = StrPrintf("%0.1f", frequency_ * 1000);
    append_ = settings_.append != 0;
}

bool TCoverageDialog::TransferDataToWindow() {
    if (!ZELDialog::TransferDataToWindow()) return false;
    // Setting the selection from code sends no list event in wxWidgets, so this does not lead back
    // into OnSelect.
    if (!owners_.empty()) list->SetSelection(std::clamp(selection_, 0, static_cast<int>(owners_.size()) - 1));
    // An editable step has been filled by its validator already; a fixed one has none, like the
    // two read-only fields below.
    if (!step->IsEnabled()) step->ChangeValue(buffer_.step);
    subscriber->ChangeValue(buffer_.subscriber);
    frequency->ChangeValue(buffer_.frequency);
    if (append) append->SetValue(append_);
    return true;
}

// Saves the controls that have no validator into members; CaptureControls is where a derived
// dialog adds its own.
void TCoverageDialog::CaptureAll() {
    if (append) append_ = append->GetValue();
    CaptureControls();
}

bool TCoverageDialog::TransferDataFromWindow() {
    // Captured ahead of the base transfer, so the choices are kept even if that transfer fails.
    CaptureAll();
    return ZELDialog::TransferDataFromWindow();
}

void TCoverageDialog::OnSelect() {
    const int chosen = list->GetSelection();
    // Without a selection the list returns -1, which must not become an index.
    if (chosen < 0 || chosen >= static_cast<int>(owners_.size())) return;
    // What the user typed stays; the owner's own values follow the choice.
    for (wxWindow* child : GetChildren())
        if (wxValidator* v = child->GetValidator()) v->TransferFromWindow();
    // The append box and the radio buttons need saving too, or the transfer at the end would set
    // them back to their former state.
    CaptureAll();
    // Must be set before OnOwnerChanged, which indexes the owners with it.
    selection_ = chosen;
    OnOwnerChanged();
    TransferDataToWindow();
}

// Replaces a typed base height with the new owner's; the buffers are renewed as well because the
// controls are refilled from them.
void TCoverageDialog::OnOwnerChanged() {
    baseHeight_ = OwnerBaseHeight(owners_[static_cast<size_t>(selection_)]);
    if (network_) frequency_ = OwnerFrequency(*network_, owners_[static_cast<size_t>(selection_)]);
    buffer_.base = EditText(baseHeight_, "%0.1f");
    buffer_.frequency = StrPrintf("%0.1f", frequency_ * 1000);
}

// Reads the buffers, not the controls, so the data must have been transferred from the window
// first.
void TCoverageDialog::StoreData() {
    if (selection_ >= 0 && selection_ < static_cast<int>(owners_.size())) {
        settings_.station = owners_[static_cast<size_t>(selection_)].station;
        settings_.site = owners_[static_cast<size_t>(selection_)].site;
    }
    ReadDoubleField(buffer_.distance, settings_.maxDistance);
    // A fixed step keeps its exact value: a cell of 92.6 m is shown as 93 but stays 92.6 in the
    // settings.
    if (step->IsEnabled()) ReadDoubleField(buffer_.step, settings_.step);
    uint32_t angle = 0;
    if (ReadUnsignedField(buffer_.start, angle)) settings_.startAngle = static_cast<int32_t>(angle);
    if (ReadUnsignedField(buffer_.end, angle)) settings_.endAngle = static_cast<int32_t>(angle);
    ReadDoubleField(buffer_.base, settings_.baseHeight);
    // Taken from the member, since the text has one decimal only: 0.93517 GHz is shown as 935.2
    // MHz.
    settings_.frequency = frequency_;
    settings_.subscriberHeight = gSubscriber.antenna.height;
    settings_.append = append_ ? 1 : 0;
}

bool TCoverageDialog::CheckData() {
    // With no owner to compute for, the check fails without a message.
    if (owners_.empty()) return false;
    // The step starts from the settings so that a fixed one is checked at its unrounded value.
    double km = 0, stepM = settings_.step;
    uint32_t start = 0, end = 0;
    ReadDoubleField(buffer_.distance, km);
    if (step->IsEnabled()) ReadDoubleField(buffer_.step, stepM);
    ReadUnsignedField(buffer_.start, start);
    ReadUnsignedField(buffer_.end, end);
    const std::string refusal = CheckCoverageGeometry(km, stepM, static_cast<int32_t>(start), static_cast<int32_t>(end),
                                                      cell_, minDistance_, gPreferences.maxDistance);
    if (!refusal.empty()) {
        ShowRefusal(this, refusal);
        return false;
    }
    // The overwrite question is needed only where an append box exists and is not ticked.
    if (!append || append_) return true;
    ScopedPromptOwner own(this);
    return AskQuestion(tr("Are you sure to overwrite previous result?"), kMbYesNo) == kIdYes;
}

// ---------------------------------------------------------------------------------------------
THataDlg::THataDlg(wxWindow* parent, CoverageSettings& settings)
    : TCoverageDialog(parent, kHataDialogId, Tr("Coverage (Hata model)"), settings,
                      {kDistanceId, kStepId, kStartId, kEndId, kBaseId, kSubscriberId, kFrequencyId}, 0.1, 20, 0.1,
                      N_("Antenna height"), false) {
    settings_.flags = 0;
    settings_.areaType = kHataUrban;
    auto* terrain = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Terrain"));
    const char* names[4] = {N_("Dense urban"), N_("Urban"), N_("Suburban"), N_("Rural")};
    for (int k = 0; k < 4; ++k) {
        // The group style on the first button makes the four exclusive. The button's index is the
        // area type that gets stored, so the order of the names matters.
        area[k] = new wxRadioButton(terrain->GetStaticBox(), kDenseUrbanId + k, Tr(names[k]), wxDefaultPosition,
                                    wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        terrain->Add(area[k], 0, wxALL, 2);
    }
    ModelArea()->Add(terrain, 0, wxEXPAND);
    AddAppendBox(kAppendId);
    FinishLayout();
    LoadData();
}

void THataDlg::LoadData() {
    TCoverageDialog::LoadData();
    areaType_ = settings_.areaType;
}

bool THataDlg::TransferDataToWindow() {
    if (!TCoverageDialog::TransferDataToWindow()) return false;
    // The clamp keeps an area type outside 0 to 3 from indexing past the buttons.
    area[std::clamp(areaType_, 0, 3)]->SetValue(true);
    return true;
}

void THataDlg::CaptureControls() {
    for (int k = 0; k < 4; ++k)
        if (area[k]->GetValue()) areaType_ = k;
}

void THataDlg::StoreData() {
    TCoverageDialog::StoreData();
    settings_.areaType = areaType_;
    settings_.flags = 0;
}

// ---------------------------------------------------------------------------------------------
TLOSDialog::TLOSDialog(wxWindow* parent, CoverageSettings& settings)
    : TCoverageDialog(parent, kLosDialogId, Tr("Line-of-Sight"), settings,
                      {kDistanceId, kStepId, kStartId, kEndId, kBaseId, kSubscriberId, kFrequencyId}, 0.5, 50, 1.5,
                      N_("Antenna(base) height"), true) {
    // The flag word holds the chosen view: 1 for line of sight, 2 for its opposite.
    settings_.flags = 1;
    auto* view = new wxStaticBoxSizer(wxVERTICAL, this, Tr("View"));
    visible = new wxRadioButton(view->GetStaticBox(), kVisibleId, Tr("Line-of-Sight"), wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP);
    hidden = new wxRadioButton(view->GetStaticBox(), kHiddenId, Tr("Not Line-of-Sight"));
    view->Add(visible, 0, wxALL, 2);
    view->Add(hidden, 0, wxALL, 2);
    ModelArea()->Add(view, 0, wxEXPAND);
    FinishLayout();
    LoadData();
}

void TLOSDialog::LoadData() {
    TCoverageDialog::LoadData();
    // Any value other than 2 falls back to the line-of-sight view.
    view_ = settings_.flags == 2 ? 2 : 1;
}

bool TLOSDialog::TransferDataToWindow() {
    if (!TCoverageDialog::TransferDataToWindow()) return false;
    (view_ == 2 ? hidden : visible)->SetValue(true);
    return true;
}

void TLOSDialog::CaptureControls() { view_ = hidden->GetValue() ? 2 : 1; }

void TLOSDialog::OnOwnerChanged() {
    // Only the base height follows the choice; the frequency stays as it was.
    baseHeight_ = OwnerBaseHeight(owners_[static_cast<size_t>(selection_)]);
    buffer_.base = EditText(baseHeight_, "%0.1f");
}

void TLOSDialog::StoreData() {
    TCoverageDialog::StoreData();
    settings_.flags = view_;
}
