/*
 * Runs the modal colour dialog with color as both its starting value and its result; Cancel leaves
 * the caller's color untouched.
 */
#include "map/ui/choosecolor.h"

#include <wx/colordlg.h>

#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"

bool ChooseColor(wxWindow* parent, ColorRef& color) {
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(ToWx(color));
    for (int i = 0; i < 16; ++i) data.SetCustomColour(i, *wxBLACK);
    wxColourDialog dialog(parent, &data);
    if (RunModal(dialog) != wxID_OK) return false;
    color = FromWx(dialog.GetColourData().GetColour());
    return true;
}
