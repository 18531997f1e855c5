#pragma once
// The coverage work unit that the coverage benchmarks share, so that their figures compare: a
// synthetic area of 2200 x 2200 points of about 50 m (rolling terrain with a ridge, 150..650 m,
// four land types in patches) written once into a temporary directory, and a project of one
// network with a site in the middle of the area. Beside it, what the benchmarks of the map view
// share: a counting canvas, the view's layer drawers without a window, and the demo area.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/layercache.h"
#include "platform/canvas.h"

class TSite;
class TCoverageLev;

namespace workunit {
constexpr int kPoints = 2200;
constexpr double kRadiusKm = 50;

// The directory with map/, project/ and Equip/: written on first use, removed at exit.
const std::string& Root();
// Opens the area and makes a project of one network of the kind with the site "Centre" (id 1, no
// station yet) in the middle of the area; land types 1 and 2 carry 15 m and 20 m of clutter.
TSite* OpenProject(int kind);
// Closes the project and the area, so that the other benchmarks find the map as they left it.
void CloseProject();

// The allocations the benchmark program has made so far (its operator new counts them).
size_t AllocationCount();

// The demo map area with its layer files, written once into a temporary directory removed at
// exit (the map, layer and view benchmarks).
const std::string& DemoAreaDir();
// A relay network of 60 sites (a station each) in rows over the demo area with 30 links between
// them, added to the project and made current.
void AddDemoRelayNetwork();

// The straightforward evaluation of the sweep of the distance models (Hata, Walfish-Ikegami), the
// benchmarks' check of their output: the model's grid masked and with its centre cells, then per
// radial a path from its own constructor sampled from the bare raster, the base lowered by its
// clutter, and every sample still to compute given modelLoss(d) plus the vertical-pattern loss toward
// it (with the subscriber lowered by its clutter), clipped as the grid stores it.
std::vector<uint8_t> StraightforwardDistanceSweep(TCoverageLev& model,
                                                  const std::function<int(double d_km)>& modelLoss);

// Writes a file whole; a benchmark that cannot write its inputs stops.
void WriteBytes(const std::string& path, const std::string& bytes);

// A temporary directory /tmp/<tag>.XXXXXX, removed with everything in it with the object.
class TempDir {
public:
    explicit TempDir(const char* tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A map area in mapDir of points x points cells of cellLon" x cellLat" from the work unit's
// corner, in square blocks of blockPoints: the work unit's terrain (rolling hills with a ridge,
// four land types in patches) at pointsPerKm cells to the kilometre.
void WriteSyntheticArea(const std::string& mapDir, int points, int blockPoints, double cellLon, double cellLat,
                        double pointsPerKm);

// Counts what is drawn instead of drawing it (the pixels are the window system's work): every
// drawing call, and the points of the lines, polylines and polygons.
class CountingCanvas : public Canvas {
public:
    explicit CountingCanvas(Size clientSize = {1600, 1000}, int dpiY = 96) : size(clientSize), dpi(dpiY) {}
    void SetPen(const Pen&) override {}
    void SetBrush(const Brush&) override {}
    void SetFont(const FontSpec&) override {}
    void SetTextColor(ColorRef) override {}
    void SetTextBackground(ColorRef, bool) override {}
    void Line(Point, Point) override {
        ++calls;
        points += 2;
    }
    void Polyline(const Point*, size_t count) override {
        ++calls;
        points += count;
    }
    void Polygon(const Point*, size_t count) override {
        ++calls;
        points += count;
    }
    void Rectangle(const Rect&) override { ++calls; }
    void Ellipse(const Rect&) override { ++calls; }
    void FillRect(const Rect&, ColorRef) override { ++calls; }
    void Text(Point, std::string_view) override { ++calls; }
    Size TextExtent(std::string_view text) override { return {static_cast<int>(text.size()) * 7, 14}; }
    void IndexedImage(const Rect&, const uint8_t*, int, int, size_t, const ColorRef*) override { ++calls; }
    void SetClip(const Rect&) override {}
    void ResetClip() override {}
    int DpiY() const override { return dpi; }
    Size GetSize() const override { return size; }

    size_t calls = 0;
    size_t points = 0;
    Size size;
    int dpi;
};

// The map view's layer drawers without a window: the raster of the open area in the view's
// light, no underlay, coverages or region results, and the vector layers on a counting canvas.
class CountingDrawers : public LayerDrawers {
public:
    void BuildPalette() override;
    std::unique_ptr<MapDib> RenderRaster(Size client, std::unique_ptr<MapDib> old) override;
    const ColorRef* PaletteColors() override;
    bool ApplyUnderlay(IndexedLayer&) override { return false; }
    void DrawCoverages(MapDib&, const Rect&) override {}
    void DrawRegionResults(MapDib&) override {}
    bool DrawVectors(const IndexedLayer& layer, RgbLayer& out) override;
};
}  // namespace workunit
