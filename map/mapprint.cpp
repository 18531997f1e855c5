/*
 * Lays a map rectangle out on a page and draws that page through a Canvas. PlanMapPage turns page,
 * margins and area into a MapPagePlan, and DrawMapPage follows it: raster first, then the layers
 * clipped to the image, then scale bar and legend below. The zoom and view rectangle in gAreaView
 * are set anew before each stage and restored by a guard. The MapPageRaster belongs to the caller,
 * so a repaint with the same one can skip rendering.
 */
#include "map/mapprint.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "map/maparea.h"
#include "map/palette.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "map/viewstate.h"
#include "services/texts.h"
#include "services/warnscope.h"

namespace {
// Wider than any page: a pen of a corrupt width stays drawable.
constexpr long long kMaxPenWidth = 1 << 16;

// Quotient rounded up: 1400 points over 500 pixels give (1400 + 499) / 500 = 3. Rounded down to 2,
// the shrunk image would be 700 pixels wide and overrun the space.
int DivUp(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

// Gives the map view's zoom and view rectangle back however the page ends.
class AreaViewGuard {
public:
    // Reads through gAreaView at once, so the null test in DrawMapPage must come before the guard.
    AreaViewGuard() : zoom_(gAreaView->zoom), view_(gAreaView->view) {}
    ~AreaViewGuard() {
        gAreaView->zoom = zoom_;
        gAreaView->view = view_;
    }
    AreaViewGuard(const AreaViewGuard&) = delete;
    AreaViewGuard& operator=(const AreaViewGuard&) = delete;

private:
    int zoom_;
    Rect view_;
};

// The origin of a rectangle in zoomed pixels (renderers take it so).
int Zoomed(int v, int zoom) { return zoom < 0 ? v / (1 - zoom) : v; }
}  // namespace

MapPagePlan PlanMapPage(Size page, Size pageMm, const PageMargins& m, Size area) {
    MapPagePlan p;
    if (page.width < 1 || page.height < 1 || pageMm.width < 1 || pageMm.height < 1 || area.width < 1 || area.height < 1)
        return p;
    p.empty = false;
    p.mm = {page.width, pageMm.width, page.height, pageMm.height};
    // Hundredths of a millimetre to pixels, multiplied first to keep precision: 4960 pixels on 210
    // mm with margin 2000 give 472.
    auto along = [](int pixels, int margin, int mm) {
        return static_cast<int>(static_cast<long long>(pixels) * margin / mm / 100);
    };
    p.mx = along(page.width, m.left, pageMm.width);
    p.my = along(page.height, m.top, pageMm.height);
    const int mr = along(page.width, m.right, pageMm.width);
    const int mb = along(page.height, m.bottom, pageMm.height);
    p.band = p.mm.Y(12);
    // The scale bar and the legend stand below the image, inside the bottom margin.
    const int availW = std::max(1, page.width - p.mx - mr);
    const int availH = std::max(1, page.height - p.my - mb - p.band);
    // The tighter axis decides. With 4016 x 5000 pixels for 1000 x 800 points the factors are 4
    // and 6, so s = 4, zoom = 3 and the image is 4000 x 3200.
    const int s = std::min(availW / area.width, availH / area.height);
    if (s >= 1) {
        p.scale = s;
        p.zoom = s - 1;
        p.rasterZoom = 0;
        p.raster = area;
        p.image = {0, 0, area.width * s, area.height * s};
    } else {
        // Here at least one axis does not fit, so k is 2 or more: 9000 x 3000 points in 4000 x
        // 5000 pixels need max(3, 1) = 3, giving zoom -2 and a 3000 x 1000 raster.
        const int k = std::max(DivUp(area.width, availW), DivUp(area.height, availH));
        p.shrink = k;
        p.zoom = 1 - k;
        p.rasterZoom = 1 - k;
        p.raster = {area.width / k, area.height / k};
        p.image = {0, 0, p.raster.width, p.raster.height};
    }
    return p;
}

PrintAreaCheck NormalizedPrintArea(const Rect& rect, int minSide) {
    PrintAreaCheck c;
    c.area = rect.Normalized();
    c.tooSmall = std::min(c.area.Width(), c.area.Height()) < minSide;
    return c;
}

Size PreviewFrameSize(Size view, Size page) {
    if (page.width < 1 || page.height < 1) return {};
    // In whole numbers: the limiting side is the view's own, the other its page side times the
    // scale, truncated.
    const int64_t w = view.width, h = view.height;
    // Compares the two ratios by cross-multiplying, without rounding. View 800 x 600 and page 2100
    // x 2970: 2376000 > 1260000, so the height limits and the frame is 424 x 600.
    if (w * page.height <= h * page.width) return {view.width, static_cast<int>(page.height * w / page.width)};
    return {static_cast<int>(page.width * h / page.height), view.height};
}

bool MapPageRaster::Holds(const Rect& a, int z, int type) const {
    return dib && area == a && zoom == z && mapType == type && paletteVersion == gMapPalette->Version();
}

bool DrawMapPage(Canvas& canvas, const Rect& area, const MapPagePlan& plan, const MapPageOverlays& overlays,
                 MapPageRaster& raster, MapPageDevice device) {
    if (plan.empty || !gAreaView) return false;
    {
        AreaViewGuard guard;
        OffsetCanvas page(canvas, {plan.mx, plan.my});
        const Rect& c = plan.image;
        if (device == MapPageDevice::Raster) {
            if (!raster.Holds(area, plan.rasterZoom, gMapType)) {
                // Frees the old raster before the new one is allocated, so both never take memory
                // together; after a failed render the null dib makes Holds refuse it.
                raster.dib.reset();
                gAreaView->zoom = plan.rasterZoom;
                gAreaView->view = {area.left, area.top, area.left + plan.raster.width, area.top + plan.raster.height};
                try {
                    raster.dib = RenderMapDib(nullptr, gViewLight, Zoomed(area.left, plan.rasterZoom),
                                              Zoomed(area.top, plan.rasterZoom), plan.raster.width, plan.raster.height,
                                              plan.rasterZoom, gMapType);
                } catch (const std::bad_alloc&) {
                    raster.dib.reset();
                }
                if (!raster.dib) {
                    WarnInScope(tr("Error: Out of memory"));
                    return false;
                }
                // The colours stay with the pixels they belong to, as DrawMapDib below takes them
                // from the raster and not from the palette.
                std::copy_n(gMapPalette->Colors(), 256, raster.colors.begin());
                const Rect client{0, 0, plan.raster.width, plan.raster.height};
                // Results become part of the raster's pixels, so a later call for which Holds
                // succeeds does not run these two callbacks again.
                if (overlays.drawCoverages) overlays.drawCoverages(*raster.dib, client);
                if (overlays.drawRegionResults) overlays.drawRegionResults(*raster.dib);
                raster.area = area;
                raster.zoom = plan.rasterZoom;
                raster.mapType = gMapType;
                raster.paletteVersion = gMapPalette->Version();
            }
            DrawMapDib(page, *raster.dib, c, raster.colors.data());
        }
        page.SetClip(c);
        // The raster was rendered at zoom 0 and is stretched to s, but the layers are drawn
        // directly at s - 1, in the page's own pixels.
        gAreaView->zoom = plan.zoom;
        gAreaView->view = {area.left, area.top, area.left + c.Width(), area.top + c.Height()};
        PrintVectorLayers(page);
        if (device == MapPageDevice::Plotter) {
            PrintLandTypePolygons(page);
            DrawTextLayers(page, c);
        } else {
            DrawTextLayers(page, c);
            if (overlays.drawObjects) {
                const int scale = std::max(1, overlays.objectScale);
                PenScaledCanvas objects(page, scale);
                overlays.drawObjects(objects, c, scale);
            }
        }
        // Scale bar and legend lie below the image, so the clip would cut them off if it were
        // still set.
        page.ResetClip();
        if (device == MapPageDevice::Raster) {
            OffsetCanvas below(canvas, {plan.mx, plan.my + plan.band});
            DrawScaleBar(below, c, plan.mm, gMapPointX, plan.zoom);
            DrawLegend(below, c, plan.mm, overlays.serviceGroups);
        }
    }
    return true;
}

void OffsetCanvas::Polyline(const Point* points, size_t count) {
    const std::vector<Point> moved = Moved(points, count);
    inner_.Polyline(moved.data(), moved.size());
}

void OffsetCanvas::Polygon(const Point* points, size_t count) {
    const std::vector<Point> moved = Moved(points, count);
    inner_.Polygon(moved.data(), moved.size());
}

// A width below 1 counts as 1 before scaling, so width 0 at scale 6 becomes 6. The product is
// formed in 64 bits and capped before it returns to int.
void PenScaledCanvas::SetPen(const Pen& pen) {
    Pen wide = pen;
    wide.width = static_cast<int>(std::min<long long>(1LL * std::max(1, pen.width) * scale_, kMaxPenWidth));
    OffsetCanvas::SetPen(wide);
}

std::vector<Point> OffsetCanvas::Moved(const Point* points, size_t count) const {
    std::vector<Point> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = Move(points[i]);
    return out;
}
