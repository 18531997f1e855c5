#pragma once
// Text-label layers: place names over the map (towns and kinds of settlement), each kind from
// its own label file in the map directory, with its font, text colour and visible flag. Every
// project has the same four layers; the project file keeps only their display settings, by
// layer name.
//
// A label file is read line by line (UTF-8, or Windows-1251 from older maps; CR LF or LF): a
// label is two lines, the text and then its position, longitude and latitude in arc-seconds
// (east and north positive; read as "%lf%lf", anything after the two numbers is ignored). A
// line that is empty or starts with '#' where a text is expected is skipped. A text on the last
// line without a line end is not a label. A position line that does not start with two numbers
// marks the file damaged: the labels before it are drawn, the rest of the file is not, and the
// damage is reported once per project.
//
// Labels are drawn at every paint, so the files are read once and kept until they change on
// disk or the layers are reset.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/coords.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "services/display.h"

// One text-label layer.
struct TMapText {
    std::string name;    // shown on the settings page; the layer's key in the project file
    std::string file;    // label file name in the map directory (directory kind 4)
    LogFont font;        // label font (stored height, turned into pixels for the device)
    ColorRef color = 0;  // text colour
    uint8_t visible = 1;
    friend bool operator==(const TMapText&, const TMapText&) = default;
};

using TextLayerList = std::vector<std::unique_ptr<TMapText>>;

// The text-label layers of the open project (empty before the first project). Drawing uses the
// first four.
extern TextLayerList gTextLayers;

inline constexpr int kDefaultTextLayerCount = 4;

// The four default layers: files "4" + code + "0000.txt" for the codes 111, 120, 210, 310, each
// with a copy of the display font of the general options, black and visible.
TextLayerList MakeDefaultTextLayers();
// The warnings of the layers' label files that cannot be read, one per file in list order:
// "File was not found... <path>" for a missing one, what every reader says of one that is there
// and does not read (services/fileproblem.h: not a file, the system's reason, too large).
std::vector<std::string> TextLayerFileWarnings(const TextLayerList& layers);
// Replaces gTextLayers with the defaults and forgets the files read and reported so far. Returns
// the warnings of their label files (TextLayerFileWarnings). Called when a project is created.
std::vector<std::string> ResetTextLayers();
// Puts a list made elsewhere (a project being loaded) in place of gTextLayers, as
// ResetTextLayers does with the defaults, without checking the files.
void InstallTextLayers(TextLayerList layers);

// ---------------------------------------------------------------------------------------------
// Display settings in the project file: section [MapText], two lines per layer: "%d,%s,%u"
// (visible flag, name up to the next comma, colour) and then the project file's Font line with
// the layer's font. A name that matches no layer changes nothing (its Font line is still read).
struct TextLayerSettings {
    uint8_t visible = 1;
    ColorRef color = 0;
    LogFont font;
    friend bool operator==(const TextLayerSettings&, const TextLayerSettings&) = default;
};
TextLayerSettings SettingsOf(const TMapText& layer);
// The first layer named exactly `name` (letter case counts), or null.
TMapText* FindTextLayer(TextLayerList& layers, std::string_view name);
// Gives the first layer named exactly `name` the settings; false (nothing changed) when no layer
// has that name. File names never change.
bool ApplyTextLayerSettings(TextLayerList& layers, std::string_view name, const TextLayerSettings& settings);
// The layer's first [MapText] line (without line end); its Font line follows.
std::string FormatMapTextLine(const TMapText& layer);
// Reads a first [MapText] line (without line end). Returns null when it is good, otherwise the
// failure message of the first field that is missing or wrong: "MapText data" (empty line),
// "MapText visible", "MapText description" (no name), "MapText Color". The messages are marked
// for translation; show them through tr().
const char* ParseMapTextLine(std::string_view line, uint8_t& visible, std::string& name, ColorRef& color);

// ---------------------------------------------------------------------------------------------
// Label files.
struct MapLabel {
    std::string text;  // UTF-8
    GeoPoint position;
    friend bool operator==(const MapLabel&, const MapLabel&) = default;
};
struct LabelFile {
    std::vector<MapLabel> labels;  // the labels before the damage, if any
    bool damaged = false;          // a position line did not hold two numbers
    int damagedLine = 0;           // its line number, from 1
};
// A label file's bytes.
LabelFile ParseLabelFile(std::string_view bytes);

// Pixels the label anchor moves up at a zoom index: 2 (zoom + 1) from zoom 0 on, else 0.
int LabelAnchorLift(int zoom);

// Draws the labels of the first four layers of gTextLayers that are visible, at the zoom and
// view origin of gAreaView: each layer in its font (for the canvas's resolution) and colour,
// transparent; each text centred on its anchor with its bottom on it; only anchors inside clip
// (window coordinates, right and bottom exclusive); labels outside the map area are left out.
// A missing label file is skipped silently (ResetTextLayers reported it); a damaged one is
// drawn up to its damage and reported once per project ("Damaged Text file...<path>", to the
// warning scope, see layerfiles.h). Returns the number of labels drawn.
int DrawTextLayers(Canvas& canvas, const Rect& clip);

// Forgets every label file read.
void ForgetLabelFiles();
