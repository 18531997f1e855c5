/*
 * Supplies cursors by number, each made on first request and kept for later ones. MapCursor looks
 * in its table and calls Make for a number not yet there; Make takes a stock cursor or has Drawn
 * paint one into a transparent image.
 */
#include "map/ui/mapcursors.h"

#include <wx/graphics.h>
#include <wx/image.h>

#include <map>
#include <memory>

namespace {
constexpr int kSide = 32;

// A cursor drawn on a transparent square, with its hot spot.
template <class Draw>
wxCursor Drawn(int hotX, int hotY, Draw draw) {
    wxImage image(kSide, kSide);
    image.InitAlpha();
    // Alpha zero makes the whole square transparent, so only what the callback draws will show.
    std::fill(image.GetAlpha(), image.GetAlpha() + kSide * kSide, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc) draw(*gc);
    // The context copies its drawing back into the image when it is destroyed, so it must go
    // before the cursor is made from the image.
    gc.reset();
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

// A pointing arrow with its tip at (1, 1), outlined so that it reads on any map.
void Pointer(wxGraphicsContext& gc) {
    // The last point repeats the first, which closes the outline.
    wxPoint2DDouble p[] = {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {11, 19}, {8, 12}, {13, 12}, {1, 1}};
    gc.SetPen(wxPen(*wxWHITE, 1));
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawLines(8, p);
}

wxCursor Make(int id) {
    switch (id) {
        case kCursorHand: return wxCursor(wxCURSOR_HAND);
        case kCursorMove: return wxCursor(wxCURSOR_SIZING);
        case kCursorMagnifier: return wxCursor(wxCURSOR_MAGNIFIER);
        case kCursorSizeWE: return wxCursor(wxCURSOR_SIZEWE);
        case kCursorSizeNS: return wxCursor(wxCURSOR_SIZENS);
        case kCursorSizeNWSE: return wxCursor(wxCURSOR_SIZENWSE);
        case kCursorSizeNESW: return wxCursor(wxCURSOR_SIZENESW);
        case kCursorTick:  // a tick, its hot spot at the bottom of the stroke
            return Drawn(9, 20, [](wxGraphicsContext& gc) {
                wxPoint2DDouble p[] = {{3, 13}, {9, 20}, {22, 4}};
                // The same stroke is drawn twice: white 5 wide, then black 2 wide, leaving a white
                // edge of about 1.5 pixels on each side. In the reverse order the white would hide
                // the black.
                gc.SetPen(wxPen(*wxWHITE, 5));
                gc.StrokeLines(3, p);
                gc.SetPen(wxPen(*wxBLACK, 2));
                gc.StrokeLines(3, p);
            });
        case kCursorCoverage:
            return Drawn(1, 1, [](wxGraphicsContext& gc) {
                Pointer(gc);
                gc.SetPen(wxPen(wxColour(200, 0, 0), 2));
                gc.SetBrush(*wxTRANSPARENT_BRUSH);
                gc.DrawEllipse(15, 15, 14, 14);
            });
        case kCursorRegion:
            return Drawn(1, 1, [](wxGraphicsContext& gc) {
                Pointer(gc);
                gc.SetPen(wxPen(wxColour(0, 0, 200), 2));
                gc.SetBrush(*wxTRANSPARENT_BRUSH);
                gc.DrawRectangle(15, 17, 14, 11);
            });
        case kCursorTrace:
            return Drawn(1, 1, [](wxGraphicsContext& gc) {
                Pointer(gc);
                wxPoint2DDouble p[] = {{14, 28}, {19, 19}, {24, 25}, {30, 16}};
                gc.SetPen(wxPen(wxColour(200, 0, 0), 2));
                gc.StrokeLines(4, p);
            });
        default: return wxCursor(wxCURSOR_ARROW);
    }
}
}  // namespace

wxCursor MapCursor(int id) {
    static std::map<int, wxCursor> made;
    auto it = made.find(id);
    // An unknown number also gets its own entry, holding the arrow.
    if (it == made.end()) it = made.emplace(id, Make(id)).first;
    return it->second;
}
