#include "services/ui/picklist.h"

#include <wx/listbox.h>
#include <wx/sizer.h>

#include "services/ui/zeldialog.h"

wxListBox* AddPickList(ZELDialog& dialog, int listId, wxSize size) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* list = new wxListBox(&dialog, listId, wxDefaultPosition, size);
    top->Add(list, 1, wxEXPAND | wxALL, 8);
    top->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxALL, 6);
    LabelStandardButtons(dialog);
    dialog.SetSizerAndFit(top);
    return list;
}

void OkOnDoubleClick(ZELDialog& dialog, wxListBox* list) {
    list->Bind(wxEVT_LISTBOX_DCLICK, [&dialog](wxCommandEvent&) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.ProcessWindowEvent(ok);
    });
}
