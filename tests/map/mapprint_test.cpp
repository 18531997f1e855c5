/*
 * Checks how a map area is laid out on a printed page and drawn there. The layout tests work on
 * numbers alone, while the drawing tests open the demo area through DemoPage, plan a page, draw it
 * on a RecordingCanvas and then examine the recorded operations. Drawing moves the shared
 * gAreaView to the zoom of the page, so these tests also check that the view comes back, after a
 * failure too. A MapPageRaster passed to a second call shows which steps are repeated for another
 * page.
 */
#include "map/mapprint.h"

#include <gtest/gtest.h>

#include "map/layerfiles.h"
#include "map/palette.h"
#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "map/viewstate.h"
#include "platform/recordcanvas.h"
#include "services/paths.h"
#include "tests/support/maptest.h"

namespace {
constexpr Size kA4At600{4961, 7016};
constexpr Size kA4At300{2480, 3508};
constexpr Size kA4Mm{210, 297};

// The legend's bottom row on the page: the image's bottom + the band, less 3 mm.
int LegendRow(const MapPagePlan& p) { return p.my + p.image.Height() + p.band - p.mm.Y(3); }

// The demo area of the build with its layer files, and the view restored afterwards.
class DemoPage {
public:
    // The members are built before this body runs, so type_ holds the map type from before a test
    // sets its own. Zoom -2 and this view differ from what a page uses, which lets a test see that
    // drawing has put them back.
    DemoPage() {
        gMapDir = BuildDir() + "/demo/map";
        OpenMapArea(gMapDir);
        ResetVectorLayers();
        InstallTextLayers(MakeDefaultTextLayers());
        gMapPalette->Build();
        gAreaView->zoom = -2;
        gAreaView->view = {50, 60, 850, 660};
    }
    // This body runs before the members are destroyed, so the area is closed while paths_ still
    // exists. Zoom and view become 0 and empty, and the map type returns to its saved value.
    ~DemoPage() {
        CloseMapArea();
        gAreaView->zoom = 0;
        gAreaView->view = {};
        gVectorLayers.clear();
        gTextLayers.clear();
        ForgetVectorFiles();
        ForgetLabelFiles();
        ForgetLayerWarnings();
        gMapType = type_;
    }
    ScriptedPrompts prompts;

private:
    ScopedPathSettings paths_;
    int type_ = gMapType;
};
}  // namespace

TEST(MapPrint, PageLayout) {
    struct Case {
        Size page;
        Size area;
        // An enlarged page has zoom = scale - 1, so scale 8 is zoom 7. A shrunk page has scale 0
        // and zoom = 1 - shrink, so shrink 2 is zoom -1.
        int scale, shrink, zoom;
        Rect image;
        // A value of -1 skips the exact check; the limit at the bottom of the page is still
        // tested.
        int legendRow;
    };
    // At 600 dots an inch the width less two margins of 472 is 4017 pixels, so 500 points get 8
    // pixels each and 10 points get 401. The area of 300 x 800 is limited by its height instead:
    // 472 + 5600 + 283 - 70 = 6285, where 70 is 3 mm.
    const Case cases[] = {
        {kA4At600, {500, 300}, 8, 0, 7, {0, 0, 4000, 2400}, 3085},
        {kA4At600, {300, 800}, 7, 0, 6, {0, 0, 2100, 5600}, 6285},  // 8 would put the legend at 7085
        {kA4At600, {10, 3}, 401, 0, 400, {0, 0, 4010, 1203}, -1},
        {kA4At300, {300, 800}, 3, 0, 2, {0, 0, 900, 2400}, 2742},
        {kA4At300, {3000, 200}, 0, 2, -1, {0, 0, 1500, 100}, -1},  // at one pixel a point it would not fit
    };
    for (const Case& c : cases) {
        const MapPagePlan p = PlanMapPage(c.page, kA4Mm, PageMargins{}, c.area);
        ASSERT_FALSE(p.empty);
        EXPECT_EQ(p.scale, c.scale) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(p.shrink, c.shrink) << c.area.width;
        EXPECT_EQ(p.zoom, c.zoom) << c.area.width;
        EXPECT_EQ(p.image, c.image) << c.area.width;
        if (c.legendRow >= 0) {
            EXPECT_EQ(LegendRow(p), c.legendRow) << c.area.width;
        }
        // The legend always stays on the page.
        EXPECT_LE(LegendRow(p), c.page.height) << c.area.width;
        EXPECT_LE(p.mx + p.image.Width(), c.page.width) << c.area.width;
    }
    // Lengths in millimetres become pixels with the fraction dropped. The margin is 20 mm, 20 *
    // 4961 / 210 = 472.5, giving 472; the band is 12 mm, 12 * 7016 / 297 = 283.5, giving 283.
    const MapPagePlan at600 = PlanMapPage(kA4At600, kA4Mm, PageMargins{}, {500, 300});
    EXPECT_EQ(at600.mx, 472);
    EXPECT_EQ(at600.my, 472);
    EXPECT_EQ(at600.band, 283);
    const MapPagePlan at300 = PlanMapPage(kA4At300, kA4Mm, PageMargins{}, {500, 300});
    EXPECT_EQ(at300.mx, 236);
    EXPECT_EQ(at300.band, 141);
    // A shrunk area gets a raster of the reduced size. An enlarged one is rastered at one pixel a
    // point and stretched by the canvas, as PageDrawing shows.
    EXPECT_EQ(PlanMapPage(kA4At300, kA4Mm, PageMargins{}, {3000, 200}).raster, (Size{1500, 100}));
    EXPECT_TRUE(PlanMapPage({0, 0}, kA4Mm, PageMargins{}, {10, 10}).empty);
    EXPECT_TRUE(PlanMapPage(kA4At300, kA4Mm, PageMargins{}, {0, 10}).empty);
}

