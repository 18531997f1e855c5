#include "platform/ui/wxcanvas.h"

#include <cairo/cairo.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <bit>

#include <map>
#include <string>
#include <vector>

wxColour ToWx(ColorRef c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c)); }
ColorRef FromWx(const wxColour& c) { return Rgb(c.Red(), c.Green(), c.Blue()); }

namespace {
// Whether the system has a font family of that name. Font look-up answers any name with some
// font: for a missing "Courier" whatever it is aliased to.
bool FaceInstalled(const std::string& face) {
    static std::map<std::string, bool> known;
    auto it = known.find(face);
    if (it == known.end()) it = known.emplace(face, wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face))).first;
    return it->second;
}
}  // namespace

wxFont ToWxFont(const FontSpec& desc) {
    auto make = [&desc](bool withFace) {
        wxFontInfo info(wxSize(0, desc.pixelHeight > 0 ? desc.pixelHeight : 12));
        if (withFace) info.FaceName(wxString::FromUTF8(desc.face.c_str()));
        if (desc.fixedPitch) info.Family(wxFONTFAMILY_TELETYPE);
        info.Weight(desc.weight);
        info.Italic(desc.italic).Underlined(desc.underline).Strikethrough(desc.strikeOut);
        return wxFont(info);
    };
    if (!desc.fixedPitch) return make(true);
    // Fixed-pitch text (reports, the profile's read-outs) lines up in columns only in a face that
    // is installed and fixed-pitch. What stands in for a missing one may be proportional, or a
    // clone whose ligatures draw "fi" or "ff" in one cell, and the toolkit judges the pitch of a
    // missing face by its name. Then the system's fixed-pitch family is used.
    if (!desc.face.empty() && FaceInstalled(desc.face)) {
        wxFont font = make(true);
        if (font.IsFixedWidth()) return font;
    }
    return make(false);
}

namespace {
wxPenStyle ToWxStyle(PenStyle s) {
    switch (s) {
        case PenStyle::Solid: return wxPENSTYLE_SOLID;
        case PenStyle::Dash: return wxPENSTYLE_SHORT_DASH;
        case PenStyle::Dot: return wxPENSTYLE_DOT;
        case PenStyle::DashDot: return wxPENSTYLE_DOT_DASH;
        case PenStyle::DashDotDot: return wxPENSTYLE_USER_DASH;
        case PenStyle::Null: return wxPENSTYLE_TRANSPARENT;
    }
    return wxPENSTYLE_SOLID;
}

wxBrushStyle HatchStyle(int hatch) {
    switch (hatch) {
        case 0: return wxBRUSHSTYLE_HORIZONTAL_HATCH;
        case 1: return wxBRUSHSTYLE_VERTICAL_HATCH;
        case 2: return wxBRUSHSTYLE_FDIAGONAL_HATCH;
        case 3: return wxBRUSHSTYLE_BDIAGONAL_HATCH;
        case 4: return wxBRUSHSTYLE_CROSS_HATCH;
        case 5: return wxBRUSHSTYLE_CROSSDIAG_HATCH;
        default: return wxBRUSHSTYLE_SOLID;
    }
}

std::vector<wxPoint> ToWxPoints(const Point* points, size_t count) {
    std::vector<wxPoint> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = wxPoint(points[i].x, points[i].y);
    return out;
}
}  // namespace

void WxCanvas::SetPen(const Pen& pen) {
    wxPen p(ToWx(pen.color), pen.width < 1 ? 1 : pen.width, ToWxStyle(pen.style));
    if (pen.style == PenStyle::DashDotDot) {
        static const wxDash dashes[] = {6, 2, 1, 2, 1, 2};
        p.SetDashes(6, dashes);
    }
    dc_.SetPen(p);
}

void WxCanvas::SetBrush(const Brush& brush) {
    if (brush.hollow)
        dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    else
        dc_.SetBrush(wxBrush(ToWx(brush.color), HatchStyle(brush.hatch)));
}

