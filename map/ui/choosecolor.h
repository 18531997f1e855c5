#pragma once
// The colour choice of the symbol, label and link dialogs: the toolkit's full colour dialog on
// an initial colour, with sixteen black custom colours, shown through the modal runner.
#include "platform/canvas.h"

class wxWindow;

// True, with the chosen colour in color, when the dialog was closed with OK.
bool ChooseColor(wxWindow* parent, ColorRef& color);
