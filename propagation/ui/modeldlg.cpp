/*
 * Adds the fields and loss options of three propagation models to the shared run dialog. Each
 * constructor puts start values into settings_, adds its controls to ModelArea, calls FinishLayout
 * and ends with LoadData, which reads those start values and so must follow them. Edits exchange
 * text with member buffers through validators. Radio buttons and check boxes have no validator
 * here: TransferDataToWindow sets them, CaptureControls reads them back into a member, and
 * StoreData writes that member to settings_.
 */
#include "propagation/ui/modeldlg.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/strutil.h"
#include "propagation/path.h"
#include "propagation/walfish.h"
#include "services/fieldcheck.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
// Gives a label of the shared layout the text a dialog wants in its place.
void Relabel(wxWindow* dialog, const char* from, const char* to) {
    // The search compares translated text, so from must be the very string the shared layout used.
    // It looks at direct children only, changes the first match, and does nothing if there is
    // none.
    const wxString old = Tr(from);
    for (wxWindow* child : dialog->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == old) {
            text->SetLabel(Tr(to));
            return;
        }
}

// A row of label, edit and unit for the model's own fields.
wxTextCtrl* ModelField(wxWindow* parent, wxFlexGridSizer* grid, int id, const char* label, const char* unit,
                       const wxValidator& validator) {
    // Each call adds three cells, one row of the three-column grid. A null unit still adds an
    // empty text, since a missing cell would shift the following rows.
    grid->Add(new wxStaticText(parent, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
    // The control keeps its own clone of the validator, so callers may pass a temporary. The
    // buffer the validator points to is not cloned and must outlive the control, which is why
    // callers pass members.
    auto* edit = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(90, -1), 0, validator);
    grid->Add(edit);
    grid->Add(new wxStaticText(parent, wxID_ANY, unit ? Tr(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
    return edit;
}

// The fallback is returned when ReadUnsignedField refuses the text, so a setting is not replaced
// by 0.
int32_t ReadWhole(const std::string& text, int32_t fallback) {
    uint32_t v = 0;
    return ReadUnsignedField(text, v) ? static_cast<int32_t>(v) : fallback;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
TWalfishDlg::TWalfishDlg(wxWindow* parent, CoverageSettings& settings)
    : TCoverageDialog(parent, kDialogId, Tr("Coverage (Walfish-Ikegami model)"), settings,
                      {kDistanceId, kStepId, kStartId, kEndId, kBaseId, kSubscriberId, kFrequencyId},
                      MapSamplingStep() * 0.001, 5,
                      // A base antenna of 0 m or below would divide 0 by 0 in the model over roofs of 0 m.
                      0.1, N_("Antenna height"), false) {
    // These values overwrite what the settings held before, so the dialog starts with a roof of
    // 15, a street of 20 and a gap of 40 each time it is built.
    settings_.areaType = kWalfishDenseUrban;
    settings_.roofHeight = 15;
    settings_.streetWidth = 20;
    settings_.buildingGap = 40;
    settings_.flags = 0;
    auto* terrain = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Terrain"));
    // wxRB_GROUP starts the pair; the urban button below joins it, so one excludes the other.
    denseUrban = new wxRadioButton(terrain->GetStaticBox(), kDenseUrbanId, Tr("Dense urban"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    urban = new wxRadioButton(terrain->GetStaticBox(), kUrbanId, Tr("Urban"));
    terrain->Add(denseUrban, 0, wxALL, 2);
    terrain->Add(urban, 0, wxALL, 2);
    ModelArea()->Add(terrain, 0, wxEXPAND);
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    // The limits differ per field: a roof of 0 is allowed, while street width and building gap
    // start at 10.
    ModelField(this, grid, kRoofId, N_("Height (roof)"), N_("m"),
               ZelUnsignedValidator(0, 100, tr("Roof height "), &roof_));
    ModelField(this, grid, kStreetId, N_("Street width"), N_("m"),
               ZelUnsignedValidator(10, 200, tr("Street width "), &street_));
    ModelField(this, grid, kGapId, N_("Building gap"), N_("m"),
               ZelUnsignedValidator(10, 500, tr("Building distance "), &gap_));
    ModelArea()->Add(grid, 0, wxTOP, 6);
    AddAppendBox(kAppendId);
    FinishLayout();
    // A virtual call inside a constructor reaches the version of the class under construction,
    // here this one, so the model's own buffers are filled too.
    LoadData();
}

void TWalfishDlg::LoadData() {
    TCoverageDialog::LoadData();
    // The validators work on text, so the whole numbers are printed first: 15 becomes "15".
    roof_ = StrPrintf("%d", settings_.roofHeight);
    street_ = StrPrintf("%d", settings_.streetWidth);
    gap_ = StrPrintf("%d", settings_.buildingGap);
    areaType_ = settings_.areaType;
}

bool TWalfishDlg::TransferDataToWindow() {
    // The base class fills the shared fields first; if that fails the radio buttons are left
    // alone. Setting one button of the group clears the other.
    if (!TCoverageDialog::TransferDataToWindow()) return false;
    (areaType_ == kWalfishDenseUrban ? denseUrban : urban)->SetValue(true);
    return true;
}

// Dense urban is the result whenever urban is not checked, so areaType_ is one of these two values
// afterwards.
void TWalfishDlg::CaptureControls() { areaType_ = urban->GetValue() ? kWalfishUrban : kWalfishDenseUrban; }

// Uses the buffers and areaType_, not the controls, so validators and CaptureControls must have
// run before it.
void TWalfishDlg::StoreData() {
    TCoverageDialog::StoreData();
    // The present setting is the fallback: if the roof text cannot be read, 15 stays 15.
    settings_.roofHeight = ReadWhole(roof_, settings_.roofHeight);
    settings_.streetWidth = ReadWhole(street_, settings_.streetWidth);
    settings_.buildingGap = ReadWhole(gap_, settings_.buildingGap);
    settings_.areaType = areaType_;
    // The dialog has no loss check boxes, so no loss flag is passed on.
    settings_.flags = 0;
}

// ---------------------------------------------------------------------------------------------
TCoverage2Dlg::TCoverage2Dlg(wxWindow* parent, CoverageSettings& settings)
    : TCoverageDialog(parent, kDialogId, Tr("Coverage (ZEL model)"), settings,
                      {kDistanceId, kStepId, kStartId, kEndId, kBaseId, kSubscriberId, kFrequencyId}, 0.5, 50, 1.5,
                      N_("Antenna height"), true) {
    // The step starts at cell_ from the base class. The last constructor argument, true here and
    // false in TWalfishDlg, lets the user edit it.
    settings_.step = cell_;
    // The bits set here decide which loss boxes start checked: LoadData copies them to flags_, and
    // TransferDataToWindow tests flags_ box by box.
    settings_.flags = 0x02;
    // Boxes appear in the order of these calls, each added to the model's area as it is made.
    auto check = [&](int id, const char* label) {
        auto* box = new wxCheckBox(this, id, Tr(label));
        ModelArea()->Add(box, 0, wxTOP, 4);
        return box;
    };
    diffraction = check(kDiffractionId, N_("Diffraction"));
    reflection = check(kReflectionId, N_("Reflection/Scattering"));
    atmospheric = check(kAtmosphericId, N_("Atmospheric"));
    land = check(kLandId, N_("Land extra loss"));
    AddAppendBox(kAppendId);
    FinishLayout();
    LoadData();
}

void TCoverage2Dlg::LoadData() {
    TCoverageDialog::LoadData();
    flags_ = settings_.flags;
}

bool TCoverage2Dlg::TransferDataToWindow() {
    if (!TCoverageDialog::TransferDataToWindow()) return false;
    diffraction->SetValue((flags_ & kLossDiffraction) != 0);
    reflection->SetValue((flags_ & kLossReflection) != 0);
    atmospheric->SetValue((flags_ & kLossAtmospheric) != 0);
    land->SetValue((flags_ & kLossLand) != 0);
    return true;
}

void TCoverage2Dlg::CaptureControls() {
    // Built anew from the four boxes, so a bit without a box does not survive. Diffraction and
    // land checked give kLossDiffraction | kLossLand.
    flags_ = (diffraction->GetValue() ? kLossDiffraction : 0) | (reflection->GetValue() ? kLossReflection : 0) |
             (atmospheric->GetValue() ? kLossAtmospheric : 0) | (land->GetValue() ? kLossLand : 0);
}

void TCoverage2Dlg::StoreData() {
    TCoverageDialog::StoreData();
    // Replaces the whole flag value instead of merging it with the old one.
    settings_.flags = flags_;
}

// ---------------------------------------------------------------------------------------------
TMkkrDlg::TMkkrDlg(wxWindow* parent, CoverageSettings& settings)
    : TCoverageDialog(parent, kDialogId, Tr("Prediction (CCIR model)"), settings,
                      {kDistanceId, kStepId, kStartId, kEndId, kBaseId, kSubscriberId, kFrequencyId}, 0.5, 50, 1.5,
                      N_("Antenna height"), true) {
    settings_.step = cell_;
    // With no bit set, both loss boxes of this dialog start unchecked.
    settings_.flags = 0;
    // This dialog's own words for the shared fields.
    Relabel(this, N_("Max distance"), N_("Distance"));
    Relabel(this, N_("Antenna (base)"), N_("Antenna"));
    Relabel(this, N_("Subscriber"), N_("Abonent"));
    // Relabel finds only static texts that are children of the dialog, so the caption around the
    // list is set through the list's parent window.
    if (list && list->GetParent()) list->GetParent()->SetLabel(Tr("Site | station"));
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    // Both percentages accept fractions from 0 to 100, and the null unit leaves the third column
    // empty.
    ModelField(this, grid, kTimeId, N_("time percent"), nullptr,
               ZelDoubleValidator(0, 100, tr("Time percent"), &time_));
    ModelField(this, grid, kPlaceId, N_("place percent"), nullptr,
               ZelDoubleValidator(0, 100, tr("Place percent"), &place_));
    ModelArea()->Add(grid, 0, wxBOTTOM, 6);
    atmospheric = new wxCheckBox(this, kAtmosphericId, Tr("Atmospheric"));
    extraLoss = new wxCheckBox(this, kExtraLossId, Tr("Extra loss"));
    ModelArea()->Add(atmospheric, 0, wxTOP, 4);
    ModelArea()->Add(extraLoss, 0, wxTOP, 4);
    AddAppendBox(kAppendId);
    FinishLayout();
    LoadData();
}

void TMkkrDlg::LoadData() {
    TCoverageDialog::LoadData();
    // Both percentages start from a fixed 50.0 on each load, not from settings_, and one decimal
    // is shown.
    time_ = StrPrintf("%0.1f", 50.0);
    place_ = StrPrintf("%0.1f", 50.0);
    flags_ = settings_.flags;
}

bool TMkkrDlg::TransferDataToWindow() {
    if (!TCoverageDialog::TransferDataToWindow()) return false;
    atmospheric->SetValue((flags_ & kLossAtmospheric) != 0);
    // The extra loss box uses the kLossLand bit, the same one as "Land extra loss" in
    // TCoverage2Dlg.
    extraLoss->SetValue((flags_ & kLossLand) != 0);
    return true;
}

void TMkkrDlg::CaptureControls() {
    // Only these two bits can be set from this dialog; the diffraction and reflection bits come
    // out as 0.
    flags_ = (atmospheric->GetValue() ? kLossAtmospheric : 0) | (extraLoss->GetValue() ? kLossLand : 0);
}

void TMkkrDlg::StoreData() {
    TCoverageDialog::StoreData();
    settings_.flags = flags_;
}
