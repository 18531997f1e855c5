// The map view in the real main frame over the demo area: painting from the layer cache,
// zoom, scrolling, the status bar, the mouse modes and the popups.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "areas/regions.h"
#include "map/coords.h"
#include "map/layercache.h"
#include "map/mapids.h"
#include "map/ui/mapservices.h"
#include "model/ui/obstacledlg.h"
#include "model/zellog.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "platform/textfile.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"
#include "services/display.h"
#include "tests/support/ui/guiutil.h"
#include "tests/support/ui/viewtest.h"

namespace {
// Services set for a test and taken back after it.
struct ScopedServices {
    // The whole table is copied when the object is declared, so a test has to declare it before it
    // assigns its first service; whatever was set earlier counts as the state to go back to.
    MapServices saved = Services();
    ~ScopedServices() {
        // The saved table goes back first and the commands are registered after it, the same order
        // the tests use when they install services and then call RegisterViewCommands.
        Services() = saved;
        App().RegisterViewCommands();
    }
};

// An analysis region of the area analyses, as the view sees it: its record and its frame.
class FakeRegion : public TStuff {
public:
    // The site ids matter to the popup: with an empty list the analysis items are greyed, with one
    // id they can be chosen. Type 0 stands for a region without results, and shown is set so that
    // the region counts as displayed.
    explicit FakeRegion(const Rect& mapRect, std::vector<int32_t> sites = {}, int32_t type = 0) {
        data.rect = mapRect;
        data.siteIds = std::move(sites);
        data.type = type;
        data.shown = 1;
    }
    int GetTypeCode() const override { return kRegionType; }
    // The rectangle is kept in map points and converted with the zoom of the moment on each call,
    // so hits follow the view. It reads gAreaView, which therefore has to be set. With zoom 0 and
    // the origin at 0 the client point (150, 140) lies in a region of (100, 100)-(200, 180).
    bool HitTest(Point client) const override { return MapRectToScreen(data.rect, gAreaView->zoom).Contains(client); }
    RegionData data;

protected:
    // Hands out the address of the member, so the record is valid just as long as the region
    // itself, which the network owns once AddRegion has taken it.
    const StuffData* DataRecord() const override { return &data; }
};

// Answers the view's popups with an item (recording the menu) and its dialogs with a result.
struct PopupAnswers {
    // While the object lives, its hook answers in place of the user: a menu gets the item,
    // whatever else is shown modally gets the dialog result. The lambda keeps the address of this
    // object, so the object must stay where it was built. Tests put it in a block of its own to
    // end the answering at the closing brace.
    explicit PopupAnswers(int item, int dialogResult = wxID_CANCEL)
        : hook([this, item, dialogResult](wxObject& o) {
              // Menus and dialogs arrive through the same hook, and the cast tells them apart. The
              // menu is recorded here because it is complete at this moment and may be gone once
              // the popup call returns.
              if (auto* menu = dynamic_cast<wxMenu*>(&o)) {
                  ++menus;
                  Record(*menu);
                  return item;
              }
              ++dialogs;
              return dialogResult;
          }) {}
    // Flattens the menu into one list, in the order it is shown. A submenu becomes its label with
    // an opening brace, its own items by recursion, and a closing brace, as in "Uplink{", "[12]",
    // "}" for a submenu with the single greyed item 12. Separators are tested first, and submenus
    // before plain items, since neither is to be recorded by number.
    void Record(wxMenu& menu) {
        for (wxMenuItem* i : menu.GetMenuItems()) {
            if (i->IsSeparator()) {
                items.push_back("sep");
            } else if (i->GetSubMenu()) {
                items.push_back(i->GetItemLabelText().utf8_string() + "{");
                Record(*i->GetSubMenu());
                items.push_back("}");
            } else {
                std::string id = std::to_string(i->GetId());
                items.push_back(i->IsEnabled() ? id : "[" + id + "]");
                // Labels are kept for greyed items too. Reading a number that was not in the menu
                // through the index operator gives an empty string, which the region test relies
                // on for relay networks.
                labels[i->GetId()] = i->GetItemLabelText().utf8_string();
            }
        }
    }
    std::vector<std::string> items;
    std::map<int, std::string> labels;
    int menus = 0;
    int dialogs = 0;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the lists
    // and counters exist before the hook can be called and outlive it.
    ScopedModalHook hook;
};

// A popup item as PopupAnswers records it: its number, in brackets when it is greyed.
std::string On(int item) { return std::to_string(item); }
std::string Off(int item) { return "[" + std::to_string(item) + "]"; }

// Gives a value to compare for equality only, as it has no meaning as a time. The inode number
// takes part so that a file replaced by a new one counts as changed even if both have the same
// modification time. A file that is not there gives 0, so its creation shows as a change as well.
long long FileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec + static_cast<long long>(st.st_ino) * 7;
}

// The image holds three bytes for each pixel, row after row without padding, so a view of 800 x
// 600 gives 1,440,000 bytes. They are copied out because the image goes at the end of the
// function. The cast makes the product be computed in size_t rather than int.
std::vector<unsigned char> Pixels(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    return {image.GetData(), image.GetData() + static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3};
}

// Converts the whole bitmap for a single pixel, so it suits a handful of look-ups; a scan of the
// full picture should convert once and read the image, as the colour count of the first test does.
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
    // Every seventh pixel in both directions is enough: 800 x 600 gives 115 x 86 = 9890 samples,
    // of which more than 1000 must be coloured and which must hold more than 50 different colours.
    std::set<unsigned> colours;
    int coloured = 0;
    for (int y = 0; y < image.GetHeight(); y += 7)
        for (int x = 0; x < image.GetWidth(); x += 7) {
            const unsigned r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            colours.insert(r << 16 | g << 8 | b);
            // Grey has equal channels, so the distance between the largest and the smallest tells
            // colour from grey. (200, 180, 160) has a distance of 40 and counts, (120, 110, 100)
            // has 20 and does not.
            if (std::max({r, g, b}) - std::min({r, g, b}) > 30) ++coloured;
        }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(coloured, 1000);
    // The site's symbol is drawn at its map point (zoom 0, origin 0: map points are pixels).
    bool blue = false;
    // Looks through the 13 x 13 pixels around the site's point and is content with one strongly
    // blue pixel, so the test does not depend on the exact shape of the symbol.
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            wxColour c = PixelAt(composed, 300 + dx, 300 + dy);
            if (c.Blue() > 200 && c.Red() < 60 && c.Green() < 60) blue = true;
        }
    EXPECT_TRUE(blue);
    KeepScreenshot(image, "mapview-demo.png");
    // The streamed text is evaluated only when the expectation fails, and then there is at least
    // one prompt, so front() is not called on an empty list. The same form is used in the later
    // tests.
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
    // The three layers are files of the private cache directory.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PathExists(p.view->Cache().FilePath(i))) << i;
}

TEST(MapViewTiming, FullAndObjectRepaintsOfTheDemo) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay, wxSize(1600, 1000));
    // Twenty sites run from x = 50 to x = 1000 in steps of 50, their y cycling through seven rows
    // from 100 to 340. Site numbers start at 1 while GetSite counts from 0, so the next loop links
    // indexes 0-1, 2-3 and so on up to 18-19, ten links in all.
    for (int i = 0; i < 20; ++i) p.Site(i + 1, {50 + 50 * i, 100 + 40 * (i % 7)});
    for (int i = 0; i + 1 < 20; i += 2) p.Link(p.net->GetSite(i), p.net->GetSite(i + 1));
    ASSERT_TRUE(p.Paint());
    ASSERT_EQ(p.view->GetClientSize(), wxSize(1600, 1000));
    // Asks for a redraw from the given level five times and keeps the fastest, which leaves out
    // runs disturbed by other work on the machine. The result is in milliseconds.
    auto time = [&](int level) {
        double best = 1e9;
        for (int k = 0; k < 5; ++k) {
            RequestRedraw(level);
            wxStopWatch sw;
            // Update paints before it returns, so the stopwatch covers the repaint and not the
            // wait for a paint event.
            p.view->Update();
            best = std::min(best, sw.TimeInMicro().ToDouble() / 1000.0);
            // The paint must have used up the request. If it had not, the next round would not
            // start from a clean state and the time would not be that of a whole repaint.
            EXPECT_FALSE(RedrawRequested());
        }
        return best;
    };
    const double full = time(0), raster = time(1), objects = time(4);
    // The times are printed and not compared with a limit, so a slow machine does not fail the
    // test.
    std::printf("[ timing ] 1600x1000 repaint: level 0 %.1f ms, level 1 %.1f ms, level 4 %.1f ms\n", full, raster,
                objects);
}

