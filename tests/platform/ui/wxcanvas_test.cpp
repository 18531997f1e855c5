// Texts measured and drawn by the wx canvas with a text cache, on its own layouts: every extent
// the toolkit's own on the same device context, every pixel the toolkit's drawing.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/wxcanvas.h"

namespace {
// Fonts of the labels and of the other texts on the map: faces installed and missing, sizes,
// weights, slants, underline and strike-through, fixed pitch, turned.
std::vector<FontSpec> Fonts() {
    std::vector<FontSpec> fonts;
    const char* faces[] = {"Arial", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "No Such Face"};
    const int heights[] = {9, 13, 16, 24, 40};
    for (int i = 0; i < 20; ++i) {
        FontSpec f;
        f.face = faces[i % 5];
        f.pixelHeight = heights[(i * 3) % 5];
        f.weight = i % 3 == 1 ? 700 : 400;
        f.italic = i % 4 == 2;
        f.underline = i % 7 == 3;
        f.strikeOut = i % 9 == 4;
        f.fixedPitch = i % 10 == 8;
        f.escapement = i % 6 == 5 ? 300 : 0;
        fonts.push_back(f);
    }
    return fonts;
}

// Latin, Cyrillic, digits, spaces, kerning pairs, ligatures, combining marks, right-to-left and
// mixed scripts, symbols missing from most faces, long texts; and texts the toolkit takes
// otherwise: empty, invalid UTF-8, on more than one line, with a tab or a zero byte.
std::vector<std::string> Texts() {
    const std::string_view table[] = {"Site#1",
                                      "Станция 7",
                                      "0123456789",
                                      "  spaces  around  ",
                                      " ",
                                      "AV Wa To Ty LT",
                                      "fi ffl office",
                                      "e\xcc\x81 a\xcc\x88 \xd0\xb8\xcc\x86",
                                      "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12",
                                      "Ж1A\xe6\x97\xa5\xe6\x9c\xac",
                                      "\xe2\x86\x91\xe2\x98\x85\xf0\x9f\x93\xa1",
                                      "A long label text of a relay site on the hill 12345 / Длинная подпись",
                                      "",
                                      "bad \xff\xfe utf",
                                      "two\nlines",
                                      "tab\there",
                                      std::string_view("zero\0byte", 9)};
    std::vector<std::string> texts(std::begin(table), std::end(table));
    texts.emplace_back(300, 'W');
    texts.back().append(" end");
    return texts;
}

constexpr int kWidth = 900, kHeight = 160;

wxBitmap StripedPicture() {
    wxImage image(kWidth, kHeight);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, rgb += 3) {
            rgb[0] = static_cast<unsigned char>(x * 7 + y);
            rgb[1] = static_cast<unsigned char>(200 + (x / 5) % 2 * 40);
            rgb[2] = static_cast<unsigned char>(y * 3);
        }
    return wxBitmap(image, 24);
}

std::vector<unsigned char> Pixels(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    return {image.GetData(), image.GetData() + static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3};
}

size_t DifferingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// Every text of the table in the font: what the toolkit measures on the device context.
std::vector<wxSize> ToolkitExtents(wxDC& dc, WxTextCache& cache, const FontSpec& font,
                                   const std::vector<std::string>& texts) {
    dc.SetFont(cache.Font(font));
    std::vector<wxSize> extents;
    for (const std::string& t : texts) extents.push_back(dc.GetTextExtent(wxString::FromUTF8(t.data(), t.size())));
    return extents;
}
}  // namespace

TEST(WxCanvasText, ExtentsAreTheToolkitsInEveryFontAndText) {
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    WxTextCache cache;
    const std::vector<std::string> texts = Texts();
    for (const FontSpec& font : Fonts()) {
        SCOPED_TRACE(font.face + " " + std::to_string(font.pixelHeight) + " w" + std::to_string(font.weight));
        const std::vector<wxSize> expected = ToolkitExtents(dc, cache, font, texts);
        WxCanvas canvas(dc, cache);
        canvas.SetFont(font);
        // Twice: measured, then kept.
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < texts.size(); ++i) {
                const Size s = canvas.TextExtent(texts[i]);
                EXPECT_EQ(s.width, expected[i].x) << "text " << i << " round " << round;
                EXPECT_EQ(s.height, expected[i].y) << "text " << i << " round " << round;
            }
    }
    // The table has teeth: the texts were laid out on the cache's own layouts.
    EXPECT_EQ(cache.OwnLayoutCount(), cache.FontCount());
}