// ---------------------------------------------------------------------------------------------
WxTextCache::Entry* WxTextCache::Find(const FontSpec& desc) {
    return const_cast<Entry*>(static_cast<const WxTextCache*>(this)->Find(desc));
}

const WxTextCache::Entry* WxTextCache::Find(const FontSpec& desc) const {
    if (last_ < fonts_.size() && fonts_[last_].desc == desc) return &fonts_[last_];
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].desc == desc) {
            last_ = i;
            return &fonts_[i];
        }
    return nullptr;
}

const wxFont& WxTextCache::Font(const FontSpec& desc) {
    if (Entry* e = Find(desc)) return e->font;
    if (fonts_.size() >= kMaxFonts) Clear();
    fonts_.push_back({desc, ToWxFont(desc), {}});
    last_ = fonts_.size() - 1;
    return fonts_.back().font;
}

const Size* WxTextCache::FindExtent(const FontSpec& font, std::string_view utf8) const {
    const Entry* e = Find(font);
    if (!e || e->extents.empty()) return nullptr;
    auto it = e->extents.find(utf8);
    return it == e->extents.end() ? nullptr : &it->second;
}

void WxTextCache::KeepExtent(const FontSpec& font, std::string_view utf8, Size extent) {
    if (extentCount_ >= kMaxExtents) {
        for (Entry& e : fonts_) e.extents.clear();
        extentCount_ = 0;
    }
    Entry* e = Find(font);
    if (!e) {
        Font(font);
        e = Find(font);
    }
    if (e->extents.emplace(std::string(utf8), extent).second) ++extentCount_;
}

void WxTextCache::Clear() {
    fonts_.clear();
    extentCount_ = 0;
    last_ = 0;
}

// ---------------------------------------------------------------------------------------------
void WxCanvas::SetFont(const FontSpec& font) {
    escapement_ = font.escapement;
    if (!cache_) {
        dc_.SetFont(ToWxFont(font));
        return;
    }
    if (fontKnown_ && font == font_) return;
    dc_.SetFont(cache_->Font(font));
    font_ = font;
    fontKnown_ = true;
}

void WxCanvas::SetTextColor(ColorRef color) { dc_.SetTextForeground(ToWx(color)); }

void WxCanvas::SetTextBackground(ColorRef color, bool opaque) {
    dc_.SetTextBackground(ToWx(color));
    dc_.SetBackgroundMode(opaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
}

void WxCanvas::Line(Point a, Point b) { dc_.DrawLine(a.x, a.y, b.x, b.y); }

void WxCanvas::Polyline(const Point* points, size_t count) {
    if (count < 2) return;
    std::vector<wxPoint> p = ToWxPoints(points, count);
    dc_.DrawLines(static_cast<int>(p.size()), p.data());
}

void WxCanvas::Polygon(const Point* points, size_t count) {
    if (count < 3) return;
    std::vector<wxPoint> p = ToWxPoints(points, count);
    dc_.DrawPolygon(static_cast<int>(p.size()), p.data());
}

void WxCanvas::Rectangle(const Rect& r) { dc_.DrawRectangle(r.left, r.top, r.Width(), r.Height()); }

void WxCanvas::Ellipse(const Rect& r) { dc_.DrawEllipse(r.left, r.top, r.Width(), r.Height()); }

void WxCanvas::FillRect(const Rect& r, ColorRef color) {
    wxPen oldPen = dc_.GetPen();
    wxBrush oldBrush = dc_.GetBrush();
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(wxBrush(ToWx(color)));
    dc_.DrawRectangle(r.left, r.top, r.Width(), r.Height());
    dc_.SetPen(oldPen);
    dc_.SetBrush(oldBrush);
}

void WxCanvas::Text(Point at, std::string_view utf8) {
    wxString s = wxString::FromUTF8(utf8.data(), utf8.size());
    if (escapement_ != 0)
        dc_.DrawRotatedText(s, at.x, at.y, escapement_ / 10.0);
    else
        dc_.DrawText(s, at.x, at.y);
}

Size WxCanvas::TextExtent(std::string_view utf8) {
    if (cache_ && fontKnown_)
        if (const Size* kept = cache_->FindExtent(font_, utf8)) return *kept;
    wxSize s = dc_.GetTextExtent(wxString::FromUTF8(utf8.data(), utf8.size()));
    if (cache_ && fontKnown_) cache_->KeepExtent(font_, utf8, {s.x, s.y});
    return {s.x, s.y};
}

int WxCanvas::TextDescent(std::string_view utf8) {
    wxCoord w = 0, h = 0, descent = 0;
    dc_.GetTextExtent(wxString::FromUTF8(utf8.data(), utf8.size()), &w, &h, &descent);
    return descent;
}

void WxCanvas::IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                            const ColorRef* palette) {
    if (width <= 0 || height <= 0 || dest.IsEmpty()) return;
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            ColorRef c = palette[row[x]];
            *rgb++ = static_cast<unsigned char>(RedOf(c));
            *rgb++ = static_cast<unsigned char>(GreenOf(c));
            *rgb++ = static_cast<unsigned char>(BlueOf(c));
        }
    }
    if (dest.Width() != width || dest.Height() != height)
        image.Rescale(dest.Width(), dest.Height(), wxIMAGE_QUALITY_NEAREST);
    dc_.DrawBitmap(wxBitmap(image), dest.left, dest.top, false);
}

