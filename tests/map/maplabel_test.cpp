#include "map/maplabel.h"

#include <gtest/gtest.h>

#include "platform/recordcanvas.h"
#include "services/display.h"

namespace {
using Kind = RecordingCanvas::Kind;

// A canvas whose text always measures the same, so box sizes are known.
class FixedTextCanvas : public RecordingCanvas {
public:
    explicit FixedTextCanvas(Size text) : text_(text) {}
    Size TextExtent(std::string_view s) override {
        measured.emplace_back(s);
        return text_;
    }
    std::vector<std::string> measured;

private:
    Size text_;
};
}  // namespace

TEST(MapLabel, DefaultsAndSetDefaults) {
    const TLabelAttributes plain;
    EXPECT_EQ(plain.text, "");
    EXPECT_EQ(plain.shape, 1);
    EXPECT_EQ(plain.background, 65535u);  // yellow
    EXPECT_EQ(plain.angle, 45);
    EXPECT_EQ(plain.reserved, 8);
    EXPECT_EQ(plain.position, 4);
    EXPECT_EQ(plain.length, 25);
    EXPECT_EQ(plain.visible, 1);
    EXPECT_EQ(plain.font.face, "Arial");

    TLabelAttributes l;
    l.text = "x";
    l.angle = 7;
    l.SetDefaults(96);
    EXPECT_EQ(l.text, "Text");
    EXPECT_EQ(l.textColor, 0u);
    EXPECT_EQ(l.transparent, 0);
    EXPECT_EQ(l.frame, 1);
    EXPECT_EQ(l.connector, 1);
    EXPECT_EQ(l.frameColor, 0u);
    EXPECT_EQ(l.frameWidth, 1);
    EXPECT_EQ(l.angle, 45);
    // The stored font line: height -11 at 96 dpi, weight 400, character set 1, Arial, rest 0.
    LogFont expected;
    expected.height = -11;
    expected.weight = 400;
    expected.charset = 1;
    expected.face = "Arial";
    EXPECT_EQ(l.font, expected);
    l.SetDefaults(120);
    EXPECT_EQ(l.font.height, -13);

    const int saved = gFontCharset;
    gFontCharset = 204;  // the Russian build
    l.SetDefaults(96);
    EXPECT_EQ(l.font.charset, 204);
    gFontCharset = saved;
}

TEST(MapLabel, ConnectorEndTruncates) {
    const struct {
        int angle;
        Point offset;
    } cases[] = {{0, {0, -25}},  {30, {12, -21}},  {45, {17, -17}}, {90, {25, 0}},
                 {180, {0, 25}}, {225, {-17, 17}}, {270, {-25, 0}}, {-90, {-25, 0}}};
    for (const auto& t : cases) {
        Point e = LabelConnectorEnd({100, 200}, t.angle, 25);
        EXPECT_EQ(e, (Point{100 + t.offset.x, 200 + t.offset.y})) << t.angle;
    }
    // Values from files that would overflow stay within int.
    EXPECT_EQ(LabelConnectorEnd({2147483600, 0}, 90, 2000000000).x, 2147483647);
}

TEST(MapLabel, BoxOriginByPosition) {
    const Size box{50, 20};
    const struct {
        int position;
        Point topLeft;
    } cases[] = {{0, {52, 98}},  {1, {50, 90}}, {2, {52, 82}},  {3, {75, 80}},   {4, {98, 82}},
                 {5, {100, 90}}, {6, {98, 98}}, {7, {75, 100}}, {9, {100, 100}}, {-1, {100, 100}}};
    for (const auto& t : cases)
        EXPECT_EQ(LabelBoxOrigin({100, 100}, t.position, box, LabelInset(kLabelRoundRect, 20)), t.topLeft)
            << t.position;
    EXPECT_EQ(LabelInset(kLabelRectangle, 20), 0);
    EXPECT_EQ(LabelInset(kLabelRoundRect, 20), 2);
    EXPECT_EQ(LabelInset(kLabelCircle, 20), 4);
    EXPECT_EQ(LabelInset(kLabelEllipse, 20), 3);
    EXPECT_EQ(LabelInset(7, 20), 0);
    EXPECT_EQ(LabelBoxOrigin({100, 100}, 4, box, LabelInset(kLabelRectangle, 20)), (Point{100, 80}));
    EXPECT_EQ(LabelBoxOrigin({100, 100}, 4, box, LabelInset(kLabelCircle, 20)), (Point{96, 84}));
    EXPECT_EQ(LabelBoxOrigin({100, 100}, 0, box, LabelInset(kLabelEllipse, 20)), (Point{53, 97}));
}

