/*
 * Draws the symbol of a site or an obstacle into a square with the canvas's pen and brush.
 * DrawSiteIcon checks the square, paints the optional background, selects the symbol's pen and
 * derives the corners and centre once; the category then picks the function that draws the lines
 * with these tools. IconSquare prepares such a square from a centre and a side length.
 */
#include "map/siteicon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "services/texts.h"

// The index is the kind number in the switch of DrawSiteKind, so the two orders have to change
// together.
const char* const kSiteIconNames[kSiteIconKindCount] = {
    N_("Omni"),    N_("Directional"), N_("2sector"), N_("3sector"),  N_("4sector"),
    N_("6sector"), N_("12sector"),    N_("Cross"),   N_("Diagonal"), N_("Triangle"),
};
const char* const kObstacleIconNames[kObstacleIconKindCount] = {N_("Mountine"), N_("Mast"), N_("Building")};

namespace {
// The geometry of one symbol square: w its width, r = w / 2, C the centre.
struct IconFrame {
    Point tl, tr, bl, br, c;
    int w, r;
    // Shifts a corner by an offset; y grows downwards, so a negative dy moves up.
    Point At(int dx, int dy, Point from) const { return {from.x + dx, from.y + dy}; }
    // The point at angle a (degrees clockwise from north) on the circle of radius r about C,
    // each offset truncated towards zero.
    Point P(double degrees) const {
        // North is up on a y axis that points down, hence the minus before the cosine: with r = 6,
        // 45 degrees gives the offset (4, -4).
        const double a = degrees * std::numbers::pi / 180.0;
        return {c.x + static_cast<int>(r * std::sin(a)), c.y + static_cast<int>(-r * std::cos(a))};
    }
};

void DrawSiteKind(Canvas& canvas, const IconFrame& f, const Rect& square, int kind, double theta) {
    auto line = [&](Point a, Point b) { canvas.Line(a, b); };
    // Kinds 7 to 9 are made of lines alone and need neither the circle nor its hollow brush.
    if (kind >= 0 && kind <= 6) {
        // The circle is an outline only.
        canvas.SetBrush(Brush{0, true, -1});
        canvas.Ellipse(square);
    }
    switch (kind) {
        case 0:
            line({f.c.x, f.c.y - 3}, {f.c.x, f.c.y + 3});
            line({f.c.x - 3, f.c.y}, {f.c.x + 3, f.c.y});
            break;
        case 1: line(f.c, f.P(theta)); break;
        // The diameter lies across the azimuth, so one half of the circle faces it: azimuth 0
        // draws a line from east to west.
        case 2: line(f.P(theta + 90), f.P(theta - 90)); break;
        // Lines are sector borders, not sector axes: at 60 degrees to both sides of theta they
        // enclose a 120-degree sector centred on the azimuth. Kinds 4 to 6 follow the same rule
        // with half angles of 45, 30 and 15 degrees.
        case 3:
            line(f.c, f.P(theta + 60));
            line(f.c, f.P(theta + 180));
            line(f.c, f.P(theta + 300));
            break;
        case 4:
            line(f.P(theta + 45), f.P(theta + 225));
            line(f.P(theta - 45), f.P(theta - 225));
            break;
        case 5:
            line(f.P(theta + 30), f.P(theta + 210));
            line(f.P(theta + 90), f.P(theta + 270));
            line(f.P(theta + 150), f.P(theta + 330));
            break;
        case 6:
            // Six diameters at 15, 45 .. 165 degrees make twelve sectors of 30 degrees.
            for (int a = 15; a <= 165; a += 30) line(f.P(theta + a), f.P(theta + a + 180));
            break;
        case 7:
        case 8: {
            const Point outline[] = {f.tl, f.tr, f.br, f.bl, f.tl};
            canvas.Polyline(outline, 5);
            line(f.tl, f.br);
            if (kind == 7) line(f.tr, f.bl);
            break;
        }
        case 9: {
            const Point top{f.tl.x + f.r, f.tl.y};
            const Point triangle[] = {top, f.br, f.bl, top};
            canvas.Polyline(triangle, 4);
            break;
        }
        default: break;
    }
}

void DrawObstacleKind(Canvas& canvas, const IconFrame& f, const IconData& icon, int kind) {
    // Offsets are in whole pixels: w = 13 gives r = 6, q = 3 and m = 9.
    const int w = f.w, r = f.r, q = w / 4, m = static_cast<int>(3 * w * 0.25);
    switch (kind) {
        case 0:  // Mountine
            // Two overlapping peaks, one at three quarters of the width and a higher one at a
            // third.
            canvas.Line(f.At(m, q, f.tl), f.c);
            canvas.Line(f.At(m, q, f.tl), f.br);
            canvas.Line(f.At(w / 3, 0, f.tl), f.bl);
            canvas.Line(f.At(w / 3, 0, f.tl), f.At(m, 0, f.bl));
            break;
        case 1: {  // Mast
            // The outline runs from the top middle to the right foot, up into a notch between the
            // feet, to the left foot and back.
            const Point mast[] = {f.At(r, 0, f.tl), f.At(m, 0, f.bl), f.At(r, -q, f.bl), f.At(q, 0, f.bl),
                                  f.At(r, 0, f.tl)};
            canvas.Polyline(mast, 5);
            canvas.Line(f.At(q, q, f.tl), f.At(-q, q, f.tr));
            break;
        }
        case 2: {  // Building: the back wall, then the front, both always filled
            const int d = 3 * w / 4;
            const Rect front{f.tl.x + q, f.tl.y + q, f.tl.x + q + r, f.tl.y + q + d};
            canvas.SetBrush(Brush{icon.background, false, -1});
            // The back wall is the front moved 2 pixels right and up; it must come first so that
            // the filled front covers their overlap.
            canvas.Rectangle({front.left + 2, front.top - 2, front.right + 2, front.bottom - 2});
            canvas.Rectangle(front);
            canvas.Line(f.At(q + 2, r, f.tl), f.At(d - 2, r, f.tl));
            canvas.Line(f.At(q + 2, d, f.tl), f.At(d - 2, d, f.tl));
            break;
        }
        default: break;
    }
}
}  // namespace

