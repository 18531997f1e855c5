#pragma once
// The Canvas over a wx device context.
#include <wx/dc.h>
#include <wx/font.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/largeblock.h"

wxColour ToWx(ColorRef color);
ColorRef FromWx(const wxColour& color);
wxFont ToWxFont(const FontSpec& desc);

// Texts, each with its extent, in the order they were added: their bytes one after the other in
// one block, found through an open-addressed index. A network's first paint keeps tens of
// thousands of texts, and a text of its own allocation each costs more than the rest of keeping
// it; in the order added, a drawing that asks them again in the same order finds them near each
// other. The arrays of many texts are large blocks, whose first touch costs a few faults instead
// of one per 4 KB. Texts may hold any bytes, a zero byte too.
class TextExtentTable {
public:
    struct Kept {
        uint32_t offset = 0;  // of the text's first byte in the block
        uint32_t length = 0;
        Size extent;
    };
    static size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }
    // The text's entry (`hash` its Hash), or null; valid until the next text is added.
    const Kept* Find(std::string_view text, size_t hash) const;
    // The text's entry, added with the extent where it is new; null where the table cannot hold it
    // (more than 4 GB of text).
    std::pair<Kept*, bool> Add(std::string_view text, size_t hash, Size extent);
    std::string_view Text(const Kept& kept) const { return {chars_.data() + kept.offset, kept.length}; }
    using KeptTexts = std::vector<Kept, LargeBlockAllocator<Kept>>;
    KeptTexts& Texts() { return texts_; }
    const KeptTexts& Texts() const { return texts_; }
    size_t Count() const { return texts_.size(); }
    bool Empty() const { return texts_.empty(); }
    void Clear();

private:
    // A slot of the index: 0 where empty, else the hash's upper half (which also places the slot)
    // over the entry's position + 1.
    static uint64_t TagOf(size_t hash) { return static_cast<uint64_t>(hash) >> 32 << 32; }
    static uint64_t SlotOf(size_t hash, size_t position) { return TagOf(hash) | (position + 1); }
    static size_t PositionOf(uint64_t slot) { return (slot & 0xffffffff) - 1; }
    size_t Slot(std::string_view text, size_t hash) const;
    void Grow();
    KeptTexts texts_;
    LargeString chars_;
    std::vector<uint64_t, LargeBlockAllocator<uint64_t>> index_;  // a power of two of slots, at most 3/4 used
};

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
    // The fonts, each with the extents of its texts.
    struct Entry {
        FontSpec desc;
        wxFont font;
        TextExtentTable extents;
        // The toolkit lays out a new pango layout for every text it measures or draws, and that
        // costs about as much as laying the text out. Where the cache's own layout of the font
        // measures what the toolkit measures, texts are laid out on it instead.
        enum class Layout : uint8_t { Untried, Own, Toolkit } layout = Layout::Untried;
        std::unique_ptr<FontLayout> own;
    };
    Entry* Find(const FontSpec& desc);
    const Entry* Find(const FontSpec& desc) const;
    // The font's entry, made where there is none.
    Entry& EntryOf(const FontSpec& desc);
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
    friend class WxTextCache;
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
