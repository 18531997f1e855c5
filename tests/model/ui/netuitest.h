#pragma once
// Shared by the GUI tests of the network dialogs and commands: reaching the dialogs' controls
// and acting on them as the user does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "model/ui/netparamdlg.h"

inline wxTextCtrl* Edit(const wxWindow& dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id)); }

inline std::string Text(const wxWindow& dialog, int id) {
    wxTextCtrl* edit = Edit(dialog, id);
    return edit ? edit->GetValue().utf8_string() : std::string("<none>");
}

// Types a whole new text into an edit: the edit counts as changed by the user.
inline void Type(wxWindow& dialog, int id, const std::string& text) {
    wxTextCtrl* edit = Edit(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->ChangeValue(wxString::FromUTF8(text.c_str()));
    edit->MarkDirty();
}

// The idle time after a message, when the dialog brings the channel count up to date.
inline void Idle(wxWindow& window) {
    wxIdleEvent event;
    event.SetEventObject(&window);
    window.ProcessWindowEvent(event);
}

// Clicks an entry of a list box.
inline void ChooseInList(wxListBox* list, int index) {
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->ProcessWindowEvent(event);
}

inline wxListBox* StandardsList(const wxWindow& dialog) {
    return dynamic_cast<wxListBox*>(dialog.FindWindow(kNetStandardList));
}

inline void ClickButton(wxWindow& dialog, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog.FindWindow(id));
    dialog.ProcessWindowEvent(event);
}

inline std::vector<std::string> Entries(const wxListBox* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}
