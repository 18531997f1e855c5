#pragma once
// The cursors of the map view by their resource numbers: 1331 hand, 1332 four-way arrow,
// 1333 tick, 1334 arrow, 1335 magnifier, 1336 hand with a circle (coverage), 1337 hand with a
// rectangle (region), 1338 hand with a polyline (trace), 1343..1346 the double arrows of the
// region handles. Unknown numbers give the arrow.
#include <wx/cursor.h>

wxCursor MapCursor(int resourceId);