TEST(MapView, EachChangeRebuildsFromItsLayer) {
    ScriptedPrompts prompts;
    ViewProject p;
    p.Site(1, {300, 300});
    ASSERT_TRUE(p.Paint());
    struct Case {
        std::function<void()> change;
        std::array<bool, 3> rewritten;  // ~tmpmap, ~tmppred, ~tmpvect
    };
    // The layers build on each other, raster first, then results, then vectors, and a request
    // rewrites its own layer and those above it. Results for example leaves the first file alone
    // and rewrites the other two, while an objects request only composes again from the files that
    // are there.
    const Case cases[] = {
        {[] { RequestRedraw(kRedrawObjects); }, {false, false, false}},
        {[] { RequestRedraw(kRedrawVectors); }, {false, false, true}},
        {[] { RequestRedraw(kRedrawResults); }, {false, true, true}},
        {[&] { p.view->SetMapType(kMapTerrain); }, {true, true, true}},
        {[] { RequestRedraw(kRedrawPalette); }, {true, true, true}},
    };
    for (const Case& c : cases) {
        std::array<long long, 3> before{};
        for (int i = 0; i < 3; ++i) before[static_cast<size_t>(i)] = FileStamp(p.view->Cache().FilePath(i));
        const unsigned composed = p.view->ComposeCount();
        // Lets the clock move on between the two stamps. A file rewritten in place keeps its
        // inode, so only a later modification time can show the rewrite.
        usleep(2000);
        c.change();
        ASSERT_TRUE(p.Paint());
        // However many layers are rebuilt, one request composes the picture exactly once.
        EXPECT_EQ(p.view->ComposeCount(), composed + 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(FileStamp(p.view->Cache().FilePath(i)) != before[static_cast<size_t>(i)],
                      c.rewritten[static_cast<size_t>(i)])
                << i;
    }
    // A paint that nothing asked for only copies the picture again.
    const unsigned composed = p.view->ComposeCount();
    // This invalidates the window without raising a redraw level, as happens when a window is
    // uncovered, so the paint finds nothing to rebuild.
    p.view->Refresh(false);
    p.view->Update();
    EXPECT_EQ(p.view->ComposeCount(), composed);
    EXPECT_TRUE(prompts.shown.empty());
}

// The vector layer is drawn on the picture's own pixels: it must be what drawing on the results
// layer through the toolkit's images gives, byte for byte, and the picture the view composes on.
TEST(MapView, TheVectorLayerIsTheResultsLayerWithTheVectorsDrawnOverIt) {
    ScriptedPrompts prompts;
    ViewProject p;
    int visible = 0;
    // Switches on just the layers whose file exists in the map's vector directory, because a
    // visible layer without a file would raise a warning. The count is compared later with what
    // DrawVectorLayers reports.
    for (auto& layer : gVectorLayers)
        if (FileExists(GetFilePath(DirKind::MapVector, layer->file))) {
            layer->visible = 1;
            ++visible;
        }
    // With no layer drawn the comparison at the end would say nothing about the drawing of
    // vectors, so the test stops here.
    ASSERT_GT(visible, 0);
    ASSERT_TRUE(p.Paint());
    const wxSize client = p.view->GetClientSize();
    const Size size{client.x, client.y};
    std::string bytes;
    ASSERT_EQ(ReadFileBytes(p.view->Cache().FilePath(LayerCache::kResultsFile), bytes, 1u << 30), TextReadStatus::Ok);
    IndexedLayer results;
    // The decoder is given the client size, since the view writes its layers at the size of its
    // window; a file of another size does not serve for this comparison.
    ASSERT_TRUE(DecodeIndexedLayer(bytes, size, results));
    ASSERT_EQ(ReadFileBytes(p.view->Cache().FilePath(LayerCache::kVectorsFile), bytes, 1u << 30), TextReadStatus::Ok);
    RgbLayer vectors;
    ASSERT_TRUE(DecodeRgbLayer(bytes, size, vectors));

    const RgbLayer under = ExpandIndexedLayer(results);
    // The last argument leaves the new pixels unset, which is fine because the copy below fills
    // all of them: both sides hold width x height x 3 bytes.
    wxImage image(size.width, size.height, false);
    std::memcpy(image.GetData(), under.rgb.data(), under.rgb.size());
    wxBitmap bitmap(image);
    {
        // The inner block ends the memory DC before the pixels are read. While a bitmap is
        // selected into a DC, its contents should not be read through the bitmap.
        wxMemoryDC dc(bitmap);
        WxCanvas canvas(dc);
        EXPECT_EQ(DrawVectorLayers(canvas), visible);
    }
    const std::vector<unsigned char> expected = Pixels(bitmap);
    EXPECT_NE(expected, under.rgb);  // the layers drew something
    EXPECT_TRUE(vectors.rgb == expected);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
}

TEST(MapView, AFailedLayerShowsTheStartupPictureOnceAndTheNextRequestRebuildsEverything) {
    ScriptedPrompts prompts;
    ViewProject p;
    ASSERT_TRUE(p.Paint());
    // An objects request starts from the stored vector layer, so removing that one file is enough
    // to make the next paint fail, although the request itself would not have touched the cache
    // files.
    ASSERT_EQ(::unlink(p.view->Cache().FilePath(LayerCache::kVectorsFile).c_str()), 0);
    RequestRedraw(kRedrawObjects);
    p.Paint();
    // The message does not come from within the paint but through the event loop afterwards, so
    // events have to be pumped until it arrives.
    EXPECT_TRUE(PumpUntil([&] { return !prompts.shown.empty(); }));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"ERROR: Can't create Object DIB"});
    EXPECT_EQ(prompts.shown[0].caption, "Warning");
    EXPECT_TRUE(p.view->LayerFailed());
    EXPECT_FALSE(p.view->IsBlank());
    // Mouse and keys do nothing meanwhile; a repaint shows the picture without a second box.
    p.view->MouseLeftDown({100, 100});
    p.view->Refresh(false);
    p.view->Update();
    // Runs what is still waiting in the event queue. Without it a second box could be pending
    // unseen and the count of one would prove little.
    wxYield();
    EXPECT_EQ(prompts.shown.size(), 1u);
    // The next request (even one for the objects only) starts from the palette.
    RequestRedraw(kRedrawObjects);
    // The objects request alone could not succeed, as the vector file is still missing. That the
    // paint works and the file is back shows that the view went through all the layers again.
    ASSERT_TRUE(p.Paint());
    EXPECT_FALSE(p.view->LayerFailed());
    EXPECT_TRUE(PathExists(p.view->Cache().FilePath(LayerCache::kVectorsFile)));
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST(MapView, AnUnwritableCacheStopsAtTheRasterWithOneMessage) {
    ScriptedPrompts prompts;
    ViewProject p;
    ASSERT_TRUE(p.Paint());
    const std::string dir = p.view->Cache().Directory();
    // Removing a directory with rmdir works only when it is empty, so the layer files and the lock
    // have to go first. After that the view has nowhere to write its next raster.
    p.view->Cache().DeleteFiles();
    ::unlink((dir + "/lock").c_str());  // the lock of the directory goes only with the cache
    ASSERT_EQ(::rmdir(dir.c_str()), 0);
    RequestRedraw(kRedrawRaster);
    p.Paint();
    EXPECT_TRUE(PumpUntil([&] { return !prompts.shown.empty(); }));
    // Gives a second message the chance to appear, so that the comparison below really shows there
    // was just one: the later layers are not tried after the raster has failed.
    wxYield();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"ERROR: Can't create tmp file..."});
    EXPECT_TRUE(p.view->LayerFailed());
    EXPECT_FALSE(PathExists(p.view->Cache().FilePath(LayerCache::kRasterFile)));
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);  // the cache removes it again when it goes
}

// What the drawing meets comes after the paint, in a warning box, never inside it: a layer file
// that cannot be read, and what a look-up says to the thread's warning scope while drawing.
TEST(MapView, DrawingWarningsAreShownAfterThePaint) {
    ScriptedPrompts prompts;
    ViewProject p;
    ScopedServices keep;
    ASSERT_TRUE(p.Paint());
    // Built with the same look-up that finds the vector files, so that the expected text names the
    // full path as the warning does.
    const std::string missing = GetFilePath(DirKind::MapVector, "missing.bin");
    struct Case {
        std::function<void()> arrange;
        std::string text;
    };
    // Adds up how many boxes were on show each time the coverage drawing ran. It stays 0 as long
    // as a warning raised during drawing is held back until the paint is over.
    size_t boxesWhileDrawing = 0;
    const Case cases[] = {
        {[] {
             gVectorLayers[0]->file = "missing.bin";
             gVectorLayers[0]->visible = 1;
             RequestRedraw(kRedrawVectors);
         },
         "File was not found... " + missing},
        {[&] {
             // Takes the place of the coverage drawing and only raises a warning. The request for
             // results is needed to have it called, since a vectors or objects request starts
             // above that layer.
             Services().drawCoverages = [&](MapDib&, const Rect&) {
                 WarnInScope("File was not found... antenna.sdb");
                 boxesWhileDrawing += prompts.shown.size();
             };
             RequestRedraw(kRedrawResults);
         },
         "File was not found... antenna.sdb"},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        c.arrange();
        p.Paint();
        EXPECT_EQ(boxesWhileDrawing, 0u) << c.text;
        EXPECT_TRUE(PumpUntil([&] { return !prompts.shown.empty(); })) << c.text;
        wxYield();
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.text});
        ASSERT_FALSE(prompts.shown.empty());
        // The flags hold the buttons and the icon together; the mask leaves the icon part for the
        // comparison.
        EXPECT_EQ(prompts.shown[0].flags & kMbIconMask, static_cast<unsigned>(kMbIconExclamation));
    }
}

