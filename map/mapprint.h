#pragma once
// The map printout's page, without a printer: the layout of a map rectangle on a page and the
// drawing of the page through a Canvas whose units are the page's device pixels.
//
// Layout. The image C of the area starts at the page's left and top margins; every map point
// becomes a square of s x s pixels, s the largest whole factor that keeps C, and the scale bar
// and legend standing 12 mm below it, inside the margins. An area larger than the page at one
// pixel a point is shrunk instead by the smallest whole k: its raster is rendered at zoom 1 - k,
// one pixel for k x k map points, and drawn one to one.
//
// The page takes over the map view's state (gAreaView's zoom and view rectangle) while it draws
// and gives it back on every way out. It never shows a message box itself: its warnings are handed
// back to the caller, to be shown once the printing has finished.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/raster.h"
#include "map/scalebar.h"
#include "platform/canvas.h"
#include "platform/geometry.h"

// The page set-up margins in hundredths of a millimetre.
struct PageMargins {
    int left = 2000;
    int top = 2000;
    int right = 2000;
    int bottom = 2000;
};

struct MapPagePlan {
    bool empty = true;   // no page or no area
    int mx = 0;          // left margin, pixels
    int my = 0;          // top margin, pixels
    int scale = 0;       // s: pixels per map point (0 when the area is shrunk)
    int shrink = 0;      // k: map points per pixel of a shrunk area (0 otherwise)
    int zoom = 0;        // the zoom of everything drawn over the image: s - 1, or 1 - k
    int rasterZoom = 0;  // the zoom the raster is rendered at: 0, or 1 - k
    Size raster;         // the rendered raster: the area, or the area / k
    Rect image;          // C, from (0, 0), before the margins
    int band = 0;        // 12 mm in pixels: from the image's bottom to the scale bar's rectangle
    DeviceMm mm;         // the page's pixels per millimetres (scale bar and legend)
};
// pagePixels and pageMm: the page as the printer reports it (the whole sheet).
MapPagePlan PlanMapPage(Size pagePixels, Size pageMm, const PageMargins& margins, Size area);

// A map rectangle made positive (corners in either order) and whether its smaller side is below
// minSide map points ("Rectangle too small").
struct PrintAreaCheck {
    Rect area;
    bool tooSmall = false;
};
PrintAreaCheck NormalizedPrintArea(const Rect& rect, int minSide);
inline constexpr int kMinPrintSide = 4;
inline constexpr int kMinPreviewSide = 3;

// The preview frame fitted into the map view: the page scaled by min(view / page) on each axis
// (real division), truncated.
Size PreviewFrameSize(Size view, Size page);

// What the page draws of the layers above the map (coverages, regions, traces and objects): set
// by the caller, each may be empty.
struct MapPageOverlays {
    std::function<void(MapDib& layer, const Rect& client)> drawCoverages;
    std::function<void(MapDib& layer)> drawRegionResults;
    // Traces, region frames and objects, in that order, inside the image at the drawing scale.
    // Their pens are widened by the scale on the way (PenScaledCanvas).
    std::function<void(Canvas& page, const Rect& image, int scale)> drawObjects;
    int objectScale = 1;    // the printer's resolution over the screen's
    int serviceGroups = 0;  // the legend of the service zones
};

// The page's raster with the results drawn into it and the colours it was drawn with: made once
// for a printout (a preview redraws its page at every zoom and repaint).
struct MapPageRaster {
    std::unique_ptr<MapDib> dib;
    std::array<ColorRef, 256> colors{};
    Rect area;
    int zoom = 0;
    int mapType = -1;
    unsigned paletteVersion = 0;
    bool Holds(const Rect& area, int zoom, int mapType) const;
};

enum class MapPageDevice { Raster, Plotter };

// Draws the page; device pixels are the canvas's units. A plotter page has the vector layers,
// the land-type polygons and the labels only. False when the raster could not be made: the page
// stays empty and "Error: Out of memory" goes to the thread's warning scope (services/warnscope.h),
// as the layers' warnings do.
bool DrawMapPage(Canvas& canvas, const Rect& area, const MapPagePlan& plan, const MapPageOverlays& overlays,
                 MapPageRaster& raster, MapPageDevice device = MapPageDevice::Raster);

// A canvas drawn through another with every coordinate moved by an offset (a page margin).
class OffsetCanvas : public Canvas {
public:
    OffsetCanvas(Canvas& inner, Point offset) : inner_(inner), d_(offset) {}
    void SetPen(const Pen& pen) override { inner_.SetPen(pen); }
    void SetBrush(const Brush& brush) override { inner_.SetBrush(brush); }
    void SetFont(const FontSpec& font) override { inner_.SetFont(font); }
    void SetTextColor(ColorRef color) override { inner_.SetTextColor(color); }
    void SetTextBackground(ColorRef color, bool opaque) override { inner_.SetTextBackground(color, opaque); }
    void Line(Point from, Point to) override { inner_.Line(Move(from), Move(to)); }
    void Polyline(const Point* points, size_t count) override;
    void Polygon(const Point* points, size_t count) override;
    void Rectangle(const Rect& rect) override { inner_.Rectangle(Move(rect)); }
    void Ellipse(const Rect& rect) override { inner_.Ellipse(Move(rect)); }
    void FillRect(const Rect& rect, ColorRef color) override { inner_.FillRect(Move(rect), color); }
    void Text(Point at, std::string_view utf8) override { inner_.Text(Move(at), utf8); }
    Size TextExtent(std::string_view utf8) override { return inner_.TextExtent(utf8); }
    void IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                      const ColorRef* palette) override {
        inner_.IndexedImage(Move(dest), pixels, width, height, stride, palette);
    }
    void SetClip(const Rect& rect) override { inner_.SetClip(Move(rect)); }
    void ResetClip() override { inner_.ResetClip(); }
    int DpiY() const override { return inner_.DpiY(); }
    Size GetSize() const override { return inner_.GetSize(); }

private:
    Point Move(Point p) const { return {p.x + d_.x, p.y + d_.y}; }
    Rect Move(const Rect& r) const { return {r.left + d_.x, r.top + d_.y, r.right + d_.x, r.bottom + d_.y}; }
    std::vector<Point> Moved(const Point* points, size_t count) const;
    Canvas& inner_;
    Point d_;
};

// A canvas drawn through another with every pen widened by a whole factor. The objects drawn over
// the printed map are made `scale` times larger than on the screen (the printer's resolution over
// the screen's); their outlines, strokes, frames and leader lines widen with them, so the page
// shows them as the screen does and not as hairlines of one printer pixel.
class PenScaledCanvas : public OffsetCanvas {
public:
    PenScaledCanvas(Canvas& inner, int scale) : OffsetCanvas(inner, {0, 0}), scale_(scale < 1 ? 1 : scale) {}
    void SetPen(const Pen& pen) override;

private:
    int scale_;
};
