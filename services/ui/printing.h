#pragma once
// Printing and print preview shared by the report windows and the map and profile printouts.
#include <wx/prntbase.h>
#include <wx/weakref.h>

#include "platform/canvas.h"
#include "platform/ui/wxcanvas.h"

// Prints a printout after the print dialog, where the user picks the printer, a PDF or
// PostScript file, the pages and the copies; the choice is kept for the next print. The dialog
// goes through the modal runner: a test's hook gets the wxPrintDialogData to fill in and answers
// wxID_OK (print without showing the dialog) or wxID_CANCEL. False when cancelled or failed.
bool PrintWithDialog(wxWindow* parent, wxPrintout& printout);

// A Canvas over a device context whose logical units are not its device pixels (a printout
// mapped to screen pixels): fonts are made for the given resolution.
class ScaledWxCanvas : public WxCanvas {
public:
    ScaledWxCanvas(wxDC& dc, int logicalDpiY) : WxCanvas(dc), dpi_(logicalDpiY > 0 ? logicalDpiY : 96) {}
    int DpiY() const override { return dpi_; }

private:
    int dpi_;
};

// The frame that hosts a print preview. It is modal over the program: the other windows are
// disabled while it is open; closing it enables them again and brings its parent forward.
class TPreviewFrame : public wxPreviewFrame {
public:
    // Takes over the preview.
    TPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title);
    // Places it at the next cascade position and shows it.
    void Start();

private:
    void OnClose(wxCloseEvent& event);
    wxWeakRef<wxWindow> parent_;
};
