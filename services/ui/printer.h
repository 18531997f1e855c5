#pragma once
// The one printer set-up shared by page set-up and every printout. Margins start at 20 mm.
#include <wx/cmndata.h>

wxPrintData& PrinterData();
wxPageSetupDialogData& PageSetupData();
// Runs the page set-up dialog on parent.
void RunPageSetup(wxWindow* parent);