void DrawSiteIcon(Canvas& canvas, const Rect& square, const IconData& icon, int category, int azimuth) {
    // Taken in 64 bits because the difference of two extreme int coordinates would overflow.
    const long long width = static_cast<long long>(square.right) - square.left;
    if (width <= 0 || width > kMaxIconSide || square.bottom <= square.top) return;
    const int w = static_cast<int>(width);
    const int thickness = std::max(1, icon.thickness);
    canvas.SetBrush(Brush{icon.background, false, -1});
    if (!icon.transparent) {
        // The border takes the background colour too, so the square shows no frame; the symbol's
        // own pen replaces it afterwards.
        canvas.SetPen(Pen{icon.background, thickness, PenStyle::Solid});
        canvas.Rectangle(square);
    }
    canvas.SetPen(Pen{icon.color, thickness, PenStyle::Solid});
    IconFrame f;
    f.w = w;
    f.r = w / 2;
    f.tl = {square.left, square.top};
    f.tr = {square.right, square.top};
    f.bl = {square.left, square.bottom};
    f.br = {square.right, square.bottom};
    // The centre is derived from the width in both directions, so the symbol is only centred when
    // the height equals the width.
    f.c = {square.left + f.r, square.top + f.r};
    if (category == kSiteIconCategory)
        DrawSiteKind(canvas, f, square, icon.kind, azimuth);
    else
        DrawObstacleKind(canvas, f, icon, icon.kind);
}

// Computed in 64 bits and then clamped, so a centre far outside the window cannot wrap around.
// Centre 100 with side 13 gives 94 .. 107.
Rect IconSquare(Point centre, int side) {
    const long long left = static_cast<long long>(centre.x) - side / 2,
                    top = static_cast<long long>(centre.y) - side / 2;
    return {ClampToInt(left), ClampToInt(top), ClampToInt(left + side), ClampToInt(top + side)};
}