TEST(MapView, ZoomRefusalsZoomMenuAndZoomMode) {
    ScriptedPrompts prompts;
    ViewProject p;  // 800 x 600 over the 1200 x 1200 demo area
    ASSERT_TRUE(p.Paint());
    // Ten menu items stand for the zooms around the present one, which is left out: at zoom 0 the
    // list goes from 9 to 1 and continues with -1. The first item is zoom 9 and reads "10:1", so a
    // positive zoom z reads as z + 1 to 1.
    EXPECT_EQ(p.view->ZoomItems(), (std::array<int, 10>{9, 8, 7, 6, 5, 4, 3, 2, 1, -1}));
    wxMenuItem* item = p.frame->GetMenuBar()->FindItem(MenuItemId(200));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "10:1");
    // Zoom mode: a left click zooms in about the point, a right click out.
    p.frame->DispatchCommand(CM_ZOOMMODE);
    EXPECT_EQ(p.view->MouseMode(), kModeZoom);
    EXPECT_EQ(p.view->CursorId(), kCursorMagnifier);
    p.view->MouseLeftDown({400, 300});
    EXPECT_EQ(gAreaView->zoom, 1);
    EXPECT_EQ(gAreaView->view.left, 200);  // (400 - 200, 300 - 150)
    EXPECT_EQ(gAreaView->view.top, 150);
    EXPECT_EQ(PendingRedrawLevel(), kRedrawRaster);
    EXPECT_EQ(p.frame->GetStatusBar()->GetStatusText(3), "Scale: 2:1");
    ASSERT_TRUE(p.Paint());
    p.view->MouseRightDown({0, 0});
    EXPECT_EQ(gAreaView->zoom, 0);
    ASSERT_TRUE(p.Paint());
    p.view->MouseRightDown({0, 0});
    EXPECT_EQ(gAreaView->zoom, -1);
    ASSERT_TRUE(p.Paint());
    // 1600 x 1200 points now span the area: no further zoom-out, and no redraw.
    const Rect view = gAreaView->view;
    p.view->MouseRightDown({10, 10});
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Window exceeds region size. Zoom-out stopped."});
    EXPECT_EQ(gAreaView->zoom, -1);
    EXPECT_EQ(gAreaView->view, view);
    EXPECT_FALSE(RedrawRequested());
    // The zoom menu's item 204 stands for zoom 1 now: choosing it zooms about the centre.
    const int index = static_cast<int>(std::find(p.view->ZoomItems().begin(), p.view->ZoomItems().end(), 1) -
                                       p.view->ZoomItems().begin());
    // If zoom 1 were not in the list, the index would be 10, and the menu number made from it
    // would lie past the ten zoom items.
    ASSERT_LT(index, 10);
    SendMenu(*p.frame, MenuItemId(200 + index));
    EXPECT_EQ(gAreaView->zoom, 1);
    EXPECT_EQ(std::count(p.view->ZoomItems().begin(), p.view->ZoomItems().end(), 1), 0);
}

TEST(MapView, ArrowKeysAndMoveCommandsScrollWithinTheArea) {
    ScriptedPrompts prompts;
    ViewProject p;
    ASSERT_TRUE(p.Paint());
    // Sends the key straight to the window's event handling, so the test needs neither the
    // keyboard focus nor a window that is active on the screen.
    auto key = [&](int code) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.SetEventObject(p.view);
        p.view->ProcessWindowEvent(e);
    };
    key(WXK_LEFT);  // at the left edge: nothing, no redraw
    EXPECT_FALSE(RedrawRequested());
    key(WXK_RIGHT);
    EXPECT_EQ(gAreaView->view.left, 100);
    EXPECT_EQ(PendingRedrawLevel(), kRedrawRaster);
    ASSERT_TRUE(p.Paint());
    // One step is 100 map points. Ten more steps from 100 would lead to 1100, but the area of 1200
    // less the window of 800 leaves 400 as the largest left edge.
    for (int i = 0; i < 10; ++i) key(WXK_RIGHT);
    EXPECT_EQ(gAreaView->view.left, 400);  // 1200 - 800: the last column is in view
    SendMenu(*p.frame, CM_MOVEDOWN);
    EXPECT_EQ(gAreaView->view.top, 100);
    SendMenu(*p.frame, CM_MOVEUP);
    EXPECT_EQ(gAreaView->view.top, 0);
    ASSERT_TRUE(p.Paint());
    SendMenu(*p.frame, CM_MOVEUP);  // nothing to do: no rebuild
    EXPECT_FALSE(RedrawRequested());
    // Scrolling moves both edges together: being stopped at the border must not make the visible
    // rectangle narrower.
    EXPECT_EQ(gAreaView->view.right - gAreaView->view.left, 800);
}

TEST(MapView, MouseMovesShowThePositionWithoutRepaintingTheMap) {
    ScriptedPrompts prompts;
    ViewProject p;
    ASSERT_TRUE(p.Paint());
    const unsigned composed = p.view->ComposeCount();
    // The steps of 37 from 10 end at 676, the last value below 700, which is why the point (676,
    // 250) is the one looked for below.
    for (int x = 10; x < 700; x += 37) p.view->MouseMove({x, 250});
    const Point mp = ScreenToMapPoint({676, 250}, 0);
    EXPECT_EQ(gCursorMapPoint, mp);
    const GeoPoint g = MapPointToGeo(mp);
    EXPECT_EQ(p.frame->GetStatusBar()->GetStatusText(0).utf8_string(), FormatLongitude(g));
    EXPECT_EQ(p.frame->GetStatusBar()->GetStatusText(1).utf8_string(), FormatLatitude(g));
    EXPECT_EQ(p.frame->GetStatusBar()->GetStatusText(2).utf8_string(), HeightTextAt(mp));
    EXPECT_FALSE(RedrawRequested());
    // Update would carry out a paint still waiting, so an unchanged count after it shows that the
    // moves asked for no new picture.
    p.view->Update();
    EXPECT_EQ(p.view->ComposeCount(), composed);
}

TEST(MapView, MapTypeKeepsTheElevationLinesAndCarriesTheCheckMark) {
    ViewProject p;
    struct Case {
        int before, command, after, checked;
    };
    constexpr int kLines = kElevationLinesBit;
    // The elevation lines are a bit of their own in the map type, and a command swaps the kind
    // beneath it. Relief with lines becomes terrain with lines, and relief without them becomes no
    // map without them. The last row picks the kind already set, which still asks for the raster.
    const Case cases[] = {
        {kMapRelief | kLines, CM_TERRAIN, kMapTerrain | kLines, CM_TERRAIN},
        {kMapNone | kLines, CM_RELIEF, kMapRelief | kLines, CM_RELIEF},
        {kMapRelief, CM_NOMAP, kMapNone, CM_NOMAP},
        {kMapHeight, CM_HEIGHT, kMapHeight, CM_HEIGHT},
    };
    for (const Case& c : cases) {
        gMapType = c.before;
        // Nothing is painted between the rows, so without this the level asked for by one row
        // would still be pending in the next and hide a missing request.
        ResetRedrawLevel();
        SendMenu(*p.frame, c.command);
        EXPECT_EQ(gMapType, c.after);
        EXPECT_EQ(PendingRedrawLevel(), kRedrawRaster);
        const CommandState s = p.frame->State();
        for (int id : {CM_RELIEF, CM_TERRAIN, CM_HEIGHT, CM_NOMAP}) EXPECT_EQ(IsCommandChecked(id, s), id == c.checked);
    }
    // The map type is a global and outlives the test, so it is put back for the tests that follow.
    gMapType = kMapRelief;
}

