#pragma once
// A canvas that holds back what it is asked to draw and hands to its target only what the final
// picture shows: a shape, line or text whose every pixel later painting covers with an opaque
// fill is skipped, and so is whatever lies wholly outside the target's picture. A dense map (tens
// of thousands of labelled sites on one view, every pixel under a score of label boxes) then costs
// the drawing of its visible labels, not of all of them, and the picture is the same pixel for
// pixel as drawing everything in order.
//
// The rule that keeps it exact: walking the drawing from last to first, a primitive is drawn unless
// every pixel it can touch (its antialiased edge, its pen, its text, with a margin) lies inside the
// surely opaque interior of primitives drawn after it. Only solid brushes mark an interior (a
// rectangle, an ellipse or a convex polygon less its pen and a margin; a fill rectangle less a
// margin); lines, texts, hatched and hollow brushes mark nothing. The kept primitives are drawn in
// their original order, each in the pen, brush, font and text colours it was asked in. Pens,
// brushes and text colours have no transparency, so a solid fill hides whatever was under it.
//
// Texts are measured through the target at once (the label code lays out by them). Clipping and
// images are drawn at once, after everything held back so far. Flush (or the destructor) draws
// what is held back.
//
// A primitive kept many times over with the same look (the symbols of a large network: the same
// circle and strokes at thousands of places) is stamped into the target's pixels where the target
// opens them (Canvas::BeginPixels) and the primitive lies wholly on the picture. Its stamp says, for
// each pixel it can change, what each value of that pixel's red, green and blue becomes: it is
// made by drawing the primitive through the toolkit over every grey, on a picture of the target's
// own kind, and used only when it foretells the same drawing over noise exactly. Antialiased
// drawing in solid colours blends each channel of each pixel on its own, so a stamp gives the
// toolkit's own pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

class CullingCanvas;

// What a culling canvas fills as it goes: a window that paints through one at every repaint keeps
// it, so that a large drawing does not fetch fresh memory each time.
class CullingBuffers {
    friend class CullingCanvas;

private:
    enum class Kind : uint8_t { Line, Polyline, Polygon, Rectangle, Ellipse, FillRect, Text };
    struct Op {
        Kind kind;
        bool textOpaque;
        bool textColorSet, textBackSet;
        int32_t pen, brush, font;  // indexes into the kept states; -1: never asked
        ColorRef textColor, textBack;
        Rect rect;              // shape or fill; a line's ends as (left, top) - (right, bottom); a text's corner
        ColorRef fill;          // FillRect
        uint32_t first, count;  // points or text bytes
        Rect touched;           // every pixel the primitive can change
    };
    struct Span {
        int dy, x0, x1;  // a row of pixels relative to a polygon's first point, x1 exclusive
    };
    std::vector<Op> ops_;
    std::vector<Point> points_;
    std::vector<char> text_;
    std::vector<Pen> pens_;
    std::vector<Brush> brushes_;
    std::vector<FontSpec> fonts_;
    std::vector<uint64_t> covered_;
    std::vector<uint8_t> keep_;
    // The interiors of the polygon outlines met, by their points relative to the first one.
    std::unordered_map<std::string, std::vector<Span>> shapes_;
    // What a primitive drawn many times over does to each pixel it can touch, by its pen, brush
    // and shape relative to its touched box: for every pixel it changes, the red, green and blue
    // that each value of the pixel's own becomes (768 bytes). Found by drawing the primitive over
    // every grey on a picture of the target's kind, and checked over noise.
    struct Stamp {
        bool valid = false;
        // Pixels whose every value blends as a solid colour over it: channel v becomes
        // base + v x left / 255, rounded as the toolkit rounds (checked for all 256 values).
        struct Blend {
            uint32_t at;  // dy * 65536 + dx
            uint8_t left, red, green, blue;
        };
        std::vector<Blend> blends;
        std::vector<uint32_t> offsets;  // the other pixels it changes, dy * 65536 + dx
        std::vector<uint8_t> tables;    // with their tables
    };
    std::unordered_map<std::string, Stamp> stamps_;
    size_t stampBytes_ = 0;
    std::unordered_map<std::string, int32_t> keyIndex_;  // this flush's repeated primitives
    std::vector<int32_t> keyOf_;                         // per op: its index there, or -1
    std::vector<uint32_t> repeats_;                      // per index: how many kept ops
    std::vector<Stamp*> stampOf_;                        // per index: its stamp, once looked up
    std::vector<uint8_t> lookedUp_;
};

