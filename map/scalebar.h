#pragma once
// The scale bar and the legend drawn in the corners of the map view and of its printout. Both
// work on any canvas: lengths in millimetres are converted with the device's own resolution.
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"

// A device's resolution as pixels over millimetres on each axis; a millimetre length becomes
// pixels x mm / millimetres, in whole pixels.
struct DeviceMm {
    int pixelsX = 4;
    int millimetresX = 1;
    int pixelsY = 4;
    int millimetresY = 1;
    int X(int mm) const;
    int Y(int mm) const;
};

// Metres per pixel: round(mx / (z + 1)) for z > 0, round((1 - z) x mx) otherwise; mx is the
// area's metres per map point east-west.
int ScaleBarMetresPerPixel(double metresPerMapPoint, int zoom);
// The half length rounded down to a multiple of 10 (up to 99), 100 (up to 999), 1000 (up to
// 9999) or 10000.
int RoundDownScaleLength(int metres);

struct ScaleBarLayout {
    bool drawn = false;  // false: a pixel covers less than half a metre
    int metresPerPixel = 0;
    int halfMetres = 0;     // m
    int barPixels = 0;      // o = 2m / l
    Point anchor;           // the bar's bottom-right corner
    std::string unit;       // "[km]" or "[m]"
    std::string labels[3];  // "0", w, 2w: above the left, middle and right ticks
};
ScaleBarLayout PlanScaleBar(const Rect& rect, const DeviceMm& mm, double metresPerMapPoint, int zoom);

// Draws the bar in the bottom-right corner of rect, when the general options ask for it, with
// the information text colour and the display font.
void DrawScaleBar(Canvas& canvas, const Rect& rect, const DeviceMm& mm, double metresPerMapPoint, int zoom);

// The legend of the general options' current legend kind (1..6; anything else draws nothing),
// in the bottom-left corner of rect. serviceGroups: the current network's frequency groups.
struct LegendLayout {
    bool drawn = false;
    std::string title;
    std::vector<Rect> cells;
    std::vector<ColorRef> colors;
    std::vector<std::string> labels;  // level labels (kinds 1, 2, 6) or cell labels
    std::vector<int> labelX;          // centre of each label
    int labelBottom = 0;              // labels stand on this row
    Point titleAt;                    // left end of the title's bottom
};
LegendLayout PlanLegend(const Rect& rect, const DeviceMm& mm, int legendKind, int serviceGroups);
void DrawLegend(Canvas& canvas, const Rect& rect, const DeviceMm& mm, int serviceGroups);
