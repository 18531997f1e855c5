/*
 * Turns each drawing call into an Op appended to ops, in call order. The setters only change the
 * current state; Make copies pen, brush, font and text colour into each new Op, so later changes
 * leave earlier records untouched. Clip changes add no Op; only the latest rectangle is kept.
 */
#include "platform/recordcanvas.h"

#include "platform/strutil.h"

RecordingCanvas::Op RecordingCanvas::Make(Kind kind) const {
    Op op;
    op.kind = kind;
    op.pen = pen_;
    op.brush = brush_;
    op.font = font_;
    op.textColor = textColor_;
    return op;
}

void RecordingCanvas::Line(Point from, Point to) {
    Op op = Make(Kind::Line);
    op.points = {from, to};
    ops.push_back(std::move(op));
}

void RecordingCanvas::Polyline(const Point* points, size_t count) {
    Op op = Make(Kind::Polyline);
    op.points.assign(points, points + count);
    ops.push_back(std::move(op));
}

void RecordingCanvas::Polygon(const Point* points, size_t count) {
    Op op = Make(Kind::Polygon);
    op.points.assign(points, points + count);
    ops.push_back(std::move(op));
}

void RecordingCanvas::Rectangle(const Rect& rect) {
    Op op = Make(Kind::Rectangle);
    op.rect = rect;
    ops.push_back(std::move(op));
}

void RecordingCanvas::Ellipse(const Rect& rect) {
    Op op = Make(Kind::Ellipse);
    op.rect = rect;
    ops.push_back(std::move(op));
}

void RecordingCanvas::FillRect(const Rect& rect, ColorRef color) {
    Op op = Make(Kind::FillRect);
    op.rect = rect;
    op.fillColor = color;
    ops.push_back(std::move(op));
}

void RecordingCanvas::Text(Point at, std::string_view utf8) {
    Op op = Make(Kind::Text);
    op.points = {at};
    op.text = std::string(utf8);
    // The text background is stored here because Make does not carry it; transparent text gets 0.
    op.fillColor = textOpaque_ ? textBack_ : 0;
    ops.push_back(std::move(op));
}

Size RecordingCanvas::TextExtent(std::string_view utf8) {
    // Half the height is rounded up: at height 13, three characters measure 21 by 13. A height of
    // zero or less counts as 1.
    int h = font_.pixelHeight > 0 ? font_.pixelHeight : 1;
    return {static_cast<int>(Utf8Length(utf8)) * ((h + 1) / 2), h};
}

void RecordingCanvas::IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                                   const ColorRef*) {
    Op op = Make(Kind::IndexedImage);
    op.rect = dest;
    op.imageSize = {width, height};
    // Copies width bytes per row and skips the padding up to stride, so row y starts at y * width
    // in imagePixels.
    for (int y = 0; y < height; ++y)
        op.imagePixels.insert(op.imagePixels.end(), pixels + static_cast<size_t>(y) * stride,
                              pixels + static_cast<size_t>(y) * stride + width);
    ops.push_back(std::move(op));
}

// The pointers lead into ops, so a further drawing call may invalidate them.
std::vector<const RecordingCanvas::Op*> RecordingCanvas::OfKind(Kind kind) const {
    std::vector<const Op*> out;
    for (const Op& op : ops)
        if (op.kind == kind) out.push_back(&op);
    return out;
}

std::vector<std::string> RecordingCanvas::Texts() const {
    std::vector<std::string> out;
    for (const Op& op : ops)
        if (op.kind == Kind::Text) out.push_back(op.text);
    return out;
}
