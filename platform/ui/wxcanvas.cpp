#include "platform/ui/wxcanvas.h"

#include <cairo/cairo.h>
#include <dlfcn.h>
#include <pango/pangocairo.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <bit>
#include <map>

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
// The toolkit measures and draws a text in a font by making a pango layout on the device's cairo
// context, giving it the font's description (scaled by the desktop's text scaling, where its
// version does) and the text, and asking its size in pixels or showing it at the point. The cache
// keeps one layout per font on a context of its own, brought up to date with the device's cairo
// context at every canvas: the same font map, options and transformation, so the same glyphs.
struct WxTextCache::Layouts {
    PangoContext* context = nullptr;
    ~Layouts() {
        if (context) g_object_unref(context);
    }
};

struct WxTextCache::FontLayout {
    PangoFontDescription* font = nullptr;
    PangoLayout* layout = nullptr;
    ~FontLayout() {
        if (layout) g_object_unref(layout);
        if (font) pango_font_description_free(font);
    }
};

namespace {
// A text in the fonts' widths and heights, Latin and Cyrillic: a font laid out at another size or
// with other glyphs measures it otherwise.
constexpr std::string_view kSampleText = "Hamburgefonstiv 0123456789 Живые (Wg)";

// The desktop's text scaling as the toolkit reads it (the screen's font resolution over 96 dpi).
// GDK is loaded with the toolkit but its headers are not among the program's build dependencies.
float ScreenTextScale() {
    static const float scale = [] {
        using ScreenFn = void* (*)();
        using ResolutionFn = double (*)(void*);
        auto screen = reinterpret_cast<ScreenFn>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
        auto resolution = reinterpret_cast<ResolutionFn>(dlsym(RTLD_DEFAULT, "gdk_screen_get_resolution"));
        void* s = screen ? screen() : nullptr;
        return s && resolution ? static_cast<float>(resolution(s) / 96.0) : 1.0f;
    }();
    return scale;
}

// Texts the toolkit hands to pango as they are: valid UTF-8 (else it converts them to nothing)
// on one line (else it draws them line by line), and not empty (it measures no size for them).
bool PlainText(std::string_view utf8) {
    if (utf8.empty()) return false;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr);
}

Size LayoutSize(PangoLayout* layout, std::string_view utf8) {
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return {w, h};
}

// The device's cairo context where the toolkit draws through one with no transformation.
cairo_t* UntransformedCairo(wxDC& dc) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    wxGraphicsRenderer* renderer = gc ? gc->GetRenderer() : nullptr;
    if (!renderer || renderer->GetName() != "cairo") return nullptr;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return nullptr;
    return cr;
}

// A layout on the context of the font's description, scaled as the toolkit may scale it, that
// measures the sample text as the device's toolkit does; null where none does.
std::unique_ptr<WxTextCache::FontLayout> MatchingLayout(PangoContext* context, const wxFont& font, Size sample) {
    const float scale = ScreenTextScale();
    std::vector<wxFont> candidates;
    if (scale > 0 && scale != 1.0f) candidates.push_back(font.Scaled(scale));
    candidates.push_back(font);
    for (const wxFont& f : candidates) {
        const wxNativeFontInfo* info = f.GetNativeFontInfo();
        if (!info || !info->description) continue;
        auto own = std::make_unique<WxTextCache::FontLayout>();
        own->font = pango_font_description_copy(info->description);
        own->layout = pango_layout_new(context);
        pango_layout_set_font_description(own->layout, own->font);
        const Size s = LayoutSize(own->layout, kSampleText);
        if (s.width == sample.width && s.height == sample.height) return own;
    }
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
WxTextCache::WxTextCache() = default;
WxTextCache::~WxTextCache() = default;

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
    fonts_.push_back({desc, ToWxFont(desc), Extents(&arena_), Entry::Layout::Untried, nullptr});
    last_ = fonts_.size() - 1;
    return fonts_.back().font;
}

const Size* WxTextCache::FindExtent(const FontSpec& font, std::string_view utf8) const {
    const Entry* e = Find(font);
    if (!e) return nullptr;
    const auto kept = e->extents.find(utf8);
    return kept != e->extents.end() ? &kept->second : nullptr;
}

