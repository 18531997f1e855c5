#pragma once
// What painting needs, independent of the window toolkit. Model objects, labels, layers and
// result drawings paint through a Canvas; windows hand them one over a device context, tests
// a RecordingCanvas.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry.h"

// Colours are stored as in the project files: red in the low byte, then green, then blue.
using ColorRef = uint32_t;
constexpr ColorRef Rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr unsigned RedOf(ColorRef c) { return c & 0xFF; }
constexpr unsigned GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr unsigned BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }

// Pen styles in the order of the line-style table: 0 solid .. 4 dash-dot-dot; 5 draws nothing.
enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct Pen {
    ColorRef color = 0;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// Hatches: -1 solid fill, 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal,
// 4 cross, 5 diagonal cross.
struct Brush {
    ColorRef color = 0;
    bool hollow = false;
    int hatch = -1;
    friend bool operator==(const Brush&, const Brush&) = default;
};

struct FontSpec {
    std::string face = "Sans";
    int pixelHeight = 12;  // character height in device pixels
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool fixedPitch = false;
    int escapement = 0;  // text angle in tenths of a degree, counter-clockwise
    int charset = 1;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A picture's pixels in memory: rows top-down, `pixelBytes` bytes a pixel with its red, green and
// blue bytes at the given offsets.
struct PixelRows {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;
    int pixelBytes = 0;
    int red = 0, green = 0, blue = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetPen(const Pen& pen) = 0;
    virtual void SetBrush(const Brush& brush) = 0;
    virtual void SetFont(const FontSpec& font) = 0;
    virtual void SetTextColor(ColorRef color) = 0;
    // Opaque text paints its background in color; transparent text leaves it.
    virtual void SetTextBackground(ColorRef color, bool opaque) = 0;

    virtual void Line(Point from, Point to) = 0;
    virtual void Polyline(const Point* points, size_t count) = 0;
    virtual void Polygon(const Point* points, size_t count) = 0;
    virtual void Rectangle(const Rect& rect) = 0;
    virtual void Ellipse(const Rect& rect) = 0;
    virtual void FillRect(const Rect& rect, ColorRef color) = 0;  // no outline, ignores pen and brush
    // Text with its top-left corner at the point, turned by the font's escapement.
    virtual void Text(Point at, std::string_view utf8) = 0;
    virtual Size TextExtent(std::string_view utf8) = 0;
    // How far the text reaches below its baseline (0 where the canvas does not know).
    virtual int TextDescent(std::string_view) { return 0; }
    // An 8-bit image, rows top-down, each index looked up in the 256-entry palette, drawn
    // (stretched when the sizes differ) into dest.
    virtual void IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                              const ColorRef* palette) = 0;
    virtual void SetClip(const Rect& rect) = 0;
    virtual void ResetClip() = 0;

    virtual int DpiY() const = 0;
    virtual Size GetSize() const = 0;

    // The pixels of the picture, where the canvas draws into one in memory with no clip: they hold
    // all drawn so far, and what is written into them stays under what is drawn after EndPixels.
    // Nothing may be drawn between the two. False where there is no such picture (printers,
    // recordings).
    virtual bool BeginPixels(PixelRows&) { return false; }
    virtual void EndPixels() {}
    // A canvas of the same kind over a new picture of its own of the given size, whose pixels it
    // opens; null where the canvas cannot make one.
    virtual std::unique_ptr<Canvas> NewPicture(Size) { return nullptr; }
};
