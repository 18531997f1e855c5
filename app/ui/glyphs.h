#pragma once
// The program's own tool glyphs and icons, drawn at start-up.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>

wxBitmap ToolGlyph(int commandId, int size = 24);
wxIconBundle ProgramIcons();
