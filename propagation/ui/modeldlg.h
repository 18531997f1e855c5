#pragma once
// The run dialogs of the Walfish-Ikegami model (252 "Coverage (Walfish-Ikegami model)"), the own
// point-to-point model (253 "Coverage (ZEL model)") and the CCIR model (254 "Prediction (CCIR
// model)"), on the shared layout of the coverage dialogs: the station or site list, the maximum
// distance, the step, the angles, the base antenna height, the read-only subscriber height and
// frequency, then each model's own fields. OK checks the fields and the sweep they make, then asks
// "Are you sure to overwrite previous result?" unless Append is checked.
#include <string>

#include "propagation/ui/covdlg.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class TWalfishDlg : public TCoverageDialog {
public:
    enum : int {
        kDialogId = 252,
        kDistanceId = 102,
        kStepId = 103,
        kStartId = 104,
        kEndId = 105,
        kBaseId = 107,
        kSubscriberId = 108,
        kFrequencyId = 109,
        kAppendId = 112,
        kRoofId = 113,
        kStreetId = 114,
        kGapId = 115,
        kDenseUrbanId = 117,
        kUrbanId = 118,
    };
    TWalfishDlg(wxWindow* parent, CoverageSettings& settings);
    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;

    wxRadioButton* denseUrban = nullptr;
    wxRadioButton* urban = nullptr;

protected:
    void CaptureControls() override;

private:
    std::string roof_, street_, gap_;
    int32_t areaType_ = 0;
};

class TCoverage2Dlg : public TCoverageDialog {
public:
    enum : int {
        kDialogId = 253,
        kDistanceId = 102,
        kStepId = 103,
        kStartId = 104,
        kEndId = 105,
        kDiffractionId = 107,
        kReflectionId = 108,
        kAtmosphericId = 109,
        kLandId = 110,
        kBaseId = 111,
        kFrequencyId = 113,
        kAppendId = 114,
        kSubscriberId = 115,
    };
    TCoverage2Dlg(wxWindow* parent, CoverageSettings& settings);
    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;

    wxCheckBox* diffraction = nullptr;
    wxCheckBox* reflection = nullptr;
    wxCheckBox* atmospheric = nullptr;
    wxCheckBox* land = nullptr;

protected:
    void CaptureControls() override;

private:
    int32_t flags_ = 0x02;
};

class TMkkrDlg : public TCoverageDialog {
public:
    enum : int {
        kDialogId = 254,
        kDistanceId = 102,
        kStepId = 103,
        kStartId = 104,
        kEndId = 105,
        kPlaceId = 106,
        kAtmosphericId = 109,
        kExtraLossId = 110,
        kBaseId = 111,
        kFrequencyId = 113,
        kAppendId = 114,
        kSubscriberId = 115,
        kTimeId = 116,
    };
    TMkkrDlg(wxWindow* parent, CoverageSettings& settings);
    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;

    wxCheckBox* atmospheric = nullptr;
    wxCheckBox* extraLoss = nullptr;

protected:
    void CaptureControls() override;

private:
    // Shown and checked only: the curves are those of 50 % of the places and 50 % of the time.
    std::string time_, place_;
    int32_t flags_ = 0;
};
