#pragma once
// The Canvas over a wx device context.
#include <wx/dc.h>
#include <wx/font.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

wxColour ToWx(ColorRef color);
ColorRef FromWx(const wxColour& color);
wxFont ToWxFont(const FontSpec& desc);

// What a window keeps from one paint to the next for the canvases it paints with: the fonts made
// from their descriptions and the extents of the texts measured in them. Making a font from a
// description and measuring a text through the toolkit each cost more than drawing a label, and a
// map of many sites draws the same few fonts and the same texts at every paint. The extents are
// those of the device the window paints on; a printer's canvas keeps none. Both are bounded.
class WxTextCache {
public:
    WxTextCache();
    ~WxTextCache();
    WxTextCache(const WxTextCache&) = delete;
    WxTextCache& operator=(const WxTextCache&) = delete;

    // The font of a description, made when first asked.
    const wxFont& Font(const FontSpec& desc);
    // The kept extent of the text in the font, or null; valid until the next extent is kept.
    const Size* FindExtent(const FontSpec& font, std::string_view utf8) const;
    void KeepExtent(const FontSpec& font, std::string_view utf8, Size extent);
    void Clear();
    size_t FontCount() const { return fonts_.size(); }
    size_t ExtentCount() const { return extentCount_; }
    // Of the fonts, how many lay texts out on the cache's own layouts.
    size_t OwnLayoutCount() const;

    // Pango objects of the canvas, opaque elsewhere: a font's own layout, and the context those
    // layouts share.
    struct FontLayout;
    struct Layouts;

    // The most fonts kept: a new font beyond them clears the cache.
    static constexpr size_t kMaxFonts = 256;
    // The most extents kept: a new one beyond them clears every font's.
    static constexpr size_t kMaxExtents = 1u << 18;

private:
    friend class WxCanvas;
    // A font's texts by their every byte (a zero byte too), with their extents. A network's first
    // paint keeps tens of thousands of texts: their memory comes from the cache's arena.
    struct TextHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    using Extents = std::pmr::unordered_map<std::pmr::string, Size, TextHash, std::equal_to<>>;
    // The fonts, each with the extents of its texts.
    struct Entry {
        FontSpec desc;
        wxFont font;
        Extents extents;
        // The toolkit lays out a new pango layout for every text it measures or draws, and that
        // costs about as much as laying the text out. Where the cache's own layout of the font
        // measures what the toolkit measures, texts are laid out on it instead.
        enum class Layout : uint8_t { Untried, Own, Toolkit } layout = Layout::Untried;
        std::unique_ptr<FontLayout> own;
    };
    Entry* Find(const FontSpec& desc);
    const Entry* Find(const FontSpec& desc) const;
    std::pmr::monotonic_buffer_resource arena_;  // the kept texts' memory; declared before the fonts
    std::vector<Entry> fonts_;
    size_t extentCount_ = 0;
    mutable size_t last_ = 0;           // the entry found last
    std::unique_ptr<Layouts> layouts_;  // made at the first text laid out by the cache
};

class WxCanvas : public Canvas {
public:
    explicit WxCanvas(wxDC& dc) : dc_(dc) {}
    // With a cache: fonts come from it and a font already selected is not selected again; text
    // extents are measured once per font and text. Every font change must then go through the
    // canvas.
    WxCanvas(wxDC& dc, WxTextCache& cache) : dc_(dc), cache_(&cache) {}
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
    // The pixels of a memory device context drawn through cairo into an image in memory.
    bool BeginPixels(PixelRows& rows) override;
    void EndPixels() override;
    std::unique_ptr<Canvas> NewPicture(Size size) override;

    wxDC& Dc() { return dc_; }

private:
    // The cache's layout of the selected font with the text set, where the text can be measured
    // and drawn on it exactly as the toolkit would; else null.
    void* OwnLayout(std::string_view utf8);
    bool OwnTextReady();
    wxDC& dc_;
    int escapement_ = 0;
    WxTextCache* cache_ = nullptr;
    FontSpec font_;           // the font selected last through the cache
    bool fontKnown_ = false;  // font_ is the device's font
    void* pixels_ = nullptr;  // the cairo surface whose pixels are open
    // Whether the cache's layouts lay out texts on this device (checked at the first text), and
    // the device's cairo context then.
    enum class OwnText : uint8_t { Unknown, Yes, No } ownText_ = OwnText::Unknown;
    void* cairo_ = nullptr;
    bool textOpaque_ = false;  // texts paint their background
};
