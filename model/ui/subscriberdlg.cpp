/*
 * Edits a station record and a roof flag in stages, so that the record changes only when StoreData
 * runs. The constructor builds the controls and calls LoadData, which copies the record into text
 * buffers, an antenna index and two radio flags. TransferDataToWindow and TransferDataFromWindow
 * move these between members and controls, and StoreData writes them back to the record.
 * EditSubscriber runs this cycle on the global subscriber and calls StoreData only after OK.
 */
#include "model/ui/subscriberdlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "equipment/antenna.h"
#include "equipment/standards.h"
#include "model/sites.h"
#include "platform/prompts.h"
#include "services/fieldcheck.h"
#include "services/messages.h"
#include "services/preferences.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {

// The names of the antennas that read, in file order; one warning names the damaged records,
// which are left out (a database that cannot be read says why and lists nothing).
std::vector<std::string> AntennaNames() {
    const SdbListing<Antenna_Data> listing = ListAntennaDatabase();
    std::vector<std::string> names;
    for (const Antenna_Data& a : listing.records) names.push_back(a.name);
    // An empty report means that nothing was left out, so no warning appears.
    if (const std::string damaged = SdbLeftOutReport(kAntennaDatabase, listing.damaged); !damaged.empty())
        ReportWarning(damaged, kMbIconExclamation);
    return names;
}
}  // namespace

// The dialog keeps references to the station and the roof flag, not copies, so both must outlive
// it.
TDefaultUserDialog::TDefaultUserDialog(wxWindow* parent, StationData& subscriber, uint8_t& onRoof, int networkKind)
    : ZELDialog(parent, networkKind == kCDMA ? kCdmaSubscriberId : kSubscriberId,
                networkKind == kCDMA ? Tr("CDMA subscriber") : Tr("Subscriber"), kCentreOnParent),
      target_(subscriber),
      onRoof_(onRoof),
      cdma_(networkKind == kCDMA) {
    // The names must be read before the list is filled and before LoadData searches them. The list
    // is filled in the same order, so a list position is also an index into names_.
    names_ = AntennaNames();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(text)), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(N_("Antenna"));
    antenna = new wxChoice(this, kAntennaChoice);
    for (const std::string& n : names_) antenna->Append(wxString::FromUTF8(n));
    grid->Add(antenna, 1, wxEXPAND);
    // Makes one row of the two-column grid, label first and field second. The validator gets the
    // address of a member of buffer_, which lives as long as the dialog; a local string would
    // leave it dangling.
    auto edit = [&](const char* text, int id, double lo, double hi, const char* fieldName, std::string* buffer) {
        label(text);
        auto* e = new wxTextCtrl(this, id, "", wxDefaultPosition, wxDefaultSize, 0,
                                 ZelDoubleValidator(lo, hi, tr(fieldName), buffer));
        grid->Add(e);
        return e;
    };
    height = edit(N_("Antenna height [m]"), kHeightEdit, 0, 1000, N_("Antenna height"), &buffer_.height);
    power = edit(N_("Power [dBm]"), kPowerEdit, -50, 100, N_("Power"), &buffer_.power);
    txLoss = edit(N_("Tx hardware loss [dB]"), kTxLossEdit, 0, 100, N_("Tx hardware loss"), &buffer_.txLoss);
    threshold = edit(N_("Threshold [dBm]"), kThresholdEdit, -150, -10, N_("Threshold"), &buffer_.threshold);
    rxLoss = edit(N_("Rx hardware loss [dB]"), kRxLossEdit, 0, 100, N_("Rx hardware loss"), &buffer_.rxLoss);
    // Other network kinds leave voice null, so code that uses the pointer must check it first.
    if (cdma_) voice = edit(N_("Voice activity"), kVoiceEdit, 0, 1, N_("Voice activity"), &buffer_.voice);
    top->Add(grid, 0, wxALL, 8);

    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    auto* position = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Position"));
    // wxRB_GROUP starts a group and the next radio button joins it, so the creation order matters.
    roof = new wxRadioButton(position->GetStaticBox(), kRoofRadio, Tr("Roof"), wxDefaultPosition, wxDefaultSize,
                             wxRB_GROUP);
    ground = new wxRadioButton(position->GetStaticBox(), kGroundRadio, Tr("Ground"));
    position->Add(roof);
    position->Add(ground);
    groups->Add(position, 0, wxALL, 4);
    auto* polarization = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Polarization"));
    // A second wxRB_GROUP keeps this choice independent of Roof and Ground.
    vertical = new wxRadioButton(polarization->GetStaticBox(), kVerticalRadio, Tr("Vertical"), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    horizontal = new wxRadioButton(polarization->GetStaticBox(), kHorizontalRadio, Tr("Horizontal"));
    polarization->Add(vertical);
    polarization->Add(horizontal);
    groups->Add(polarization, 0, wxALL, 4);
    top->Add(groups, 0, wxLEFT | wxRIGHT, 4);

    AddButtonRow(top);
    SetSizerAndFit(top);
    // Fills only members, not controls; the values become visible in TransferDataToWindow.
    LoadData();
}

