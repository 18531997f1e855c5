// Labels, connectors and symbols drawn through the culling canvas on the toolkit's memory device
// context: the picture equals the plain drawing pixel for pixel on dense scenes of mixed shapes,
// fonts, colours, turned texts, transparent labels and symbols, partly off the picture, at two
// sizes, with symbols drawn by the toolkit or stamped; and most of a dense scene is really skipped.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/maplabel.h"
#include "map/siteicon.h"
#include "platform/cullcanvas.h"
#include "platform/ui/wxcanvas.h"

namespace {
constexpr int kWidth = 480, kHeight = 360;

struct Site {
    Point at;
    TLabelAttributes label;
    IconData icon;
    int azimuth = 0;
    int category = kSiteIconCategory;
};

// `count` sites at random over (and a little beyond) the picture; `zoom` scales positions,
// symbols, connectors and fonts as a closer view does. With `sameSymbols` the sites share a few
// symbols, as a large network does, and their symbols are stamped.
std::vector<Site> Scene(int count, int zoom, uint32_t seed, bool sameSymbols = false) {
    uint32_t random = seed;
    auto next = [&random](uint32_t n) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % n;
    };
    const char* texts[] = {"Site#1", "", "Станция 7", "Wg", "A long label text 12345", "x"};
    const ColorRef colours[] = {Rgb(255, 255, 0), Rgb(255, 255, 255), Rgb(0, 128, 255), Rgb(200, 30, 30), Rgb(0, 0, 0)};
    std::vector<Site> sites;
    for (int i = 0; i < count; ++i) {
        Site s;
        s.at = {static_cast<int>(next(kWidth + 80)) - 40, static_cast<int>(next(kHeight + 80)) - 40};
        TLabelAttributes& l = s.label;
        l.text = texts[next(6)];
        if (next(3) == 0) l.text += std::to_string(i);
        l.shape = static_cast<int>(next(4));
        l.position = static_cast<int>(next(8));
        l.angle = static_cast<int>(next(360));
        l.length = zoom * static_cast<int>(5 + next(40));
        l.transparent = static_cast<uint8_t>(next(8) == 0);
        l.frame = static_cast<uint8_t>(next(4) != 0);
        l.connector = static_cast<uint8_t>(next(5) != 0);
        l.frameWidth = 1 + static_cast<int>(next(3));
        l.background = colours[next(5)];
        l.frameColor = colours[next(5)];
        l.textColor = colours[next(5)];
        l.font.height = -zoom * static_cast<int>(8 + next(10));
        if (next(3) == 0) l.font.weight = 700;
        if (next(5) == 0) l.font.italic = 1;
        if (next(9) == 0) l.font.escapement = static_cast<int>(next(3600));
        if (next(7) == 0) l.font.face = "DejaVu Sans Mono";
        s.icon.kind = static_cast<int>(next(10));
        s.icon.size = zoom * static_cast<int>(9 + next(10));
        s.icon.thickness = 1 + static_cast<int>(next(3));
        s.icon.transparent = static_cast<uint8_t>(next(2));
        s.icon.color = colours[next(5)];
        s.icon.background = colours[next(5)];
        s.azimuth = static_cast<int>(next(360));
        if (next(10) == 0) {  // an obstacle: the building symbol is filled
            s.category = 3;
            s.icon.kind = static_cast<int>(next(3));
        }
        if (sameSymbols) {
            s.icon = IconData();
            s.icon.size *= zoom;
            s.icon.kind = static_cast<int>(next(4));  // omni, directional, 2 and 3 sectors
            s.icon.transparent = static_cast<uint8_t>(next(2));
            s.azimuth = 30 * static_cast<int>(next(2));
            s.category = kSiteIconCategory;
        }
        sites.push_back(s);
    }
    return sites;
}

// The map's order: connectors, label boxes, symbols.
void PaintSites(Canvas& canvas, const std::vector<Site>& sites) {
    for (const Site& s : sites)
        DrawLabelConnector(canvas, s.label, s.at, LabelConnectorEnd(s.at, s.label.angle, s.label.length));
    for (const Site& s : sites) DrawLabel(canvas, s.label, LabelConnectorEnd(s.at, s.label.angle, s.label.length));
    for (const Site& s : sites) DrawSiteIcon(canvas, IconSquare(s.at, s.icon.size), s.icon, s.category, s.azimuth);
}

struct Counts {
    size_t asked = 0, drawn = 0, stamped = 0;
};