TEST(MouseModes, CommandsSelectModesCursorsAndOneCheckMark) {
    ScopedServices keep;
    ViewProject p;
    const int modes[] = {CM_CREATEMODE, CM_MOVEMODE,  CM_ZOOMMODE,    CM_REGIONMODE,
                         CM_LINEMODE,   CM_TRACEMODE, CM_DEFINEREGION};
    // Without the services that finish them, the drawing modes are greyed (the link analyses and
    // the region commands set theirs with the project bar; the area region's is set when the
    // program starts).
    Services().showPointProfile = nullptr;
    Services().makeTempRegion = nullptr;
    for (int id : {CM_REGIONMODE, CM_LINEMODE, CM_TRACEMODE})
        EXPECT_FALSE(IsCommandEnabled(id, p.frame->State())) << id;
    EXPECT_TRUE(IsCommandEnabled(CM_DEFINEREGION, p.frame->State()));
    Services().makeTempRegion = [](wxWindow*, const Rect&) { return true; };
    Services().showPointProfile = [](wxWindow*, Point, Point, TSite*) {};
    Services().newTrace = [](wxWindow*, const std::vector<Point>&) { return true; };
    Services().defineRegion = [](wxWindow*, const std::vector<Point>&) {};
    // Done after the services are in place, so that the commands are registered with these
    // services set.
    App().RegisterViewCommands();
    struct Case {
        CommandId id;
        MouseModeKind mode;
        MapCursorId cursor;
    };
    // The order of the rows matters. The trace command is refused on a relay network and leaves
    // the mode as it was, so its row expects the region mode that the row before it has set.
    const Case cases[] = {
        {CM_MOVEMODE, kModeMove, kCursorHand},
        {CM_ZOOMMODE, kModeZoom, kCursorMagnifier},
        {CM_REGIONMODE, kModeRectRegion, kCursorTick},
        {CM_LINEMODE, kModeFreeLine, kCursorTick},
        {CM_DEFINEREGION, kModeDefineRegion, kCursorTick},
        {CM_TRACEMODE, kModeDefineRegion, kCursorTick},  // a relay network has no traces
        {CM_CREATEMODE, kModeCreate, kCursorHand},
    };
    for (const Case& c : cases) {
        SendMenu(*p.frame, MenuItemId(c.id));
        EXPECT_EQ(p.view->MouseMode(), c.mode) << c.id;
        EXPECT_EQ(p.view->CursorId(), c.cursor) << c.id;
        int checked = 0;
        // Adds one for each mode command that carries a check mark. The sum must be 1, which
        // catches both a mode without a mark and an old mark left behind.
        for (int id : modes) checked += IsCommandChecked(id, p.frame->State());
        EXPECT_EQ(checked, 1) << c.id;
        EXPECT_FALSE(p.view->Drawing());
    }
    EXPECT_FALSE(IsCommandEnabled(CM_TRACEMODE, p.frame->State()));  // relay network
}

TEST(MouseModes, MovingASiteAsksAfterTheDropAndStaysInTheArea) {
    ScriptedPrompts prompts;
    ViewProject p;
    TSite* site = p.Site(1, {300, 300});
    ASSERT_TRUE(p.Paint());
    SendMenu(*p.frame, CM_MOVEMODE);
    // Starts as true so that the check for false passes only if the question was really shown and
    // the mouse had been let go by then. A box opened while the view still held the mouse would
    // not get its clicks.
    bool capturedDuringQuestion = true;
    prompts.onShow = [&](const ScriptedPrompts::Shown&) { capturedDuringQuestion = p.view->HasCapture(); };
    struct Case {
        Point drop;
        int answer;
        Point position;
        int level;  // -1: nothing requested
        const char* text;
    };
    // The rows build on each other: after the first two the site is still at (300, 300), and only
    // the third moves it. The drop off the area further down then expects the (350, 320) reached
    // here.
    const Case cases[] = {
        {{300, 300}, kIdYes, {300, 300}, -1, nullptr},  // the same point: no question
        {{350, 320}, kIdNo, {300, 300}, -1, "Move S1 to the new position?"},
        {{350, 320}, kIdYes, {350, 320}, 3, "Move S1 to the new position?"},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        ResetRedrawLevel();
        const Point from = MapPointToScreen(site->GetData().mapPosition, 0);
        p.view->MouseLeftDown(from);
        EXPECT_TRUE(p.view->Drawing());
        p.view->MouseMove({from.x + 5, from.y + 5});
        EXPECT_EQ(p.view->CursorId(), kCursorMove);
        // Queued before the button is released, because the question is asked and answered inside
        // MouseLeftUp. The first row asks nothing, so its unused answer is cleared afterwards and
        // cannot serve the next question.
        prompts.Answer(c.answer);
        p.view->MouseLeftUp(c.drop);
        prompts.answers.clear();
        EXPECT_FALSE(p.view->Drawing());
        EXPECT_EQ(site->GetData().mapPosition, c.position);
        EXPECT_EQ(RedrawRequested() ? PendingRedrawLevel() : -1, c.level);
        if (c.text) {
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.text});
            EXPECT_FALSE(capturedDuringQuestion);
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        ASSERT_TRUE(p.Paint());
    }
    // A drop off the map area is refused.
    gAreaView->view = {1000, 1000, 1800, 1600};
    RequestRedraw(kRedrawRaster);
    ASSERT_TRUE(p.Paint());
    prompts.shown.clear();
    // The view now starts at (1000, 1000), so the site at (350, 320) converts to the client point
    // (-650, -680). The handlers are called directly, so a point outside the window can be used to
    // grab it.
    const Point from = MapPointToScreen(site->GetData().mapPosition, 0);
    p.view->MouseLeftDown(from);
    p.view->MouseLeftUp({500, 500});  // map point (1500, 1500)
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Position is outside the map area"});
    EXPECT_EQ(site->GetData().mapPosition, (Point{350, 320}));
}

TEST(MouseModes, RectangleMakesATemporaryRegionFromTheNormalisedRectangle) {
    ScopedServices keep;
    ViewProject p;
    std::vector<Rect> made;
    // Returning true tells the view that the region was made, and it then goes back to the create
    // mode. The rectangle arrives in window points, as the clipped case below shows.
    Services().makeTempRegion = [&](wxWindow*, const Rect& r) {
        made.push_back(r);
        return true;
    };
    App().RegisterViewCommands();
    SendMenu(*p.frame, MenuItemId(CM_REGIONMODE));
    ASSERT_EQ(p.view->MouseMode(), kModeRectRegion);
    p.view->MouseLeftDown({200, 150});
    p.view->MouseLeftUp({200, 150});  // a click without moving makes nothing
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(p.view->MouseMode(), kModeRectRegion);
    EXPECT_EQ(p.view->CursorId(), kCursorArrow);
    p.view->MouseLeftDown({200, 150});
    EXPECT_TRUE(p.view->HasCapture());
    // The drag runs up and to the left, so the corners come in the wrong order: start (200, 150)
    // and end (100, 50) have to be put in order to give (100, 50)-(200, 150).
    p.view->MouseMove({120, 80});
    p.view->MouseLeftUp({100, 50});
    EXPECT_FALSE(p.view->HasCapture());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], (Rect{100, 50, 200, 150}));
    EXPECT_EQ(p.view->MouseMode(), kModeCreate);
    // Beyond the area's edge the rectangle is clipped to the area.
    gAreaView->view = {1000, 1000, 1800, 1600};
    SendMenu(*p.frame, MenuItemId(CM_REGIONMODE));
    p.view->MouseLeftDown({100, 100});  // map (1100, 1100)
    p.view->MouseLeftUp({400, 300});    // map (1400, 1300)
    ASSERT_EQ(made.size(), 2u);
    // The area ends at 1200, and with the view starting at 1000 this is the window point 200. The
    // drop at (400, 300) is therefore pulled back to (200, 200), while the start at (100, 100)
    // stays.
    EXPECT_EQ(made[1], (Rect{100, 100, 200, 200}));  // map (1100, 1100)-(1200, 1200)
    SendMenu(*p.frame, MenuItemId(CM_REGIONMODE));
    p.view->MouseLeftDown({300, 300});  // wholly off the area: no region
    p.view->MouseLeftUp({400, 400});
    EXPECT_EQ(made.size(), 2u);
}

