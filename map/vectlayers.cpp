/*
 * Draws vector map files as polylines or filled polygons over the open area, and converts layer
 * settings to and from text lines. A file is parsed into geographic shapes, converted to map
 * points and cached, so a redraw usually only clips and draws. Layer drawing goes from the list
 * through the cache to a clipper, which pulls far ends towards the view and passes segments to a
 * run that joins them. The parsers mark damage but keep the shapes already read. The layer list
 * and file cache are shared state; installing a new list also clears the cache and the warnings
 * given.
 */
#include "map/vectlayers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "map/layerfiles.h"
#include "map/maparea.h"
#include "platform/bytes.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/fileproblem.h"
#include "services/paths.h"
#include "services/texts.h"

// Entries may be null: drawing and lookup test each pointer before using it.
VectorLayerList gVectorLayers;

namespace {

struct DefaultVectorLayer {
    const char* name;
    const char* file;
    ColorRef color;
    bool visible;
};

// The names are the same in both builds: they are the layers' keys in project files.
const DefaultVectorLayer kDefaultVectorLayers[kDefaultVectorLayerCount] = {
    {"Горизонтали_(утолщ)", "21100000.bin", Rgb(0, 0, 0), false},
    {"Горизонтали_(осн)", "21200000.bin", Rgb(0, 0, 0), false},
    {"Горизонтали_(доп)", "21300000", Rgb(0, 0, 0), false},
    {"Реки", "31410000.bin", Rgb(0, 128, 255), true},
    {"Каналы_(все)", "31431000.bin", Rgb(0, 128, 255), true},
    {"ЛЭП", "51320000.bin", Rgb(0, 0, 0), true},
    {"Ж_дороги", "61111000.bin", Rgb(0, 0, 0), true},
    {"Шоссе_(улучш)", "61220000.bin", Rgb(255, 128, 64), true},
    {"Шоссе", "71610000.bin", Rgb(191, 141, 141), true},
    {"Дороги_(гр)", "61310000.bin", Rgb(255, 255, 0), true},
    {"Просеки", "71610000.bin", Rgb(0, 0, 0), false},
    {"Границы", "81200000.bin", Rgb(0, 0, 0), true},
};

// Largest binary vector file read (a guard against exhausting memory on a wrong file).
constexpr size_t kMaxBinaryVectorBytes = size_t{1} << 30;
// Stands in the x place of a binary record to end a polyline. The value is exact in a float, so it
// can be compared with ==, and it lies outside the longitude range, so it cannot be mistaken for a
// position.
constexpr float kSeparator = -999999.0f;
constexpr double kMaxLongitude = 648000;  // 180 degrees in arc-seconds
constexpr double kMaxLatitude = 324000;   // 90 degrees

// The limits are inclusive: x = 648000 passes and 648001 does not. NaN and infinity are refused
// before they can reach the conversion to map points.
bool IsGeoPosition(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && std::abs(x) <= kMaxLongitude && std::abs(y) <= kMaxLatitude;
}

// Builds polylines point by point; a break makes the next point the first of a new polyline.
class ShapeBuilder {
public:
    explicit ShapeBuilder(VectorShapes& shapes) : shapes_(shapes) {}
    // Only sets a flag, so repeated breaks or one at the end make no empty polyline. Add, Add,
    // Break, Break, Add gives three points and starts {0, 2}.
    void Break() { newLine_ = true; }
    void Add(double x, double y) {
        if (newLine_) {
            shapes_.starts.push_back(static_cast<uint32_t>(shapes_.points.size()));
            newLine_ = false;
        }
        shapes_.points.emplace_back(x, y);
    }

private:
    VectorShapes& shapes_;
    bool newLine_ = true;
};

// Whitespace-separated words of a text file (line ends count as whitespace).
class WordReader {
public:
    explicit WordReader(std::string_view text) : text_(text) {}
    // The word is a view into the text given to the constructor, which must stay alive while words
    // are in use. False means that only whitespace was left.
    bool Next(std::string_view& word) {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        if (pos_ >= text_.size()) return false;
        size_t b = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        word = text_.substr(b, pos_ - b);
        return true;
    }
    bool Skip(int count) {
        std::string_view w;
        for (int i = 0; i < count; ++i)
            if (!Next(w)) return false;
        return true;
    }
    // The word is used up even when it is not a number, so a caller cannot read it again as
    // something else; the parsers stop at that point.
    bool Int(int32_t& value) {
        std::string_view w;
        return Next(w) && ParseInt32(w, value);
    }
    bool Point(double& x, double& y) {
        std::string_view wx, wy;
        return Next(wx) && ParseFiniteDouble(wx, x) && Next(wy) && ParseFiniteDouble(wy, y);
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    std::string_view text_;
    size_t pos_ = 0;
};

// Assembles the four bytes in the stated order and reinterprets them as a float, so p needs no
// alignment. Four readable bytes must follow p.
float ReadFloat(const char* p, bool bigEndian) {
    return std::bit_cast<float>(bigEndian ? LoadBE32(AsBytes(p)) : LoadLE32(AsBytes(p)));
}

// Converting a double outside the range of int is undefined, so both ends are cut off first: 1e12
// gives the greatest int. The negated tests also catch NaN, which gives the least int.
int ClampToInt(double v) {
    if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);  // towards zero
}

// ---------------------------------------------------------------------------------------------
// Files as map points, kept between drawings.

// What the conversion to map points depends on.
struct AreaKey {
    int width = 0, height = 0;
    double originLon = 0, originLat = 0, cellX = 0, cellY = 0;
    // The doubles are compared exactly, so even a tiny change of origin or cell size has a file
    // converted again.
    friend bool operator==(const AreaKey&, const AreaKey&) = default;
};
AreaKey CurrentAreaKey() { return {gAreaWidth, gAreaHeight, gAreaOriginLon, gAreaOriginLat, gMapCellX, gMapCellY}; }

// Polylines in map points with their bounds (left/top the least, right/bottom the greatest
// coordinates, inclusive).
struct MapShapes {
    std::vector<Point> points;
    std::vector<uint32_t> starts;
    std::vector<Rect> bounds;
    // A polyline ends where the next one starts, and the last one at the end of the points. With
    // starts {0, 4} and 7 points, End(0) is 4 and End(1) is 7.
    size_t End(size_t i) const { return i + 1 < starts.size() ? starts[i + 1] : points.size(); }
};

// The character becomes the first one of the cache key, so the values must stay distinct.
enum class FileKind : char { Binary = 'b', Text = 't', Polygon = 'p' };
enum class VectorFileStatus { Ok, CannotOpen, ShortHeader, ReadError };

struct CachedFile {
    // A stamp that does not exist marks an entry that must be read again; failed reads are left in
    // that state.
    FileStamp stamp;
    AreaKey area;
    VectorFileStatus status = VectorFileStatus::CannotOpen;
    std::string problem;   // what is said of a file that does not read
    bool damaged = false;  // drawn up to or around the damage, and reported
    MapShapes shapes;
};
// Insertions do not move the entries, so a reference from LoadVectorFile holds until the cache is
// cleared. Reloading the same key overwrites the entry in place.
std::unordered_map<std::string, CachedFile> gVectorFiles;

MapShapes ToMapShapes(const VectorShapes& geo) {
    MapShapes out;
    out.points.reserve(geo.points.size());
    out.starts = geo.starts;
    out.bounds.reserve(geo.Count());
    for (size_t i = 0; i < geo.Count(); ++i) {
        // The box starts inside out, so the first point sets all four sides. A polyline without
        // points would keep it that way and fail the view test when drawn.
        Rect box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::min()};
        for (size_t k = geo.Begin(i); k < geo.End(i); ++k) {
            // Points keep their number and order, which is why starts could be copied unchanged.
            Point p = GeoToMapPoint(geo.points[k], false);
            out.points.push_back(p);
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        out.bounds.push_back(box);
    }
    return out;
}

// The file's shapes; a file that does not read gives its problem, as every reader says it.
VectorFileStatus ReadVectorFile(const std::string& path, FileKind kind, VectorShapes& shapes, std::string& problem) {
    std::string bytes;
    const FileRead read =
        ReadFileBytes(path, bytes, kind == FileKind::Binary ? kMaxBinaryVectorBytes : kMaxTextFileBytes);
    if (read != TextReadStatus::Ok) {
        problem = FileProblemText(path, read);
        return read.Missing() ? VectorFileStatus::CannotOpen : VectorFileStatus::ReadError;
    }
    // Only the binary parser can reject a file outright, when it is too short for its header. The
    // text parsers report trouble through shapes.damaged, and the file still counts as read.
    switch (kind) {
        case FileKind::Binary:
            if (!ParseBinaryVectorFile(bytes, shapes)) {
                problem = std::string(tr("Read Error")) + " " + path;
                return VectorFileStatus::ShortHeader;
            }
            break;
        case FileKind::Text: ParseTextVectorFile(bytes, shapes); break;
        case FileKind::Polygon: ParsePolygonFile(bytes, shapes); break;
    }
    return VectorFileStatus::Ok;
}

// The file as map points of the open area, read again only when it or the area changed.
const CachedFile& LoadVectorFile(const std::string& path, FileKind kind) {
    // The kind is part of the key because the same path read as another kind gives other shapes.
    std::string key(1, static_cast<char>(kind));
    key += path;
    CachedFile& entry = gVectorFiles[key];
    // The stamp is taken before the file is read. If the file changes during the read, its next
    // stamp differs from the stored one and it is read again.
    FileStamp stamp = StampOf(path);
    AreaKey area = CurrentAreaKey();
    if (entry.stamp.exists && entry.stamp == stamp && entry.area == area) return entry;
    // Clears the old shapes, problem and damage flag, so that nothing of the earlier content
    // survives a failed read.
    entry = CachedFile();
    entry.stamp = stamp;
    entry.area = area;
    if (!stamp.exists) {
        entry.stamp = FileStamp();
        entry.status = VectorFileStatus::CannotOpen;
        entry.problem = std::string(tr("File was not found...")) + " " + path;
        return entry;
    }
    VectorShapes shapes;
    entry.status = ReadVectorFile(path, kind, shapes, entry.problem);
    if (entry.status == VectorFileStatus::Ok) {
        entry.shapes = ToMapShapes(shapes);
        entry.damaged = shapes.damaged;
    } else {
        entry.stamp = FileStamp();  // try again next time
    }
    return entry;
}

// ---------------------------------------------------------------------------------------------
// Segments to the canvas: joined segments go out as one polyline, window points that repeat
// are dropped, and runs that stay on one pixel draw nothing.
class SegmentRun {
public:
    SegmentRun(Canvas& canvas, int zoom) : canvas_(canvas), zoom_(zoom) {}
    // Draws the last run, so the canvas must outlive this object and keep its pen until then.
    ~SegmentRun() { Flush(); }
    void Segment(Point a, Point b) {
        Point wb = MapPointToScreen(b, zoom_);
        if (run_.empty() || a != lastMap_) {
            // Joining is decided on map points, not window points: two different map points may
            // share a pixel without the segments being connected.
            Flush();
            run_.push_back(MapPointToScreen(a, zoom_));
        }
        if (wb != run_.back()) run_.push_back(wb);
        // Kept even when b fell on the same pixel and was dropped; otherwise the next segment
        // would not be seen as joined. Window points (10,10), (10,10), (11,10) thus give one line
        // from (10,10) to (11,10).
        lastMap_ = b;
    }
    void Flush() {
        if (run_.size() == 2)
            canvas_.Line(run_[0], run_[1]);
        else if (run_.size() > 2)
            canvas_.Polyline(run_.data(), run_.size());
        run_.clear();
    }

private:
    Canvas& canvas_;
    int zoom_;
    std::vector<Point> run_;
    Point lastMap_;
};

// Walks the segments with the in-view state of the previous point. An end in the view is kept
// exactly, and an end outside is pulled closer along the segment. After a line leaves the view,
// its next visible segment usually starts from another point, which begins a new run.
void DrawPolylineInView(const Point* pts, size_t n, const Rect& view, SegmentRun& out) {
    if (n < 2) return;
    Point p = pts[0];
    bool pOut = !view.Contains(p);
    for (size_t i = 1; i < n; ++i) {
        Point c = pts[i];
        bool cOut = !view.Contains(c);
        if (!cOut) {
            out.Segment(pOut ? PullPointToView(p, c, view) : p, c);
        } else if (!pOut) {
            out.Segment(p, PullPointToView(c, p, view));
        } else {
            // Both ends lie outside, but the segment may still cross the view. It is certain to
            // miss only when both ends are beyond the same edge.
            bool beyondOneEdge = (p.x < view.left && c.x < view.left) || (p.x > view.right && c.x > view.right) ||
                                 (p.y < view.top && c.y < view.top) || (p.y > view.bottom && c.y > view.bottom);
            if (!beyondOneEdge) {
                Point a = PullPointToView(p, c, view);
                // The second pull starts from the end already shortened, so both ends are brought
                // near the view.
                out.Segment(a, PullPointToView(c, a, view));
            }
        }
        p = c;
        pOut = cOut;
    }
}

void DrawMapShapes(Canvas& canvas, const MapShapes& shapes) {
    const Rect view = VectorViewRect();
    // One run serves all the shapes: a polyline that starts at the map point where the last drawn
    // segment ended is joined to it, and other starts flush the run.
    SegmentRun run(canvas, gAreaView->zoom);
    for (size_t i = 0; i < shapes.starts.size(); ++i) {
        const Rect& b = shapes.bounds[i];
        // Every segment of a polyline wholly beyond one edge would be skipped.
        if (b.right < view.left || b.left > view.right || b.bottom < view.top || b.top > view.bottom) continue;
        size_t begin = shapes.starts[i];
        DrawPolylineInView(shapes.points.data() + begin, shapes.End(i) - begin, view, run);
    }
}

void ReportDamage(const CachedFile& file, const std::string& path) {
    if (file.damaged) WarnOnceAbout(path, std::string(tr("Damaged vector file...")) + path);
}

// Reports damage but not a failed read; the returned entry carries the status and problem for the
// caller to handle.
const CachedFile& DrawVectorFile(Canvas& canvas, const std::string& path, FileKind kind) {
    const CachedFile& file = LoadVectorFile(path, kind);
    if (file.status == VectorFileStatus::Ok) {
        DrawMapShapes(canvas, file.shapes);
        ReportDamage(file, path);
    }
    return file;
}

// A layer whose file fails is warned about and the rest still draw. The result counts files that
// loaded, damaged ones included. The kind comes from the layer's own file name, not from the
// resolved path.
int DrawLayers(Canvas& canvas, int widthFactor) {
    int drawn = 0;
    for (const auto& layer : gVectorLayers) {
        if (!layer || !layer->visible) continue;
        canvas.SetPen(VectorLayerPen(*layer, widthFactor));
        std::string path = ResolveLayerFile(GetFilePath(DirKind::MapVector, layer->file));
        FileKind kind = IsBinaryVectorFile(layer->file) ? FileKind::Binary : FileKind::Text;
        const CachedFile& file = DrawVectorFile(canvas, path, kind);
        if (file.status == VectorFileStatus::Ok)
            ++drawn;
        else
            WarnOnceAbout(path, file.problem);
    }
    return drawn;
}

std::string LandTypePolygonPath(const std::string& name) {
    std::string path = ResolveExistingPath(GetFilePath(DirKind::Map, name));
    if (FileExists(path)) return path;
    std::string cp1251;
    // Tries the same name in Windows-1251 bytes. A plain ASCII name converts to itself, so a
    // second lookup would only repeat the first. If neither file exists, the path of the original
    // name is returned.
    if (Utf8ToCp1251(name, cp1251) && cp1251 != name) {
        std::string other = ResolveExistingPath(GetFilePath(DirKind::Map, cp1251));
        if (FileExists(other)) return other;
    }
    return path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

VectorLayerList MakeDefaultVectorLayers() {
    VectorLayerList layers;
    for (const DefaultVectorLayer& d : kDefaultVectorLayers) {
        auto layer = std::make_unique<TGeneralVectViewMode>();
        layer->name = d.name;
        layer->file = d.file;
        layer->color = d.color;
        layer->style = 0;
        layer->width = 1;
        layer->visible = d.visible ? 1 : 0;
        layers.push_back(std::move(layer));
    }
    return layers;
}

void ResetVectorLayers() { InstallVectorLayers(MakeDefaultVectorLayers()); }

// Pointers obtained from FindVectorLayer for the old list must not be kept across this call.
// Clearing the warnings lets a problem with the new layers be reported afresh.
void InstallVectorLayers(VectorLayerList layers) {
    gVectorLayers = std::move(layers);
    ForgetVectorFiles();
    ForgetLayerWarnings();
}

// Ends the life of every reference returned by LoadVectorFile, so it must not run while a file is
// being drawn.
void ForgetVectorFiles() {
    gVectorFiles.clear();
    ForgetResolvedLayerFiles();
}

// The test is case-sensitive and accepts the text anywhere in the name. It decides which parser a
// layer's file gets.
bool IsBinaryVectorFile(std::string_view fileName) { return fileName.find(".bin") != std::string_view::npos; }

VectorLayerSettings SettingsOf(const TGeneralVectViewMode& layer) {
    return {layer.visible, layer.style, layer.width, layer.color};
}

TGeneralVectViewMode* FindVectorLayer(VectorLayerList& layers, std::string_view name) {
    for (auto& layer : layers)
        if (layer && layer->name == name) return layer.get();
    return nullptr;
}

// Only visible is normalised, to 0 or 1. Style and width are stored as given; VectorLayerPen
// limits them when the layer is drawn.
bool ApplyVectorLayerSettings(VectorLayerList& layers, std::string_view name, const VectorLayerSettings& s) {
    TGeneralVectViewMode* layer = FindVectorLayer(layers, name);
    if (!layer) return false;
    layer->visible = s.visible ? 1 : 0;
    layer->style = s.style;
    layer->width = s.width;
    layer->color = s.color;
    return true;
}

// The name goes last because it may contain commas. A visible layer "Roads, minor" with style 0,
// width 2 and colour 255 gives "1,0,2,255,Roads, minor".
std::string FormatMapVectorLine(const TGeneralVectViewMode& layer) {
    return StrPrintf("%d,%d,%d,%u,", layer.visible ? 1 : 0, layer.style, layer.width, layer.color) + layer.name;
}

// Returns null on success, otherwise the message for the first field that fails, marked for
// translation but not yet translated. On failure settings and name keep their old values, because
// the result is built in a local copy.
const char* ParseMapVectorLine(std::string_view line, VectorLayerSettings& settings, std::string& name) {
    if (line.empty()) return N_("MapVector data");
    static const char* const kFieldMessages[4] = {N_("MapVector visible"), N_("MapVector Style"),
                                                  N_("MapVector Thickness"), N_("MapVector color")};
    // The four numbers end at commas; the name is the rest of the line.
    std::string_view fields[4];
    int count = 0;
    std::string_view rest = line;
    bool haveName = false;
    while (count < 4) {
        size_t comma = rest.find(',');
        fields[count++] = rest.substr(0, comma);
        // Without another comma the field just taken is the last, and count tells how many there
        // were. "1,0" stops at 2, so the thickness message is returned.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
        haveName = count == 4;
    }
    VectorLayerSettings s;
    int32_t visible = 0;
    if (!ScanFieldInt32(fields[0], visible)) return kFieldMessages[0];
    s.visible = visible != 0 ? 1 : 0;
    if (count < 2 || !ScanFieldInt32(fields[1], s.style) || s.style < 0 || s.style > kMaxVectorPenStyle)
        return kFieldMessages[1];
    if (count < 3 || !ScanFieldInt32(fields[2], s.width) || s.width < 0) return kFieldMessages[2];
    if (count < 4 || !ScanFieldUint32(fields[3], s.color)) return kFieldMessages[3];
    if (!haveName || rest.empty()) return N_("MapVector description");
    settings = s;
    name.assign(rest);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

bool ParseBinaryVectorFile(std::string_view bytes, VectorShapes& shapes) {
    shapes = VectorShapes();
    if (bytes.size() < 4) return false;
    const size_t records = (bytes.size() - 4) / 8;
    // After the four header bytes come records of two floats. A file of 30 bytes has 26 after the
    // header: three records and two stray bytes, so it is marked damaged and the three records are
    // still read.
    shapes.damaged = (bytes.size() - 4) % 8 != 0;
    if (records == 0) return true;
    const char* data = bytes.data() + 4;
    // The first float settles the byte order of the whole file: little-endian if it reads as the
    // separator that way, otherwise big-endian. At least one record must exist here, hence the
    // return above.
    const bool bigEndian = !(ReadFloat(data, false) == kSeparator);
    ShapeBuilder builder(shapes);
    for (size_t r = 0; r < records; ++r) {
        float x = ReadFloat(data + 8 * r, bigEndian), y = ReadFloat(data + 8 * r + 4, bigEndian);
        if (x == kSeparator) {
            builder.Break();
        } else if (!IsGeoPosition(x, y)) {
            // The break keeps a line from being drawn across the bad point, joining its two
            // neighbours.
            builder.Break();
            shapes.damaged = true;
        } else {
            builder.Add(x, y);
        }
    }
    return true;
}

void ParseTextVectorFile(std::string_view text, VectorShapes& shapes) {
    shapes = VectorShapes();
    WordReader words(text);
    ShapeBuilder builder(shapes);
    std::string_view first;
    int32_t count = 0;
    while (words.Next(first)) {
        // A record opens with four words, of which only the fourth, the point count, is used.
        // Without a readable count the next record cannot be located, so parsing stops and earlier
        // polylines stay.
        if (!words.Skip(2) || !words.Int(count)) {
            shapes.damaged = true;
            return;
        }
        builder.Break();
        // A count of 0 or less still reads one point.
        for (int64_t k = 0; k < std::max<int64_t>(count, 1); ++k) {
            double x = 0, y = 0;
            if (!words.Point(x, y)) {
                shapes.damaged = true;
                return;
            }
            // An impossible position only splits the polyline, since its two words were read and
            // the reader is still in step. An unreadable number ends the parsing instead.
            if (IsGeoPosition(x, y)) {
                builder.Add(x, y);
            } else {
                builder.Break();
                shapes.damaged = true;
            }
        }
    }
}

void ParsePolygonFile(std::string_view text, VectorShapes& shapes) {
    shapes = VectorShapes();
    WordReader words(text);
    std::string_view first;
    int32_t count = 0;
    std::vector<GeoPoint> polygon;
    while (words.Next(first)) {
        if (!words.Skip(2) || !words.Int(count)) {
            shapes.damaged = true;
            return;
        }
        if (count < 1) return;  // the file's end
        // Corners are gathered aside and added only when the polygon is complete. Damage in the
        // third polygon thus keeps the first two and adds no partial outline.
        polygon.clear();
        for (int32_t k = 0; k < count; ++k) {
            double x = 0, y = 0;
            if (!words.Point(x, y) || !IsGeoPosition(x, y)) {
                shapes.damaged = true;
                return;
            }
            polygon.emplace_back(x, y);
        }
        shapes.starts.push_back(static_cast<uint32_t>(shapes.points.size()));
        shapes.points.insert(shapes.points.end(), polygon.begin(), polygon.end());
    }
}

// ---------------------------------------------------------------------------------------------

Rect VectorViewRect() {
    // gAreaView must be set before this is called, as it is used without a test.
    const AreaView& v = *gAreaView;
    return ScreenToMapRect({0, 0, v.view.Width(), v.view.Height()}, v.zoom);
}

// Moves p along the line towards q, to 5 units outside an edge, if it lies more than 110 beyond
// it; nearer points are left alone. With the right edge at 1000, p (2000,1100) and q (0,100) the
// slope is 0.5, and p becomes (1005,602). The first edge that matches decides, so the result may
// still lie beyond another one.
Point PullPointToView(Point p, Point q, const Rect& view) {
    // Equal x would divide by zero in k, and equal y would make k zero and divide by it in xAt.
    // Such segments keep their full length.
    if (p.x == q.x || p.y == q.y) return p;
    const double k = (static_cast<double>(q.y) - p.y) / (static_cast<double>(q.x) - p.x);
    auto yAt = [&](double x) { return ClampToInt((x - p.x) * k + p.y); };
    auto xAt = [&](double y) { return ClampToInt((y - p.y) / k + p.x); };
    if (static_cast<double>(p.x) - view.right > 110) {
        double x = static_cast<double>(view.right) + 5;
        return {ClampToInt(x), yAt(x)};
    }
    if (static_cast<double>(view.left) - p.x > 110) {
        double x = static_cast<double>(view.left) - 5;
        return {ClampToInt(x), yAt(x)};
    }
    if (static_cast<double>(view.top) - p.y > 110) {
        double y = static_cast<double>(view.top) - 5;
        return {xAt(y), ClampToInt(y)};
    }
    if (static_cast<double>(p.y) - view.bottom > 110) {
        double y = static_cast<double>(view.bottom) + 5;
        return {xAt(y), ClampToInt(y)};
    }
    return p;
}

bool DrawBinaryVectorFile(Canvas& canvas, const std::string& path) {
    return DrawVectorFile(canvas, path, FileKind::Binary).status == VectorFileStatus::Ok;
}

bool DrawTextVectorFile(Canvas& canvas, const std::string& path) {
    return DrawVectorFile(canvas, path, FileKind::Text).status == VectorFileStatus::Ok;
}

// Polygons are not clipped as polylines are: moving or dropping a corner would change the filled
// area. The bounds are taken in window points here, because they are compared with the client
// rectangle.
bool DrawPolygonFile(Canvas& canvas, const std::string& path) {
    const CachedFile& file = LoadVectorFile(path, FileKind::Polygon);
    if (file.status != VectorFileStatus::Ok) return false;
    ReportDamage(file, path);
    const AreaView& v = *gAreaView;
    const Rect client{0, 0, v.view.Width(), v.view.Height()};
    const MapShapes& shapes = file.shapes;
    std::vector<Point> window;
    for (size_t i = 0; i < shapes.starts.size(); ++i) {
        window.clear();
        Rect box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::min()};
        for (size_t k = shapes.starts[i]; k < shapes.End(i); ++k) {
            Point w = MapPointToScreen(shapes.points[k], v.zoom);
            window.push_back(w);
            box.left = std::min(box.left, w.x);
            box.top = std::min(box.top, w.y);
            box.right = std::max(box.right, w.x);
            box.bottom = std::max(box.bottom, w.y);
        }
        // A polygon of fewer than three points, or one wholly off the client rectangle, covers
        // nothing of it.
        if (window.size() < 3 || box.right < client.left || box.left >= client.right || box.bottom < client.top ||
            box.top >= client.bottom)
            continue;
        canvas.Polygon(window.data(), window.size());
    }
    return true;
}

// The style is checked before the cast, so a number out of range becomes style 0. Dashed styles
// apply only up to width 1: style 2 with width 1 stays as it is at factor 1, but becomes a solid
// pen of width 4 at factor 4. Width 0 stays 0 at any factor.
Pen VectorLayerPen(const TGeneralVectViewMode& layer, int widthFactor) {
    Pen pen;
    pen.color = layer.color;
    int style = layer.style >= 0 && layer.style <= kMaxVectorPenStyle ? layer.style : 0;
    long long width = std::clamp(layer.width, 0, kMaxVectorPenWidth);
    width *= std::clamp(widthFactor, 1, 1000);
    pen.width = static_cast<int>(width);
    pen.style = pen.width > 1 ? PenStyle::Solid : static_cast<PenStyle>(style);
    return pen;
}

int DrawVectorLayers(Canvas& canvas) { return DrawLayers(canvas, 1); }

// Pens widen with the zoom, so at zoom 4 a line of width 2 is drawn 8 wide. A zoom below 1 counts
// as 1.
int PrintVectorLayers(Canvas& canvas) { return DrawLayers(canvas, std::max(gAreaView->zoom, 1)); }

void PrintLandTypePolygons(Canvas& canvas) {
    // The clamp keeps the index inside gLandTypes whatever the stored count says.
    const int count = std::clamp(gLandTypeCount, 0, kMaxLandTypes);
    for (int i = 0; i < count; ++i) {
        const LandType& type = gLandTypes[static_cast<size_t>(i)];
        if (!type.visible || type.name.empty()) continue;
        if (type.name.find(".bin") != std::string::npos) continue;
        // Pen and brush are set anew for each type, before its polygons are drawn. They share one
        // colour, so the outline does not stand out from the fill.
        canvas.SetPen({type.darkColor, 1, PenStyle::Solid});
        canvas.SetBrush({type.darkColor, false, 3});
        DrawPolygonFile(canvas, LandTypePolygonPath(type.name));
    }
}
