// The layers over the demo area's own files (build/demo/map).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "map/textlayers.h"
#include "map/vectlayers.h"
#include "tests/map/layertest.h"

namespace {

// The demo area open as the map directory, with the view of a test; everything restored after.
class DemoLayers {
public:
    // gMapDir is set first because the area is opened from it and the layer files are later looked
    // up in it.
    DemoLayers() {
        gMapDir = BuildDir() + "/demo/map";
        OpenMapArea(gMapDir);
        ResetVectorLayers();
    }
    // This body runs before the members are destroyed, so prompts and warnings still catch
    // whatever closing the area or clearing the lists reports.
    ~DemoLayers() {
        CloseMapArea();
        gAreaView->zoom = zoom_;
        gAreaView->view = view_;
        gVectorLayers.clear();
        gTextLayers.clear();
        ForgetVectorFiles();
        ForgetLabelFiles();
        ForgetLayerWarnings();
    }
    // The origin is a map point, but the width and height are window pixels whatever the zoom. At
    // zoom 1 a 1600 x 1000 view therefore shows 800 x 500 map points.
    void View(int zoom, Point origin, Size client = {1600, 1000}) {
        gAreaView->zoom = zoom;
        gAreaView->view = {origin.x, origin.y, origin.x + client.width, origin.y + client.height};
    }
    ScriptedPrompts prompts;
    KeptWarnings warnings;  // as the map view's paint keeps them

private:
    // The private members are initialised before the constructor's body runs, so they hold the
    // state from before the demo area was opened.
    ScopedPathSettings paths_;
    int zoom_ = gAreaView->zoom;
    Rect view_ = gAreaView->view;
};

struct Seg {
    double x1, y1, x2, y2;
};

// The part of a segment inside [0, w) x [0, h) (Liang-Barsky), if any.
std::optional<Seg> Clip(Seg s, double w, double h) {
    double t0 = 0, t1 = 1, dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    // Each side of the window gives one pair p, q; q / p is the fraction of the segment at which
    // it crosses that side. From (-10, 5) to (10, 5) in a 100 x 100 window, the left side gives
    // -10 / -20 = 0.5, so the part kept starts at (0, 5).
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {s.x1, w - s.x1, s.y1, h - s.y1};
    for (int i = 0; i < 4; ++i) {
        // The segment is parallel to this side: it is either wholly outside it or not limited by
        // it, and dividing by zero is avoided.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        double r = q[i] / p[i];
        // A negative p means the segment enters across this side, which can only raise the start;
        // a positive one means it leaves, which can only lower the end.
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    // Also drops a segment that meets the window in a single point.
    if (t0 >= t1) return std::nullopt;
    return Seg{s.x1 + t0 * dx, s.y1 + t0 * dy, s.x1 + t1 * dx, s.y1 + t1 * dy};
}

// The segments of a layer's file in window coordinates (doubles), straight from the file.
std::vector<Seg> FileSegments(const TGeneralVectViewMode& layer) {
    VectorShapes shapes;
    std::string bytes = ReadFile(gMapDir + "/" + layer.file);
    if (IsBinaryVectorFile(layer.file))
        EXPECT_TRUE(ParseBinaryVectorFile(bytes, shapes));
    else
        ParseTextVectorFile(bytes, shapes);
    const int z = gAreaView->zoom;
    // Pixels per map point: zoom 3 gives 4, zoom 0 gives 1 and zoom -1 gives 1/2.
    const double scale = z > 0 ? z + 1.0 : 1.0 / (1 - z);
    std::vector<Seg> out;
    for (size_t i = 0; i < shapes.Count(); ++i)
        for (size_t k = shapes.Begin(i); k + 1 < shapes.End(i); ++k) {
            Point a = GeoToMapPoint(shapes.points[k], false), b = GeoToMapPoint(shapes.points[k + 1], false);
            // Neighbouring file points that fall on the same map point give no line to compare.
            if (a == b) continue;
            out.push_back({(a.x - gAreaView->view.left) * scale, (a.y - gAreaView->view.top) * scale,
                           (b.x - gAreaView->view.left) * scale, (b.y - gAreaView->view.top) * scale});
        }
    return out;
}

// Distance of a point from a segment.
double Distance(double x, double y, const Seg& s) {
    double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len2 = dx * dx + dy * dy;
    // The nearest point is the projection onto the line, clamped to the segment's ends. For (15,
    // 4) and the segment (0, 0) to (10, 0), t is 1.5, cut to 1, so the distance is measured from
    // (10, 0). A segment of no length counts as its start point.
    double t = len2 > 0 ? std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy));
}

