#pragma once
// The network parameter dialogs, one family for the four kinds (relay, trunk, cellular, CDMA):
// the name, band, duplex offset, channel bandwidth, C/NI, external interference and by kind the
// channels per bandwidth, frequency groups, data rate and terminal, with the number of channels
// counted while the band is typed. A new network also offers the kind's radio standards.
// And the network picker of the switch command.
#include <memory>
#include <string>
#include <vector>

#include <wx/validate.h>

#include "model/netparams.h"
#include "model/network.h"
#include "services/ui/zeldialog.h"

class wxListBox;
class wxRadioButton;
class wxTextCtrl;

// The name edit's validator: refuses typing ',' '/' '\' and control characters, and on OK an
// empty name or one holding them, in the manner of the field validators ("ZEL Validator").
class NetworkNameValidator : public wxValidator {
public:
    explicit NetworkNameValidator(std::string* buffer);
    NetworkNameValidator(const NetworkNameValidator& other);
    wxObject* Clone() const override { return new NetworkNameValidator(*this); }
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    void OnChar(wxKeyEvent& event);
    std::string* buffer_;
};

// Control ids of the parameter dialogs.
enum NetParamControl : int {
    kNetNameEdit = 101,
    kNetStandardList = 102,
    kNetLowerEdit = 103,
    kNetUpperEdit = 104,
    kNetDuplexEdit = 105,
    kNetBandwidthEdit = 106,
    kNetCniEdit = 107,
    kNetChannelsPerBwEdit = 108,
    kNetInterferenceEdit = 109,
    kNetGroupsEdit = 110,
    kNetDataRateEdit = 111,
    kNetChannelCountEdit = 112,
    kNetMobileRadio = 113,
    kNetFixedRadio = 114,
};

class NetParamDlg : public ZELDialog {
public:
    // target: the record edited (a new network's record in mode 0, the network's own in mode 1).
    NetParamDlg(const NetParamKind& kind, wxWindow* parent, NetworkData* target, int mode);

    // Fills the transfer buffer from the working copy, standard `selected` chosen in the list.
    void LoadData(int selected);
    void LoadData() override { LoadData(0); }
    // Writes the fields into the target record; called by the caller after OK.
    void StoreData() override;
    // The closing checks after the field validators (messages as warnings, the dialog stays).
    bool CheckData() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    const NetParamKind& Kind() const { return kind_; }
    int Mode() const { return mode_; }
    bool Ready() const { return ready_; }
    const NetParam& Buffer() const { return buffer_; }
    // The control of an id above, null when the kind has no such control.
    wxWindow* Control(int id) const { return FindWindow(id); }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnStandardSelected(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);

    const NetParamKind& kind_;
    NetworkData* target_;
    NetworkData work_;
    int mode_;
    bool ready_ = false;
    NetParam buffer_;
    wxTextCtrl* count_ = nullptr;
    wxTextCtrl *lower_ = nullptr, *upper_ = nullptr, *bandwidth_ = nullptr;
    wxListBox* standards_ = nullptr;
    wxRadioButton *mobile_ = nullptr, *fixed_ = nullptr;
};

// The four members of the family.
class RelayNetParamDlg : public NetParamDlg {
public:
    RelayNetParamDlg(wxWindow* parent, NetworkData* target, int mode);
};
class TrunkNetParamDlg : public NetParamDlg {
public:
    TrunkNetParamDlg(wxWindow* parent, NetworkData* target, int mode);
};
class CellularNetParamDlg : public NetParamDlg {
public:
    CellularNetParamDlg(wxWindow* parent, NetworkData* target, int mode);
};
class CDMANetParamDlg : public NetParamDlg {
public:
    CDMANetParamDlg(wxWindow* parent, NetworkData* target, int mode);
};

// The member of a network kind; null for a kind outside 0..3.
std::unique_ptr<NetParamDlg> MakeNetParamDlg(int32_t kind, wxWindow* parent, NetworkData* target, int mode);

// What the switch command hands to the picker: the number of networks and the chosen index.
struct NetSelectData {
    int count = 0;
    int selected = -1;
};

// "Select Network": the project's networks by name and kind; OK stores the chosen index.
class TSelectNetDialog : public ZELDialog {
public:
    static constexpr int kList = 101;
    TSelectNetDialog(wxWindow* parent, NetSelectData* data);
    void LoadData() override;
    void StoreData() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    wxListBox* List() const { return list_; }

private:
    NetSelectData* data_;
    std::vector<std::string> names_;
    int selected_ = -1;
    wxListBox* list_;
};
