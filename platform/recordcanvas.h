#pragma once
// A Canvas that draws nothing and records every call with the state it was made in, so tests
// can assert on what was drawn.
#include <vector>

#include "platform/canvas.h"

class RecordingCanvas : public Canvas {
public:
    enum class Kind { Line, Polyline, Polygon, Rectangle, Ellipse, FillRect, Text, IndexedImage };
    struct Op {
        Kind kind;
        std::vector<Point> points;  // line ends, polyline or polygon vertices
        Rect rect;                  // rectangle, ellipse, fill or image destination
        std::string text;
        Pen pen;
        Brush brush;
        FontSpec font;
        ColorRef textColor = 0;
        ColorRef fillColor = 0;
        Size imageSize;
        std::vector<uint8_t> imagePixels;  // copied rows (width bytes each)
    };

    explicit RecordingCanvas(Size size = {800, 600}, int dpiY = 96) : size_(size), dpi_(dpiY) {}

    void SetPen(const Pen& pen) override { pen_ = pen; }
    void SetBrush(const Brush& brush) override { brush_ = brush; }
    void SetFont(const FontSpec& font) override { font_ = font; }
    void SetTextColor(ColorRef color) override { textColor_ = color; }
    void SetTextBackground(ColorRef color, bool opaque) override {
        textBack_ = color;
        textOpaque_ = opaque;
    }
    void Line(Point from, Point to) override;
    void Polyline(const Point* points, size_t count) override;
    void Polygon(const Point* points, size_t count) override;
    void Rectangle(const Rect& rect) override;
    void Ellipse(const Rect& rect) override;
    void FillRect(const Rect& rect, ColorRef color) override;
    void Text(Point at, std::string_view utf8) override;
    // Each character counts as half the font height wide, one font height high.
    Size TextExtent(std::string_view utf8) override;
    void IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                      const ColorRef* palette) override;
    void SetClip(const Rect& rect) override { clip_ = rect; }
    void ResetClip() override { clip_ = {}; }
    int DpiY() const override { return dpi_; }
    Size GetSize() const override { return size_; }

    std::vector<Op> ops;
    std::vector<const Op*> OfKind(Kind kind) const;
    std::vector<std::string> Texts() const;
    const Rect& Clip() const { return clip_; }

private:
    Op Make(Kind kind) const;
    Size size_;
    int dpi_;
    Pen pen_;
    Brush brush_;
    FontSpec font_;
    ColorRef textColor_ = 0;
    ColorRef textBack_ = 0xFFFFFF;
    bool textOpaque_ = false;
    Rect clip_;
};