void WxCanvas::SetClip(const Rect& r) {
    dc_.DestroyClippingRegion();
    dc_.SetClippingRegion(r.left, r.top, r.Width(), r.Height());
}

void WxCanvas::ResetClip() { dc_.DestroyClippingRegion(); }

int WxCanvas::DpiY() const { return dc_.GetPPI().y > 0 ? dc_.GetPPI().y : 96; }

Size WxCanvas::GetSize() const {
    wxSize s = dc_.GetSize();
    return {s.x, s.y};
}

// ---------------------------------------------------------------------------------------------
bool WxCanvas::BeginPixels(PixelRows& rows) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (pixels_) return false;
    wxGraphicsContext* gc = dc_.GetGraphicsContext();
    wxGraphicsRenderer* renderer = gc ? gc->GetRenderer() : nullptr;
    if (!renderer || renderer->GetName() != "cairo") return false;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_t* surface = cairo_get_target(cr);
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    // Opaque pixels only: a picture with alpha holds premultiplied colours.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    // Pixels are where the device draws them: no transformation, no offset, no clip.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(surface, &ox, &oy);
    if (ox != 0 || oy != 0) return false;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    if (x0 > 0 || y0 > 0 || x1 < width || y1 < height) return false;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data) return false;
    // 32 bits a pixel, 0x00RRGGBB in the machine's order: blue first.
    rows = {data, width, height, cairo_image_surface_get_stride(surface), 4, 2, 1, 0};
    pixels_ = surface;
    return true;
}

void WxCanvas::EndPixels() {
    if (!pixels_) return;
    cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(pixels_));
    pixels_ = nullptr;
}

namespace {
// A picture of its own and the memory device context that draws on it.
struct OwnPicture {
    explicit OwnPicture(Size size) : bitmap(size.width, size.height, 24), dc(bitmap) {}
    wxBitmap bitmap;
    wxMemoryDC dc;
};

class PictureCanvas : private OwnPicture, public WxCanvas {
public:
    explicit PictureCanvas(Size size) : OwnPicture(size), WxCanvas(OwnPicture::dc) {}
};
}  // namespace

std::unique_ptr<Canvas> WxCanvas::NewPicture(Size size) {
    if (size.width < 1 || size.height < 1 || size.width > 4096 || size.height > 4096) return nullptr;
    auto canvas = std::make_unique<PictureCanvas>(size);
    if (!canvas->Dc().IsOk()) return nullptr;
    return canvas;
}
