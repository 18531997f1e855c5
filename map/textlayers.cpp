/*
 * Manages the map's text layers and draws their labels from text files. Drawing resolves a layer's
 * file name to a path, fetches the parsed labels through a cache checked against the file's stamp,
 * and converts their geographic positions to screen points. Replacing the layer list also empties
 * that cache and the remembered paths and warnings. Other functions change a layer's settings by
 * name and convert between a layer and its line of text.
 */
#include "map/textlayers.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "map/layerfiles.h"
#include "map/maparea.h"
#include "platform/regularfile.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

TextLayerList gTextLayers;

namespace {

// The code becomes part of the layer's file name: 111 gives 41110000.txt in MakeDefaultTextLayers.
struct DefaultTextLayer {
    const char* name;
    int code;
};

// The names are the same in both builds: they are the layers' keys in project files.
const DefaultTextLayer kDefaultTextLayers[kDefaultTextLayerCount] = {
    {"Города", 111},
    {"ПГТ", 120},
    {"ПСТ", 210},
    {"ПДТ", 310},
};

struct CachedLabels {
    FileStamp stamp;
    bool readable = false;
    LabelFile file;
};
// Keyed by resolved path, so layers naming the same file share one entry. Rehashing does not move
// the elements, so a pointer from LoadLabelFile lasts until its entry is reloaded or the map is
// cleared.
std::unordered_map<std::string, CachedLabels> gLabelFiles;

// The file's labels, read again only when it changed on disk; null when it cannot be read. What
// the layers' check (TextLayerFileWarnings) said when they were set up passes silently here; a
// read that fails is reported once.
const LabelFile* LoadLabelFile(const std::string& path) {
    CachedLabels& entry = gLabelFiles[path];
    // The stamp is taken before the read: should the file change in between, the older stamp fails
    // to match next time and the file is read again.
    FileStamp stamp = StampOf(path);
    if (entry.readable && entry.stamp == stamp) return &entry.file;
    // The entry is emptied in place, which ends labels returned earlier for this path. It stays
    // unreadable until the parse is reached, so a failed read is tried again on the next call.
    entry = CachedLabels();
    if (!stamp.exists) return nullptr;
    std::string bytes;
    if (const FileRead read = ReadFileBytes(path, bytes); read != TextReadStatus::Ok) {
        if (read == TextReadStatus::ReadError) WarnOnceAbout(path, FileProblemText(path, read));
        return nullptr;
    }
    entry.stamp = stamp;
    entry.readable = true;
    entry.file = ParseLabelFile(bytes);
    return &entry.file;
}

std::string LabelFilePath(const TMapText& layer) { return ResolveLayerFile(GetFilePath(DirKind::MapText, layer.file)); }

}  // namespace

TextLayerList MakeDefaultTextLayers() {
    TextLayerList layers;
    for (const DefaultTextLayer& d : kDefaultTextLayers) {
        auto layer = std::make_unique<TMapText>();
        layer->name = d.name;
        layer->file = StrPrintf("4%03d0000.txt", d.code);
        layer->font = ReportFont();
        layer->color = Rgb(0, 0, 0);
        layer->visible = 1;
        layers.push_back(std::move(layer));
    }
    return layers;
}

// Checks the files without parsing them; damaged contents come to light when DrawTextLayers loads
// them.
std::vector<std::string> TextLayerFileWarnings(const TextLayerList& layers) {
    std::vector<std::string> warnings;
    for (const auto& layer : layers) {
        if (!layer) continue;
        const std::string path = LabelFilePath(*layer);
        if (const FileRead read = CheckRegularFile(path, kMaxTextFileBytes); read != TextReadStatus::Ok)
            warnings.push_back(FileProblemText(path, read));
    }
    return warnings;
}

std::vector<std::string> ResetTextLayers() {
    // Installation comes first because it drops the resolved paths, so the check below looks the
    // files up afresh.
    InstallTextLayers(MakeDefaultTextLayers());
    return TextLayerFileWarnings(gTextLayers);
}

// The old layers are destroyed here, so pointers from FindTextLayer into gTextLayers must not be
// kept across this call.
void InstallTextLayers(TextLayerList layers) {
    gTextLayers = std::move(layers);
    ForgetLabelFiles();
    ForgetLayerWarnings();
}

void ForgetLabelFiles() {
    gLabelFiles.clear();
    ForgetResolvedLayerFiles();
}

TextLayerSettings SettingsOf(const TMapText& layer) { return {layer.visible, layer.color, layer.font}; }

// With duplicate names the first layer wins. The list keeps ownership of the result.
TMapText* FindTextLayer(TextLayerList& layers, std::string_view name) {
    for (auto& layer : layers)
        if (layer && layer->name == name) return layer.get();
    return nullptr;
}

bool ApplyTextLayerSettings(TextLayerList& layers, std::string_view name, const TextLayerSettings& s) {
    TMapText* layer = FindTextLayer(layers, name);
    if (!layer) return false;
    layer->visible = s.visible ? 1 : 0;
    layer->color = s.color;
    layer->font = s.font;
    return true;
}

