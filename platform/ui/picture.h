#pragma once
// Whether a device context can be drawn on. A picture in memory is drawn through cairo, and where
// cairo cannot make the picture's pixels (no memory for them, or a side beyond its limit) the
// toolkit hands out a context on which every drawing silently does nothing, after a failed check
// of its own. A drawing asks first, and skips the picture, saying why, instead of showing nothing
// or the toolkit's check.
#include <wx/dc.h>

bool PictureReady(const wxDC& dc);
