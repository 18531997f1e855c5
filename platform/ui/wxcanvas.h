#pragma once
// The Canvas over a wx device context.
#include <wx/dc.h>

#include "platform/canvas.h"

wxColour ToWx(ColorRef color);
ColorRef FromWx(const wxColour& color);
wxFont ToWxFont(const FontSpec& desc);

class WxCanvas : public Canvas {
public:
    explicit WxCanvas(wxDC& dc) : dc_(dc) {}
    void SetPen(const Pen& pen) override;
    void SetBrush(const Brush& brush) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColor(ColorRef color) override;
    void SetTextBackground(ColorRef color, bool opaque) override;
    void Line(Point from, Point to) override;
    void Polyline(const Point* points, size_t count) override;
    void Polygon(const Point* points, size_t count) override;
    void Rectangle(const Rect& rect) override;
    void Ellipse(const Rect& rect) override;
    void FillRect(const Rect& rect, ColorRef color) override;
    void Text(Point at, std::string_view utf8) override;
    Size TextExtent(std::string_view utf8) override;
    int TextDescent(std::string_view utf8) override;
    void IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                      const ColorRef* palette) override;
    void SetClip(const Rect& rect) override;
    void ResetClip() override;
    int DpiY() const override;
    Size GetSize() const override;

    wxDC& Dc() { return dc_; }

private:
    wxDC& dc_;
    int escapement_ = 0;
};
