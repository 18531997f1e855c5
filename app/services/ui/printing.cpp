/*
 * Prints a printout through the print dialog, and shows a preview as an application-modal frame
 * that brings its parent's window back to the front when it closes.
 */
#include "app/services/ui/printing.h"

#include <wx/print.h>
#include <wx/toplevel.h>

#include "app/services/ui/printer.h"
#include "app/ui/app.h"
#include "app/ui/mainframe.h"
#include "platform/ui/modal.h"

bool PrintWithDialog(wxWindow* parent, wxPrintout& printout) {
    wxPrintDialogData data(PrinterData());
    bool prompt = true;
    // The hook answers in place of the user, so the printer must not prompt again.
    if (ModalHook* hook = CurrentModalHook()) {
        if ((*hook)(data) != wxID_OK) return false;
        prompt = false;
    }
    wxPrinter printer(&data);
    if (!printer.Print(parent, &printout, prompt)) return false;
    // Reached only after a successful print, so a cancelled or failed job leaves the shared
    // settings as they were.
    PrinterData() = printer.GetPrintDialogData().GetPrintData();
    return true;
}

TPreviewFrame::TPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title)
    : wxPreviewFrame(preview, parent, title), parent_(parent) {
    Bind(wxEVT_CLOSE_WINDOW, &TPreviewFrame::OnClose, this);
}

void TPreviewFrame::Start() {
    InitializeWithModality(wxPreviewFrame_AppModal);
    if (TMainFrame* main = wxTheApp ? wxGetApp().Frame() : nullptr) Move(main->NextCascadePosition());
    Show();
}

void TPreviewFrame::OnClose(wxCloseEvent& event) {
    wxPreviewFrame::OnCloseWindow(event);  // enables the other windows and destroys the frame
    // wxWidgets deletes a destroyed frame later, so parent_ can still be read here.
    if (parent_) {
        wxWindow* top = wxGetTopLevelParent(parent_.get());
        if (top) {
            top->Show();
            top->Raise();
        }
    }
}
