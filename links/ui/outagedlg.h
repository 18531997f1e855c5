#pragma once
// The "Outage Parameters" dialog of the three outage models: the climate parameter (K x Q, or C
// of Vigant & Barnett), the frequency and distance exponents, the bit rate and the modulation of
// the current network.
#include <string>

#include "services/ui/zeldialog.h"

enum class OutageModelKind;
class TLine;
class wxListBox;
class wxTextCtrl;

class OutageDialog : public ZELDialog {
public:
    enum : int {
        kResourceId = 255,
        kDistanceExponent = 102,
        kFrequencyExponent = 103,
        kClimate = 104,
        kBitRate = 105,
        kModulation = 106
    };
    // The climate parameter is Vigant & Barnett's C for that model, K x Q for CCIR and ANT.
    OutageDialog(wxWindow* parent, TLine* link, OutageModelKind kind);
    void LoadData() override;
    // Each field's number replaces its value (the validators refused what is not a number in
    // the field's range; a climate factor must be positive).
    void StoreData() override;
    OutageModelKind Kind() const { return kind_; }
    TLine* Link() const { return link_; }

    wxTextCtrl* climate = nullptr;
    wxTextCtrl* frequencyExponent = nullptr;
    wxTextCtrl* distanceExponent = nullptr;
    wxTextCtrl* bitRate = nullptr;
    wxListBox* modulation = nullptr;

private:
    struct Buffer {
        std::string climate, frequencyExponent, distanceExponent, bitRate;
    };
    TLine* link_;
    OutageModelKind kind_;
    Buffer buffer_;
};

// Runs the dialog; true (and the values stored) after OK.
bool ExecuteOutageDialog(wxWindow* parent, TLine* link, OutageModelKind kind);
