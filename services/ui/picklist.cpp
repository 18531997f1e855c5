/*
 * Lays out and sizes the dialogs built around one list box. The list must be placed first, since
 * FitPickListToEntries relies on the sizer that PlacePickList installs, and filled before its
 * width is measured.
 */
#include "services/ui/picklist.h"

#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "services/ui/zeldialog.h"

wxListBox* AddPickList(ZELDialog& dialog, int listId, wxSize size) {
    auto* list = new wxListBox(&dialog, listId, wxDefaultPosition, size);
    PlacePickList(dialog, list);
    return list;
}

void PlacePickList(ZELDialog& dialog, wxListBox* list) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list, 1, wxEXPAND | wxALL, 8);
    top->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxALL, 6);
    LabelStandardButtons(dialog);
    dialog.SetSizerAndFit(top);
}

void FitPickListToEntries(ZELDialog& dialog, wxListBox* list) {
    int widest = 0;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        widest = std::max(widest, list->GetTextExtent(list->GetString(i)).x);
    // Beside the text: the row's own margins and the scroll bar of a long list.
    const int needed = widest + list->FromDIP(24) + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
    // On a screen 1920 pixels wide the limit is 1536.
    const int most = wxGetDisplaySize().x * 4 / 5;
    const int width = std::min(needed, most);
    if (width <= list->GetSize().x) return;
    // The sizer goes by the minimum size, so the width is set there, and SetSizeHints then
    // enlarges the dialog to match.
    list->SetMinSize(wxSize(width, list->GetSize().y));
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.Layout();
}

void OkOnDoubleClick(ZELDialog& dialog, wxListBox* list) {
    list->Bind(wxEVT_LISTBOX_DCLICK, [&dialog](wxCommandEvent&) {
        // Sends the event the OK button would send, so the dialog's usual OK handling runs instead
        // of the dialog being closed directly.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.ProcessWindowEvent(ok);
    });
}
