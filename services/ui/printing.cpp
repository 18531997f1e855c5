/*
 * Prints a printout with the program's shared printer settings, and hosts print previews in a
 * modal frame. Printing starts from PrinterData() and stores the chosen settings back only after a
 * successful print. A preview frame has to be constructed and then started; closing it brings its
 * parent forward.
 */
#include "services/ui/printing.h"

#include <wx/print.h>
#include <wx/toplevel.h>

#include "platform/ui/modal.h"
#include "services/ui/printer.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

bool PrintWithDialog(wxWindow* parent, wxPrintout& printout) {
    wxPrintDialogData data(PrinterData());
    bool prompt = true;
    if (ModalHook* hook = CurrentModalHook()) {
        if ((*hook)(data) != wxID_OK) return false;
        prompt = false;
    }
    wxPrinter printer(&data);
    if (!printer.Print(parent, &printout, prompt)) return false;
    PrinterData() = printer.GetPrintDialogData().GetPrintData();
    return true;
}

TPreviewFrame::TPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title)
    : wxPreviewFrame(preview, parent, title), parent_(parent) {
    Bind(wxEVT_CLOSE_WINDOW, &TPreviewFrame::OnClose, this);
}

void TPreviewFrame::Start() {
    InitializeWithModality(wxPreviewFrame_AppModal);
    // The control bar's Close button in the program's language; the toolkit labels it itself.
    if (wxWindow* close = FindWindow(wxID_PREVIEW_CLOSE)) close->SetLabel(Tr("&Close"));
    if (ShellFrame()) Move(Shell()->NextCascadePosition());
    Show();
}

void TPreviewFrame::OnClose(wxCloseEvent& event) {
    wxPreviewFrame::OnCloseWindow(event);  // enables the other windows and destroys the frame
    // parent_ is a weak reference, so a parent destroyed during the preview reads as null here.
    if (parent_) {
        wxWindow* top = wxGetTopLevelParent(parent_.get());
        if (top) {
            top->Show();
            top->Raise();
        }
    }
}
