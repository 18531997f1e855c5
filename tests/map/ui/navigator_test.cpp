// The overview window and the position dialog over the demo project.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <set>

#include "map/coords.h"
#include "map/ui/navigator.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "tests/support/ui/viewtest.h"

namespace {
// What a paint of the overview's picture shows.
wxImage Shown(TNavigator& n) {
    const Size s = n.PictureSize();
    wxBitmap bitmap(s.width, s.height, 24);
    {
        wxMemoryDC dc(bitmap);
        n.Draw(dc);
    }
    return bitmap.ConvertToImage();
}

bool White(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

// Places the view: zoom 0 with its origin at a map point.
void PlaceView(ViewProject& p, Point origin) {
    gAreaView->zoom = 0;
    p.view->MoveOriginTo(origin);
    p.Paint();
}

Point Origin() { return {gAreaView->view.left, gAreaView->view.top}; }

// Runs the position dialog with the texts typed and OK pressed (or Cancel when cancel is set).
int RunPosition(ViewProject& p, const char* longitude, const char* latitude, bool cancel, int* pressed = nullptr) {
    ScopedModalHook hook([&](wxObject& object) {
        auto& d = dynamic_cast<TMoveDialog&>(object);
        if (cancel) return int(wxID_CANCEL);
        d.longitude->ChangeValue(wxString::FromUTF8(longitude));
        d.latitude->ChangeValue(wxString::FromUTF8(latitude));
        const int r = PressOk(d);
        if (pressed) *pressed = r;
        return r ? r : int(wxID_CANCEL);
    });
    return MoveViewTo(p.view);
}
}  // namespace

TEST(Navigator, ShowsTheAreaAndFollowsTheView) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay, wxSize(800, 600));
    p.view->CmNavigator();
    TNavigator* n = TNavigator::Instance();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetTitle(), "Navigator");
    ASSERT_TRUE(n->Bitmap().IsOk());
    // The Xvfb screen of the tests is 1600 x 1200: the demo area at z = -4, 240 pixels square.
    EXPECT_EQ(n->Zoom(), -4);
    EXPECT_EQ(n->PictureSize(), (Size{240, 240}));
    EXPECT_EQ(n->Panel()->GetClientSize(), wxSize(240, 240));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
    // A shaded relief: many shades.
    const wxImage picture = n->Bitmap().ConvertToImage();
    std::set<unsigned> colours;
    for (int y = 0; y < 240; y += 3)
        for (int x = 0; x < 240; x += 3)
            colours.insert(picture.GetRed(x, y) << 16 | picture.GetGreen(x, y) << 8 | picture.GetBlue(x, y));
    EXPECT_GT(colours.size(), 20u);
    // Tiling the child windows moves the overview but never stretches its picture.
    const wxSize size = n->GetSize();
    p.frame->TileChildren();
    EXPECT_EQ(n->GetSize(), size);
    EXPECT_EQ(n->Panel()->GetClientSize(), wxSize(240, 240));
    // The command again brings the same window forward.
    p.view->CmNavigator();
    EXPECT_EQ(TNavigator::Instance(), n);
    // The next open takes the cached picture.
    n->Close(true);
    DestroyNow(n);
    EXPECT_EQ(TNavigator::Instance(), nullptr);
    p.view->CmNavigator();
    ASSERT_NE(TNavigator::Instance(), nullptr);
    EXPECT_FALSE(TNavigator::Instance()->Rendered());
}

TEST(Navigator, FrameClickAndMovingFrame) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay, wxSize(800, 600));
    ASSERT_EQ(p.view->GetClientSize(), wxSize(800, 600));
    PlaceView(p, {100, 200});
    p.view->CmNavigator();
    TNavigator* n = TNavigator::Instance();
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->Zoom(), -4);
    EXPECT_EQ(n->ViewFrame(), (Rect{20, 40, 180, 160}));
    wxImage shown = Shown(*n);
    for (int x = 20; x < 180; x += 2) EXPECT_TRUE(White(shown, x, 40) && White(shown, x, 160)) << x;
    for (int y = 40; y < 160; y += 2) EXPECT_TRUE(White(shown, 20, y) && White(shown, 180, y)) << y;

    // A click moves the view there: one raster rebuild, one repaint of the overview.
    int notified = 0;
    SetNavigatorListener([&] { ++notified; });
    ASSERT_TRUE(p.Paint());
    n->Click({10, 20});
    EXPECT_EQ(Origin(), (Point{50, 100}));
    EXPECT_TRUE(RedrawRequested());
    EXPECT_EQ(PendingRedrawLevel(), kRedrawRaster);
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(p.Paint());

    // The frame under the mouse is drawn, and goes when the mouse leaves.
    const wxImage bare = n->Bitmap().ConvertToImage();
    n->MouseMove({50, 60});
    EXPECT_EQ(n->MovingFrame(), (Rect{50, 60, 210, 180}));
    shown = Shown(*n);
    EXPECT_TRUE(White(shown, 50, 71));
    EXPECT_TRUE(White(shown, 210, 71));
    EXPECT_TRUE(White(shown, 101, 180));
    n->MouseLeave();
    shown = Shown(*n);
    for (Point q : {Point{50, 71}, Point{210, 71}, Point{101, 180}})
        EXPECT_EQ(shown.GetRed(q.x, q.y), bare.GetRed(q.x, q.y)) << q.x << "," << q.y;
    n->Close(true);
    DestroyNow(n);
}

TEST(Navigator, PositionDialog) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay, wxSize(800, 600));
    PlaceView(p, {300, 300});
    struct Case {
        const char* longitude;
        const char* latitude;
        bool cancel;
        Point origin;
        bool accepted;
    };
    const Case cases[] = {
        {"E 37-0-0.00", "N 55-0-0.00", false, {600, 600}, true},
        {"E 40-0-0.00", "N 55-0-0.00", false, {0, 0}, true},  // outside the area: its north-west corner
        {"e 37-0-0", "N 55-0-0.00", false, {300, 300}, false},
        {"E 37-0-0.00", "N 55-0-0.00", true, {300, 300}, false},
    };
    for (const Case& c : cases) {
        PlaceView(p, {300, 300});
        prompts.shown.clear();
        int pressed = -1;
        const int result = RunPosition(p, c.longitude, c.latitude, c.cancel, &pressed);
        EXPECT_EQ(result == kIdOk, c.accepted) << c.longitude;
        EXPECT_EQ(Origin(), c.origin) << c.longitude;
        // Only a move asks for a redraw; Cancel leaves the level as it was.
        EXPECT_EQ(RedrawRequested(), c.accepted) << c.longitude;
        if (!c.cancel && !c.accepted) {
            EXPECT_EQ(pressed, 0);
            ASSERT_EQ(prompts.Texts().size(), 1u);
            EXPECT_EQ(prompts.Texts()[0], "Wrong format of Longitude");
        }
    }
    // The dialog starts on the view's origin.
    PlaceView(p, {600, 600});
    std::string lon, lat;
    {
        ScopedModalHook hook([&](wxObject& object) {
            auto& d = dynamic_cast<TMoveDialog&>(object);
            lon = d.longitude->GetValue().utf8_string();
            lat = d.latitude->GetValue().utf8_string();
            return int(wxID_CANCEL);
        });
        MoveViewTo(p.view);
    }
    EXPECT_EQ(lon, "E 37-0-0.00");
    EXPECT_EQ(lat, "N 55-0-0.00");
}
