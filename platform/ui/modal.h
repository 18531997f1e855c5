#pragma once
// Every modal dialog of the program (its own dialogs and the toolkit's common dialogs) is shown
// through RunModal, so that a test can answer it (fill its fields, press OK or Cancel) without
// a person.
#include <functional>

#include <wx/dialog.h>

// A hook that answers dialogs instead of showing them; it gets the dialog object and returns
// the dialog's result.
using ModalHook = std::function<int(wxObject&)>;

// The hook in use, or null.
ModalHook* CurrentModalHook();

// What takes a modal dialog that no hook answers: null in the program (the dialog is shown); the
// test programs set one that fails the test and cancels the dialog, so that a forgotten answer
// cannot leave a test waiting for a person.
void SetUnansweredModalHandler(ModalHook handler);
ModalHook* UnansweredModalHandler();

template <class Dialog>
int RunModal(Dialog& dialog) {
    if (ModalHook* hook = CurrentModalHook()) return (*hook)(dialog);
    if (ModalHook* unanswered = UnansweredModalHandler()) return (*unanswered)(dialog);
    return dialog.ShowModal();
}

class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;
    int Calls() const { return calls_; }

private:
    ModalHook hook_;
    ModalHook counting_;
    ScopedModalHook* previous_;
    int calls_ = 0;
    friend ModalHook* CurrentModalHook();
};

// What the OK button does: validate and transfer the data; returns wxID_OK, or 0 when the
// dialog refused to close (a validator complained).
int PressOk(wxDialog& dialog);
