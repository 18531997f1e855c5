#pragma once
// Vector layers: the line features of a map area (contour lines, rivers, canals, power lines,
// railways, roads, forest cuttings, borders). Each layer names one vector file in the map
// directory and carries the pen its lines are drawn with and a visible flag. Every project has
// the same twelve layers; the project file keeps only their display settings, by layer name.
//
// Vector files hold polylines of geographic points, longitude then latitude in arc-seconds
// (east and north positive):
// - binary (a file name containing ".bin"): a 4-byte header that is not read, then records of
//   two 32-bit IEEE floats; a record whose x is -999999.0 separates polylines. The byte order is
//   settled on the first record: little-endian when its x read that way is the separator,
//   otherwise every 4-byte value is byte-reversed. An incomplete last record is ignored.
// - text (any other name): blocks of three words that are skipped, a point count N and N points
//   of two numbers; the first point of a block is always read, even for a count below 1.
// - polygon files (printout only; named after a land type): the text layout, one closed polygon
//   per block; a count below 1 ends the file.
// Damaged files never crash or read past their data: a word that is not a number ends a text
// file, a count is never trusted beyond the points that are really there, and a point that is
// not finite or lies beyond +-648000" / +-324000" breaks its polyline (ends a polygon file).
// What the file holds apart from the damage is drawn, and the damage is reported once per
// project ("Damaged vector file...<path>", to the warning scope, see layerfiles.h).
//
// Files are read once and kept, parsed and converted to map points, until they change on disk,
// the map area changes or the layers are reset.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/coords.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

// One vector layer.
struct TGeneralVectViewMode {
    std::string name;     // shown on the settings page; the layer's key in the project file
    std::string file;     // file name in the map directory (directory kind 3)
    ColorRef color = 0;   // pen colour
    int32_t style = 0;    // pen style 0..4: solid, dash, dot, dash-dot, dash-dot-dot
    int32_t width = 1;    // pen width in screen pixels (multiplied on paper)
    uint8_t visible = 0;  // drawn only when set
    friend bool operator==(const TGeneralVectViewMode&, const TGeneralVectViewMode&) = default;
};

using VectorLayerList = std::vector<std::unique_ptr<TGeneralVectViewMode>>;

// The vector layers of the open project (empty before the first project).
extern VectorLayerList gVectorLayers;

inline constexpr int kDefaultVectorLayerCount = 12;
inline constexpr int kMaxVectorPenStyle = 4;
// Widest pen drawn on the screen; a wider stored width (a damaged project) is drawn this wide.
inline constexpr int kMaxVectorPenWidth = 64;

// The twelve default layers in their order.
VectorLayerList MakeDefaultVectorLayers();
// Replaces gVectorLayers with the defaults and forgets the files read and reported so far.
// Called when a project is created and before a project file is read.
void ResetVectorLayers();
// Puts a list read elsewhere (a project being loaded) in place of gVectorLayers, as
// ResetVectorLayers does with the defaults.
void InstallVectorLayers(VectorLayerList layers);

// A binary vector file's name contains ".bin" anywhere.
bool IsBinaryVectorFile(std::string_view fileName);

// ---------------------------------------------------------------------------------------------
// Display settings in the project file: section [MapVector], one line per layer,
// "%d,%d,%d,%u,%s": visible flag, pen style, pen width, colour, name (to the line end; may hold
// commas). A line whose name matches no layer is read and ignored.
struct VectorLayerSettings {
    uint8_t visible = 0;
    int32_t style = 0;
    int32_t width = 1;
    ColorRef color = 0;
    friend bool operator==(const VectorLayerSettings&, const VectorLayerSettings&) = default;
};
VectorLayerSettings SettingsOf(const TGeneralVectViewMode& layer);
// The first layer named exactly `name` (letter case counts), or null.
TGeneralVectViewMode* FindVectorLayer(VectorLayerList& layers, std::string_view name);
// Gives the first layer named exactly `name` the settings; false (nothing changed) when no
// layer has that name. File names never change.
bool ApplyVectorLayerSettings(VectorLayerList& layers, std::string_view name, const VectorLayerSettings& settings);
// The layer's [MapVector] line (without line end).
std::string FormatMapVectorLine(const TGeneralVectViewMode& layer);
// Reads a [MapVector] line (without line end). Returns null when it is good, otherwise the
// failure message of the first field that is missing or wrong: "MapVector data" (empty line),
// "MapVector visible", "MapVector Style" (also outside 0..4), "MapVector Thickness" (also
// below 0), "MapVector color", "MapVector description" (no name). The messages are marked for
// translation; show them through tr().
const char* ParseMapVectorLine(std::string_view line, VectorLayerSettings& settings, std::string& name);