class CullingCanvas : public Canvas {
public:
    // With buffers: they are used and kept, else the canvas has its own.
    explicit CullingCanvas(Canvas& target, CullingBuffers* keep = nullptr);
    ~CullingCanvas() override;
    CullingCanvas(const CullingCanvas&) = delete;
    CullingCanvas& operator=(const CullingCanvas&) = delete;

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

    // Draws what is held back and leaves the target in the pen, brush and text colours last asked.
    void Flush();
    // Primitives asked for and drawn so far (a flush counts what it drew).
    size_t AskedCount() const { return asked_; }
    size_t DrawnCount() const { return drawn_; }
    // Of those drawn, how many were stamped.
    size_t StampedCount() const { return stamped_; }

private:
    using Kind = CullingBuffers::Kind;
    using Op = CullingBuffers::Op;
    using Span = CullingBuffers::Span;
    Op Current(Kind kind) const;  // an op of the kind in the state asked last
    Op& Add(Kind kind);
    void AddPoints(Kind kind, const Point* points, size_t count);
    void AddShape(Kind kind, const Rect& rect);
    Rect PenBound(const Rect& box) const;  // box grown by the current pen
    void Mark(const Op& op);               // marks the op's opaque interior as covered
    bool Covered(const Rect& r) const;
    void MarkRow(int y, int x0, int x1);
    void MarkPolygon(const Op& op, int inset);
    const std::vector<Span>& PolygonSpans(const Point* points, size_t count, int inset);
    static bool UsesBrush(Kind kind);
    void Apply(const Op& op);  // brings the target's state to the op's
    void Draw(const Op& op);
    void DrawOn(Canvas& canvas, const Op& op, int dx, int dy);  // moved by (dx, dy)
    // The key of a primitive that a stamp may draw, or false.
    bool StampKey(const Op& op, const Rect& picture, std::string& key) const;
    CullingBuffers::Stamp MakeStamp(const Op& op);
    static void ApplyStamp(const PixelRows& rows, const Op& op, const CullingBuffers::Stamp& stamp);

    Canvas& target_;
    CullingBuffers own_;
    CullingBuffers& b_;
    Size size_;
    int32_t pen_ = -1, brush_ = -1, font_ = -1;
    ColorRef textColor_ = 0, textBack_ = 0;
    bool textColorSet_ = false, textBackSet_ = false, textOpaque_ = false;
    bool textWithoutFont_ = false;  // a held-back text is in the target's font before any SetFont
    std::string measured_;          // the text measured last, in measuredFont_
    int32_t measuredFont_ = -2;
    Size measuredExtent_;
    // The state the target was last given.
    int32_t appliedPen_ = -1, appliedBrush_ = -1, targetFont_ = -1;
    ColorRef appliedTextColor_ = 0, appliedTextBack_ = 0;
    bool appliedTextColorSet_ = false, appliedTextBackSet_ = false, appliedTextOpaque_ = false;
    // One bit a pixel of the picture: covered by an opaque interior drawn later.
    size_t words_ = 0;
    static constexpr size_t kMaxShapes = 4096, kMaxShapePoints = 256;
    static constexpr int kMaxShapeSide = 1024;
    // A stamp costs some 300 drawings of its primitive, and is kept from paint to paint within
    // these bounds. A paint makes only a few, so that a first paint never waits long for them.
    static constexpr size_t kMaxStamps = 256, kMaxStampBytes = size_t{32} << 20;
    static constexpr uint32_t kMinRepeats = 64;
    static constexpr int kMaxStampsMade = 16;
    static constexpr int kMaxStampSide = 64;
    bool stampsFailed_ = false;  // the target has no pixels to stamp on
    Rect clip_;                  // the target's clip while clipped_: interiors count only inside it
    bool clipped_ = false;
    size_t asked_ = 0, drawn_ = 0, stamped_ = 0;
};
