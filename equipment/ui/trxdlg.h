#pragma once
// The transceiver and the waveguide database dialogs: a list of the records, the fields of the
// selected one, and Add, Change and Delete, each written to the database at once. OK and Cancel
// only close. A damaged record is listed so that Delete can remove it.
#include <string>
#include <vector>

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

// What the two dialogs share: the fill from their database, and what choosing a name, Add,
// Change and Delete do to it.
template <class Record, class Texts>
class RecordDatabaseDialog : public EquipmentDialog {
public:
    // Fills the list from the database and shows the record of that name. Damaged records are
    // listed apart; the first fill names them, and the values out of range, in one warning.
    void FillFromDatabase(const std::string& name);

protected:
    // The database's reader and edits, and the conversions between a record and the fields' texts.
    struct Database {
        const SdbFormat* format;
        SdbListing<Record> (*read)();
        SdbEditResult (*add)(const Record&);
        SdbEditResult (*change)(const std::string& oldName, const Record&, const SdbAsk& ask);
        SdbEditResult (*remove)(const std::string& name, const SdbAsk& ask);
        SdbEditResult (*removeDamaged)(const SdbDamage& damage, const SdbAsk& ask);
        Texts (*texts)(const Record&);
        Record (*record)(const Texts&);
    };
    RecordDatabaseDialog(wxWindow* parent, int resourceId, const wxString& title, const Database& database)
        : EquipmentDialog(parent, resourceId, title, resourceId), database_(database) {}
    // The list and the Add, Change and Delete buttons of these ids do their edits.
    void BindEdits(int listId, int addId, int changeId, int deleteId);

    Texts texts_;

private:
    enum class Edit { Choose, Add, Change, Delete };
    bool ReadFields(bool validate);
    void Run(Edit edit);
    Database database_;
};

class TRxDialog : public RecordDatabaseDialog<TransceiverEntry, TRx_dlg_set> {
public:
    // The database is trxdata.sdb.
    explicit TRxDialog(wxWindow* parent);
};

class WGDialog : public RecordDatabaseDialog<WaveguideEntry, WaveguideTexts> {
public:
    // The database is wgdata.sdb.
    explicit WGDialog(wxWindow* parent);
};
