#pragma once
// The trace profile window's chart without the window: its layout in the client area, the steps of
// its level scale, the texts under the mouse and the painting on a Canvas (shared by the screen
// and the printout).
//
// Display modes: 1 the terrain coloured by land type, 2 the terrain coloured by the band of the
// level at each sample, 4 the level along the trace, 5 the level and the levels of a file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/geometry.h"

class TraceProfileModel;

enum TraceDisplayMode : int { kShowTerrain = 1, kShowLevelBands = 2, kShowLevels = 4, kShowComparison = 5 };

// The level scale at start, dBm.
inline constexpr int kTopLevel = 20;
inline constexpr int kBottomLevel = -200;
// The height axis spans 0 .. 500 m.
inline constexpr double kProfileHeight_m = 500;

struct TraceProfileLayout {
    int row = 0;  // (client height - 5) / 10
    Rect plot;
    int columns = 0;  // pixel columns of the plot: its width - 2
    double pixelsPerMetre = 0;
    double pixelsPerDb = 0;
    double zeroDbY = 0;  // y of 0 dBm
    Rect maxEdit, maxSpin, minEdit, minSpin;
    Point maxLabel, minLabel, lengthLabel;
};
// The layout for a client size, the character cell of the window's font and the level scale.
TraceProfileLayout LayoutTraceProfile(Size client, int charWidth, int charHeight, int maxLevel, int minLevel);

// The up-down arrows of the scale (step +1 up, -1 down): true when the value moved by 10 dB. The
// maximum stays at most 20 and the minimum at least -200, with at least 10 dB between them.
bool StepMaximumLevel(int& maxLevel, int minLevel, int step);
bool StepMinimumLevel(int maxLevel, int& minLevel, int step);

// The status-bar texts: "Height : 153 (+20)[m]" ("Height : 153 [m]" without extra height),
// "Distance: 12.3 [km]", and the step "Step: 50 [m] ".
std::string HeightReadout(int height_m, int extra_m);
std::string DistanceReadout(double distance_km);
std::string StepReadout(double step_m);
// The level under the mouse: "Level: -85.3 [dBm]", or "Level: not computed" where the sample has
// none (before any calculation, or where no site reached it).
std::string LevelReadout(bool hasLevel, double level_dBm);
// The level read-out of a pixel column of the plot, for the sample of the levels it shows.
std::string LevelReadoutAt(const TraceProfileModel& model, int column, int columns);
// The sample a pixel column of the plot shows: trunc(column x (samples - 1) / (columns - 1)).
int SampleOfColumn(int column, int sampleCount, int columns);

// Where the nodes after the first are marked on the bottom axis (pixel x), and how: a label and a
// grid line, a tick only, or (the last node) its distance with the unit right of the plot.
struct NodeMark {
    int x = 0;
    enum Kind { Tick, Labelled, Last } kind = Tick;
    std::string text;
};
std::vector<NodeMark> NodeMarks(const std::vector<double>& nodeDistances_km, double kmPerColumn, const Rect& plot);

// What a paint needs besides the model.
struct TraceProfileView {
    int mode = kShowTerrain;
    int maxLevel = kTopLevel;
    int minLevel = kBottomLevel;
    TraceProfileLayout layout;
    std::array<int32_t, 6> thresholds{};
    std::array<ColorRef, 7> colors{};
    FontSpec font;
    std::vector<double> nodeDistances;  // km
};

// Paints the chart: the plot rectangle, the plot of the mode, the left axis (heights or the level
// grid) and the bottom axis with the nodes, the scale's captions and the trace's length. A plot of
// fewer than two columns or a trace of no length gets its frame and axes only; the columns and
// lines need samples (levels for the level views). Every coordinate from the data is kept within
// the plot.
void PaintTraceProfile(Canvas& canvas, const TraceProfileModel& model, const TraceProfileView& view);