// The scene over a striped picture, plain or through the culling canvas; the pixels.
std::vector<unsigned char> Paint(const std::vector<Site>& sites, bool culled, Counts* counts = nullptr) {
    wxImage stripes(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) stripes.SetRGB(x, y, 180 + (x / 7) % 3 * 30, 200 + (y / 5) % 2 * 40, 150);
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.DrawBitmap(wxBitmap(stripes), 0, 0, false);
        WxTextCache texts;
        WxCanvas canvas(dc, texts);
        if (culled) {
            CullingCanvas culling(canvas);
            PaintSites(culling, sites);
            culling.Flush();
            if (counts) *counts = {culling.AskedCount(), culling.DrawnCount(), culling.StampedCount()};
        } else {
            PaintSites(canvas, sites);
        }
    }
    const wxImage image = bitmap.ConvertToImage();
    return {image.GetData(), image.GetData() + static_cast<size_t>(kWidth) * kHeight * 3};
}
}  // namespace

TEST(LabelCulling, DenseScenesDrawThePlainPixels) {
    struct {
        int count, zoom;
        uint32_t seed;
        bool sameSymbols;
    } const scenes[] = {{40, 1, 1, false},   {400, 1, 2, false}, {1500, 1, 3, false}, {300, 2, 5, false},
                        {1000, 2, 6, false}, {1000, 1, 8, true}, {400, 2, 9, true}};
    for (const auto& scene : scenes) {
        const std::vector<Site> sites = Scene(scene.count, scene.zoom, scene.seed, scene.sameSymbols);
        const std::vector<unsigned char> plain = Paint(sites, false);
        Counts counts;
        const std::vector<unsigned char> culled = Paint(sites, true, &counts);
        size_t differ = 0;
        for (size_t i = 0; i < plain.size(); ++i) differ += plain[i] != culled[i];
        EXPECT_EQ(differ, 0u) << scene.count << " sites at zoom " << scene.zoom;
        // Shared symbols are stamped (their circles at least), but for those on the picture's edge.
        if (scene.sameSymbols) {
            EXPECT_GT(counts.stamped, static_cast<size_t>(scene.count) / 2);
        }
    }
}

// With every pixel under many opaque label boxes, most of the boxes, texts and connectors are not
// drawn at all; symbols, drawn last, all are.
TEST(LabelCulling, CoveredLabelsAreNotDrawn) {
    std::vector<Site> sites = Scene(3000, 1, 7);
    for (Site& s : sites) {
        s.label.transparent = 0;
        s.label.font.escapement = 0;
        s.category = kSiteIconCategory;
    }
    Counts counts;
    Paint(sites, true, &counts);
    ASSERT_GT(counts.asked, 0u);
    EXPECT_LT(counts.drawn, counts.asked / 2) << counts.drawn << " of " << counts.asked;
}

// Shapes repeated at many places in hatched fills (the hatch keeps to the picture's grid) and
// dashed pens: the same pixels as drawn one by one.
TEST(LabelCulling, RepeatedHatchedAndDashedShapesDrawThePlainPixels) {
    auto paint = [](Canvas& canvas) {
        for (int i = 0; i < 300; ++i) {
            const Point at{(i * 37) % (kWidth - 30), (i * 53) % (kHeight - 30)};
            canvas.SetPen({Rgb(0, 0, 160), 1 + i % 2, i % 3 == 0 ? PenStyle::Dash : PenStyle::Solid});
            canvas.SetBrush({Rgb(200, 0, 0), false, i % 2 == 0 ? 4 : 2});
            canvas.Rectangle({at.x, at.y, at.x + 17, at.y + 11});
            canvas.Line({at.x, at.y + 15}, {at.x + 20, at.y + 25});
        }
    };
    auto pixels = [&](bool culled, Counts* counts) {
        wxBitmap bitmap(kWidth, kHeight, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(230, 240, 200)));
            dc.Clear();
            WxCanvas canvas(dc);
            if (culled) {
                CullingCanvas culling(canvas);
                paint(culling);
                culling.Flush();
                *counts = {culling.AskedCount(), culling.DrawnCount(), culling.StampedCount()};
            } else {
                paint(canvas);
            }
        }
        const wxImage image = bitmap.ConvertToImage();
        return std::vector<unsigned char>(image.GetData(), image.GetData() + static_cast<size_t>(kWidth) * kHeight * 3);
    };
    Counts counts;
    EXPECT_EQ(pixels(true, &counts), pixels(false, nullptr));
    EXPECT_GT(counts.stamped, 0u);  // the dashed lines
}
