#pragma once
// Pictures of the map area: `region`, a rectangle of area cells at a zoom read straight from the
// block files, and the renderers that turn it into an 8-bit image of gMapPalette indexes
// (shaded relief, terrain, height bands, empty map, elevation lines).
//
// Zoomed pixels: at zoom index z > 0 map point m covers pixels m * (z + 1) .. m * (z + 1) + z; at
// z < 0 pixel v shows map point v * (1 - z) (the north-west sample, no averaging), so the raster
// agrees with ScreenToMapPoint. Renderers take the view origin in zoomed pixels (x0, y0: the
// origin in map points times z + 1, or divided by 1 - z).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/maparea.h"
#include "platform/canvas.h"
#include "platform/grid.h"

// ---------------------------------------------------------------------------------------------
// The rows of images are stored bottom-up, each padded to a multiple of 4 bytes, so that result
// drawings can write palette indexes straight into the bits: pixel (i, j), j counted from the
// top, is byte i + (Height() - 1 - j) * RowBytes().
size_t AlignDibRow(size_t bytes);

class MapDib {
public:
    // An image of palette index 0; throws std::bad_alloc when it cannot be made.
    MapDib(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t RowBytes() const { return rowBytes_; }
    uint8_t* Bits() { return bits_.data(); }
    const uint8_t* Bits() const { return bits_.data(); }
    uint8_t* Row(int j) { return bits_.data() + static_cast<size_t>(height_ - 1 - j) * rowBytes_; }  // from the top
    const uint8_t* Row(int j) const { return bits_.data() + static_cast<size_t>(height_ - 1 - j) * rowBytes_; }
    uint8_t& At(int i, int j) { return Row(j)[i]; }
    uint8_t At(int i, int j) const { return Row(j)[i]; }
    // The gMapPalette version the indexes were made for (TMapPalette::Version).
    unsigned paletteVersion = 0;

private:
    int width_ = 0;
    int height_ = 0;
    size_t rowBytes_ = 0;
    std::vector<uint8_t> bits_;
};

// Draws an image through a canvas with the palette's colours, stretched to dest.
void DrawMapDib(Canvas& canvas, const MapDib& dib, const Rect& dest, const ColorRef* palette);

// ---------------------------------------------------------------------------------------------
// A rectangle of area cells (height and land-type bits), row after row from the top.
class region {
public:
    // Reads the cells of width x height zoomed pixels starting at (x0, y0). For z > 0 the
    // rectangle is enlarged by z + 1 each way (room for the last interpolation anchors). Cells
    // left of or above the area, outside it, in holes or in unreadable block files are 0.
    // Throws std::bad_alloc.
    region(int x0, int y0, int width, int height, int zoom);
    int GetWidth() const { return cells_.Columns(); }  // cells per row
    int GetHeight() const { return cells_.Rows(); }
    const uint16_t* GetCells() const { return cells_.Data(); }
    uint16_t* GetCells() { return cells_.Data(); }
    const uint16_t* Row(int y) const { return cells_.Row(y); }
    uint16_t Cell(int x, int y) const { return cells_.At(x, y); }
    int GetHeightAt(int x, int y) const { return Cell(x, y) & gHeightMask; }
    int GetLandTypeAt(int x, int y) const { return (Cell(x, y) & gLandTypeMask) >> gHeightBits; }

    // Fills w x h cells from cell (dx, dy) with the zoomed pixels from (x, y).
    void Fill(int x, int y, int w, int h, int dx, int dy);
    void ClearRect(int dx, int dy, int w, int h);
    // Reads the piece of one block (at block column and row blockAt) whose first cell is (ox, oy)
    // within the block into w x h cells from (dx, dy): (ox, oy) in zoomed pixels for z >= 0, in
    // map points for z < 0. Enlarged pieces are interpolated linearly between map points, across
    // the block's edge into the next block too; only after the area's last map point or before a
    // hole the previous slope goes on. Heights stay within 0 .. gHeightMask. False when the block
    // file could not be read; the piece is then cleared.
    bool ReadBlock(const AreaBlock& block, Point blockAt, int ox, int oy, int w, int h, int dx, int dy);

private:
    int zoom_ = 0;
    Grid<uint16_t> cells_;
    std::vector<int> scratch_;  // interpolation rows of an enlarged piece
};

// ---------------------------------------------------------------------------------------------
// A light direction scaled to length 255 (from the light towards the ground: z < 0 shines down).
struct LightVector {
    int x = 0;
    int y = 0;
    int z = 0;
    friend bool operator==(const LightVector&, const LightVector&) = default;
};
// (a, b, c) * 255 / |(a, b, c)|, each truncated: (1, 1, -3) gives (76, 76, -230).
LightVector MakeLightVector(double a, double b, double c);
// Relief brightness 0..255 of a slope: o = -Lz - Ly * dy - Lx * dx with dx = c - right,
// dy = c - lower (heights in m); 0 unless o > 0, else about the square root of
// o² / (dx² + dy² + 1).
int ReliefBrightness(const LightVector& light, int dx, int dy);
// The brightness of v = o² / (dx² + dy² + 1): T1[v / 2] up to 225, T2[(v - 226) / 30] up to 6616,
// T3[(v - 6617) / 162] beyond (T1[k] = floor(sqrt(2k - 1)), T1[0] = 0; T2[k] = floor(sqrt(226 + 30k));
// T3[k] = min(255, floor(sqrt(6617 + 162k)))).
int ReliefBrightnessOf(long long v);

// Elevation lines: heights gElevationMin .. gElevationMax (m), every gElevationStep m. The map
// view's settings; at program start 0, 100, 2000.
extern int gElevationMin;
extern int gElevationStep;
extern int gElevationMax;

// The renderers. Each returns an image of width x height (reusing `old` when it has that size),
// or null when memory runs out; a size below 1 gives an empty image.
std::unique_ptr<MapDib> RenderRelief(std::unique_ptr<MapDib> old, const LightVector& light, int x0, int y0, int width,
                                     int height, int zoom);
std::unique_ptr<MapDib> RenderTerrain(std::unique_ptr<MapDib> old, int x0, int y0, int width, int height, int zoom);
std::unique_ptr<MapDib> RenderHeight(std::unique_ptr<MapDib> old, int x0, int y0, int width, int height, int zoom);
std::unique_ptr<MapDib> RenderNoMap(std::unique_ptr<MapDib> old, int width, int height);
// Marks the pixels where a line of the step passes (gPaletteBackground); null in, null out.
std::unique_ptr<MapDib> DrawElevationLines(std::unique_ptr<MapDib> image, int x0, int y0, int width, int height,
                                           int zoom);
// By map type: 1 or 9 terrain, 2 or 10 height, 4 or 12 relief, any other no map; bit 8 adds
// elevation lines. Null when the image cannot be made: the caller says "Error: Out of memory".
std::unique_ptr<MapDib> RenderMapDib(std::unique_ptr<MapDib> old, const LightVector& light, int x0, int y0, int width,
                                     int height, int zoom, int mapType);
