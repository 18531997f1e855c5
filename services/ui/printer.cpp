/*
 * Keeps one set of page and printer settings for the whole run, built on first use.
 */
#include "services/ui/printer.h"

#include <wx/printdlg.h>

#include "platform/ui/modal.h"

wxPageSetupDialogData& PageSetupData() {
    static wxPageSetupDialogData data = [] {
        wxPageSetupDialogData d;
        d.SetMarginTopLeft(wxPoint(20, 20));
        d.SetMarginBottomRight(wxPoint(20, 20));
        return d;
    }();
    return data;
}

// A reference into the page set-up data, so a change through either accessor shows in both.
wxPrintData& PrinterData() { return PageSetupData().GetPrintData(); }

void RunPageSetup(wxWindow* parent) {
    wxPageSetupDialog dialog(parent, &PageSetupData());
    // Cancel leaves the shared settings as they were.
    if (RunModal(dialog) == wxID_OK) PageSetupData() = dialog.GetPageSetupDialogData();
}