TEST(MapLabel, BoxSize) {
    TLabelAttributes l;
    l.text = "abc";
    FixedTextCanvas c({60, 13});
    l.shape = kLabelCircle;
    EXPECT_EQ(LabelBoxSize(c, l), (Size{70, 70}));
    l.shape = kLabelRoundRect;
    EXPECT_EQ(LabelBoxSize(c, l), (Size{70, 23}));
    l.text.clear();
    LabelBoxSize(c, l);
    EXPECT_EQ(c.measured.back(), "Text");  // an empty text is measured as "Text"
}

TEST(MapLabel, DrawingPlacesBoxAndText) {
    TLabelAttributes l;
    l.SetDefaults(96);
    l.text = "Hill";
    l.textColor = Rgb(1, 2, 3);
    FixedTextCanvas c({40, 10});  // box 50 x 20, inset 2
    DrawLabel(c, l, {100, 100});
    // Rounded box: a polygon within the box (98, 82)-(148, 102).
    auto polygons = c.OfKind(Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    for (Point p : polygons[0]->points) {
        EXPECT_GE(p.x, 98);
        EXPECT_LE(p.x, 147);
        EXPECT_GE(p.y, 82);
        EXPECT_LE(p.y, 101);
    }
    EXPECT_EQ(polygons[0]->pen, (Pen{0, 1, PenStyle::Solid}));
    EXPECT_EQ(polygons[0]->brush.color, l.background);
    auto texts = c.OfKind(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Hill");
    EXPECT_EQ(texts[0]->points[0], (Point{98 + 25 - 20, 82 + 5}));  // centred, top at (H - th) / 2
    EXPECT_EQ(texts[0]->textColor, Rgb(1, 2, 3));
    EXPECT_EQ(texts[0]->fillColor, 0u);  // transparent text background
    EXPECT_EQ(texts[0]->font.face, "Arial");

    // Shapes: rectangle, ellipse for circle and ellipse, nothing for an unknown shape.
    const struct {
        int shape;
        Kind kind;
    } shapes[] = {{kLabelRectangle, Kind::Rectangle}, {kLabelCircle, Kind::Ellipse}, {kLabelEllipse, Kind::Ellipse}};
    for (const auto& s : shapes) {
        FixedTextCanvas d({40, 10});
        l.shape = s.shape;
        DrawLabel(d, l, {100, 100});
        EXPECT_EQ(d.OfKind(s.kind).size(), 1u) << s.shape;
    }
    FixedTextCanvas unknown({40, 10});
    l.shape = 9;
    DrawLabel(unknown, l, {100, 100});
    ASSERT_EQ(unknown.ops.size(), 1u);
    EXPECT_EQ(unknown.ops[0].kind, Kind::Text);
}

TEST(MapLabel, TransparencyFrameAndConnector) {
    TLabelAttributes l;
    l.SetDefaults(96);
    l.background = Rgb(9, 9, 9);
    l.frameColor = Rgb(200, 0, 0);
    l.frameWidth = 3;

    RecordingCanvas c;
    DrawLabelConnector(c, l, {0, 0}, {10, 10});
    ASSERT_EQ(c.ops.size(), 1u);
    EXPECT_EQ(c.ops[0].pen, (Pen{Rgb(200, 0, 0), 3, PenStyle::Solid}));

    l.frame = 0;  // outline and connector take the background colour
    RecordingCanvas f;
    DrawLabelConnector(f, l, {0, 0}, {10, 10});
    DrawLabel(f, l, {50, 50});
    EXPECT_EQ(f.ops[0].pen.color, Rgb(9, 9, 9));
    EXPECT_EQ(f.ops[1].pen.color, Rgb(9, 9, 9));

    l.connector = 0;
    RecordingCanvas n;
    DrawLabelConnector(n, l, {0, 0}, {10, 10});
    EXPECT_TRUE(n.ops.empty());

    // Transparent: only the text, and no connector whatever the connector flag says.
    l.connector = 1;
    l.transparent = 1;
    RecordingCanvas t;
    DrawLabelConnector(t, l, {0, 0}, {10, 10});
    DrawLabel(t, l, {50, 50});
    ASSERT_EQ(t.ops.size(), 1u);
    EXPECT_EQ(t.ops[0].kind, Kind::Text);
    EXPECT_EQ(t.ops[0].text, "Text");  // the default text

    // A frame width from a file below 1 draws 1 pixel wide.
    l.transparent = 0;
    l.frameWidth = -4;
    RecordingCanvas w;
    DrawLabelConnector(w, l, {0, 0}, {10, 10});
    EXPECT_EQ(w.ops[0].pen.width, 1);
}

// A preview keeps its symbol in the middle while the symbol, the connector and the label fit
// around it, and otherwise moves the whole figure into the preview (a long label, a long
// connector straight up, a label left of the symbol); a figure larger than the preview begins at
// its left and top edges.
TEST(MapLabel, PreviewAnchorKeepsTheWholeLabelInside) {
    RecordingCanvas canvas;
    const Rect area{0, 0, 200, 120};
    struct Case {
        const char* name;
        std::string text;
        int angle, length, position;
        bool middle;  // the symbol stays in the middle
    };
    const Case cases[] = {
        {"short label", "Hill", 45, 25, 4, true},
        {"long label to the right", "Transmitter North 2", 45, 25, 4, false},
        {"long connector straight up", "Hill", 0, 50, 3, false},
        {"label to the left", "Transmitter West", 270, 40, 1, false},
        {"longer than the preview", std::string(60, 'W'), 90, 10, 5, false},
    };
    for (const Case& c : cases) {
        TLabelAttributes label;
        label.text = c.text;
        label.angle = c.angle;
        label.length = c.length;
        label.position = c.position;
        const Size symbol{16, 16};
        const Point at = PreviewAnchor(canvas, label, area, symbol);
        EXPECT_EQ(at == (Point{100, 60}), c.middle) << c.name;
        const Rect figure = LabelledSymbolExtent(canvas, label, at, symbol);
        if (figure.Width() <= area.Width()) {
            EXPECT_GE(figure.left, area.left) << c.name;
            EXPECT_LE(figure.right, area.right) << c.name;
        } else {
            EXPECT_EQ(figure.left, area.left) << c.name;
        }
        EXPECT_GE(figure.top, area.top) << c.name;
        EXPECT_LE(figure.bottom, area.bottom) << c.name;
        // The label as drawn lies in the figure.
        RecordingCanvas drawn;
        DrawLabelConnector(drawn, label, at, LabelConnectorEnd(at, label.angle, label.length));
        DrawLabel(drawn, label, LabelConnectorEnd(at, label.angle, label.length));
        for (const auto& op : drawn.ops)
            for (const Point& p : op.points) {
                EXPECT_GE(p.x, figure.left) << c.name;
                EXPECT_LE(p.x, figure.right) << c.name;
                EXPECT_GE(p.y, figure.top) << c.name;
                EXPECT_LE(p.y, figure.bottom) << c.name;
            }
    }
    // A hidden label: only the symbol counts.
    TLabelAttributes label;
    label.text = "Transmitter North 2";
    EXPECT_EQ(PreviewAnchor(canvas, label, area, {16, 16}, false), (Point{100, 60}));
}
