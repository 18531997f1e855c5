#pragma once
// The "CDMA Parameters" dialog: a calculator of a CDMA base station's digital gains and settings,
// each shown as a power in the chosen unit. It opens with the built-in defaults every time and
// keeps nothing: OK checks the fields and stores nothing.
#include <array>

#include "equipment/cdmaparams.h"
#include "services/ui/zeldialog.h"

class wxRadioButton;
class wxTextCtrl;

class TCDMAParameters : public ZELDialog {
public:
    enum : int { kResourceId = 240, kDbmRadio = 127, kMilliwattRadio = 125, kWattRadio = 126 };
    // The ids of the 26 edits, values 2 to 27 of the parameter set in order, and of the 17 boxes.
    static const std::array<int, kCdmaEditCount> kEditIds;
    static const std::array<int, kCdmaBoxCount> kBoxIds;

    explicit TCDMAParameters(wxWindow* parent);

    // The defaults into the edits, then the boxes.
    void LoadData() override;
    // The edits' texts into the parameter set.
    void StoreData() override;
    // The boxes of the set as the edits hold it; nothing changes while the relative value is not
    // positive.
    void UpdatePowers();

    const CDMAParameterSet& Set() const { return set_; }
    wxTextCtrl* Edit(size_t index) const { return edits_[index]; }
    wxTextCtrl* Box(size_t index) const { return boxes_[index]; }
    wxRadioButton *dbm = nullptr, *milliwatt = nullptr, *watt = nullptr;

private:
    CDMAParameterSet set_;
    CdmaEditTexts texts_;
    std::array<wxTextCtrl*, kCdmaEditCount> edits_{};
    std::array<wxTextCtrl*, kCdmaBoxCount> boxes_{};
    bool ready_ = false;
};