TEST(MouseModes, TracesNeedTwoNodesAndACellularNetwork) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    ViewProject p(kCellular);
    std::vector<std::vector<Point>> offered;
    bool accept = false;
    // Keeps the offered nodes and returns what accept holds at the time of the call, so the test
    // can play a cancelled and a confirmed dialog with the same service.
    Services().newTrace = [&](wxWindow*, const std::vector<Point>& nodes) {
        offered.push_back(nodes);
        return accept;
    };
    App().RegisterViewCommands();
    EXPECT_TRUE(IsCommandEnabled(CM_TRACEMODE, p.frame->State()));
    SendMenu(*p.frame, CM_TRACEMODE);
    ASSERT_EQ(p.view->MouseMode(), kModeTrace);
    p.view->MouseLeftDown({100, 100});
    p.view->MouseRightDown({100, 100});  // one node: dropped without a dialog
    EXPECT_TRUE(offered.empty());
    p.view->MouseLeftDown({100, 100});
    p.view->MouseLeftDown({200, 120});
    // For a trace the closing right click gives the last node, so two left clicks and one right
    // click make three. The region polygon in the next test does not take that point in.
    p.view->MouseRightDown({300, 200});
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<Point>{{100, 100}, {200, 120}, {300, 200}}));
    EXPECT_EQ(p.view->MouseMode(), kModeTrace);  // cancelled: the mode stays
    accept = true;
    p.view->MouseLeftDown({10, 10});
    p.view->MouseLeftDown({20, 30});
    p.view->MouseRightDown({40, 40});
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(p.view->MouseMode(), kModeCreate);
    // Switching to a relay network ends the trace mode and any trace in progress.
    SendMenu(*p.frame, CM_TRACEMODE);
    p.view->MouseLeftDown({10, 10});
    EXPECT_TRUE(p.view->Drawing());
    // The new network is appended and made current while a trace is half drawn. No mode command is
    // sent, so the view has to find out on its own, at the next mouse event, that the trace mode
    // no longer applies.
    gNetworks.push_back(std::make_unique<TNetwork>(NetworkData(kRelay)));
    gCurrentNetwork = gNetworks.back().get();
    p.view->MouseMove({20, 20});
    PopupAnswers dismiss(wxID_NONE);
    p.view->MouseLeftDown({30, 30});  // in the create mode now: the new-object popup
    EXPECT_EQ(p.view->MouseMode(), kModeCreate);
    EXPECT_FALSE(p.view->Drawing());
    EXPECT_EQ(dismiss.menus, 1);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
}

TEST(MouseModes, FiguresKeepTheirMapPointsWhileTheViewScrolls) {
    ScopedServices keep;
    ViewProject p;
    std::vector<std::vector<Point>> polygons;
    std::vector<std::pair<Point, Point>> lines;
    Services().defineRegion = [&](wxWindow*, const std::vector<Point>& points) { polygons.push_back(points); };
    Services().showPointProfile = [&](wxWindow*, Point a, Point b, TSite*) { lines.push_back({a, b}); };
    App().RegisterViewCommands();
    SendMenu(*p.frame, MenuItemId(CM_DEFINEREGION));
    p.view->MouseLeftDown({100, 100});
    p.view->MouseLeftDown({200, 100});
    // Each scroll step moves the view by 100 map points. After two of them the window point (0,
    // 300) is the map point (200, 300), and the corners clicked before keep their map positions.
    ASSERT_TRUE(p.view->ScrollView(ScrollKey::Right));
    ASSERT_TRUE(p.view->ScrollView(ScrollKey::Right));  // 200 map points to the right
    p.view->MouseLeftDown({0, 300});
    p.view->MouseRightDown({50, 50});  // ends the polygon; the point itself is not added
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0], (std::vector<Point>{{100, 100}, {200, 100}, {200, 300}}));
    EXPECT_EQ(p.view->MouseMode(), kModeCreate);
    // A free line started before a scroll ends where it was clicked.
    SendMenu(*p.frame, MenuItemId(CM_LINEMODE));
    p.view->MouseLeftDown({300, 300});  // map (500, 300)
    // The view goes back from 200 to 100. The start kept as map point (500, 300) is now at window
    // point (400, 300), and the second click at window point (300, 300) needs no change. Unlike
    // the polygon, the line is handed over in window points.
    ASSERT_TRUE(p.view->ScrollView(ScrollKey::Left));
    p.view->MouseLeftDown({300, 300});  // map (400, 300)
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, (Point{400, 300}));  // in today's window points
    EXPECT_EQ(lines[0].second, (Point{300, 300}));
    // A right click abandons a line.
    p.view->MouseLeftDown({10, 10});
    p.view->MouseRightDown({20, 20});
    EXPECT_FALSE(p.view->Drawing());
    EXPECT_EQ(lines.size(), 1u);
}

TEST(Popups, NewObjectsOnlyInsideTheArea) {
    ScriptedPrompts prompts;
    ViewProject p;
    ASSERT_TRUE(p.Paint());
    {
        // The menu is answered with the obstacle item and the dialog that follows with the
        // default, cancel. The inner block limits these answers to the one click.
        PopupAnswers answers(kPopupNewObstacle);
        p.view->MouseLeftDown({200, 200});
        EXPECT_EQ(answers.items, (std::vector<std::string>{On(kPopupNewSite), On(kPopupNewObstacle)}));
        EXPECT_EQ(answers.labels[kPopupNewObstacle], "New obstacle");
        EXPECT_EQ(answers.dialogs, 1);  // the obstacle dialog, cancelled
        EXPECT_FALSE(p.view->PopupOpen());
    }
    // The popup closed with its command: the next click opens it again.
    {
        PopupAnswers answers(wxID_NONE);
        p.view->MouseLeftDown({200, 200});
        EXPECT_EQ(answers.menus, 1);
    }
    gAreaView->view = {1000, 1000, 1800, 1600};
    RequestRedraw(kRedrawRaster);
    ASSERT_TRUE(p.Paint());
    {
        PopupAnswers answers(kPopupNewObstacle);
        p.view->MouseLeftDown({500, 500});
        EXPECT_EQ(answers.dialogs, 0);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Position is outside the map area"});
        p.view->ClosePopup();
    }
}

// The toolkit closes a popup on a click outside it and keeps that click to itself, so the first
// click that reaches the view after a popup, whether an item was chosen or the popup was
// dismissed, does its work in every mouse mode: the first corner of a region, a zoom click, a
// right click on a site, a click on the empty map.
TEST(Popups, TheFirstClickAfterAPopupActsInEveryMode) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    ViewProject p;
    p.Site(1, {300, 300});
    std::vector<std::vector<Point>> polygons;
    Services().defineRegion = [&](wxWindow*, const std::vector<Point>& points) { polygons.push_back(points); };
    App().RegisterViewCommands();
    ASSERT_TRUE(p.Paint());
    const Rect view = gAreaView->view;
    struct Popup {
        const char* name;
        Point at;
        bool right;
        int answer;
    };
    // These cover both ways a popup can end, dismissed or with an item chosen, for the empty map
    // and for a site. Each is combined with the five clicks below, which gives twenty runs.
    const Popup popups[] = {
        {"new object, dismissed", {200, 200}, false, wxID_NONE},
        {"new obstacle, dialog cancelled", {200, 200}, false, kPopupNewObstacle},
        {"site, dismissed", {300, 300}, true, wxID_NONE},
        {"site, information", {300, 300}, true, kPopupSiteInfo},
    };
    struct After {
        const char* name;
        std::function<bool()> act;  // true: the click did its work
    };
    const After afters[] = {
        {"define region: a square keeps its four corners",
         [&] {
             SendMenu(*p.frame, MenuItemId(CM_DEFINEREGION));
             polygons.clear();
             for (Point corner : {Point{100, 100}, Point{200, 100}, Point{200, 200}, Point{100, 200}})
                 p.view->MouseLeftDown(corner);
             p.view->MouseRightDown({100, 100});
             // The closing right click falls on the first corner and must not be added, so exactly
             // four points remain. A first click swallowed after the popup would leave three and a
             // different first corner.
             return polygons.size() == 1 && polygons[0].size() == 4 && polygons[0][0] == Point{100, 100};
         }},
        {"zoom in",
         [&] {
             SendMenu(*p.frame, MenuItemId(CM_ZOOMMODE));
             p.view->MouseLeftDown({400, 300});
             return gAreaView->zoom == 1;
         }},
        {"zoom out",
         [&] {
             SendMenu(*p.frame, MenuItemId(CM_ZOOMMODE));
             p.view->MouseRightDown({400, 300});
             return gAreaView->zoom == -1;
         }},
        {"right click on the site",
         [&] {
             PopupAnswers answers(wxID_NONE);
             p.view->MouseRightDown({300, 300});
             return answers.menus == 1;
         }},
        {"left click on the empty map",
         [&] {
             PopupAnswers answers(wxID_NONE);
             p.view->MouseLeftDown({200, 200});
             return answers.menus == 1;
         }},
    };
    for (const Popup& popup : popups) {
        for (const After& after : afters) {
            // The click tried in the run before may have left the zoom or region mode, in which
            // the popup would not open.
            SendMenu(*p.frame, MenuItemId(CM_CREATEMODE));
            bool trackedAsOpen = false;
            int menus = 0;
            {
                // A hook of its own is used here because the view has to be asked while the menu
                // is on show: PopupOpen must be true inside the call and false as soon as it has
                // returned.
                ScopedModalHook hook([&](wxObject& o) {
                    if (!dynamic_cast<wxMenu*>(&o)) return static_cast<int>(wxID_CANCEL);  // a dialog
                    ++menus;
                    trackedAsOpen = p.view->PopupOpen();
                    return popup.answer;
                });
                if (popup.right)
                    p.view->MouseRightDown(popup.at);
                else
                    p.view->MouseLeftDown(popup.at);
            }
            EXPECT_EQ(menus, 1) << popup.name;
            EXPECT_TRUE(trackedAsOpen) << popup.name;
            EXPECT_FALSE(p.view->PopupOpen()) << popup.name;
            EXPECT_TRUE(after.act()) << popup.name << ", then " << after.name;
            // The zoom clicks change what the view shows. Zoom and rectangle are set back directly
            // and painted, so that the site is again at the window point (300, 300) in the next
            // run.
            gAreaView->zoom = 0;
            gAreaView->view = view;
            RequestRedraw(kRedrawRaster);
            ASSERT_TRUE(p.Paint());
        }
    }
    // Choosing the information item opens a report window in each of its runs, and these are
    // closed before the frame goes.
    p.frame->CloseAllChildren();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
}

