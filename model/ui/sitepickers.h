#pragma once
// The site and link pickers: commands that work on one site or one link of the current network
// ask for it here first.
#include <cstdint>
#include <vector>

#include "services/ui/zeldialog.h"

class TLine;
class TSite;
class wxListBox;

class TSelectSiteDialog : public ZELDialog {
public:
    enum : int { kResourceId = 214, kList = 101 };
    // The names of the current network's sites, in list order, the first selected.
    explicit TSelectSiteDialog(wxWindow* parent);
    void LoadData() override;
    void StoreData() override;
    // The list position chosen (wxNOT_FOUND when none), after StoreData.
    int Selected() const { return selected_; }
    wxListBox* list = nullptr;

private:
    int selected_ = -1;
};

class TSelectLineDialog : public ZELDialog {
public:
    enum : int { kResourceId = 216, kList = 101 };
    // The labels of the current network's links at the given positions of its link list.
    TSelectLineDialog(wxWindow* parent, std::vector<int> positions);
    void LoadData() override;
    void StoreData() override;
    // The link list position chosen (-1 when none), after StoreData.
    int SelectedPosition() const { return selected_; }
    wxListBox* list = nullptr;

private:
    std::vector<int> positions_;
    int selected_ = -1;
};

// A site of the current network; null on Cancel, and after "Site list is empty".
TSite* SelectSite(wxWindow* parent);
// A link of the current network between the sites of ids a and b (either way; 0 = any site):
// the only one at once, one of several through the dialog; null on Cancel, and after "Link
// list is empty".
TLine* SelectLink(wxWindow* parent, int32_t siteA, int32_t siteB);
