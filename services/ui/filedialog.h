#pragma once
// The program's file dialogs. The toolkit's dialog reads the chosen name back from the native
// chooser, which knows it only after a person has used it; a test that answers the dialog
// through the modal runner gives the choice with Choose() instead.
#include <wx/filedlg.h>

class ZelFileDialog : public wxFileDialog {
public:
    using wxFileDialog::wxFileDialog;

    void Choose(const wxString& path, int filterIndex = 0) {
        chosenPath_ = path;
        chosenFilter_ = filterIndex;
        chosen_ = true;
    }
    wxString ChosenPath() const { return chosen_ ? chosenPath_ : GetPath(); }
    int ChosenFilterIndex() const { return chosen_ ? chosenFilter_ : GetFilterIndex(); }

private:
    wxString chosenPath_;
    int chosenFilter_ = 0;
    bool chosen_ = false;
};
