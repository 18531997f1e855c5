#pragma once
// The transceiver and the waveguide database dialogs: a list of the records, the fields of the
// selected one, and Add, Change and Delete, each written to the database at once. OK and Cancel
// only close.
#include <string>

#include "equipment/eqform.h"
#include "equipment/ui/eqdialog.h"

// The controls, by the ids of the dialogs' resources (the waveguide buttons are not in order).
enum TransceiverDialogControl : int {
    kTrxList = 11,
    kTrxModel = 12,
    kTrxFmin = 13,
    kTrxFmax = 14,
    kTrxPower = 15,
    kTrxThreshold = 16,
    kTrxNoise = 17,
    kTrxAdd = 18,
    kTrxChange = 19,
    kTrxDelete = 20,
};
enum WaveguideDialogControl : int {
    kWgChange = 10,
    kWgList = 11,
    kWgModel = 12,
    kWgLoss = 14,
    kWgAdd = 15,
    kWgDelete = 16,
};
inline constexpr int kTransceiverDialogId = 208;
inline constexpr int kWaveguideDialogId = 209;

class TRxDialog : public EquipmentDialog {
public:
    explicit TRxDialog(wxWindow* parent);
    // Fills the list from trxdata.sdb and shows the record of that name; throws ZelError when a
    // record cannot be read.
    void FillFromDatabase(const std::string& name);

private:
    bool ReadFields(bool validate);
    void Edit(int id);
    TransceiverTexts texts_;
};

class WGDialog : public EquipmentDialog {
public:
    explicit WGDialog(wxWindow* parent);
    // Fills the list from wgdata.sdb and shows the record of that name; throws ZelError when a
    // record cannot be read.
    void FillFromDatabase(const std::string& name);

private:
    bool ReadFields(bool validate);
    void Edit(int id);
    WaveguideTexts texts_;
};