TEST(MapPrint, TooSmallAreas) {
    struct Case {
        Rect rect;
        bool print, preview;
        Rect normal;
    };
    // A side of 3 is too short to print but enough for a preview, 2 is too short for both, and 4
    // passes both. The edges are put in order before the sides are measured, otherwise the
    // reversed rectangle would have negative sides.
    const Case cases[] = {
        {{0, 0, 3, 10}, true, false, {0, 0, 3, 10}},
        {{0, 0, 2, 5}, true, true, {0, 0, 2, 5}},
        {{300, 200, 100, 150}, false, false, {100, 150, 300, 200}},  // resized past its opposite edges
        {{10, 10, 14, 14}, false, false, {10, 10, 14, 14}},
    };
    for (const Case& c : cases) {
        const PrintAreaCheck print = NormalizedPrintArea(c.rect, kMinPrintSide);
        EXPECT_EQ(print.tooSmall, c.print) << c.rect.left;
        EXPECT_EQ(print.area, c.normal);
        EXPECT_EQ(NormalizedPrintArea(c.rect, kMinPreviewSide).tooSmall, c.preview) << c.rect.left;
    }
}

TEST(MapPrint, PreviewFrameFitsTheView) {
    // The frame keeps the proportions of the page inside the view and drops fractions: 800 * 4961
    // / 7016 = 565.7 gives 565. A page of zero size gives a zero frame.
    EXPECT_EQ(PreviewFrameSize({1200, 800}, kA4At600), (Size{565, 800}));
    EXPECT_EQ(PreviewFrameSize({1000, 700}, kA4At300), (Size{494, 700}));
    EXPECT_EQ(PreviewFrameSize({1000, 100}, {100, 100}), (Size{100, 100}));
    EXPECT_EQ(PreviewFrameSize({1000, 700}, {0, 0}), (Size{0, 0}));
}