void WxTextCache::KeepExtent(const FontSpec& font, std::string_view utf8, Size extent) {
    if (extentCount_ >= kMaxExtents) {
        // Every font's texts go, and their memory with them: each map lets go of what the arena
        // gave it before the arena is released.
        for (Entry& e : fonts_) Extents(&arena_).swap(e.extents);
        arena_.release();
        extentCount_ = 0;
    }
    Font(font);  // found or made, it is the font found last
    Extents& extents = fonts_[last_].extents;
    if (extents.find(utf8) == extents.end()) {
        extents.emplace(std::pmr::string(utf8, &arena_), extent);
        ++extentCount_;
    }
}

size_t WxTextCache::OwnLayoutCount() const {
    return static_cast<size_t>(
        std::count_if(fonts_.begin(), fonts_.end(), [](const Entry& e) { return e.layout == Entry::Layout::Own; }));
}

void WxTextCache::Clear() {
    fonts_.clear();
    arena_.release();
    extentCount_ = 0;
    last_ = 0;
}

// ---------------------------------------------------------------------------------------------
bool WxCanvas::OwnTextReady() {
    if (ownText_ == OwnText::Unknown) {
        ownText_ = OwnText::No;
        if (cairo_t* cr = cache_ ? UntransformedCairo(dc_) : nullptr) {
            auto& layouts = cache_->layouts_;
            if (!layouts) {
                layouts = std::make_unique<WxTextCache::Layouts>();
                layouts->context = pango_cairo_create_context(cr);
            } else {
                pango_cairo_update_context(cr, layouts->context);
            }
            cairo_ = cr;
            ownText_ = OwnText::Yes;
        }
    }
    return ownText_ == OwnText::Yes;
}

void* WxCanvas::OwnLayout(std::string_view utf8) {
    if (!cache_ || !fontKnown_ || !PlainText(utf8) || !OwnTextReady()) return nullptr;
    WxTextCache::Entry* e = cache_->Find(font_);
    if (!e) return nullptr;
    if (e->layout == WxTextCache::Entry::Layout::Untried) {
        const wxSize sample = dc_.GetTextExtent(wxString::FromUTF8(kSampleText.data(), kSampleText.size()));
        e->own = MatchingLayout(cache_->layouts_->context, e->font, {sample.x, sample.y});
        e->layout = e->own ? WxTextCache::Entry::Layout::Own : WxTextCache::Entry::Layout::Toolkit;
    }
    if (e->layout != WxTextCache::Entry::Layout::Own) return nullptr;
    pango_layout_set_text(e->own->layout, utf8.data(), static_cast<int>(utf8.size()));
    return e->own->layout;
}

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
    textOpaque_ = opaque;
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
    // The toolkit draws an underline or a stroke through with attributes of its own, a turned text
    // and a text on its background otherwise.
    if (escapement_ == 0 && !textOpaque_ && !font_.underline && !font_.strikeOut)
        if (auto* layout = static_cast<PangoLayout*>(OwnLayout(utf8))) {
            auto* cr = static_cast<cairo_t*>(cairo_);
            const wxColour& c = dc_.GetTextForeground();
            cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
            cairo_move_to(cr, at.x, at.y);
            pango_cairo_show_layout(cr, layout);
            return;
        }
    wxString s = wxString::FromUTF8(utf8.data(), utf8.size());
    if (escapement_ != 0)
        dc_.DrawRotatedText(s, at.x, at.y, escapement_ / 10.0);
    else
        dc_.DrawText(s, at.x, at.y);
}

Size WxCanvas::TextExtent(std::string_view utf8) {
    if (cache_ && fontKnown_)
        if (const Size* kept = cache_->FindExtent(font_, utf8)) return *kept;
    Size s;
    if (auto* layout = static_cast<PangoLayout*>(OwnLayout(utf8))) {
        pango_layout_get_pixel_size(layout, &s.width, &s.height);
    } else {
        const wxSize t = dc_.GetTextExtent(wxString::FromUTF8(utf8.data(), utf8.size()));
        s = {t.x, t.y};
    }
    if (cache_ && fontKnown_) cache_->KeepExtent(font_, utf8, s);
    return s;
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
    // Pixels are where the device draws them: no transformation, no offset, no clip.
    cairo_t* cr = UntransformedCairo(dc_);
    if (!cr) return false;
    cairo_surface_t* surface = cairo_get_target(cr);
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    // Opaque pixels only: a picture with alpha holds premultiplied colours.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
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
