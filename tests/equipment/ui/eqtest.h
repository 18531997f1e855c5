#pragma once
// Shared by the GUI tests of the equipment dialogs: their controls reached and used as the user
// does, and a modal runner that answers each kind of dialog with its own function.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "platform/ui/modal.h"

inline wxTextCtrl* EditOf(const wxWindow& dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id)); }

inline std::string TextOf(const wxWindow& dialog, int id) {
    wxTextCtrl* edit = EditOf(dialog, id);
    return edit ? edit->GetValue().utf8_string() : std::string("<none>");
}

// Texts typed or pasted into a field: the field reports the change as typing does.
inline void TypeInto(wxWindow& dialog, int id, const std::string& text) {
    wxTextCtrl* edit = EditOf(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(wxString::FromUTF8(text.c_str()));
}

inline void Click(wxWindow& dialog, int id) {
    wxWindow* control = dialog.FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

inline void Check(wxWindow& dialog, int id, bool checked) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(checked);
    box->ProcessWindowEvent(event);
}

// Clicks an entry of a list box by its text.
inline void Choose(wxListBox* list, const std::string& name) {
    const int index = list->FindString(wxString::FromUTF8(name.c_str()), true);
    ASSERT_NE(index, wxNOT_FOUND) << name;
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->ProcessWindowEvent(event);
}

inline std::vector<std::string> Names(const wxListBox* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

inline std::string Selected(const wxListBox* list) {
    return list->GetSelection() == wxNOT_FOUND ? std::string("<none>") : list->GetStringSelection().utf8_string();
}

inline bool Enabled(const wxWindow& dialog, int id) {
    const wxWindow* w = dialog.FindWindow(id);
    return w && w->IsEnabled();
}

// Answers the dialogs of the type Dialog with answer (the dialog's result); any other kind of
// modal window fails the test, unless other answers it.
template <class Dialog>
class Answering {
public:
    explicit Answering(std::function<int(Dialog&)> answer, std::function<int(wxObject&)> other = nullptr)
        : hook_([answer, other](wxObject& object) {
              if (auto* d = dynamic_cast<Dialog*>(&object)) return answer(*d);
              if (other) return other(object);
              ADD_FAILURE() << "an unexpected modal window";
              return static_cast<int>(wxID_CANCEL);
          }) {}
    int Calls() const { return hook_.Calls(); }

private:
    ScopedModalHook hook_;
};
