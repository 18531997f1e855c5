// The map view in the real main frame over the demo area: painting from the layer cache,
// zoom, scrolling, the status bar, the mouse modes and the popups.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/services/display.h"
#include "map/coords.h"
#include "map/ui/mapservices.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "tests/support/ui/viewtest.h"

namespace {
wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace

TEST(MapView, PaintsTheDemoMapInColourWithItsObjects) {
    ScriptedPrompts prompts;
    ViewProject p;
    TSite* a = p.Site(1, {300, 300});
    TSite* b = p.Site(2, {500, 420});
    p.Link(a, b);
    p.Obstacle(1, {420, 250});
    ASSERT_TRUE(p.Paint());
    EXPECT_FALSE(p.view->IsBlank());
    EXPECT_FALSE(p.view->LayerFailed());
    const wxBitmap& composed = p.view->Composed();
    ASSERT_TRUE(composed.IsOk());
    EXPECT_EQ(composed.GetSize(), p.view->GetClientSize());
    // A relief in colour: many different colours, not a grey picture.
    wxImage image = composed.ConvertToImage();
    std::set<unsigned> colours;
    int coloured = 0;
    for (int y = 0; y < image.GetHeight(); y += 7)
        for (int x = 0; x < image.GetWidth(); x += 7) {
            const unsigned r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            colours.insert(r << 16 | g << 8 | b);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 30) ++coloured;
        }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(coloured, 1000);
    // The site's symbol is drawn at its map point (zoom 0, origin 0: map points are pixels).
    bool blue = false;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            wxColour c = PixelAt(composed, 300 + dx, 300 + dy);
            if (c.Blue() > 200 && c.Red() < 60 && c.Green() < 60) blue = true;
        }
    EXPECT_TRUE(blue);
    image.SaveFile(wxString::FromUTF8((BuildDir() + "/mapview-demo.png").c_str()), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
    // The three layers are files of the private cache directory.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PathExists(p.view->Cache().FilePath(i))) << i;
}

TEST(MapViewTiming, FullAndObjectRepaintsOfTheDemo) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay, wxSize(1600, 1000));
    for (int i = 0; i < 20; ++i) p.Site(i + 1, {50 + 50 * i, 100 + 40 * (i % 7)});
    for (int i = 0; i + 1 < 20; i += 2) p.Link(p.net->GetSite(i), p.net->GetSite(i + 1));
    ASSERT_TRUE(p.Paint());
    ASSERT_EQ(p.view->GetClientSize(), wxSize(1600, 1000));
    auto time = [&](int level) {
        double best = 1e9;
        for (int k = 0; k < 5; ++k) {
            RequestRedraw(level);
            wxStopWatch sw;
            p.view->Update();
            best = std::min(best, sw.TimeInMicro().ToDouble() / 1000.0);
            EXPECT_FALSE(RedrawRequested());
        }
        return best;
    };
    const double full = time(0), raster = time(1), objects = time(4);
    std::printf("[ timing ] 1600x1000 repaint: level 0 %.1f ms, level 1 %.1f ms, level 4 %.1f ms\n", full, raster, objects);
}
