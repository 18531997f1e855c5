#include "equipment/ui/trxdlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "equipment/transceiver.h"
#include "equipment/waveguide.h"
#include "services/ui/namevalidator.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

namespace {
constexpr size_t kNameChars = 31;
constexpr unsigned long kNumberChars = 19;
constexpr unsigned long kLossChars = 9;

// The layout both dialogs share: the list with its caption, the fields beside it, the buttons
// Add, Change and Delete, then OK, Cancel and Help.
struct BodyParts {
    wxFlexGridSizer* fields;
    wxBoxSizer* buttons;
};

BodyParts BuildBody(wxWindow* dialog, wxSizer* top, wxListBox*& list, int listId, const char* caption) {
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(dialog, wxID_ANY, Tr(caption)), 0, wxBOTTOM, 4);
    list = new wxListBox(dialog, listId, wxDefaultPosition, wxSize(EquipmentEditSize(dialog, 24).x, 220), 0, nullptr,
                         wxLB_SINGLE);
    left->Add(list, 1, wxEXPAND);
    body->Add(left, 0, wxEXPAND | wxRIGHT, 10);
    auto* fields = new wxFlexGridSizer(3, 4, 6);
    body->Add(fields, 1, wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    body->Add(buttons);
    top->Add(body, 1, wxALL | wxEXPAND, 10);
    return {fields, buttons};
}

wxTextCtrl* AddField(wxWindow* dialog, wxFlexGridSizer* fields, int id, const char* label, const wxValidator& validator,
                     const char* unit, unsigned long maxChars, int width) {
    fields->Add(new wxStaticText(dialog, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(dialog, id, "", wxDefaultPosition, EquipmentEditSize(dialog, width), 0, validator);
    edit->SetMaxLength(maxChars);
    fields->Add(edit, 0, wxEXPAND);  // as wide as the name, the units beside every field
    fields->Add(new wxStaticText(dialog, wxID_ANY, unit ? Tr(unit) : wxString()), 0, wxALIGN_CENTER_VERTICAL);
    return edit;
}

wxButton* MakeButton(wxWindow* dialog, wxBoxSizer* buttons, int id, const char* label) {
    auto* b = new wxButton(dialog, id, Tr(label));
    buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    return b;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
TRxDialog::TRxDialog(wxWindow* parent)
    : EquipmentDialog(parent, kTransceiverDialogId, Tr("Transceiver Database"), kTransceiverDialogId) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const BodyParts l = BuildBody(this, top, list_, kTrxList, N_("Transceiver"));
    AddField(this, l.fields, kTrxModel, N_("Model"),
             ZelNameValidator(tr("Model"), &texts_.name, kNameChars, kModelNameChars), nullptr, kNameChars, 32);
    AddField(this, l.fields, kTrxFmin, N_("Fmin"), ZelDoubleValidator(0.001, 200000, tr("Freguency"), &texts_.fmin),
             N_("MHz"), kNumberChars, 16);
    AddField(this, l.fields, kTrxFmax, N_("Fmax"), ZelDoubleValidator(0.001, 200000, tr("Freguency"), &texts_.fmax),
             N_("MHz"), kNumberChars, 16);
    AddField(this, l.fields, kTrxPower, N_("Max. power"), ZelDoubleValidator(-50, 100, tr("Power"), &texts_.power),
             N_("dBm"), kNumberChars, 16);
    AddField(this, l.fields, kTrxThreshold, N_("Rx threshold"),
             ZelDoubleValidator(-150, -10, tr("Rx threshold"), &texts_.threshold), N_("dBm"), kNumberChars, 16);
    AddField(this, l.fields, kTrxNoise, N_("Noise figure"),
             ZelDoubleValidator(0, 10, tr("Noise figure"), &texts_.noise), N_("dB"), kNumberChars, 16);
    add_ = MakeButton(this, l.buttons, kTrxAdd, N_("Add"));
    change_ = MakeButton(this, l.buttons, kTrxChange, N_("Change"));
    MakeButton(this, l.buttons, kTrxDelete, N_("Delete"));
    AddButtonRow(top);
    SetSizerAndFit(top);
    CentreOnParent();
    DisableEdits();

    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { Edit(kTrxList); }, kTrxList);
    Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&) {
            add_->Enable();
            change_->Enable();
        },
        kTrxModel);
    for (int id : {kTrxFmin, kTrxFmax, kTrxPower, kTrxThreshold, kTrxNoise})
        Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { change_->Enable(); }, id);
    for (int id : {kTrxAdd, kTrxChange, kTrxDelete})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { Edit(id); }, id);
}