// Writes a line such as "1,ПГТ,0" for a visible black layer. The name must hold no comma, since
// ParseMapTextLine ends it at the next one.
std::string FormatMapTextLine(const TMapText& layer) {
    return StrPrintf("%d,", layer.visible ? 1 : 0) + layer.name + StrPrintf(",%u", layer.color);
}

// Returns null on success, otherwise the name of the field that failed. The outputs are assigned
// after the last check, so a bad line leaves the caller's values as they were.
const char* ParseMapTextLine(std::string_view line, uint8_t& visible, std::string& name, ColorRef& color) {
    if (line.empty()) return N_("MapText data");
    size_t first = line.find(',');
    int32_t flag = 0;
    // Without a comma the whole line is taken as the flag, so "1" passes here and fails at the
    // description.
    if (!ScanFieldInt32(line.substr(0, first), flag)) return N_("MapText visible");
    if (first == std::string_view::npos) return N_("MapText description");
    std::string_view rest = line.substr(first + 1);
    size_t second = rest.find(',');
    std::string_view field = rest.substr(0, second);
    if (field.empty()) return N_("MapText description");
    uint32_t value = 0;
    if (second == std::string_view::npos || !ScanFieldUint32(rest.substr(second + 1), value))
        return N_("MapText Color");
    visible = flag != 0 ? 1 : 0;
    name.assign(field);
    color = value;
    return nullptr;
}

// Reads pairs of lines, a label text and then its two coordinates. Empty lines and those starting
// with # are skipped only where a text is expected; the line right after a text is taken as
// coordinates whatever it holds. The first bad pair ends the reading, and the labels before it are
// kept.
LabelFile ParseLabelFile(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string text = DecodeText(bytes);
    LabelFile out;
    size_t pos = 0;
    int lineNumber = 0;
    // The next line without its line end; hasEnd tells whether it had one.
    auto nextLine = [&](std::string_view& line, bool& hasEnd) {
        // A final line end leaves pos at the size, so no extra empty line is reported after it.
        if (pos >= text.size()) return false;
        size_t e = text.find('\n', pos);
        hasEnd = e != std::string::npos;
        if (!hasEnd) e = text.size();
        line = std::string_view(text).substr(pos, e - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = hasEnd ? e + 1 : e;
        ++lineNumber;
        return true;
    };
    std::string_view line;
    bool hasEnd = false;
    while (nextLine(line, hasEnd)) {
        if (line.empty() || line.front() == '#') continue;
        if (!hasEnd) break;  // a text without its line end is no label
        MapLabel label;
        label.text.assign(line);
        std::string_view position;
        double x = 0, y = 0;
        bool haveLine = nextLine(position, hasEnd);
        if (!haveLine || !TakeFiniteDouble(position, x) || !TakeFiniteDouble(position, y)) {
            out.damaged = true;
            out.damagedLine = haveLine ? lineNumber : lineNumber + 1;
            break;
        }
        label.position = GeoPoint(x, y);
        out.labels.push_back(std::move(label));
    }
    return out;
}

// Equals the height of two map points when enlarged: 2 pixels at zoom 0, 8 at zoom 3.
int LabelAnchorLift(int zoom) { return zoom >= 0 ? 2 * (zoom + 1) : 0; }

// Returns the number of labels drawn. gAreaView has to exist, and layers beyond the first
// kDefaultTextLayerCount are ignored.
int DrawTextLayers(Canvas& canvas, const Rect& clip) {
    int drawn = 0;
    const int zoom = gAreaView->zoom;
    const size_t count = std::min<size_t>(gTextLayers.size(), kDefaultTextLayerCount);
    for (size_t i = 0; i < count; ++i) {
        const TMapText* layer = gTextLayers[i].get();
        if (!layer || !layer->visible) continue;
        const std::string path = LabelFilePath(*layer);
        const LabelFile* file = LoadLabelFile(path);
        if (!file) continue;
        SelectLogFont(canvas, layer->font);
        canvas.SetTextColor(layer->color);
        canvas.SetTextBackground(Rgb(255, 255, 255), false);
        for (const MapLabel& label : file->labels) {
            Point map = GeoToMapPoint(label.position, true);
            // Refers to the GeoToMapPoint call just above, so no other conversion may come between
            // them.
            if (gOutOfArea) continue;
            Point anchor = MapPointToScreen(map, zoom);
            anchor.y -= LabelAnchorLift(zoom);
            // The anchor alone decides: a label anchored outside is left out even if its text
            // would reach into the rectangle.
            if (!clip.Contains(anchor)) continue;
            Size extent = canvas.TextExtent(label.text);
            canvas.Text({anchor.x - extent.width / 2, anchor.y - extent.height}, label.text);
            ++drawn;
        }
        // Comes after the loop, so the labels read before the damage are still shown.
        if (file->damaged) WarnOnceAbout(path, std::string(tr("Damaged Text file...")) + path);
    }
    return drawn;
}
