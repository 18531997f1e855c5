#pragma once
// The antenna database dialog: the list of antennas, the fields of the selected one, its
// horizontal and vertical patterns in two polar views, and Add, Change, Delete, Edit (the pattern
// editor) and Print. Every change goes to antenna.sdb at once; OK and Cancel only close. A damaged
// record is listed so that Delete can remove it.
#include <string>

#include <wx/prntbase.h>

#include "equipment/antenna.h"
#include "equipment/eqform.h"
#include "equipment/ui/eqdialog.h"

class wxCheckBox;
class wxStaticText;
class TViewWnd;

// The controls, by the ids of the dialog's resource.
enum AntennaDialogControl : int {
    kAntennaPrint = 14,
    kAntennaCrossPolar = 101,
    kAntennaModel = 147,
    kAntennaList = 148,
    kAntennaManufacturer = 149,
    kAntennaGain = 151,
    kAntennaAdd = 152,
    kAntennaChange = 153,
    kAntennaDelete = 154,
    kAntennaFmax = 155,
    kAntennaFmin = 156,
    kAntennaEdit = 157,
};
inline constexpr int kAntennaDialogId = 210;

class AntennaDialog : public EquipmentDialog {
public:
    explicit AntennaDialog(wxWindow* parent);

    // Fills the list from antenna.sdb and shows the antenna of that name (exactly): its fields,
    // its patterns; without one, no entry is selected and the fields and patterns stay. Damaged records are
    // listed apart; the first fill names them, and the values out of range, in one warning.
    void FillFromDatabase(const std::string& name);

    const Antenna_Data& Working() const { return working_; }
    TViewWnd* HorizontalView() const { return horizontal_; }
    TViewWnd* VerticalView() const { return vertical_; }
    // What is wrong with the damaged record shown ("record 2 (Alpha): Gain is not a number");
    // empty for a record that reads.
    wxString DamageText() const;

private:
    // The fields into the working record; with validate, the validators check them first (the
    // first refusal shows its message and nothing is read).
    bool ReadFields(bool validate);
    void UpdatePatterns();
    // A damaged record chosen in the list: its name and what is wrong with it; no pattern, no
    // other field (nothing else of it reads).
    void ShowDamaged(const SdbDamage& damage);
    // The record shown reads: no damage to tell.
    void ShowReadable();
    // An edit that changed the database shows it again on the antenna the edit selects; one that
    // was refused or declined leaves the dialog as the user left it, fields and patterns.
    void AfterEdit(const SdbEditResult& result);

    void OnSelChange(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnChange(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnCrossPolar(wxCommandEvent& event);

    Antenna_Data working_;
    AntennaTexts texts_;
    bool crossShown_ = false;
    bool damagedShown_ = false;  // the fields and views show a damaged record, untouched since
    wxCheckBox* cross_ = nullptr;
    wxStaticText* damage_ = nullptr;
    TViewWnd* horizontal_ = nullptr;
    TViewWnd* vertical_ = nullptr;
};

// One page with the antenna's data and both patterns (title "Antenna"), laid out in the printer's
// pixels with margins of 20 mm.
class AntDiagramPrintout : public wxPrintout {
public:
    explicit AntDiagramPrintout(const Antenna_Data& antenna);
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    Antenna_Data antenna_;
    std::string date_;
};
