#pragma once
// "Coverage selection" (dialog 219): which coverages of the current network the map shows, and as
// what (line of sight, not line of sight, signal level), and which analysis regions it frames.
// A coverage is shown as one kind at most. Entries carry their coverage, so equal captions never
// toggle the wrong coverage.
#include <cstdint>
#include <vector>

#include "propagation/covrun.h"
#include "services/ui/zeldialog.h"

class wxButton;
class wxListBox;
class wxRadioButton;
class TNetwork;

class TSelectCoverageDlg : public ZELDialog {
public:
    enum : int {
        kDialogId = 219,
        kLosId = 102,
        kNlosId = 103,
        kCoverageId = 104,
        kAvailableId = 105,
        kSelectedId = 106,
        kShowId = 107,
        kHideId = 108,
        kHideAllId = 109,
        kRegionsId = 110,
    };
    explicit TSelectCoverageDlg(wxWindow* parent);

    void LoadData() override;
    // Writes the chosen kinds into the coverage objects and the shown flags into the regions.
    void StoreData() override;
    bool TransferDataToWindow() override;

    // Type 1 line of sight, 2 not line of sight, 3 coverage, 4 analysis regions.
    void SetType(int type);
    void HideAll();

    wxRadioButton* los = nullptr;
    wxRadioButton* nlos = nullptr;
    wxRadioButton* coverage = nullptr;
    wxRadioButton* regions = nullptr;
    wxListBox* available = nullptr;
    wxListBox* selected = nullptr;

private:
    void Refill();
    // "Show >>" (show) or "<< Hide": the entries chosen in the list they leave change sides.
    void MoveChosen(bool show);
    TNetwork* network_;
    int type_ = 3;
    std::vector<CoverageChoice> choices_;
    std::vector<int32_t> kinds_;       // per choice, as chosen so far
    std::vector<uint8_t> shown_;       // per region
    std::vector<int> availableItems_;  // list entry -> choice or region index
    std::vector<int> selectedItems_;
};

// CM_COVERAGE: "Too many stations" / "Too many regions" over 1000 entries; the dialog; on OK the
// choice is stored and the coverage layer redrawn.
void RunCoverageSelection(wxWindow* view);
