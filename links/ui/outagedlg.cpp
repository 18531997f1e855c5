/*
 * Edits the parameters of an outage calculation. LoadData formats the stored values into buffer_
 * and transfers them to the edits through the validators; StoreData reads the edits back. The
 * climate field stands for one of two preferences, chosen by the outage model, while the
 * modulation belongs to the current network. ExecuteOutageDialog joins the steps and stores
 * nothing unless the dialog ends with OK.
 */
#include "links/ui/outagedlg.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>

#include "links/outage.h"
#include "model/network.h"
#include "platform/prompts.h"
#include "services/fieldcheck.h"
#include "services/preferences.h"
#include "services/texts.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"

OutageDialog::OutageDialog(wxWindow* parent, TLine* link, OutageModelKind kind)
    : ZELDialog(parent, kResourceId, Tr("Outage Parameters"), kCentreOnMainWindow), link_(link), kind_(kind) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    // Adds one row, label and edit, to the two-column grid and returns the edit for its member. A
    // limit of 10 lets the user type 9 characters.
    auto field = [&](const char* label, wxTextCtrl* edit, unsigned long limit) {
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(edit, 1, wxEXPAND);
        // Limits count the terminating NUL of the fixed buffers.
        edit->SetMaxLength(limit - 1);
        return edit;
    };
    const wxSize wide(140, -1);
    // The two climate parameters have different ranges, so the model picks the validator's limits
    // here, just as it picks the preference in LoadData and StoreData. These three choices must
    // agree.
    const OutageClimateRange& climateRange = kind_ == OutageModelKind::Vigant ? kClimateCRange : kClimateKQRange;
    // The validator gets the address of a string in buffer_, so the buffer has to stay in place as
    // long as the edit exists.
    climate = field(N_("Climate parameter"),
                    new wxTextCtrl(this, kClimate, "", wxDefaultPosition, wide, 0,
                                   ZelDoubleValidator(climateRange.minimum, climateRange.maximum,
                                                      tr("Climate parameter"), &buffer_.climate)),
                    15);
    frequencyExponent = field(N_("Frequency exponent"),
                              new wxTextCtrl(this, kFrequencyExponent, "", wxDefaultPosition, wide, 0,
                                             ZelDoubleValidator(0, 9.99, tr("Freq_exp."), &buffer_.frequencyExponent)),
                              10);
    distanceExponent = field(N_("Distance exponent"),
                             new wxTextCtrl(this, kDistanceExponent, "", wxDefaultPosition, wide, 0,
                                            ZelDoubleValidator(0, 9.99, tr("Dist_exp."), &buffer_.distanceExponent)),
                             10);
    bitRate = field(N_("Bit rate (MBit/sec)"),
                    new wxTextCtrl(this, kBitRate, "", wxDefaultPosition, wide, 0,
                                   ZelDoubleValidator(0, 1000, tr("BitRate"), &buffer_.bitRate)),
                    10);
    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Modulation")), 0, wxALIGN_TOP);
    modulation = new wxListBox(this, kModulation, wxDefaultPosition, wxSize(140, 150), 0, nullptr, wxLB_SINGLE);
    grid->Add(modulation, 1, wxEXPAND);
    top->Add(grid, 0, wxALL, 8);
    AddButtonRow(top);
    SetSizerAndFit(top);
    // Comes last, since it fills the list and transfers texts to the controls created above.
    LoadData();
}

void OutageDialog::LoadData() {
    buffer_.climate = kind_ == OutageModelKind::Vigant ? EditText(gPreferences.climateC, "%0.2lf")
                                                       : EditText(gPreferences.climateKQ, "%g");
    buffer_.frequencyExponent = EditText(gPreferences.frequencyExponent, "%0.1lf");
    buffer_.distanceExponent = EditText(gPreferences.distanceExponent, "%0.1lf");
    buffer_.bitRate = EditText(gPreferences.bitRate, "%0.1lf");
    modulation->Clear();
    for (const ModulationEntry& e : kModulationEntries) modulation->Append(wxString::FromUTF8(e.label));
    // Without a network the index is -1 and the list stays without a selection.
    const int selected = gCurrentNetwork ? ModulationIndexOfCode(gCurrentNetwork->GetData().modulation) : -1;
    if (selected >= 0) modulation->SetSelection(selected);
    // Moves the buffer's texts into the edits; the assignments above do not show by themselves.
    TransferDataToWindow();
}

void OutageDialog::StoreData() {
    // The validators have accepted every field; a text that does not read (StoreData called
    // without them) leaves its value.
    auto take = [](const wxString& text, double& value) {
        double v = 0;
        if (ReadDoubleField(text.utf8_string(), v)) value = v;
    };
    // The conditional yields a reference, so the number goes straight into the preference of this
    // model and the other model's climate value is left alone.
    take(climate->GetValue(), kind_ == OutageModelKind::Vigant ? gPreferences.climateC : gPreferences.climateKQ);
    take(frequencyExponent->GetValue(), gPreferences.frequencyExponent);
    take(distanceExponent->GetValue(), gPreferences.distanceExponent);
    take(bitRate->GetValue(), gPreferences.bitRate);
    // The preferences above are stored even without a network; the modulation has nowhere to go
    // then.
    if (!gCurrentNetwork) return;
    NetworkData& d = gCurrentNetwork->GetData();
    const int index = modulation->GetSelection();
    // Row 0 and "no selection" (-1) both count as unlisted and give code 0 with factor 1. From row
    // 1 on, code and levels come from the same table row, so the two stay in step.
    const bool listed = index >= 1 && index < static_cast<int>(std::size(kModulationEntries));
    d.modulation = listed ? kModulationEntries[index].code : 0;
    d.mFactor = listed ? kModulationEntries[index].levels : 1;
}

bool ExecuteOutageDialog(wxWindow* parent, TLine* link, OutageModelKind kind) {
    OutageDialog dialog(parent, link, kind);
    if (dialog.Execute() != kIdOk) return false;
    dialog.StoreData();
    return true;
}
