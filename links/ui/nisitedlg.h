#pragma once
// The site picker of the near-interference report: the sites of the current network that carry
// at least three linked stations.
#include <vector>

#include "services/ui/zeldialog.h"

class TSite;
class wxListBox;

class TSelectNISiteDialog : public ZELDialog {
public:
    enum : int { kResourceId = 214, kList = 101 };
    explicit TSelectNISiteDialog(wxWindow* parent);
    void LoadData() override;
    void StoreData() override;
    // The site of the entry picked; null when none was.
    TSite* Selected() const { return selected_; }

    wxListBox* list = nullptr;

private:
    std::vector<TSite*> sites_;
    TSite* selected_ = nullptr;
};

// The site picked: null after "Site list is empty" (a network without sites), after "No site was
// selected" (no entry to pick) and on Cancel.
TSite* SelectNISite(wxWindow* parent);
