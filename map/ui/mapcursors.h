#pragma once
// The cursors of the map view by their resource numbers (MapCursorId, map/mapids.h). Unknown
// numbers give the arrow.
#include <wx/cursor.h>

#include "map/mapids.h"

wxCursor MapCursor(int resourceId);