// A new obstacle placed from the popup is on the map once its dialog closes with OK, even though
// the map painted itself behind the open dialog; after Cancel there is nothing new to draw.
TEST(Popups, ANewObstacleIsOnTheMapOnceItsDialogClosesWithOk) {
    ScriptedPrompts prompts;
    ViewProject p;
    RecordingCanvas shown;
    p.view->SetOverCacheEcho(&shown);
    ASSERT_TRUE(p.Paint());
    // The number of drawing calls for a map without obstacles, which the paint with the new
    // obstacle has to exceed.
    const size_t bare = shown.ops.size();
    ASSERT_GT(bare, 0u);
    // Cancel goes first, because it has to leave the list of obstacles empty; the run with OK then
    // brings it to exactly one.
    for (const bool ok : {false, true}) {
        bool dialog = false;
        {
            ScopedModalHook hook([&](wxObject& o) {
                if (dynamic_cast<wxMenu*>(&o)) return static_cast<int>(kPopupNewObstacle);
                auto* d = dynamic_cast<TObstacleSetupDialog*>(&o);
                if (!d) return static_cast<int>(wxID_CANCEL);
                dialog = true;
                // The hook answers instead of the dialog being run, so the dialog is initialised
                // here before its name field is filled in and OK is pressed.
                d->InitDialog();
                d->name->ChangeValue("Tower");
                // The map is painted behind the open dialog (it was uncovered, or asked to).
                EXPECT_TRUE(p.Paint());
                // Drops what was recorded so far, including the paint behind the dialog. Only
                // drawing done after the dialog has closed can then make up the count that is
                // checked.
                shown.ops.clear();
                return ok ? PressOk(*d) : static_cast<int>(wxID_CANCEL);
            });
            p.view->MouseLeftDown({200, 200});
        }
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(p.Paint());
        ASSERT_EQ(gObstacles.size(), ok ? 1u : 0u);
        if (ok) {
            EXPECT_GT(shown.ops.size(), bare) << "the new obstacle is not drawn";
        }
    }
    // The canvas is declared after the project and so is destroyed before it. The view has to let
    // go of it here, or it would hold the address of an object that is gone.
    p.view->SetOverCacheEcho(nullptr);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
}

TEST(Popups, SiteInformationAndDeletion) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    int refreshed = 0;
    // Counts how often the site list is told to refresh. The final count of 1 shows that only the
    // confirmed deletion does so, not the one answered with No.
    Services().refreshSiteList = [&] { ++refreshed; };
    ViewProject p;
    TSite* a = p.Site(1, {300, 300});
    TSite* b = p.Site(2, {400, 300});
    p.Link(a, b);
    ASSERT_TRUE(p.Paint());
    {
        PopupAnswers answers(kPopupSiteInfo);
        const size_t windows = p.frame->ChildFrames().size();
        p.view->MouseRightDown({300, 300});
        EXPECT_EQ(answers.items, (std::vector<std::string>{On(kPopupSiteInfo), "sep", On(kPopupSiteDelete)}));
        EXPECT_EQ(p.frame->ChildFrames().size(), windows + 1);  // the site's report window
        EXPECT_EQ(p.view->HitObject(), a);
        p.view->ClosePopup();
    }
    {
        PopupAnswers answers(kPopupSiteDelete);
        prompts.Answer(kIdNo);
        p.view->MouseRightDown({300, 300});
        EXPECT_EQ(p.net->GetSiteCount(), 2);
        // Clears the level so that the one checked after the second try can only come from the
        // confirmed deletion.
        ResetRedrawLevel();
        p.view->ClosePopup();
        prompts.Answer(kIdYes);
        p.view->MouseRightDown({300, 300});
        EXPECT_EQ(prompts.Texts(),
                  (std::vector<std::string>{"Are you sure to delete Site ?", "Are you sure to delete Site ?"}));
        EXPECT_EQ(p.net->GetSiteCount(), 1);
        // The link ends at the deleted site and has to go with it, since it would otherwise refer
        // to a site that no longer exists.
        EXPECT_EQ(p.net->GetLineCount(), 0);
        EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);
        // The view was still pointing at the deleted site and must forget it, or a later command
        // would use a destroyed object.
        EXPECT_EQ(p.view->HitObject(), nullptr);
        EXPECT_EQ(refreshed, 1);
        p.view->ClosePopup();
    }
    p.frame->CloseAllChildren();
}

TEST(Popups, LinkSitesAndLinkAnalyses) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    ViewProject p;
    TSite* a = p.Site(1, {300, 300});
    TSite* b = p.Site(2, {500, 300});
    TLine* link = p.Link(a, b);
    ASSERT_TRUE(p.Paint());
    {
        PopupAnswers answers(kPopupLinkOptions);  // link options, cancelled
        // Halfway between the sites at x = 300 and x = 500, so the click meets the link and
        // neither of its ends.
        p.view->MouseLeftDown({400, 300});
        EXPECT_EQ(answers.items,
                  (std::vector<std::string>{On(kPopupLinkFirstSite), On(kPopupLinkSecondSite), On(kPopupLinkOptions)}));
        EXPECT_EQ(answers.labels[kPopupLinkFirstSite], "Site S1");
        EXPECT_EQ(answers.labels[kPopupLinkSecondSite], "Site S2");
        EXPECT_EQ(answers.dialogs, 1);
        p.view->ClosePopup();
    }
    {
        PopupAnswers answers(kPopupLinkBudgetForward);
        p.view->MouseRightDown({400, 300});
        // The link analyses come with the project bar.
        EXPECT_EQ(answers.items,
                  (std::vector<std::string>{On(kPopupLinkProfile), On(kPopupLinkBudgetForward),
                                            On(kPopupLinkBudgetReverse), "Optimal orientation{", On(kPopupAlignFirst),
                                            On(kPopupAlignSecond), On(kPopupAlignBoth), "}"}));
        p.view->ClosePopup();
    }
    std::vector<std::string> calls;
    TLine* chosen = nullptr;
    // Stands for the dialog that picks a link: it notes the two site numbers it was offered and
    // returns chosen, which the loop below sets to null for a cancelled choice and to the link for
    // a confirmed one.
    Services().selectLink = [&](wxWindow*, int32_t s1, int32_t s2) {
        calls.push_back("select " + std::to_string(s1) + "-" + std::to_string(s2));
        return chosen;
    };
    Services().showLinkBudget = [&](wxWindow*, TLine* l, LinkDirection d) {
        // The comparison is written as 1 or 0, so "budget 1 forward" also says that the analysis
        // got the very link that was chosen.
        calls.push_back("budget " + std::to_string(l == link) +
                        (d == LinkDirection::Forward ? " forward" : " reverse"));
    };
    Services().showLinkProfile = [&](wxWindow*, TLine* l) { calls.push_back("profile " + std::to_string(l == link)); };
    Services().alignLinkAntennas = [&](TLine* l, AlignEnds e) {
        const char* ends = e == kAlignFirst ? " first" : e == kAlignSecond ? " second" : e == kAlignBoth ? " both" : "";
        calls.push_back("align " + std::to_string(l == link) + ends);
    };
    struct Case {
        PopupItem id;
        const char* call;
    };
    const Case cases[] = {{kPopupLinkBudgetForward, "budget 1 forward"},
                          {kPopupLinkBudgetReverse, "budget 1 reverse"},
                          {kPopupLinkProfile, "profile 1"},
                          {kPopupAlignFirst, "align 1 first"},
                          {kPopupAlignSecond, "align 1 second"},
                          {kPopupAlignBoth, "align 1 both"}};
    // Each command runs twice. With nothing chosen the calls end at "select 1-2"; with the link
    // chosen the analysis follows, once and after the selection. The service list is cleared
    // between the two so that they cannot be confused.
    for (const Case& c : cases) {
        calls.clear();
        chosen = nullptr;  // no link picked: nothing runs
        {
            PopupAnswers answers(c.id);
            p.view->MouseRightDown({400, 300});
            p.view->ClosePopup();
        }
        EXPECT_EQ(calls, std::vector<std::string>{"select 1-2"});
        calls.clear();
        chosen = link;
        {
            PopupAnswers answers(c.id);
            p.view->MouseRightDown({400, 300});
            p.view->ClosePopup();
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"select 1-2", c.call}));
    }
}

