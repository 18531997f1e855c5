/*
 * Draws the program's small pictures in code: tool buttons, the images of the history and site
 * lists, and the program icon. Each public function picks a drawing by id and hands it as a lambda
 * to Paint, which runs it on a transparent square and returns the bitmap; a few tools take
 * wxWidgets' stock art instead. Positions are fractions of the side length, so one drawing serves
 * every size, while pen widths are fixed numbers and do not grow with it. Later strokes cover
 * earlier ones, so the order inside a lambda matters.
 */
#include "app/ui/glyphs.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

#include "services/cmdids.h"

namespace {
// Draws on a transparent square with a graphics context; the lambda gets the context and the size.
template <class Draw>
wxBitmap Paint(int size, Draw draw) {
    wxImage image(size, size);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    // InitAlpha makes the image opaque, so the alpha bytes, one for each pixel, are cleared to get
    // a transparent ground. At size 16 that is 256 bytes.
    std::fill(alpha, alpha + size * size, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    // If no context can be made, the caller still gets a bitmap of the right size, fully
    // transparent.
    if (gc) {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        draw(*gc, static_cast<double>(size));
    }
    // The context writes its drawing back into the image when it is destroyed. Converting the
    // image before this line could give an empty picture.
    gc.reset();
    return wxBitmap(image);
}

const wxColour kInk(30, 60, 120);
const wxColour kAccent(200, 40, 40);

wxBitmap Art(const wxArtID& id, int size) {
    wxBitmap b = wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(size, size));
    // When the theme lacks the picture, a plain bitmap of the requested size takes its place, so
    // the caller still has a bitmap to use.
    return b.IsOk() ? b : wxBitmap(size, size);
}

// Leaves its own pen and brush set in the context, so a caller that draws on must choose new ones.
// A caller passes a smaller s to shrink the tower towards the top-left corner.
void Tower(wxGraphicsContext& gc, double s) {
    gc.SetPen(wxPen(kInk, 2));
    gc.StrokeLine(s * 0.5, s * 0.25, s * 0.25, s * 0.92);
    gc.StrokeLine(s * 0.5, s * 0.25, s * 0.75, s * 0.92);
    gc.StrokeLine(s * 0.35, s * 0.62, s * 0.65, s * 0.62);
    gc.SetPen(wxPen(kAccent, 2));
    gc.StrokeLine(s * 0.22, s * 0.12, s * 0.3, s * 0.3);
    gc.StrokeLine(s * 0.78, s * 0.12, s * 0.7, s * 0.3);
    gc.SetBrush(wxBrush(kAccent));
    // The ball is centred on the point where the legs meet: 0.42 + 0.08 = 0.5 across and 0.17 +
    // 0.08 = 0.25 down.
    gc.DrawEllipse(s * 0.42, s * 0.17, s * 0.16, s * 0.16);
}
}  // namespace

