#pragma once
// The subscriber dialog ("Subscriber", or "CDMA subscriber" for CDMA networks with the voice
// activity): antenna, height, roof or ground, polarization, power, threshold and feeder losses of
// the project's subscriber station.
#include <string>
#include <vector>

#include "model/records.h"
#include "services/ui/zeldialog.h"

class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class TDefaultUserDialog : public ZELDialog {
public:
    enum : int {
        kSubscriberId = 227,
        kCdmaSubscriberId = 228,
        kHeightEdit = 101,
        kAntennaChoice = 102,
        kPowerEdit = 103,
        kThresholdEdit = 104,
        kVerticalRadio = 105,
        kHorizontalRadio = 106,
        kTxLossEdit = 107,
        kRxLossEdit = 108,
        kVoiceEdit = 109,
        kRoofRadio = 111,
        kGroundRadio = 112,
    };
    // networkKind 3 (CDMA) gives the dialog with the voice activity.
    TDefaultUserDialog(wxWindow* parent, StationData& subscriber, uint8_t& onRoof, int networkKind);

    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxChoice* antenna = nullptr;
    wxTextCtrl* height = nullptr;
    wxRadioButton* roof = nullptr;
    wxRadioButton* ground = nullptr;
    wxRadioButton* vertical = nullptr;
    wxRadioButton* horizontal = nullptr;
    wxTextCtrl* power = nullptr;
    wxTextCtrl* txLoss = nullptr;
    wxTextCtrl* threshold = nullptr;
    wxTextCtrl* rxLoss = nullptr;
    wxTextCtrl* voice = nullptr;  // null unless CDMA

private:
    struct Buffer {
        std::string height, power, txLoss, threshold, rxLoss, voice;
    };
    StationData& target_;
    uint8_t& onRoof_;
    bool cdma_;
    Buffer buffer_;
    int antennaIndex_ = -1;  // the chosen antenna, -1 none
    bool roofChosen_ = false;
    bool horizontalChosen_ = false;
    std::vector<std::string> names_;
};

// Runs the dialog on gSubscriber and the roof flag of gPreferences; on OK stores the values and
// repaints the view. Returns kIdOk or kIdCancel.
int EditSubscriber(wxWindow* view, int networkKind);