TEST(Popups, RegionItemsByNetworkKindAndSites) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    // A reference to the live table, so that the assignments below take effect at once. All the
    // services the region popup uses are filled in, and the only thing left to grey an item is a
    // region without sites.
    MapServices& s = Services();
    s.showRegionReport = [](TStuff*, wxWindow*) {};
    s.setRegionAnalysis = [](wxWindow*, TStuff*, RegionDisplayKind) { return true; };
    s.runRegionAnalysis = [](wxWindow*, TStuff*, RegionAnalysisType) { return true; };
    s.showStationLoad = [](wxWindow*, TStuff*, Point) {};
    s.estimateRxThreshold = [](wxWindow*, TStuff*) {};
    s.restoreRxThreshold = [](TStuff*) {};
    s.regionLevelFilesExist = [](const TStuff*) { return true; };
    s.regionCNIFilesExist = [](const TStuff*) { return true; };
    s.printMapArea = [](wxWindow*, const Rect&) {};
    s.previewMapArea = [](wxWindow*, const Rect&) {};
    struct Case {
        int kind;
        bool sites;
        std::vector<std::string> items;
    };
    // What every kind but relay ends with: recalculate, hide, delete, then the map's printing.
    const std::vector<std::string> tail = {On(kPopupRegionRecalculate), On(kPopupRegionHide),
                                           On(kPopupRegionDelete),      "sep",
                                           On(kPopupPrintMap),          On(kPopupPrintPreview)};
    // Takes the start of a list by value and appends the common end, so that the rows of the table
    // spell out only what differs between the kinds.
    auto with = [&tail](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Cellular and CDMA regions with sites offer the same items.
    const std::vector<std::string> cellular =
        with({On(kPopupRegionInfo), "Downlink{", On(kPopupRegionMaxSignal), On(kPopupRegionCI), On(kPopupRegionService),
              On(kPopupRegionHandoff), "}", "Uplink{", On(kPopupRegionErp), On(kPopupRegionRxThreshold),
              On(kPopupRegionResetThreshold), "}", On(kPopupRegionLinkBalance), On(kPopupRegionChannels), "sep"});
    const Case cases[] = {
        {kRelay,
         true,
         {On(kPopupRegionHide), On(kPopupRegionDelete), "sep", On(kPopupPrintMap), On(kPopupPrintPreview)}},
        {kTrunk, true,
         with({On(kPopupRegionInfo), "Downlink{", On(kPopupRegionMaxSignal), On(kPopupRegionCI), "}", "Uplink{",
               On(kPopupRegionErp), "}", On(kPopupRegionLinkBalance), On(kPopupRegionChannels), "sep"})},
        {kCellular, true, cellular},
        {kCDMA, true, cellular},
        {kCellular,
         false,
         {On(kPopupRegionInfo),
          "Downlink{",
          Off(kPopupRegionMaxSignal),
          Off(kPopupRegionCI),
          Off(kPopupRegionService),
          Off(kPopupRegionHandoff),
          "}",
          "Uplink{",
          Off(kPopupRegionErp),
          Off(kPopupRegionRxThreshold),
          Off(kPopupRegionResetThreshold),
          "}",
          Off(kPopupRegionLinkBalance),
          Off(kPopupRegionChannels),
          "sep",
          Off(kPopupRegionRecalculate),
          On(kPopupRegionHide),
          On(kPopupRegionDelete),
          "sep",
          On(kPopupPrintMap),
          On(kPopupPrintPreview)}},
    };
    for (const Case& c : cases) {
        // A new project for each row, as the kind of network is fixed when it is made and each row
        // needs exactly one region.
        ViewProject p(c.kind);
        p.net->AddRegion(std::make_unique<FakeRegion>(Rect{100, 100, 200, 180},
                                                      c.sites ? std::vector<int32_t>{1} : std::vector<int32_t>{}));
        PopupAnswers answers(wxID_NONE);
        p.view->MouseRightDown({150, 140});
        EXPECT_EQ(answers.items, c.items) << c.kind << " " << c.sites;
        // A relay network has no such item, so the look-up of its label yields an empty string.
        EXPECT_EQ(answers.labels[kPopupRegionMaxSignal], c.kind == kRelay ? "" : "Traffic Chanel Power");
        EXPECT_EQ(p.view->PopupObject(), p.net->GetRegion(0));
        p.view->ClosePopup();
    }
}

// The view's popup and map-type seams and the link popup's services take their names: a bare
// number does not compile.
static_assert(std::is_invocable_v<decltype(&TMapWindow::CmRegionMenu), TMapWindow&, PopupItem>);
// An enumeration converts to int without a cast but not the other way round, so the parameter type
// alone keeps plain numbers out. If one of these parameters became an int again, the test would
// stop compiling.
static_assert(!std::is_invocable_v<decltype(&TMapWindow::CmRegionMenu), TMapWindow&, int>);
static_assert(!std::is_invocable_v<decltype(&TMapWindow::RunPopupCommand), TMapWindow&, int, int>);
static_assert(!std::is_invocable_v<decltype(&TMapWindow::SetMapType), TMapWindow&, int>);
static_assert(!std::is_invocable_v<decltype(&TMapWindow::CmZoom), TMapWindow&, int>);
// The services are std::function members, and their declared type is tested without any object, so
// nothing is called here.
static_assert(!std::is_invocable_v<decltype(MapServices::showLinkBudget), wxWindow*, TLine*, int>);
static_assert(!std::is_invocable_v<decltype(MapServices::alignLinkAntennas), TLine*, int>);

TEST(Popups, RegionCommandsSetTheDisplayKindAndLegend) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    ViewProject p(kCellular);
    p.net->AddRegion(std::make_unique<FakeRegion>(Rect{100, 100, 200, 180}, std::vector<int32_t>{1}));
    TStuff* region = p.net->GetRegion(0);
    std::vector<RegionDisplayKind> kinds;
    bool changed = true;
    // Notes the kind that the command was turned into and returns changed, which tells the view
    // whether there is anything to draw again.
    Services().setRegionAnalysis = [&](wxWindow*, TStuff* r, RegionDisplayKind kind) {
        EXPECT_EQ(r, region);
        kinds.push_back(kind);
        return changed;
    };
    struct Case {
        PopupItem id;
        RegionDisplayKind kind;
        int legend;
    };
    // The last two rows expect legend 4, which is also what the service row just before them sets,
    // so the rows should keep this order.
    const Case cases[] = {{kPopupRegionHandoff, kDisplayHandoff, 5},
                          {kPopupRegionCI, kDisplayCI, 6},
                          {kPopupRegionErp, kDisplayErp, 2},
                          {kPopupRegionMaxSignal, kDisplayMaxSignal, 1},
                          {kPopupRegionLinkBalance, kDisplayLinkBalance, 3},
                          {kPopupRegionService, kDisplayService, 4},
                          {kPopupRegionRecalculate, kDisplayRecalculate, 4},
                          {kPopupRegionHide, kDisplayHide, 4}};
    for (const Case& c : cases) {
        ResetRedrawLevel();
        kinds.clear();
        // Sets the region directly, as a right click would have done, so that the command can be
        // tested without opening a popup.
        p.view->SetPopupObject(region);
        p.view->CmRegionMenu(c.id);
        EXPECT_EQ(kinds, std::vector<RegionDisplayKind>{c.kind}) << c.id;
        EXPECT_EQ(gGeneralOptions.currentLegend, c.legend) << c.id;
        EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);
    }
    // A service that reports no change must not cause a redraw, although the command itself was
    // carried out.
    changed = false;
    ResetRedrawLevel();
    p.view->CmRegionMenu(kPopupRegionCI);
    EXPECT_FALSE(RedrawRequested());
    // Deleting forgets the region.
    p.view->CmRegionMenu(kPopupRegionDelete);
    EXPECT_EQ(kinds.back(), kDisplayDelete);
    EXPECT_EQ(p.view->PopupObject(), nullptr);
    gGeneralOptions.currentLegend = 0;
}