void TDefaultUserDialog::LoadData() {
    buffer_.height = EditText(target_.antenna.height, "%0.1f");
    buffer_.power = EditText(target_.transceiver.power, "%0.1f");
    buffer_.txLoss = EditText(target_.txFeeder.hardwareLoss, "%0.1f");
    buffer_.threshold = EditText(target_.transceiver.threshold, "%0.1f");
    buffer_.rxLoss = EditText(target_.rxFeeder.hardwareLoss, "%0.1f");
    buffer_.voice = EditText(target_.voiceActivity, "%0.1f");
    // Stays -1 when the stored model is not among the names. With duplicate names the first match
    // wins: for A, B, B and a stored B the index is 1.
    antennaIndex_ = -1;
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == target_.antenna.model) {
            antennaIndex_ = static_cast<int>(i);
            break;
        }
    roofChosen_ = onRoof_ != 0;
    // Any non-zero polarization reads as horizontal, as the reports show it.
    horizontalChosen_ = target_.antenna.polarization != 0;
}

bool TDefaultUserDialog::TransferDataToWindow() {
    // The base class call serves the text fields through their validators; the list and the radio
    // buttons have none and are set by hand below.
    if (!ZELDialog::TransferDataToWindow()) return false;
    antenna->SetSelection(antennaIndex_ >= 0 ? antennaIndex_ : wxNOT_FOUND);
    (roofChosen_ ? roof : ground)->SetValue(true);
    (horizontalChosen_ ? horizontal : vertical)->SetValue(true);
    return true;
}

bool TDefaultUserDialog::TransferDataFromWindow() {
    // On failure the antenna index and the radio flags keep their previous values.
    if (!ZELDialog::TransferDataFromWindow()) return false;
    // With nothing selected this is wxNOT_FOUND, which is -1, the same mark that LoadData uses.
    antennaIndex_ = antenna->GetSelection();
    roofChosen_ = roof->GetValue();
    horizontalChosen_ = horizontal->GetValue();
    return true;
}

// Works from the members alone, so TransferDataFromWindow must have succeeded first. Polarization
// keeps its stored value where it can: 2 stays 2 with Horizontal, 0 becomes 1, and Vertical always
// gives 0.
void TDefaultUserDialog::StoreData() {
    // No antenna chosen (the stored one is not in the database): the stored name stays.
    if (antennaIndex_ >= 0 && antennaIndex_ < static_cast<int>(names_.size()))
        target_.antenna.model = names_[static_cast<size_t>(antennaIndex_)];
    ReadDoubleField(buffer_.height, target_.antenna.height);
    ReadDoubleField(buffer_.power, target_.transceiver.power);
    ReadDoubleField(buffer_.txLoss, target_.txFeeder.hardwareLoss);
    ReadDoubleField(buffer_.threshold, target_.transceiver.threshold);
    ReadDoubleField(buffer_.rxLoss, target_.rxFeeder.hardwareLoss);
    // Any non-zero flag was loaded as roof, so a stored 2 comes back as 1.
    onRoof_ = roofChosen_ ? 1 : 0;
    // A stored horizontal value other than 1 stays while Horizontal is chosen.
    if (!horizontalChosen_)
        target_.antenna.polarization = 0;
    else if (target_.antenna.polarization == 0)
        target_.antenna.polarization = 1;
    // Without the voice field the stored voice activity is left as it was.
    if (cdma_) ReadDoubleField(buffer_.voice, target_.voiceActivity);
}

int EditSubscriber(wxWindow* view, int networkKind) {
    TDefaultUserDialog dialog(view, gSubscriber, gPreferences.subscriberOnRoof, networkKind);
    const int result = dialog.Execute();
    // Any result but OK returns before StoreData, so the subscriber and the preference keep their
    // values.
    if (result != kIdOk) return result;
    dialog.StoreData();
    // The view may be null. Refresh only marks it for repainting, and the paint follows later with
    // the new values.
    if (view) view->Refresh();
    return result;
}
