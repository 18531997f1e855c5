#pragma once
// Where the program places its dialogs and owned windows, as plain arithmetic.
#include <optional>

#include "platform/geometry.h"

// The top-left corner of a window of the given size centred on a reference client area (its
// rectangle in screen coordinates): ((client width - window width) / 2, (client height -
// window height) / 2) from the client's corner, halves truncated. When the window does not fit
// the client, or there is no reference, it is centred on the whole screen instead; a window
// larger than the screen then starts at the screen's edge rather than above or left of it.
Point CenteredOrigin(const std::optional<Rect>& referenceClient, Size window, Size screen);

// The offset of the n-th cascaded window (reports, previews): (n mod 10) x 20 on both axes.
int CascadeOffset(int counter);