wxBitmap ToolGlyph(int id, int size) {
    switch (id) {
        case CM_NEW: return Art(wxART_NEW, size);
        case CM_OPEN: return Art(wxART_FILE_OPEN, size);
        case CM_SAVE: return Art(wxART_FILE_SAVE, size);
        case CM_MOVELEFT: return Art(wxART_GO_BACK, size);
        case CM_MOVERIGHT: return Art(wxART_GO_FORWARD, size);
        case CM_MOVEUP: return Art(wxART_GO_UP, size);
        case CM_MOVEDOWN: return Art(wxART_GO_DOWN, size);
        case CM_CREATEMODE:  // a site with a plus
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                // At 0.85 of the size the tower leaves room at the lower right for the plus, which
                // is drawn afterwards and lies over the tower's foot.
                Tower(gc, s * 0.85);
                gc.SetPen(wxPen(wxColour(0, 140, 0), 3));
                gc.StrokeLine(s * 0.78, s * 0.55, s * 0.78, s * 0.95);
                gc.StrokeLine(s * 0.58, s * 0.75, s * 0.98, s * 0.75);
            });
        case CM_MOVEMODE:  // four arrows
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(kInk, 2));
                gc.StrokeLine(s * 0.5, s * 0.1, s * 0.5, s * 0.9);
                gc.StrokeLine(s * 0.1, s * 0.5, s * 0.9, s * 0.5);
                gc.SetBrush(wxBrush(kInk));
                wxPoint2DDouble up[] = {{s * 0.5, s * 0.05}, {s * 0.38, s * 0.22}, {s * 0.62, s * 0.22}};
                wxPoint2DDouble dn[] = {{s * 0.5, s * 0.95}, {s * 0.38, s * 0.78}, {s * 0.62, s * 0.78}};
                wxPoint2DDouble lf[] = {{s * 0.05, s * 0.5}, {s * 0.22, s * 0.38}, {s * 0.22, s * 0.62}};
                wxPoint2DDouble rt[] = {{s * 0.95, s * 0.5}, {s * 0.78, s * 0.38}, {s * 0.78, s * 0.62}};
                // DrawLines fills the shape between its points, so three points are enough for a
                // solid arrow head. StrokeLines would only draw the line.
                gc.DrawLines(3, up);
                gc.DrawLines(3, dn);
                gc.DrawLines(3, lf);
                gc.DrawLines(3, rt);
            });
        case CM_ZOOMMODE:  // a magnifier
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(kInk, 3));
                gc.SetBrush(wxBrush(wxColour(200, 230, 255)));
                gc.DrawEllipse(s * 0.1, s * 0.1, s * 0.52, s * 0.52);
                // The handle starts just outside the lens. The circle has its centre at 0.36 and
                // radius 0.26, so on the diagonal its edge lies near 0.54.
                gc.StrokeLine(s * 0.55, s * 0.55, s * 0.9, s * 0.9);
            });
        case CM_REGIONMODE:  // a dashed rectangle
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                wxPen pen(kInk, 2, wxPENSTYLE_SHORT_DASH);
                gc.SetPen(pen);
                gc.DrawRectangle(s * 0.12, s * 0.2, s * 0.76, s * 0.6);
            });
        case CM_LINEMODE:  // a straight line between two points
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(kInk, 2));
                gc.StrokeLine(s * 0.15, s * 0.85, s * 0.85, s * 0.15);
                gc.SetBrush(wxBrush(kAccent));
                // Each dot is centred on an end of the line: 0.07 + 0.08 = 0.15 and 0.77 + 0.08 =
                // 0.85.
                gc.DrawEllipse(s * 0.07, s * 0.77, s * 0.16, s * 0.16);
                gc.DrawEllipse(s * 0.77, s * 0.07, s * 0.16, s * 0.16);
            });
        case CM_TRACEMODE:  // a polyline
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(kAccent, 2));
                wxPoint2DDouble p[] = {
                    {s * 0.1, s * 0.8}, {s * 0.35, s * 0.3}, {s * 0.6, s * 0.65}, {s * 0.9, s * 0.2}};
                gc.StrokeLines(4, p);
            });
        case CM_NAVIGATOR:  // a small map with the view frame
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(kInk, 1));
                gc.SetBrush(wxBrush(wxColour(190, 220, 160)));
                gc.DrawRectangle(s * 0.08, s * 0.15, s * 0.84, s * 0.7);
                gc.SetPen(wxPen(kAccent, 2));
                // Without the transparent brush the red frame would be filled and hide the map
                // colour beneath it.
                gc.SetBrush(*wxTRANSPARENT_BRUSH);
                gc.DrawRectangle(s * 0.4, s * 0.35, s * 0.3, s * 0.25);
            });
        case CM_MAPPARAMS:  // map layers
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(kInk, 1));
                // Runs from the lowest layer to the top one, so each sheet covers part of the one
                // below. The top corner lies at 0.55 for i = 2, at 0.35 for i = 1 and at 0.15 for
                // the green sheet, i = 0.
                for (int i = 2; i >= 0; --i) {
                    gc.SetBrush(wxBrush(i == 0 ? wxColour(120, 180, 90) : wxColour(200, 200, 170)));
                    wxPoint2DDouble p[] = {{s * 0.5, s * (0.15 + 0.2 * i)},
                                           {s * 0.92, s * (0.32 + 0.2 * i)},
                                           {s * 0.5, s * (0.49 + 0.2 * i)},
                                           {s * 0.08, s * (0.32 + 0.2 * i)},
                                           {s * 0.5, s * (0.15 + 0.2 * i)}};
                    // The fifth point repeats the first, because the outline is not closed by
                    // itself and the last edge would have no line.
                    gc.DrawLines(5, p);
                }
            });
        case CM_OBJECTPARAMS:  // a site symbol with a label frame
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                Tower(gc, s * 0.8);
                gc.SetPen(wxPen(kInk, 1));
                gc.SetBrush(wxBrush(wxColour(255, 255, 200)));
                gc.DrawRectangle(s * 0.55, s * 0.62, s * 0.4, s * 0.3);
            });
        // An id without a drawing of its own gets the plain tower, so a button is never empty for
        // want of a case.
        default: return Paint(size, [](wxGraphicsContext& gc, double s) { Tower(gc, s); });
    }
}

