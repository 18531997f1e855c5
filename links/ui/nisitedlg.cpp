/*
 * Lets the user pick one site for the near-interference report. LoadData fills the list and ties a
 * TSite pointer to each row; StoreData turns the chosen row back into that pointer, which
 * SelectNISite returns. The sites belong to the network, not to the dialog.
 */
#include "links/ui/nisitedlg.h"

#include <wx/listbox.h>

#include "links/nearinterf.h"
#include "model/network.h"
#include "model/sites.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/picklist.h"
#include "services/ui/uitext.h"

TSelectNISiteDialog::TSelectNISiteDialog(wxWindow* parent)
    : ZELDialog(parent, kResourceId, Tr("Select Site"), kCentreOnMainWindow) {
    list = AddPickList(*this, kList, wxSize(220, 200));
    OkOnDoubleClick(*this, list);
    LoadData();
    FitPickListToEntries(*this, list);
}

void TSelectNISiteDialog::LoadData() {
    list->Clear();
    sites_ = gCurrentNetwork ? NearInterferenceSites(*gCurrentNetwork) : std::vector<TSite*>();
    // The entry keeps its site: names may be long or repeat.
    for (TSite* site : sites_) list->Append(wxString::FromUTF8(site->GetName()), site);
    // The first row is preselected, so OK works at once; an empty list has no selection, and
    // StoreData then yields null.
    if (!sites_.empty()) list->SetSelection(0);
}

void TSelectNISiteDialog::StoreData() {
    const int i = list->GetSelection();
    selected_ = i == wxNOT_FOUND ? nullptr : static_cast<TSite*>(list->GetClientData(static_cast<unsigned>(i)));
}

TSite* SelectNISite(wxWindow* parent) {
    // Counts the network's sites before the filter: if none of them qualifies, the dialog still
    // opens, with an empty list.
    if (!gCurrentNetwork || gCurrentNetwork->GetSiteCount() < 1) {
        ReportWarning(tr("Site list is empty"), kMbIconExclamation);
        return nullptr;
    }
    TSelectNISiteDialog dialog(parent);
    if (dialog.Execute() != kIdOk) return nullptr;
    dialog.StoreData();
    if (!dialog.Selected()) ReportWarning(tr("No site was selected"), kMbIconExclamation);
    return dialog.Selected();
}
