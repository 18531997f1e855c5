#pragma once
// The dialogs of analysis regions: "Multisite analysis" (233: the region's name, the sites chosen
// from those with a level file, Delete) and the region picker "Region" (218).
#include <vector>

#include <wx/listbox.h>

#include "areas/regionedit.h"
#include "services/ui/zeldialog.h"

class wxButton;
class wxTextCtrl;

class TRectRegionSetupDialog : public ZELDialog {
public:
    enum : int {
        kDialogId = 233,
        kNameId = 101,
        kAvailableId = 102,
        kSelectedId = 103,
        kAddId = 110,
        kRemoveId = 111,
        kDeleteId = 113,
    };
    TRectRegionSetupDialog(wxWindow* parent, RegionSetupModel& model);

    void LoadData() override;
    // The model holds the choice already; the region took its sites when OK was accepted.
    void StoreData() override {}
    bool TransferDataToWindow() override;
    // The name, the replace questions and the region's new sites (RegionSetupModel::CheckClose, then Accept).
    bool CheckData() override;

    void AddSelected();     // "<< Add"
    void RemoveSelected();  // "Remove>>"
    void PressDelete();     // "Delete": ends the dialog with Cancel

    wxTextCtrl* name = nullptr;
    wxListBox* available = nullptr;
    wxListBox* selected = nullptr;
    wxButton* add = nullptr;
    wxButton* remove = nullptr;

private:
    void Refill();
    RegionSetupModel& model_;
};

// The region picker's list box.
class TRegionList : public wxListBox {
public:
    using wxListBox::wxListBox;
};

// The region picker's list: a click on an item picks its region; a double click on a picked item
// ends the dialog with OK.
class TSelectRegionDialog : public ZELDialog {
public:
    enum : int { kDialogId = 218, kListId = 101 };
    explicit TSelectRegionDialog(wxWindow* parent);

    void LoadData() override;
    void StoreData() override {}
    bool TransferDataToWindow() override;
    // Refused while nothing is picked.
    bool CheckData() override;

    // The region picked (null until one is).
    TRectRegion* Picked() const { return picked_; }
    // Picks the item (as a click on it does).
    void PickItem(int item);

    TRegionList* list = nullptr;

private:
    std::vector<RegionPick> picks_;
    TRectRegion* picked_ = nullptr;
};