void TRxDialog::FillFromDatabase(const std::string& name) {
    const std::vector<TransceiverEntry> records = ReadTrxDatabase();
    std::vector<std::string> names;
    const TransceiverEntry* found = nullptr;
    for (const TransceiverEntry& r : records) {
        names.push_back(r.name);
        if (!found && r.name == name) found = &r;
    }
    ShowNames(names, name);
    if (found) texts_ = TransceiverFieldTexts(*found);
    TransferDataToWindow();
    DisableEdits();
}

bool TRxDialog::ReadFields(bool validate) {
    if (validate && !Validate()) return false;
    TransferDataFromWindow();
    return true;
}

void TRxDialog::Edit(int id) {
    std::string select;
    switch (id) {
        case kTrxList:
            ReadFields(false);
            select = SelectedName();
            break;
        case kTrxAdd:
            if (!ReadFields(true)) return;
            select = AddTransceiver(TransceiverFromTexts(texts_)).select;
            break;
        case kTrxChange:
            if (!HasSelection() || !ReadFields(true)) return;
            select = ChangeTransceiver(SelectedName(), TransceiverFromTexts(texts_)).select;
            break;
        case kTrxDelete:
            if (!HasSelection()) return;
            ReadFields(false);
            select = RemoveTransceiver(SelectedName()).select;
            break;
        default: return;
    }
    Guarded([&] { FillFromDatabase(select); });
}

// ---------------------------------------------------------------------------------------------
WGDialog::WGDialog(wxWindow* parent)
    : EquipmentDialog(parent, kWaveguideDialogId, Tr("Waveguide Database"), kWaveguideDialogId) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const BodyParts l = BuildBody(this, top, list_, kWgList, N_("Waveguide"));
    AddField(this, l.fields, kWgModel, N_("Model"),
             ZelNameValidator(tr("Model"), &texts_.name, kNameChars, kModelNameChars), nullptr, kNameChars, 32);
    AddField(this, l.fields, kWgLoss, N_("Loss"), ZelDoubleValidator(0, 99, tr("Loss"), &texts_.loss), N_("dB/100m"),
             kLossChars, 10);
    add_ = MakeButton(this, l.buttons, kWgAdd, N_("Add"));
    change_ = MakeButton(this, l.buttons, kWgChange, N_("Change"));
    MakeButton(this, l.buttons, kWgDelete, N_("Delete"));
    AddButtonRow(top);
    SetSizerAndFit(top);
    CentreOnParent();
    DisableEdits();

    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { Edit(kWgList); }, kWgList);
    Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&) {
            add_->Enable();
            change_->Enable();
        },
        kWgModel);
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { change_->Enable(); }, kWgLoss);
    for (int id : {kWgAdd, kWgChange, kWgDelete})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { Edit(id); }, id);
}

void WGDialog::FillFromDatabase(const std::string& name) {
    const std::vector<WaveguideEntry> records = ReadWaveguideDatabase();
    std::vector<std::string> names;
    const WaveguideEntry* found = nullptr;
    for (const WaveguideEntry& r : records) {
        names.push_back(r.name);
        if (!found && r.name == name) found = &r;
    }
    ShowNames(names, name);
    if (found) texts_ = WaveguideFieldTexts(*found);
    TransferDataToWindow();
    DisableEdits();
}

bool WGDialog::ReadFields(bool validate) {
    if (validate && !Validate()) return false;
    TransferDataFromWindow();
    return true;
}

void WGDialog::Edit(int id) {
    std::string select;
    switch (id) {
        case kWgList:
            ReadFields(false);
            select = SelectedName();
            break;
        case kWgAdd:
            if (!ReadFields(true)) return;
            select = AddWaveguide(WaveguideFromTexts(texts_)).select;
            break;
        case kWgChange:
            if (!HasSelection() || !ReadFields(true)) return;
            select = ChangeWaveguide(SelectedName(), WaveguideFromTexts(texts_)).select;
            break;
        case kWgDelete:
            if (!HasSelection()) return;
            ReadFields(false);
            select = RemoveWaveguide(SelectedName()).select;
            break;
        default: return;
    }
    Guarded([&] { FillFromDatabase(select); });
}
