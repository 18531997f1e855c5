#pragma once
// Printing and previewing a map rectangle (the region popup's "Print Map" and "Print preview"):
// one page with the map's layers and objects, the scale bar and the legend (map/mapprint.h), on
// any printer, PDF or PostScript file of the print dialog.
#include <string>
#include <vector>

#include <wx/prntbase.h>

#include "map/mapprint.h"
#include "services/ui/printing.h"

// The page's canvas on a printer's or a preview's device context. Fonts keep their size on every
// device (each is measured once and scaled until its text is as high as on a plain bitmap), and
// the map image is stretched by whole pixels, never blended, and every shape leaves the device
// drawing in the colours it was given.
class PrintoutCanvas : public ScaledWxCanvas {
public:
    PrintoutCanvas(wxDC& dc, int printerDpiY);
    void SetFont(const FontSpec& font) override;
    void Polygon(const Point* points, size_t count) override;
    void Ellipse(const Rect& rect) override;
    void Text(Point at, std::string_view utf8) override;
    void IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                      const ColorRef* palette) override;
    // The font made for a description on this device.
    wxFont MadeFont(const FontSpec& font);

private:
    // The printer's context remembers the colour it drew with last, but an ellipse or a polygon
    // sets it inside a saved state that it then restores: the context believes its pen's colour
    // is in force while the brush's (or nothing, after a hollow brush) is. Lines in the same pen
    // that followed were drawn invisible (the sector strokes of the site symbols). Setting the
    // brush again, through a colour it cannot hold, makes the two agree.
    void ResyncColour();
    std::vector<std::pair<FontSpec, wxFont>> fonts_;
};

// What the printout draws over its map: the program's coverages, region results, traces, region
// frames and objects, the objects at the printer's resolution over the screen's.
MapPageOverlays PrintoutOverlays(int printerDpiX, int screenDpiX);

class MapPrintout : public wxPrintout {
public:
    // area: map points, already normalised. The view lives as long as the program.
    MapPrintout(wxWindow* view, const Rect& area);
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    // The messages the page kept back while it was drawn (shown after printing).
    const std::vector<std::string>& Messages() const { return messages_; }
    // The layout of the page on the printout's device.
    MapPagePlan Plan() const;

private:
    wxWindow* view_;
    Rect area_;
    MapPageRaster raster_;
    std::vector<std::string> messages_;
    bool reported_ = false;
};

// "Rectangle too small" below 4 map points on the smaller side; else the print dialog and the
// page. Messages the page kept back are shown afterwards.
void PrintMapArea(wxWindow* view, const Rect& area);
// "Rectangle too small" below 3; else the modal preview frame "Map print preview" fitted into
// the view (or the print dialog when there is no printer to preview on).
void PreviewMapArea(wxWindow* view, const Rect& area);