TEST(WxCanvasText, DrawnTextsAreTheToolkitsPixels) {
    const wxBitmap striped = StripedPicture();
    const std::vector<std::string> texts = Texts();
    const ColorRef colors[] = {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(200, 30, 60), Rgb(17, 130, 250)};
    WxTextCache cache;
    int n = 0;
    for (const FontSpec& font : Fonts()) {
        SCOPED_TRACE(font.face + " " + std::to_string(font.pixelHeight) + " w" + std::to_string(font.weight));
        // Each text at a few places, in a few colours, on its background or not; the two
        // pictures: drawn by the toolkit, and through the cache.
        auto paint = [&](WxTextCache* texts_) {
            wxBitmap picture = striped.GetSubBitmap(wxRect(0, 0, kWidth, kHeight));
            {
                wxMemoryDC dc(picture);
                std::unique_ptr<WxCanvas> canvas =
                    texts_ ? std::make_unique<WxCanvas>(dc, *texts_) : std::make_unique<WxCanvas>(dc);
                canvas->SetFont(font);
                for (size_t i = 0; i < texts.size(); ++i) {
                    const int k = n + static_cast<int>(i);
                    canvas->SetTextColor(colors[k % 4]);
                    canvas->SetTextBackground(colors[(k + 1) % 4], k % 5 == 4);
                    canvas->Text(
                        {static_cast<int>(i * 53) % (kWidth - 100) - 20, static_cast<int>(i * 29) % kHeight - 10},
                        texts[i]);
                }
            }
            return Pixels(picture);
        };
        EXPECT_EQ(DifferingBytes(paint(&cache), paint(nullptr)), 0u);
        ++n;
    }
    // The table has teeth: every font the cache draws in itself was laid out on its own layout
    // (the toolkit draws turned, underlined and struck-through texts).
    std::vector<FontSpec> own;
    for (const FontSpec& f : Fonts())
        if (f.escapement == 0 && !f.underline && !f.strikeOut && std::find(own.begin(), own.end(), f) == own.end())
            own.push_back(f);
    EXPECT_EQ(cache.OwnLayoutCount(), own.size());
}

// Kept extents are found by their text's every byte, in their own font; a text kept twice keeps
// its first extent; the extent beyond the most kept clears every font's and is kept alone.
TEST(WxTextCache, KeepsEachTextByItsBytesUpToTheMostExtents) {
    FontSpec a, b;
    b.pixelHeight = 20;
    const std::string_view texts[] = {"",
                                      "a",
                                      "ab",
                                      std::string_view("ab\0", 3),
                                      std::string_view("ab\0c", 4),
                                      std::string_view("\0", 1),
                                      std::string_view("\0\0", 2),
                                      "Живые",
                                      "Живые ",
                                      "\xff\xfe",
                                      "Site#10",
                                      "Site#11"};
    const std::string longText(5000, 'W');
    WxTextCache cache;
    int n = 0;
    for (std::string_view t : texts) {
        cache.KeepExtent(a, t, {++n, 1});
        cache.KeepExtent(b, t, {n, 2});
    }
    cache.KeepExtent(a, longText, {7777, 1});
    cache.KeepExtent(a, "a", {999, 999});  // kept already
    EXPECT_EQ(cache.ExtentCount(), 2 * std::size(texts) + 1);
    n = 0;
    for (std::string_view t : texts) {
        ++n;
        const Size* inA = cache.FindExtent(a, t);
        const Size* inB = cache.FindExtent(b, t);
        ASSERT_TRUE(inA && inB) << n;
        EXPECT_EQ(inA->width, n);
        EXPECT_EQ(inA->height, 1);
        EXPECT_EQ(inB->width, n);
        EXPECT_EQ(inB->height, 2);
    }
    ASSERT_TRUE(cache.FindExtent(a, longText));
    EXPECT_EQ(cache.FindExtent(a, longText)->width, 7777);
    EXPECT_FALSE(cache.FindExtent(b, longText));
    for (std::string_view t :
         {std::string_view("abc"), std::string_view("b"), std::string_view("\0\0\0", 3), std::string_view("Живы"),
          std::string_view("Site#1"), std::string_view(longText).substr(1)})
        EXPECT_FALSE(cache.FindExtent(a, t)) << t;

    // Filled to the most: all kept; one more clears the others.
    for (size_t i = cache.ExtentCount(); i < WxTextCache::kMaxExtents; ++i)
        cache.KeepExtent(b, "fill " + std::to_string(i), {static_cast<int>(i), 3});
    EXPECT_EQ(cache.ExtentCount(), WxTextCache::kMaxExtents);
    size_t found = 0;
    for (size_t i = 2 * std::size(texts) + 1; i < WxTextCache::kMaxExtents; ++i)
        if (const Size* kept = cache.FindExtent(b, "fill " + std::to_string(i));
            kept && kept->width == static_cast<int>(i))
            ++found;
    EXPECT_EQ(found, WxTextCache::kMaxExtents - 2 * std::size(texts) - 1);
    cache.KeepExtent(a, "one more", {5, 5});
    EXPECT_EQ(cache.ExtentCount(), 1u);
    EXPECT_FALSE(cache.FindExtent(a, "a"));
    EXPECT_FALSE(cache.FindExtent(b, "fill 1000"));
    ASSERT_TRUE(cache.FindExtent(a, "one more"));
    EXPECT_EQ(cache.FindExtent(a, "one more")->width, 5);
}
