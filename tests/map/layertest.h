#pragma once
// Helpers of the layer tests: a small open area whose map points are easy to aim at, layer
// files built from map points, and the segments a canvas received.
#include <cstring>
#include <string>
#include <vector>

#include "map/layerfiles.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "platform/strutil.h"
#include "services/paths.h"
#include "tests/support/maptest.h"

// A one-block area of 100 x 100 points of 10" whose north-west corner is E 50-0-0 N 50-0-0,
// also the map directory, with the map view at zoom 0, origin (0, 0) and 100 x 100 pixels.
// Restores the view, the paths and the layers afterwards.
class LayerArea {
public:
    static constexpr double kOrigin = 180000;
    static constexpr double kCell = 10;

    LayerArea() {
        WriteOneBlockArea(dir_.Path(), 100, 100, std::vector<uint16_t>(100 * 100, 0));
        gMapDir = dir_.Path();
        OpenMapArea(dir_.Path());
        gAreaView->zoom = 0;
        gAreaView->view = {0, 0, 100, 100};
        ForgetLayerWarnings();
    }
    ~LayerArea() {
        CloseMapArea();
        gAreaView->zoom = zoom_;
        gAreaView->view = view_;
        gVectorLayers.clear();
        gTextLayers.clear();
        ForgetVectorFiles();
        ForgetLabelFiles();
        ForgetLayerWarnings();
    }
    LayerArea(const LayerArea&) = delete;
    LayerArea& operator=(const LayerArea&) = delete;

    const std::string& Dir() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // The position whose nearest map point (without the area check) is p. Conversion rounds
    // halves towards zero, so points west or north of the area sit a whole cell further out.
    static double Lon(int x) { return kOrigin + kCell * (x < 0 ? x - 1 : x); }
    static double Lat(int y) { return kOrigin - kCell * (y < 0 ? y - 1 : y); }

    ScriptedPrompts prompts;
    // What the drawing warned of, as the map view's paint keeps it.
    KeptWarnings warnings;

private:
    ScopedPathSettings paths_;
    TempDir dir_;
    int zoom_ = gAreaView->zoom;
    Rect view_ = gAreaView->view;
};

// A record of a binary vector file: a point, or the separator.
struct VectorRecord {
    float x, y;
};
inline constexpr VectorRecord kSep{-999999.0f, 0.0f};
inline VectorRecord MapRecord(int x, int y) {
    return {static_cast<float>(LayerArea::Lon(x)), static_cast<float>(LayerArea::Lat(y))};
}

inline void AppendFloatBytes(std::string& out, float f, bool bigEndian) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int k = 0; k < 4; ++k) {
        int shift = bigEndian ? 24 - 8 * k : 8 * k;
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

// A binary vector file: a 4-byte header, then the records.
inline std::string BinaryVector(const std::vector<VectorRecord>& records, bool bigEndian = false) {
    std::string bytes = "HDR!";
    for (const VectorRecord& r : records) {
        AppendFloatBytes(bytes, r.x, bigEndian);
        AppendFloatBytes(bytes, r.y, bigEndian);
    }
    return bytes;
}

// A segment as drawn: window points and the pen.
struct DrawnSegment {
    Point from, to;
    Pen pen;
    friend bool operator==(const DrawnSegment&, const DrawnSegment&) = default;
};

// The lines and polylines of a canvas as segments, in drawing order.
inline std::vector<DrawnSegment> Segments(const RecordingCanvas& canvas) {
    std::vector<DrawnSegment> out;
    for (const RecordingCanvas::Op& op : canvas.ops) {
        if (op.kind != RecordingCanvas::Kind::Line && op.kind != RecordingCanvas::Kind::Polyline) continue;
        for (size_t i = 0; i + 1 < op.points.size(); ++i) out.push_back({op.points[i], op.points[i + 1], op.pen});
    }
    return out;
}

// The segments without their pens, as {x1, y1, x2, y2}.
inline std::vector<std::array<int, 4>> SegmentEnds(const RecordingCanvas& canvas) {
    std::vector<std::array<int, 4>> out;
    for (const DrawnSegment& s : Segments(canvas)) out.push_back({s.from.x, s.from.y, s.to.x, s.to.y});
    return out;
}