// ---------------------------------------------------------------------------------------------
// Reading. The points of a file as read, in arc-seconds; polyline i runs from starts[i] to
// starts[i + 1] (or the end).
struct VectorShapes {
    std::vector<GeoPoint> points;
    std::vector<uint32_t> starts;
    // The file holds something its format does not allow (a word that is no number, a point that
    // is no position, a file cut inside a record or block); the rest was read around it.
    bool damaged = false;
    size_t Count() const { return starts.size(); }
    size_t Begin(size_t i) const { return starts[i]; }
    size_t End(size_t i) const { return i + 1 < starts.size() ? starts[i + 1] : points.size(); }
};
// A binary vector file's bytes; false when they are shorter than the 4-byte header.
bool ParseBinaryVectorFile(std::string_view bytes, VectorShapes& shapes);
// A text vector file's bytes.
void ParseTextVectorFile(std::string_view text, VectorShapes& shapes);
// A polygon file's bytes; a polygon that the file does not hold whole is left out.
void ParsePolygonFile(std::string_view text, VectorShapes& shapes);

// ---------------------------------------------------------------------------------------------
// Drawing, in window coordinates of the map view (gAreaView: zoom and view origin).
//
// The view rectangle in map points: the view origin and the client size (the view rectangle's
// size) converted to map points at the zoom. A point is inside when left <= x < right and
// top <= y < bottom. Segments with an end outside are pulled in (PullPointToView) so that the
// coordinates handed to the canvas stay near the window; segments wholly beyond one edge are
// not drawn.
Rect VectorViewRect();
// Moves a far point p along the line through q to 5 map points outside the first edge of view
// (right, left, top, bottom) that it lies more than 110 map points beyond; p itself when it lies
// nearer, or when the segment is horizontal or vertical. The computed coordinate is truncated
// towards zero.
Point PullPointToView(Point p, Point q, const Rect& view);

// Draws one file with the pen already selected. False only when the file cannot be opened or
// (binary) is shorter than its header.
bool DrawBinaryVectorFile(Canvas& canvas, const std::string& path);
bool DrawTextVectorFile(Canvas& canvas, const std::string& path);
// Draws one polygon file with the pen and brush already selected; false when it cannot be read.
bool DrawPolygonFile(Canvas& canvas, const std::string& path);

// The pen of a layer: its colour, style and width times widthFactor (at most
// kMaxVectorPenWidth before the factor). Dashed and dotted styles are drawn solid when wider
// than one pixel, as the system's pens draw them.
Pen VectorLayerPen(const TGeneralVectViewMode& layer, int widthFactor = 1);

// Draws every visible layer of gVectorLayers in list order for the screen (the vector level of
// the map view's cache). A layer whose file is missing or unreadable is skipped and reported
// once per project ("File was not found... <path>", "Read Error <path>" for a binary file
// shorter than its header, or what every reader says of a file that is there and does not read,
// services/fileproblem.h, to the warning scope,
// see layerfiles.h); the other layers are drawn. Returns the number of layers drawn.
int DrawVectorLayers(Canvas& canvas);
// The same for a printer: the pen width is multiplied by the zoom index (1 when below 1).
int PrintVectorLayers(Canvas& canvas);
// Draws, for every visible land type of the map area, the polygons of the file in the map
// directory named like the land type (tried in UTF-8, then in Windows-1251 spelling), hatched
// backward-diagonal in the type's dark colour. A name containing ".bin", or a missing file,
// draws nothing and says nothing. Polygons wholly outside the view's client rectangle are
// skipped.
void PrintLandTypePolygons(Canvas& canvas);

// Forgets every file read (the layers are reset, or a test rewrites files in place).
void ForgetVectorFiles();