TEST(MapPrint, PageDrawing) {
    DemoPage demo;
    gMapType = kMapRelief;
    for (auto& layer : gVectorLayers) layer->visible = 1;
    gGeneralOptions.scaleBar = 1;
    gGeneralOptions.currentLegend = kLegendSignal;
    const double metres = gMapPointX;
    // At scale 8 a page pixel covers 30 / 8 = 3.75 metres, which the scale bar takes as 4.
    gMapPointX = 30;
    const Rect area{100, 200, 600, 500};
    const MapPagePlan plan = PlanMapPage(kA4At600, kA4Mm, PageMargins{}, {500, 300});
    RecordingCanvas canvas({4961, 7016}, 600);
    std::vector<std::string> order;
    MapPageOverlays overlays;
    overlays.drawCoverages = [&](MapDib& layer, const Rect& client) {
        order.push_back("coverages");
        EXPECT_EQ(client, (Rect{0, 0, 500, 300}));
        EXPECT_EQ(layer.Width(), 500);
        // Marks one raster pixel, which must turn up as the first pixel of the recorded image.
        layer.At(0, 0) = static_cast<uint8_t>(gPaletteLosBase);
    };
    overlays.drawRegionResults = [&](MapDib&) { order.push_back("regions"); };
    overlays.drawObjects = [&](Canvas& page, const Rect& image, int scale) {
        order.push_back("objects");
        EXPECT_EQ(image, plan.image);
        EXPECT_EQ(scale, 6);
        EXPECT_EQ(gAreaView->zoom, 7);
        // The origin stays in map points while the size is that of the printed image: 100 + 4000 =
        // 4100 and 200 + 2400 = 2600.
        EXPECT_EQ(gAreaView->view, (Rect{100, 200, 4100, 2600}));
        page.Line({0, 0}, {8, 0});  // drawn in the image's units
    };
    // Handed on to drawObjects unchanged, and chosen to differ from the plan's scale of 8 so that
    // the two cannot be confused.
    overlays.objectScale = 6;
    MapPageRaster raster;
    KeptWarnings warnings;
    const bool drawn = DrawMapPage(canvas, area, plan, overlays, raster);
    // Put back before the assertion, because a failing ASSERT leaves the test at once.
    gMapPointX = metres;
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(warnings.Take().empty());
    EXPECT_EQ(order, (std::vector<std::string>{"coverages", "regions", "objects"}));
    EXPECT_EQ(gAreaView->zoom, -2);
    EXPECT_EQ(gAreaView->view, (Rect{50, 60, 850, 660}));

    // The image first, stretched into C at the margins; the coverage pixel in it.
    ASSERT_FALSE(canvas.ops.empty());
    const RecordingCanvas::Op& image = canvas.ops.front();
    ASSERT_EQ(image.kind, RecordingCanvas::Kind::IndexedImage);
    EXPECT_EQ(image.rect, (Rect{472, 472, 4472, 2872}));
    EXPECT_EQ(image.imageSize, (Size{500, 300}));
    EXPECT_EQ(image.imagePixels[0], gPaletteLosBase);
    // Vector pens scaled by the zoom s - 1.
    bool vectors = false;
    // The width 7 is scale 8 less 1. The callback's line from (0, 0) to (8, 0) is recorded with
    // both margins added, as the objects are drawn with their origin at the image's corner.
    for (const auto* op : canvas.OfKind(RecordingCanvas::Kind::Line)) {
        if (op->pen.width == 7) vectors = true;
        if (op->points[0] == Point{472, 472}) {
            EXPECT_EQ(op->points[1], (Point{480, 472}));
        }
    }
    for (const auto* op : canvas.OfKind(RecordingCanvas::Kind::Polyline)) vectors |= op->pen.width == 7;
    EXPECT_TRUE(vectors);
    // The scale bar 12 mm below the image: 4 m a pixel, 1 km a half, a bar of 500 pixels.
    const std::vector<std::string> texts = canvas.Texts();
    for (const char* t : {"0", "1", "2", "[km]"}) EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    bool bar = false;
    // The row is 472 + 2400 + 283 - 70 = 3085, the same legend row as in PageLayout. Two
    // kilometres at 4 metres a pixel make the length of 500.
    for (const auto* op : canvas.OfKind(RecordingCanvas::Kind::Line))
        if (op->points[0].y == op->points[1].y && std::abs(op->points[0].x - op->points[1].x) == 500 &&
            op->points[0].y == 472 + 2400 + 283 - plan.mm.Y(3))
            bar = true;
    EXPECT_TRUE(bar);

    // The raster is made once per printout: a second page (a preview repaint) reuses it.
    order.clear();
    RecordingCanvas again({4961, 7016}, 600);
    // Coverages and regions are painted into the raster and so are not called again, while the
    // objects go straight onto the page and must be drawn each time.
    DrawMapPage(again, area, plan, overlays, raster);
    EXPECT_EQ(order, (std::vector<std::string>{"objects"}));
    EXPECT_TRUE(demo.prompts.shown.empty());
}

TEST(MapPrint, FailedRasterGivesTheViewBack) {
    DemoPage demo;
    // A page so large that its raster cannot be made.
    const MapPagePlan plan = PlanMapPage({300000, 300000}, {3000, 3000}, PageMargins{0, 0, 0, 0}, {20000, 20000});
    // With a scale of at least 1 the raster is not reduced, so it would need 20000 x 20000 pixels.
    ASSERT_GE(plan.scale, 1);
    RecordingCanvas canvas;
    MapPageRaster raster;
    KeptWarnings warnings;
    EXPECT_FALSE(DrawMapPage(canvas, {0, 0, 20000, 20000}, plan, MapPageOverlays{}, raster));
    EXPECT_EQ(warnings.Take(), (std::vector<std::string>{"Error: Out of memory"}));
    EXPECT_TRUE(demo.prompts.shown.empty());  // nothing shown while the page was drawn
    EXPECT_EQ(gAreaView->zoom, -2);
    EXPECT_EQ(gAreaView->view, (Rect{50, 60, 850, 660}));
    // The failure comes before anything reaches the canvas, so no partly drawn page is left.
    EXPECT_TRUE(canvas.ops.empty());
}

TEST(MapPrint, PlotterPage) {
    DemoPage demo;
    for (auto& layer : gVectorLayers) layer->visible = 1;
    const MapPagePlan plan = PlanMapPage(kA4At600, kA4Mm, PageMargins{}, {500, 300});
    RecordingCanvas canvas({4961, 7016}, 600);
    bool objects = false;
    MapPageOverlays overlays;
    overlays.drawObjects = [&](Canvas&, const Rect&, int) { objects = true; };
    MapPageRaster raster;
    // With the same plan, a plotter gets the vector layers, while the image, the drawObjects
    // callback and the unit text of the scale bar are left out.
    EXPECT_TRUE(DrawMapPage(canvas, {100, 200, 600, 500}, plan, overlays, raster, MapPageDevice::Plotter));
    EXPECT_FALSE(objects);
    EXPECT_TRUE(canvas.OfKind(RecordingCanvas::Kind::IndexedImage).empty());
    // A layer may be recorded as lines or as polylines, so one of the two kinds is enough.
    EXPECT_FALSE(canvas.OfKind(RecordingCanvas::Kind::Line).empty() &&
                 canvas.OfKind(RecordingCanvas::Kind::Polyline).empty());
    const std::vector<std::string> texts = canvas.Texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "[km]"), texts.end());
    EXPECT_EQ(gAreaView->zoom, -2);
}
