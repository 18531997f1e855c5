#pragma once
// The body of the dialogs that pick one entry of a list (a site, an obstacle, a trace).
#include <wx/gdicmn.h>

class ZELDialog;
class wxListBox;

// The list, of the given size, over the OK and Cancel buttons (labelled in the program's language);
// the dialog laid out and fitted.
wxListBox* AddPickList(ZELDialog& dialog, int listId, wxSize size);
// The same with a list the caller made (a list box class of its own), the dialog its parent.
void PlacePickList(ZELDialog& dialog, wxListBox* list);
// Widens the list (and the dialog with it), after its entries are in, until its longest entry shows
// whole, up to four fifths of the screen; a list wide enough keeps its width.
void FitPickListToEntries(ZELDialog& dialog, wxListBox* list);
// A double click on an entry of the list presses the dialog's OK.
void OkOnDoubleClick(ZELDialog& dialog, wxListBox* list);