TEST(Popups, StationLoadUsesThePointOfTheRightClick) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    ViewProject p(kCellular);
    p.net->AddRegion(std::make_unique<FakeRegion>(Rect{100, 100, 300, 300}, std::vector<int32_t>{1}));
    MapServices& s = Services();
    Point used{-1, -1};
    int ran = 0;
    // Says that the files the station load needs are not there, which makes the command run the
    // maximum signal analysis first.
    s.regionLevelFilesExist = [](const TStuff*) { return false; };
    s.runRegionAnalysis = [&](wxWindow*, TStuff*, RegionAnalysisType type) {
        EXPECT_EQ(type, kAnalysisMaxSignal);
        ++ran;
        // Moves the global cursor point to (20, 20) between the click and the report. The load
        // must still be shown for (150, 160), so the point has to be remembered at the click and
        // not read afterwards.
        p.view->MouseMove({20, 20});  // the mouse wanders while the analysis runs
        return true;
    };
    s.showStationLoad = [&](wxWindow*, TStuff*, Point mp) { used = mp; };
    PopupAnswers answers(kPopupRegionChannels);
    p.view->MouseRightDown({150, 160});
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(used, (Point{150, 160}));
    EXPECT_EQ(gCursorMapPoint, (Point{20, 20}));
    p.view->ClosePopup();
    // A failed analysis shows nothing.
    used = {-1, -1};
    s.runRegionAnalysis = [](wxWindow*, TStuff*, RegionAnalysisType) { return false; };
    p.view->MouseRightDown({150, 160});
    EXPECT_EQ(used, (Point{-1, -1}));
    p.view->ClosePopup();
}

// Delete on a coverage removes its file, its log record and its entry, so that no later opening
// looks for the file; an owner whose other file is still there keeps its entry, hidden, as an
// opening would take that file in. No deletes nothing.
TEST(Popups, DeletingACoverageRemovesItsFileLogRecordAndEntry) {
    ScriptedPrompts prompts;
    ScopedServices keep;
    ViewProject p;
    TempDir dir;
    gProjectDir = dir.Path();
    OpenProjectLog(dir.File("demo.log"));
    // Reads the file names from the log at each call, so that the list reflects the deletion that
    // has just been made.
    auto logged = [] {
        std::vector<std::string> names;
        for (const auto& r : gProjectLog->Records()) names.push_back(r->fileName);
        return names;
    };
    struct Case {
        int kind;
        int answer;
        bool otherFile;  // the owner's other file (line of sight or level) is there too
        const char* file;
        bool gone;
        int entryKind;  // -1: no entry left
    };
    // Kind 3 goes with the level file, kinds 1 and 2 with the line of sight file. With the other
    // file present the entry stays as kind 0, hidden; without it the entry goes. In the last row
    // the answer is No, so file, record and kind 3 all stay.
    const Case cases[] = {{3, kIdYes, false, "n1s5.lev", true, -1}, {1, kIdYes, false, "n1s5.los", true, -1},
                          {2, kIdYes, false, "n1s5.los", true, -1}, {3, kIdYes, true, "n1s5.lev", true, 0},
                          {2, kIdYes, true, "n1s5.los", true, 0},   {3, kIdNo, true, "n1s5.lev", false, 3}};
    for (const Case& c : cases) {
        const char* other = std::string(c.file) == "n1s5.lev" ? "n1s5.los" : "n1s5.lev";
        // A row before this one may have left the other file behind, which would turn a case
        // without it into one with it. Removing a file that is not there is no error.
        std::filesystem::remove(dir.File(other));
        WriteFile(dir.File(c.file), "file");
        if (c.otherFile) WriteFile(dir.File(other), "other");
        gProjectLog->AddLosLevRecord(5, {10, 10}, 1, 30, 5000, "Net001", c.file);
        p.net->AddCoverage(5, c.kind);
        // The coverage is set as the hit object and the command is run directly, so no point on
        // the map has to be found for it.
        p.view->SetHitObject(p.net->GetCoverage(0));
        prompts.Answer(c.answer);
        p.view->RunPopupCommand(TMapWindow::kCoveragePopup, kPopupCoverageDelete);
        EXPECT_EQ(prompts.shown.back().text, "Are you sure to delete coverage?");
        EXPECT_EQ(PathExists(dir.File(c.file)), !c.gone) << c.kind;
        EXPECT_EQ(PathExists(dir.File(other)), c.otherFile) << c.kind;
        const std::vector<std::string> left = logged();
        EXPECT_EQ(std::count(left.begin(), left.end(), c.file), c.gone ? 0 : 1) << c.kind;
        EXPECT_EQ(p.net->GetCoverageKind(5), c.entryKind) << c.kind << c.otherFile;
        EXPECT_EQ(p.net->GetCoverageCount(), c.entryKind < 0 ? 0 : 1);
        // Clears what the row has left, a hidden entry or one kept after No, so that owner 5
        // starts without an entry in the next row. The log record needs the same only when it was
        // not deleted.
        p.net->RemoveCoverage(5);
        if (!c.gone) gProjectLog->RemoveRecord(c.file, "Net001");
    }
    // The log file lies in the temporary directory, so it is closed while the directory still
    // exists.
    CloseProjectLog();
}

TEST(MouseModes, RegionsResizeByTheirHandlesAndMoveByTheirCorners) {
    ScriptedPrompts prompts;
    ViewProject p(kCDMA);
    TempDir dir;
    gProjectDir = dir.Path();
    RegionData data({100, 100, 200, 180}, 0);
    data.name = "Area";
    p.net->AddRegion(std::make_unique<TRectRegion>(0, data));
    // The network owns the region; this pointer is only for looking at it. The cast holds because
    // the object added just above is of that type.
    auto* region = static_cast<TRectRegion*>(p.net->GetRegion(0));
    ASSERT_TRUE(p.Paint());
    // Create mode: the left edge's handle, dragged past the right edge, gives a normalised
    // rectangle; the header file is written and the results are rebuilt.
    p.view->MouseMove({101, 140});
    EXPECT_EQ(p.view->CursorId(), kCursorSizeWE);
    p.view->MouseLeftDown({101, 140});
    EXPECT_TRUE(p.view->HasCapture());
    p.view->MouseMove({250, 140});
    ResetRedrawLevel();
    p.view->MouseLeftUp({250, 140});
    EXPECT_FALSE(p.view->HasCapture());
    // The right edge stays at 200 and the dragged left edge lands at 250, so the two change
    // places. The edge takes the position of the drop itself, without the one point by which it
    // was grabbed off the line.
    EXPECT_EQ(region->GetData().rect, (Rect{200, 100, 250, 180}));
    EXPECT_EQ(PendingRedrawLevel(), kRedrawResults);
    EXPECT_EQ(ReadFile(dir.File("Area.rg0")), FormatRegionHeader(region->GetData()));
    // Move mode: grabbed in its bottom-right quarter, dropped 100 points further.
    SendMenu(*p.frame, CM_MOVEMODE);
    // The rectangle is now (200, 100)-(250, 180) with its centre at (225, 140), so this point is
    // in the bottom-right quarter. From here to the drop at (340, 270) is 100 in both directions,
    // and the rectangle moves by the same amount.
    p.view->MouseLeftDown({240, 170});
    p.view->MouseMove({300, 200});
    p.view->MouseLeftUp({340, 270});
    EXPECT_EQ(region->GetData().rect, (Rect{300, 200, 350, 280}));
    // A drag that loses the mouse changes nothing.
    p.view->MouseLeftDown({310, 210});
    // Losing the capture has to end the drag, so the release that follows finds nothing in
    // progress, even though it is far from the starting point.
    p.view->CaptureLost();
    p.view->MouseLeftUp({500, 500});
    EXPECT_EQ(region->GetData().rect, (Rect{300, 200, 350, 280}));
    // A region with results (analysis type other than 0) neither moves nor resizes.
    region->GetData().type = 2;
    p.view->MouseLeftDown({310, 210});
    p.view->MouseLeftUp({500, 500});
    EXPECT_EQ(region->GetData().rect, (Rect{300, 200, 350, 280}));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.Texts().front();
}

TEST(MapView, EachChangeOfWhatTheViewShowsTellsTheOverviewOnce) {
    ScriptedPrompts prompts;
    ViewProject p;
    ASSERT_TRUE(p.Paint());
    int told = 0;
    SetNavigatorListener([&] { ++told; });
    // Zooming goes first: at zoom 1 the window covers only 400 x 300 map points, which leaves room
    // to scroll right and down. At the border a scroll would change nothing and tell nobody.
    const std::function<void()> changes[] = {
        [&] {
            p.view->ZoomAt({400, 300}, 1);
        },
        [&] { p.view->ScrollView(ScrollKey::Right); },
        [&] { SendMenu(*p.frame, CM_TERRAIN); },
        [&] { SendMenu(*p.frame, CM_MOVEDOWN); },
    };
    for (const auto& change : changes) {
        told = 0;
        ResetRedrawLevel();
        change();
        // One notice for each change, not two, even where a menu command passes through several
        // methods of the view.
        EXPECT_EQ(told, 1);
        EXPECT_EQ(PendingRedrawLevel(), kRedrawRaster);
    }
    // A refused zoom tells nobody.
    told = 0;
    ResetRedrawLevel();
    p.view->ZoomAt({400, 300}, 500);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(RedrawRequested());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Rectangle too small"});
    // The listener refers to the local counter, so it has to be taken out before the test returns.
    SetNavigatorListener(nullptr);
    gMapType = kMapRelief;
}
