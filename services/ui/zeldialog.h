#pragma once
// The common base of the program's dialogs. The protocol: a concrete dialog creates its
// controls (edits with the Zel validators bound to its data's text buffers) and calls LoadData
// at the end of its constructor; the caller runs it with Execute and, only when that returns
// kIdOk, calls StoreData. OK first lets every validator check its field (the first refusal shows
// its message and keeps the dialog open), then copies the fields into the data and asks
// CheckData for cross-field checks (false keeps the dialog open).
#include <wx/dialog.h>
#include <wx/sizer.h>

#include <initializer_list>

class wxButton;

enum DialogCentring : int {
    kCentreOnMainWindow = 0,  // the application's main window (the desktop before it exists)
    kCentreOnParent = 1,      // the dialog's parent window
    kCentreOnDesktop = 2,     // any other value: the desktop
};

class ZELDialog : public wxDialog {
public:
    // resourceId becomes the dialog's window id (and its help context).
    ZELDialog(wxWindow* parent, int resourceId, const wxString& title, int centring,
              long style = wxDEFAULT_DIALOG_STYLE);

    virtual void LoadData() = 0;
    virtual void StoreData() = 0;
    virtual bool CheckData() { return true; }

    // What the OK button asks: the validators, then the transfer into the data and CheckData.
    bool CanClose();
    // The validators' transfer followed by CheckData, so that every OK path (the button, the
    // test runner's PressOk) applies the cross-field checks.
    bool TransferDataFromWindow() override;
    // Runs the dialog modally through the modal runner: kIdOk (1) or kIdCancel (2).
    int Execute();

    // Adds the OK, Cancel, the extra buttons and Help as a row at the bottom of top; Help opens
    // the dialog's topic.
    void AddButtonRow(wxSizer* top, std::initializer_list<wxButton*> extra = {});
    bool Show(bool show = true) override;

private:
    void OnOk(wxCommandEvent& event);
    int centring_;
};

// Labels the standard buttons (OK, Cancel, Help, Apply) of a dialog in the program's language.
// The toolkit's button sizers and property sheets give them its own labels, which stay English in
// the Russian build; a dialog that makes them so calls this once they exist.
void LabelStandardButtons(wxWindow& dialog);

// The dialog result of a wx modal result: wxID_OK gives kIdOk, anything else kIdCancel.
int DialogResult(int wxResult);

// Centres a window on the application's main window (mode 0), its parent (1) or the desktop
// (other): in the reference's client area when the window fits it, else on the whole screen.
void CenterWindow(wxWindow* window, int mode);