// Points every pixel along a segment that lie at least margin inside the window.
std::vector<std::pair<double, double>> Samples(const Seg& s, double margin) {
    std::vector<std::pair<double, double>> out;
    const double w = gAreaView->view.Width(), h = gAreaView->view.Height();
    // Adding 1 keeps n above zero for the divisions below and makes each step at most one pixel
    // long.
    const int n = static_cast<int>(std::hypot(s.x2 - s.x1, s.y2 - s.y1)) + 1;
    for (int k = 0; k <= n; ++k) {
        double x = s.x1 + (s.x2 - s.x1) * k / n, y = s.y1 + (s.y2 - s.y1) * k / n;
        if (x >= margin && x < w - margin && y >= margin && y < h - margin) out.emplace_back(x, y);
    }
    return out;
}

// Clips each segment to the window and keeps the order, so that two lists can be compared piece by
// piece.
std::vector<Seg> Visible(const std::vector<Seg>& segments) {
    std::vector<Seg> out;
    for (const Seg& s : segments)
        if (auto c = Clip(s, gAreaView->view.Width(), gAreaView->view.Height())) out.push_back(*c);
    return out;
}

}  // namespace

TEST(DemoLayers, DefaultLayersDrawEveryFileWithoutWarning) {
    DemoLayers demo;
    demo.View(0, {0, 0});
    RecordingCanvas canvas({1600, 1000});
    // The return value counts the layers drawn; making the hidden ones visible raises it to 12
    // below.
    EXPECT_EQ(DrawVectorLayers(canvas), 8);  // the visible defaults
    EXPECT_TRUE(demo.warnings.Take().empty());
    for (auto& layer : gVectorLayers) layer->visible = 1;
    RecordingCanvas all({1600, 1000});
    EXPECT_EQ(DrawVectorLayers(all), 12);
    EXPECT_TRUE(demo.warnings.Take().empty());
    EXPECT_TRUE(ResetTextLayers().empty()) << "the demo has all four label files";
    EXPECT_TRUE(demo.prompts.shown.empty());
}

TEST(DemoLayers, WholeAreaInViewDrawsEverySegmentOfTheFiles) {
    DemoLayers demo;
    demo.View(-1, {0, 0});  // 3200 x 2000 map points: the whole area, nothing pulled
    for (auto& layer : gVectorLayers) layer->visible = 1;
    // One layer gets its own colour and width, so the comparison also shows that each segment is
    // drawn with its own layer's pen.
    gVectorLayers[3]->color = Rgb(1, 2, 3);
    gVectorLayers[3]->width = 2;
    RecordingCanvas canvas({1600, 1000});
    DrawVectorLayers(canvas);
    std::vector<DrawnSegment> drawn = Segments(canvas);
    // One index runs through all layers, so the order of the layers and of the segments within
    // each file is checked too.
    size_t k = 0;
    for (const auto& layer : gVectorLayers) {
        SCOPED_TRACE(layer->file);
        const Pen pen = VectorLayerPen(*layer);
        size_t count = 0;
        for (const Seg& s : FileSegments(*layer)) {
            // Window coordinates are truncated: map x 661 at half scale is 330.5 and becomes 330.
            Point a{static_cast<int>(s.x1), static_cast<int>(s.y1)}, b{static_cast<int>(s.x2), static_cast<int>(s.y2)};
            if (a == b) continue;  // within one pixel at this zoom
            ASSERT_LT(k, drawn.size());
            EXPECT_EQ(drawn[k], (DrawnSegment{a, b, pen}));
            ++k;
            ++count;
        }
        EXPECT_GT(count, 0u);
    }
    // Nothing was drawn beyond what the files hold.
    EXPECT_EQ(k, drawn.size());
    EXPECT_EQ(Segments(canvas)[0].pen, (Pen{Rgb(0, 0, 0), 1, PenStyle::Solid}));
    // The area is 1200 map points wide and high, which makes 600 pixels at zoom -1.
    for (const DrawnSegment& s : drawn)
        for (Point p : {s.from, s.to}) {
            EXPECT_GE(p.x, 0);
            EXPECT_LT(p.x, 600);
            EXPECT_GE(p.y, 0);
            EXPECT_LT(p.y, 600);
        }
}