wxBitmap HistoryGlyph(int image, int size) {
    switch (image) {
        case kHistoryCoverage:  // rings of a coverage around its station
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(*wxTRANSPARENT_PEN);
                const wxColour rings[] = {{60, 150, 60}, {140, 200, 80}, {230, 220, 90}};
                // The largest disc comes first and the smaller ones cover its middle, which leaves
                // rings. The radii are 0.46, 0.32 and 0.18 of the size.
                for (int i = 0; i < 3; ++i) {
                    gc.SetBrush(wxBrush(rings[i]));
                    const double r = s * (0.46 - 0.14 * i);
                    gc.DrawEllipse(s * 0.5 - r, s * 0.5 - r, 2 * r, 2 * r);
                }
                gc.SetBrush(wxBrush(kAccent));
                gc.DrawEllipse(s * 0.42, s * 0.42, s * 0.16, s * 0.16);
            });
        case kHistoryLineOfSight:  // an eye's line over a hill
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(*wxTRANSPARENT_PEN);
                gc.SetBrush(wxBrush(wxColour(150, 120, 80)));
                wxPoint2DDouble hill[] = {{0, s}, {s * 0.45, s * 0.55}, {s, s}};
                // Drawn without a pen, the hill is a filled triangle standing on the lower edge.
                // Its peak at 0.55 stays below the dashed line, which passes there at about 0.32.
                gc.DrawLines(3, hill);
                gc.SetPen(wxPen(kInk, 2, wxPENSTYLE_SHORT_DASH));
                gc.StrokeLine(s * 0.08, s * 0.25, s * 0.92, s * 0.4);
            });
        case kHistoryTrace:  // a polyline with its nodes
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                wxPoint2DDouble p[] = {
                    {s * 0.1, s * 0.8}, {s * 0.35, s * 0.3}, {s * 0.6, s * 0.65}, {s * 0.9, s * 0.2}};
                gc.SetPen(wxPen(kAccent, 2));
                gc.StrokeLines(4, p);
                gc.SetBrush(wxBrush(kInk));
                gc.SetPen(*wxTRANSPARENT_PEN);
                // Subtracting the radius of 0.07 centres each dot on its corner of the line.
                for (const auto& q : p) gc.DrawEllipse(q.m_x - s * 0.07, q.m_y - s * 0.07, s * 0.14, s * 0.14);
            });
        case kHistoryRegion:  // a framed rectangle
            return Paint(size, [](wxGraphicsContext& gc, double s) {
                gc.SetPen(wxPen(kInk, 2));
                gc.SetBrush(wxBrush(wxColour(200, 230, 255)));
                gc.DrawRectangle(s * 0.12, s * 0.2, s * 0.76, s * 0.6);
            });
        // An unknown image number gives a transparent bitmap of the full size, unlike ToolGlyph,
        // which falls back to the tower.
        default: return Paint(size, [](wxGraphicsContext&, double) {});
    }
}

wxBitmap SiteListGlyph(int image, int size) {
    switch (image) {
        case kSiteListSite:
        case kSiteListSelectedSite:
            return Paint(size, [image](wxGraphicsContext& gc, double s) {
                // The yellow disc has to come before the tower, which would otherwise disappear
                // behind it.
                if (image == kSiteListSelectedSite) {
                    gc.SetPen(*wxTRANSPARENT_PEN);
                    gc.SetBrush(wxBrush(wxColour(255, 230, 120)));
                    gc.DrawEllipse(s * 0.05, s * 0.05, s * 0.9, s * 0.9);
                }
                Tower(gc, s);
            });
        case kSiteListNetwork:
        case kSiteListCurrentNetwork:  // three linked nodes, red for the current network
            return Paint(size, [image](wxGraphicsContext& gc, double s) {
                const wxColour ink = image == kSiteListCurrentNetwork ? kAccent : kInk;
                gc.SetPen(wxPen(ink, 2));
                gc.StrokeLine(s * 0.2, s * 0.75, s * 0.5, s * 0.2);
                gc.StrokeLine(s * 0.5, s * 0.2, s * 0.8, s * 0.75);
                gc.StrokeLine(s * 0.2, s * 0.75, s * 0.8, s * 0.75);
                // The pen is switched off so that the nodes are plain discs; their centres are the
                // three corners of the lines above.
                gc.SetPen(*wxTRANSPARENT_PEN);
                gc.SetBrush(wxBrush(ink));
                for (auto [x, y] : {std::pair{0.2, 0.75}, {0.5, 0.2}, {0.8, 0.75}})
                    gc.DrawEllipse(s * x - s * 0.12, s * y - s * 0.12, s * 0.24, s * 0.24);
            });
        default: return Paint(size, [](wxGraphicsContext&, double) {});
    }
}

wxIconBundle ProgramIcons() {
    wxIconBundle bundle;
    // The icon is drawn anew for each size instead of being scaled, so the small one keeps its
    // full line width.
    for (int size : {16, 32, 48}) {
        wxIcon icon;
        icon.CopyFromBitmap(Paint(size, [](wxGraphicsContext& gc, double s) {
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(wxBrush(wxColour(220, 235, 250)));
            // The pale plate is drawn first, as ground for the tower. Its corner radius follows
            // the size: 2.4 at 16 and 7.2 at 48.
            gc.DrawRoundedRectangle(0, 0, s, s, s * 0.15);
            Tower(gc, s);
        }));
        bundle.AddIcon(icon);
    }
    return bundle;
}
