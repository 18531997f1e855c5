// Labels drawn through a canvas that keeps fonts and text extents from paint to paint: the same
// pixels as a canvas that makes every font and measures every text, cold and warm, and one font
// per distinct description.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "map/maplabel.h"
#include "platform/ui/wxcanvas.h"

namespace {
constexpr int kWidth = 480, kHeight = 360;

// Labels of several fonts, shapes and texts (an empty one, Cyrillic, the same text in two fonts,
// turned text), scattered so that they overlap.
std::vector<std::pair<TLabelAttributes, Point>> SomeLabels() {
    std::vector<std::pair<TLabelAttributes, Point>> labels;
    const char* texts[] = {"Site#1", "", "Станция 7", "Site#1", "Wg", "A long label text 12345"};
    for (int i = 0; i < 36; ++i) {
        TLabelAttributes l;
        l.text = texts[i % 6];
        l.shape = i % 4;
        l.position = i % 8;
        l.angle = (i * 47) % 360;
        l.length = 10 + i % 20;
        l.transparent = static_cast<uint8_t>(i % 9 == 8);
        l.frameWidth = 1 + i % 3;
        if (i % 3 == 1) l.font.weight = 700;
        if (i % 5 == 2) l.font.italic = 1;
        if (i % 7 == 3) l.font.height = -16;
        if (i % 11 == 4) l.font.escapement = 300;
        if (i % 13 == 5) l.font.face = "DejaVu Sans Mono";
        labels.push_back({l, {20 + (i * 97) % (kWidth - 40), 20 + (i * 61) % (kHeight - 40)}});
    }
    return labels;
}

// The labels painted pass by pass (connectors, then boxes) over a grey picture; the pixels.
std::vector<unsigned char> Paint(const std::vector<std::pair<TLabelAttributes, Point>>& labels, WxTextCache* texts) {
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(200, 210, 190)));
        dc.Clear();
        auto draw = [&](Canvas& canvas) {
            for (const auto& [label, at] : labels)
                DrawLabelConnector(canvas, label, at, LabelConnectorEnd(at, label.angle, label.length));
            for (const auto& [label, at] : labels)
                DrawLabel(canvas, label, LabelConnectorEnd(at, label.angle, label.length));
        };
        if (texts) {
            WxCanvas canvas(dc, *texts);
            draw(canvas);
        } else {
            WxCanvas canvas(dc);
            draw(canvas);
        }
    }
    const wxImage image = bitmap.ConvertToImage();
    return {image.GetData(), image.GetData() + static_cast<size_t>(kWidth) * kHeight * 3};
}
}  // namespace

TEST(LabelTexts, KeptFontsAndExtentsDrawThePlainPixels) {
    const auto labels = SomeLabels();
    const std::vector<unsigned char> plain = Paint(labels, nullptr);
    WxTextCache texts;
    EXPECT_EQ(Paint(labels, &texts), plain) << "cold";
    const size_t fonts = texts.FontCount(), extents = texts.ExtentCount();
    EXPECT_EQ(Paint(labels, &texts), plain) << "warm";
    // Nothing new is made or measured at the second paint.
    EXPECT_EQ(texts.FontCount(), fonts);
    EXPECT_EQ(texts.ExtentCount(), extents);
}

// Many labels of the same few descriptions make one font each, and the same texts measure once.
TEST(LabelTexts, OneFontPerDistinctDescription) {
    auto labels = SomeLabels();
    std::vector<std::pair<TLabelAttributes, Point>> many;
    for (int copy = 0; copy < 20; ++copy) many.insert(many.end(), labels.begin(), labels.end());
    WxTextCache texts;
    EXPECT_EQ(Paint(many, &texts), Paint(many, nullptr));
    std::vector<LogFont> distinct;
    for (const auto& [label, at] : labels)
        if (std::find(distinct.begin(), distinct.end(), label.font) == distinct.end()) distinct.push_back(label.font);
    EXPECT_EQ(texts.FontCount(), distinct.size());
}

// More distinct fonts than the cache holds: it starts again, and the pixels stay the plain ones.
TEST(LabelTexts, MoreFontsThanKeptDrawThePlainPixels) {
    std::vector<std::pair<TLabelAttributes, Point>> labels;
    for (int i = 0; i < 300; ++i) {
        TLabelAttributes l;
        l.text = "L" + std::to_string(i);
        l.font.height = -(6 + i % 40);
        l.font.weight = 100 * (1 + i / 40);
        labels.push_back({l, {10 + (i * 37) % (kWidth - 20), 10 + (i * 23) % (kHeight - 20)}});
    }
    WxTextCache texts;
    const std::vector<unsigned char> plain = Paint(labels, nullptr);
    EXPECT_EQ(Paint(labels, &texts), plain);
    EXPECT_EQ(Paint(labels, &texts), plain);
    EXPECT_LE(texts.FontCount(), 256u);
}
