#pragma once
// The profile chart of a path, free of the window toolkit: the layout of the chart in a window's
// client area, the painting of the terrain over the curved earth with masts, line of sight and
// the optional overlays (Fresnel zone, height grid, reflection rays), the text block and the
// bottom texts, the status texts that follow the mouse, and the header of the printed page.
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"

class TPath;

// The character cell the chart is laid out with (the map view's font, measured once).
struct ProfileMetrics {
    int cw = 8;   // average character width
    int ch = 16;  // character height with its internal leading
};

struct ProfileLayout {
    bool empty = true;  // too narrow or low to hold a chart: nothing is painted or read
    Size client;
    int topMargin = 0;
    Rect chart;       // left, top, right, bottom
    int columns = 0;  // W: chart width - 2
    double metresPerPixel = 0;
    double pixelsPerMetre = 0;
    int samples = 0;  // n

    // The sample shown by column i: trunc(i (n - 1) / (W - 1)).
    int Index(int column) const;
    int ColumnX(int column) const { return chart.left + column + 1; }
    // The chart's y of a height: trunc(bottom - 5 - v x pixels per metre).
    int Y(double height_m) const;
};

// top margin = (cy - 5) / 10; chart from (5 cw, top margin - 5) to (cx - B, cy - 2 ch + 6), B being
// the text block's width (at least 22 cw; see ProfileTextBlockWidth); W = chart width - 2; metres
// per pixel = length / (W - 1); pixels per metre = chart height / plot maximum. Empty while W < 2
// or the chart has no height (a minimised window).
ProfileLayout ComputeProfileLayout(Size client, const ProfileMetrics& metrics, double length_m, int plotMaximum_m,
                                   int sampleCount, int textBlock_px = 0);

// What the window shows beside the path.
struct ProfileView {
    bool transmitter = false;  // end A is a real station: masts, line of sight, loss and signal
    bool fresnel = false;
    bool grid = false;
    bool reflection = false;
    double kFactor = 1.33;  // the window's own, fixed when it opened
    double signal_dBm = 0;
    double distance_km = 0;  // between the two end points (the distance axis)
};

inline constexpr ColorRef kProfileObstacleColor = Rgb(255, 0, 255);
inline constexpr ColorRef kProfileBackground = Rgb(192, 192, 192);

// The lines of the text block beside the chart, label (with its colon) and value, in their order:
// losses, frequency and signal with a transmitter, then mean height and its deviation.
struct ProfileTextRow {
    std::string label, value;
};
std::vector<ProfileTextRow> ProfileTextRows(const TPath& path, const ProfileView& view);
// The room right of the chart that the text block takes: 22 characters, or what its widest line
// needs in the chart's font (a character before the label, half a character between label and
// value, a character after the value), so that no value runs out of the window.
int ProfileTextBlockWidth(Canvas& canvas, const TPath& path, const ProfileView& view, const ProfileMetrics& metrics);

// Paints the chart in the report font; nothing for an empty layout.
void PaintProfile(Canvas& canvas, const TPath& path, const ProfileLayout& layout, const ProfileView& view,
                  const ProfileMetrics& metrics);

// The five status texts.
struct ProfileStatus {
    std::string height, d1, d2, clearance, step;
};
// The texts of a new window: "Height: 0 [m]", "d1: 0 [km]", "d2: 0 [km]", "Path clearance: > -1",
// "Step: 50 [m] ".
ProfileStatus InitialProfileStatus(double step_m);
// The texts for the mouse at a point of the client area; false (texts unchanged) outside the
// chart shrunk by one pixel or for an empty layout.
bool ProfileMouseStatus(const TPath& path, const ProfileLayout& layout, Point mouse, ProfileStatus& status);

// The printed page's header over a page of the given width: a white page framed in black, "ZEL
// Profile print: <title>" bottom-aligned at (cw, h + 2), the date right-aligned at width - 2 and a
// rule at h + 1, h being the height of "XYZWxyzw" in the report font. Returns h + 3, where the
// chart starts.
int PaintProfilePrintHeader(Canvas& canvas, Size page, const std::string& title, const std::string& date,
                            const ProfileMetrics& metrics);
// h + 3 without painting.
int ProfilePrintHeaderHeight(Canvas& canvas);
