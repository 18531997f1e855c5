#pragma once
// What the three equipment database dialogs (antennas, transceivers, waveguides) share: the list
// of names with the damaged records apart, Add and Change enabled only by typing, the selection
// of a name exactly as stored, Help, OK that only closes, the one warning about what the reading
// found, and the end of the dialog when its database cannot be read.
//
// A dialog is built first and filled afterwards, so a failure never leaves a half-built window;
// inside the dialog a fill that throws shows its message and ends the dialog. Damaged records do
// not throw: they are listed apart.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "equipment/eqform.h"
#include "equipment/sdbfile.h"
#include "platform/error.h"
#include "services/ui/validators.h"

class wxButton;
class wxListBox;

class EquipmentDialog : public wxDialog {
public:
    wxListBox* List() const { return list_; }
    wxButton* AddButton() const { return add_; }
    wxButton* ChangeButton() const { return change_; }
    // True once a failure has ended the dialog.
    bool Failed() const { return failed_; }

protected:
    EquipmentDialog(wxWindow* parent, int resourceId, const wxString& title, int helpContext);

    // Sets the list to the names and the damaged records, "<name> (damaged)" (sorted together),
    // and selects the record of that name when it is there, letter case included; false when it
    // is not.
    bool ShowNames(const std::vector<std::string>& names, std::vector<SdbDamage> damaged, const std::string& select);
    bool HasSelection() const;
    // The name of the selected record; empty for a damaged one.
    std::string SelectedName() const;
    // The selected damaged record, or null.
    const SdbDamage* SelectedDamage() const;
    // The warning about what the first reading of the database found; later readings say nothing.
    void SayOnce(const std::string& report);
    // Said when Change is pressed on a damaged record.
    void RefuseDamagedChange();
    // The question of an edit, in a Yes/No box: true for Yes.
    static bool AskEditQuestion(const std::string& question);
    // Says why an edit was refused, when it was.
    static void SayRefusal(const SdbEditResult& result);
    // After every fill: only typing enables them.
    void DisableEdits();
    // Typing the name enables Add and Change, typing into any of the other fields Change.
    void EnableEditsOnTyping(int nameId, std::initializer_list<int> fieldIds);

    // Runs a step that reads the database; a failure is shown (RunShowingError) and ends the dialog.
    void Guarded(const std::function<void()>& step);
    // Closes the dialog with that result (a dialog run by a test's hook keeps it as its code).
    void End(int result);

    // The row of OK, Cancel and Help under the dialog's content.
    void AddButtonRow(wxSizer* top);

    wxListBox* list_ = nullptr;
    wxButton* add_ = nullptr;
    wxButton* change_ = nullptr;

private:
    int helpContext_;
    bool failed_ = false;
    bool said_ = false;
    std::vector<SdbDamage> damaged_;
    std::vector<int> rowDamage_;  // for each row of the list: the damaged record shown, or -1
};

// An edit as wide as a number of characters.
wxSize EquipmentEditSize(wxWindow* window, int chars);
// The validator of a number field with its range and the field name of its message.
ZelDoubleValidator EquipmentRangeValidator(const EquipmentRange& range, std::string* text);