TEST(DemoLayers, ZoomedViewsShowExactlyTheFilesLinesInsideTheWindow) {
    DemoLayers demo;
    // A separate list, because gVectorLayers is cleared and refilled with a single layer in each
    // round.
    const VectorLayerList defaults = MakeDefaultVectorLayers();
    size_t pieces = 0;
    struct View {
        int zoom;
        Point origin;
    };
    // The views include one that starts left of and above the area and one that shows only its
    // last 100 points in each direction.
    for (View v : {View{1, {400, 300}}, View{0, {300, 500}}, View{3, {600, 500}}, View{2, {-300, -200}},
                   View{0, {1100, 1100}}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << v.zoom << " at " << v.origin.x << "," << v.origin.y);
        demo.View(v.zoom, v.origin);
        // Two map points expressed in pixels: 2 at zoom 0, 4 at zoom 1 and 8 at zoom 3.
        const double tolerance = 2.0 * (v.zoom > 0 ? v.zoom + 1 : 1);  // pulled ends are truncated
        for (const auto& layer : defaults) {
            SCOPED_TRACE(layer->file);
            // Only one layer is drawn at a time, so that everything on the canvas can be matched
            // with one file.
            TGeneralVectViewMode only = *layer;
            only.visible = 1;
            gVectorLayers.clear();
            gVectorLayers.push_back(std::make_unique<TGeneralVectViewMode>(only));
            RecordingCanvas canvas({1600, 1000});
            DrawVectorLayers(canvas);

            std::vector<Seg> drawn;
            for (const DrawnSegment& s : Segments(canvas)) {
                // What reaches the canvas stays near the window, however far the lines run.
                for (Point p : {s.from, s.to}) {
                    EXPECT_GT(p.x, -2000);
                    EXPECT_LT(p.x, 3600);
                    EXPECT_GT(p.y, -2000);
                    EXPECT_LT(p.y, 3000);
                }
                drawn.push_back({double(s.from.x), double(s.from.y), double(s.to.x), double(s.to.y)});
            }
            // Both lists go through the same clipping, so ends pulled in outside the window don't
            // count as differences.
            std::vector<Seg> expected = Visible(FileSegments(only)), got = Visible(drawn);
            // The loop below pairs the lists by index, so they must be equally long.
            ASSERT_EQ(got.size(), expected.size());
            pieces += got.size();
            // Each visible piece runs along the file's piece: every point of one, away from the
            // window's edges, lies within the tolerance of the other. (A truncated end moves where a
            // steep line meets an edge, so the edges themselves are left out.)
            for (size_t i = 0; i < got.size(); ++i) {
                // Compared in both directions: a drawn piece that is too short would lie wholly on
                // the expected one and pass a one-way check.
                for (const auto& [a, b] : {std::pair{got[i], expected[i]}, std::pair{expected[i], got[i]}})
                    for (auto [x, y] : Samples(a, 20.0))
                        ASSERT_LE(Distance(x, y, b), tolerance) << "piece " << i << " at " << x << "," << y;
            }
        }
    }
    // Guards against a run in which the views show almost nothing and the comparisons pass for
    // lack of pieces.
    EXPECT_GT(pieces, 10000u);
}

TEST(DemoLayers, Labels) {
    DemoLayers demo;
    ASSERT_TRUE(ResetTextLayers().empty());
    ASSERT_TRUE(demo.prompts.shown.empty());
    demo.View(0, {0, 0});
    RecordingCanvas canvas({1600, 1000});
    // Five of the six settlements; the window ends at y = 1000.
    EXPECT_EQ(DrawTextLayers(canvas, {0, 0, 1600, 1000}), 5);
    struct Label {
        const char* text;
        Point map;
    };
    // Ozerki (540, 1060) lies below the window.
    const Label labels[] = {{"Demogorsk", {660, 540}},
                            {"Rechnoy", {180, 760}},
                            {"Lesnoe", {160, 240}},
                            {"Gorki", {880, 600}},
                            {"Dachnoe", {300, 920}}};
    auto texts = canvas.OfKind(RecordingCanvas::Kind::Text);
    ASSERT_EQ(texts.size(), std::size(labels));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(labels[i].text);
        EXPECT_EQ(texts[i]->text, labels[i].text);
        Size extent = canvas.TextExtent(labels[i].text);
        // The text is centred over the settlement and its lower edge is 2 pixels above it. At zoom
        // 0 from (0, 0) map points equal pixels, so a 60 x 12 text for (660, 540) would start at
        // (630, 526).
        EXPECT_EQ(texts[i]->points[0],
                  (Point{labels[i].map.x - extent.width / 2, labels[i].map.y - 2 - extent.height}));
        EXPECT_EQ(texts[i]->font, LogFontSpec(ReportFont(), 96));
    }
    EXPECT_TRUE(demo.warnings.Take().empty());
}

TEST(DemoLayers, LandTypePolygonsForThePrintout) {
    DemoLayers demo;
    demo.View(-1, {0, 0});
    RecordingCanvas paper({1600, 1000});
    PrintLandTypePolygons(paper);
    auto polygons = paper.OfKind(RecordingCanvas::Kind::Polygon);
    // Lake 1, Park 1, Suburban 2, Urban 2, Dense_urban 1, in land-type order.
    ASSERT_EQ(polygons.size(), 7u);
    // The index is the lake's number in the area's menu file, "2 Lake".
    const int lake = 2;
    EXPECT_EQ(polygons[0]->brush, (Brush{gLandTypes[lake].darkColor, false, 3}));
    // As many points as the Lake file announces in its header, "POLY 0 0 72".
    EXPECT_EQ(polygons[0]->points.size(), 72u);
    for (const auto* p : polygons)
        for (Point q : p->points) {
            EXPECT_GE(q.x, 0);
            EXPECT_LT(q.x, 600);
        }
}
