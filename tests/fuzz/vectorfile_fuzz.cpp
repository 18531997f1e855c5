// The vector-file readers (binary, text, polygon) on arbitrary bytes, then the drawing of the
// same bytes as a binary and as a text layer file over a small open area at a zoom and origin
// taken from the input (the fuzz project's area of 100 x 100 points).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/maparea.h"
#include "map/vectlayers.h"
#include "platform/canvas.h"
#include "tests/fuzz/fuzzproject.h"

namespace {
// Counts what is drawn and checks that every point is a number the window system can take.
class CheckingCanvas : public Canvas {
public:
    void SetPen(const Pen& pen) override {
        if (pen.width < 0 || pen.width > 64) __builtin_trap();
    }
    void SetBrush(const Brush&) override {}
    void SetFont(const FontSpec&) override {}
    void SetTextColor(ColorRef) override {}
    void SetTextBackground(ColorRef, bool) override {}
    void Line(Point, Point) override { ++count; }
    void Polyline(const Point*, size_t n) override {
        if (n < 3) __builtin_trap();
        ++count;
    }
    void Polygon(const Point*, size_t) override { ++count; }
    void Rectangle(const Rect&) override {}
    void Ellipse(const Rect&) override {}
    void FillRect(const Rect&, ColorRef) override {}
    void Text(Point, std::string_view) override {}
    Size TextExtent(std::string_view) override { return {}; }
    void IndexedImage(const Rect&, const uint8_t*, int, int, size_t, const ColorRef*) override {}
    void SetClip(const Rect&) override {}
    void ResetClip() override {}
    int DpiY() const override { return 96; }
    Size GetSize() const override { return {1600, 1000}; }
    size_t count = 0;
};

void CheckShapes(const VectorShapes& s, size_t size) {
    if (s.points.size() > size) __builtin_trap();
    for (size_t i = 0; i < s.Count(); ++i)
        if (s.Begin(i) >= s.End(i) || s.End(i) > s.points.size()) __builtin_trap();
    for (const GeoPoint& p : s.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 648000 || std::abs(p.y) > 324000)
            __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceForFuzzing();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    VectorShapes shapes;
    if (ParseBinaryVectorFile(bytes, shapes) != (size >= 4)) __builtin_trap();
    CheckShapes(shapes, size / 8);
    ParseTextVectorFile(bytes, shapes);
    CheckShapes(shapes, size / 4);
    ParsePolygonFile(bytes, shapes);
    CheckShapes(shapes, size / 4);

    // Drawing: the first byte picks the zoom (-8..7), the next two the origin.
    const FuzzProject& project = FuzzProject::Get();
    WriteFuzzFile(project.MapFile("v.bin"), bytes);
    WriteFuzzFile(project.MapFile("v.txt"), bytes);
    gAreaView->zoom = size > 0 ? (data[0] & 15) - 8 : 0;
    int ox = size > 1 ? (static_cast<int8_t>(data[1])) * 50 : 0,
        oy = size > 2 ? (static_cast<int8_t>(data[2])) * 50 : 0;
    gAreaView->view = {ox, oy, ox + 1600, oy + 1000};
    ForgetVectorFiles();
    CheckingCanvas canvas;
    DrawBinaryVectorFile(canvas, project.MapFile("v.bin"));
    DrawTextVectorFile(canvas, project.MapFile("v.txt"));
    DrawPolygonFile(canvas, project.MapFile("v.txt"));
    return 0;
}
