#pragma once
// The run dialogs of the coverage models: "Coverage (Hata model)" (251) and "Line-of-Sight" (250).
// Both show the station (relay networks) or site list, the maximum distance, the step, the start
// and end angle, the base antenna height, the read-only subscriber height and frequency, and
// their own fields; OK checks the fields, then that a sweep can be made of them.
#include <string>
#include <vector>

#include "propagation/coverage.h"
#include "propagation/covrun.h"
#include "services/ui/zeldialog.h"

class wxCheckBox;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;
class TNetwork;

class TCoverageDialog : public ZELDialog {
public:
    enum : int {
        kHataDialogId = 251,
        kLosDialogId = 250,
        kListId = 101,
    };
    void LoadData() override;
    void StoreData() override;
    // The fields, the sweep, then "Are you sure to overwrite previous result?" where the dialog has
    // an Append box that is not checked.
    bool CheckData() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxListBox* list = nullptr;
    wxTextCtrl* distance = nullptr;
    wxTextCtrl* step = nullptr;
    wxTextCtrl* startAngle = nullptr;
    wxTextCtrl* endAngle = nullptr;
    wxTextCtrl* baseHeight = nullptr;
    wxTextCtrl* subscriber = nullptr;
    wxTextCtrl* frequency = nullptr;
    wxCheckBox* append = nullptr;  // the models that can add to their previous result

protected:
    struct Ids {
        int distance, step, start, end, base, subscriber, frequency;
    };
    TCoverageDialog(wxWindow* parent, int id, const wxString& title, CoverageSettings& settings, const Ids& ids,
                    double minDistance, double defaultDistance, double minBase, const char* baseField,
                    bool stepEditable);
    // The model's own controls go into this sizer, between the fields and the buttons.
    wxSizer* ModelArea() const { return modelArea_; }
    // The Append box, unchecked, below the model's own controls.
    void AddAppendBox(int id);
    void FinishLayout();
    // Called when the list selection changes: the base height (and for Hata the frequency) follow.
    virtual void OnOwnerChanged();
    // Takes the model's own controls (radio buttons, check box) into the dialog's data.
    virtual void CaptureControls() {}

    struct Buffer {
        std::string distance, step, start, end, base, subscriber, frequency;
    };
    CoverageSettings& settings_;
    TNetwork* network_;
    std::vector<CoverageOwner> owners_;
    int selection_ = 0;
    Buffer buffer_;
    double minDistance_;
    double cell_;
    double baseHeight_ = 0;
    double frequency_ = 0;  // GHz
    bool append_ = false;

private:
    void OnSelect();
    void CaptureAll();
    wxSizer* modelArea_ = nullptr;
    wxSizer* top_ = nullptr;
};

class THataDlg : public TCoverageDialog {
public:
    enum : int {
        kDistanceId = 102,
        kStepId = 103,
        kStartId = 104,
        kEndId = 105,
        kBaseId = 107,
        kSubscriberId = 108,
        kFrequencyId = 109,
        kDenseUrbanId = 114,  // then urban, suburban and rural
        kAppendId = 112,
    };
    THataDlg(wxWindow* parent, CoverageSettings& settings);
    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;

    wxRadioButton* area[4] = {};

protected:
    void CaptureControls() override;

private:
    int32_t areaType_ = 1;
};

class TLOSDialog : public TCoverageDialog {
public:
    enum : int {
        kFrequencyId = 102,
        kBaseId = 103,
        kSubscriberId = 104,
        kDistanceId = 105,
        kStepId = 106,
        kStartId = 107,
        kEndId = 108,
        kVisibleId = 109,
        kHiddenId = 110,
    };
    TLOSDialog(wxWindow* parent, CoverageSettings& settings);
    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;

    wxRadioButton* visible = nullptr;
    wxRadioButton* hidden = nullptr;

protected:
    void OnOwnerChanged() override;
    void CaptureControls() override;

private:
    int32_t view_ = 1;
};
