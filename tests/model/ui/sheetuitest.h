#pragma once
// Shared by the GUI tests of the site sheets: the dialogs answered by type through the modal
// runner, and the user's actions on their controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "equipment/ui/cdmaparamdlg.h"
#include "model/ui/connectdlg.h"
#include "model/ui/sitesheets.h"
#include "platform/ui/modal.h"

// Answers the dialogs that open: each kind through its script (Cancel when it has none), and
// counts them.
struct SheetScripts {
    SheetScripts()
        : hook([this](wxObject& o) {
              if (auto* sheet = dynamic_cast<TSiteSheet*>(&o)) {
                  ++sheets;
                  sheetClasses.push_back(SheetClass(*sheet));
                  return onSheet ? onSheet(*sheet) : static_cast<int>(wxID_CANCEL);
              }
              if (auto* c = dynamic_cast<TConnectionsDialog*>(&o)) {
                  ++others;
                  return onConnections ? onConnections(*c) : static_cast<int>(wxID_OK);
              }
              if (auto* p = dynamic_cast<TCDMAParameters*>(&o)) {
                  ++others;
                  return onCdma ? onCdma(*p) : static_cast<int>(wxID_CANCEL);
              }
              ++others;
              return onOther ? onOther(o) : static_cast<int>(wxID_CANCEL);
          }) {}
    static std::string SheetClass(const TSiteSheet& s) {
        if (dynamic_cast<const TCDMASiteProperty*>(&s)) return "TCDMASiteProperty";
        if (dynamic_cast<const TCellSiteProperty*>(&s)) return "TCellSiteProperty";
        if (dynamic_cast<const TRelaySiteProperty*>(&s)) return "TRelaySiteProperty";
        return "?";
    }
    std::function<int(TSiteSheet&)> onSheet;
    std::function<int(TConnectionsDialog&)> onConnections;
    std::function<int(TCDMAParameters&)> onCdma;
    std::function<int(wxObject&)> onOther;
    int sheets = 0;
    int others = 0;
    std::vector<std::string> sheetClasses;
    ScopedModalHook hook;
};

// Types a whole new text into an edit, as the user does (the edit counts as modified).
inline void TypeInto(wxTextCtrl* edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    edit->ChangeValue(wxString::FromUTF8(text.c_str()));
    edit->MarkDirty();
}

inline std::string TextOf(const wxTextCtrl* edit) { return edit ? edit->GetValue().utf8_string() : "<none>"; }

// Chooses an entry of a drop-down list by its text, as the user does (the list's event is sent).
inline void ChooseEntry(wxChoice* list, const std::string& text) {
    ASSERT_NE(list, nullptr);
    const int k = list->FindString(wxString::FromUTF8(text.c_str()), true);
    ASSERT_NE(k, wxNOT_FOUND) << text;
    list->SetSelection(k);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(k);
    list->ProcessWindowEvent(event);
}

// Chooses an entry of a list box as the user does.
inline void ChooseRow(wxListBox* list, int index, bool doubleClick = false) {
    list->SetSelection(index);
    wxCommandEvent event(doubleClick ? wxEVT_LISTBOX_DCLICK : wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->ProcessWindowEvent(event);
}

inline void Click(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

inline std::vector<std::string> Rows(const wxListBox* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

inline std::vector<std::string> PageTitles(const TSiteSheet& sheet) {
    std::vector<std::string> out;
    for (size_t i = 0; i < sheet.GetBookCtrl()->GetPageCount(); ++i)
        out.push_back(sheet.GetBookCtrl()->GetPageText(i).utf8_string());
    return out;
}
