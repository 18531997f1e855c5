#pragma once
// The printed page of one antenna: a frame, the header "ZEL2:" with the date, the antenna's name,
// manufacturer, gain and band, and two cartesian plots of its patterns (vertical above,
// horizontal below) over -180..180 degrees with the co-polar table in red and the cross-polar
// table in blue. Painted in the page's device pixels through a Canvas with the report font.
#include <string>

#include "equipment/antenna.h"
#include "platform/canvas.h"

// The page's geometry, in device pixels, as the painter lays it out.
struct AntennaPageLayout {
    int marginX = 0;  // 20 mm
    int marginY = 0;
    int charWidth = 0;  // of the report font
    int lineHeight = 0;
    int usableWidth = 0;
    int plotHeight = 0;  // the height shared by the plots and their labels
    Size plot;           // one plot
    Point vertical;      // top-left corner of the vertical pattern's plot
    Point horizontal;    // and of the horizontal one
};

// Margins of 20 mm; a device that reports no size in millimetres gets none.
AntennaPageLayout LayOutAntennaPage(Canvas& canvas, Size pagePixels, Size pageMillimetres);

// Paints the page; date is the text printed at the top right.
void PaintAntennaPage(Canvas& canvas, const Antenna_Data& antenna, Size pagePixels, Size pageMillimetres,
                      const std::string& date);
