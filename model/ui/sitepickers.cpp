/*
 * Lets the user pick one site or one link of the current network from a modal list and turns the
 * chosen row back into a pointer. Both dialogs fill their list while being constructed, so a
 * caller runs Execute, then StoreData, and reads the selection after that. A site's row is its
 * position in the network's site list, while a link's row is looked up in a vector of link
 * positions. With nothing to choose from, both functions warn and return null without opening a
 * dialog.
 */
#include "model/ui/sitepickers.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

#include "model/network.h"
#include "model/sitesheets.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/picklist.h"
#include "services/ui/uitext.h"

TSelectSiteDialog::TSelectSiteDialog(wxWindow* parent)
    : ZELDialog(parent, kResourceId, Tr("Select Site"), kCentreOnMainWindow) {
    list = AddPickList(*this, kList, wxSize(260, 200));
    LoadData();
    FitPickListToEntries(*this, list);
}

void TSelectSiteDialog::LoadData() {
    list->Clear();
    if (!gCurrentNetwork) return;
    for (const auto& site : gCurrentNetwork->Sites()) list->Append(wxString::FromUTF8(site->GetName()));
    if (list->GetCount() > 0) list->SetSelection(0);
}

void TSelectSiteDialog::StoreData() { selected_ = list->GetSelection(); }

TSelectLineDialog::TSelectLineDialog(wxWindow* parent, std::vector<int> positions)
    : ZELDialog(parent, kResourceId, Tr("Select Link"), kCentreOnMainWindow), positions_(std::move(positions)) {
    list = AddPickList(*this, kList, wxSize(260, 200));
    LoadData();
    // A link's entry names both stations with their sites: the list widens to show it whole.
    FitPickListToEntries(*this, list);
}

void TSelectLineDialog::LoadData() {
    list->Clear();
    if (!gCurrentNetwork) return;
    for (int position : positions_)
        if (const TLine* line = gCurrentNetwork->GetLine(position)) list->Append(wxString::FromUTF8(line->GetLabel()));
    if (list->GetCount() > 0) list->SetSelection(0);
}

void TSelectLineDialog::StoreData() {
    const int k = list->GetSelection();
    // The row indexes positions_: with positions {2, 5}, row 1 gives 5. With no row chosen k is
    // negative and the result is -1.
    selected_ = k >= 0 && k < static_cast<int>(positions_.size()) ? positions_[static_cast<size_t>(k)] : -1;
}

TSite* SelectSite(wxWindow* parent) {
    if (!gCurrentNetwork || gCurrentNetwork->GetSiteCount() < 1) {
        ReportWarning(tr("Site list is empty"), kMbIconExclamation);
        return nullptr;
    }
    TSelectSiteDialog dialog(parent);
    if (dialog.Execute() != kIdOk) return nullptr;
    dialog.StoreData();
    return gCurrentNetwork->GetSite(dialog.Selected());
}

TLine* SelectLink(wxWindow* parent, int32_t siteA, int32_t siteB) {
    // Without a current network the vector stays empty, so the check below also guards the uses of
    // gCurrentNetwork after it.
    const std::vector<int> positions =
        gCurrentNetwork ? QualifyingLinks(*gCurrentNetwork, siteA, siteB) : std::vector<int>{};
    if (positions.empty()) {
        ReportWarning(tr("Link list is empty"), kMbIconExclamation);
        return nullptr;
    }
    if (positions.size() == 1) return gCurrentNetwork->GetLine(positions.front());
    TSelectLineDialog dialog(parent, positions);
    if (dialog.Execute() != kIdOk) return nullptr;
    dialog.StoreData();
    return gCurrentNetwork->GetLine(dialog.SelectedPosition());
}
