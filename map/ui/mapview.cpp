/*
 * Keeps the map window's picture up to date and answers its size, zoom, scroll and key events. A
 * change of view is written to the shared gAreaView or gMapType, then RequestRedraw asks for a
 * level; the listener set in the constructor marks the picture stale and refreshes. OnPaint then
 * has Compose rebuild the cached layers, turn the result into base_, draw texts, objects, scale
 * bar and legend over a copy of it in composed_, and puts that on the screen. State must be
 * changed before the request, and message boxes wait until the paint is over. While the window is
 * blank or a layer has failed, the startup picture stands in.
 */
#include "map/ui/mapview.h"
#include "map/mapids.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "app/mapobjects.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/scalebar.h"
#include "map/textlayers.h"
#include "map/ui/mapcursors.h"
#include "map/ui/mapservices.h"
#include "map/ui/navigator.h"
#include "map/vectlayers.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "platform/error.h"
#include "platform/ui/picture.h"
#include "platform/ui/wxcanvas.h"
#include "services/dib.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/product.h"
#include "services/texts.h"
#include "services/ui/runwindow.h"
#include "services/warnscope.h"

namespace {
constexpr int kStartupWidth = 400;
constexpr int kStartupHeight = 125;

Point Origin() { return {gAreaView->view.left, gAreaView->view.top}; }

// The right and bottom edges are the origin plus the client size in pixels, whatever the zoom.
// ViewSpanInMapPoints works out the span the window covers at the current zoom.
void SetOrigin(Point origin, Size client) {
    gAreaView->view = {origin.x, origin.y, origin.x + client.width, origin.y + client.height};
}

Size AreaSize() { return {gAreaWidth, gAreaHeight}; }

// The screen's millimetres: the scale bar and legend measure with them.
DeviceMm ScreenMm() {
    // Ten inches are 254 mm, so 96 pixels per inch become 960 pixels over 254 mm and the ratio
    // stays in whole numbers. A reported resolution of zero falls back to 96.
    wxSize ppi = wxGetDisplayPPI();
    return {ppi.x > 0 ? ppi.x * 10 : 960, 254, ppi.y > 0 ? ppi.y * 10 : 960, 254};
}

// use(rows) on the bitmap's own pixels, where the device lets them be reached; false where not.
// Layers go onto a picture and come back from it that way: through the toolkit's images each way
// costs two more copies of the whole picture, in fresh memory on every new size.
bool OnOwnPixels(wxBitmap& bitmap, const std::function<void(const PixelRows&)>& use) {
    // The bitmap stays selected into this DC until the function returns, so the caller must not
    // have it selected elsewhere. On false, use has not run and the caller has to move the pixels
    // another way.
    wxMemoryDC dc(bitmap);
    if (!PictureReady(dc)) return false;
    WxCanvas canvas(dc);
    PixelRows rows;
    if (!canvas.BeginPixels(rows)) return false;
    use(rows);
    canvas.EndPixels();
    return true;
}

// Tries a direct copy into a fresh 24-bit bitmap first and goes through wxImage when that fails.
// The result may be a bitmap that is not IsOk, so callers test it.
wxBitmap BitmapOf(const RgbLayer& layer) {
    if (wxBitmap bitmap(layer.width, layer.height, 24);
        bitmap.IsOk() && OnOwnPixels(bitmap, [&layer](const PixelRows& rows) { CopyLayerToPixels(layer, rows); }))
        return bitmap;
    // The false leaves the new image uncleared, since the copy below overwrites it.
    wxImage image(layer.width, layer.height, false);
    if (!image.IsOk()) return wxBitmap();  // no memory for it: the caller says so
    // Relies on layer.rgb holding exactly width * height * 3 packed bytes, the layout of wxImage
    // data.
    std::memcpy(image.GetData(), layer.rgb.data(), layer.rgb.size());
    return wxBitmap(image);
}

bool AnyVectorLayerVisible() {
    // The list may hold null entries, hence the test of l before its flag.
    return std::any_of(gVectorLayers.begin(), gVectorLayers.end(), [](const auto& l) { return l && l->visible; });
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// What the layers of the cache are drawn with.
class TMapWindow::Drawers : public LayerDrawers {
public:
    void BuildPalette() override { gMapPalette->Build(); }

    std::unique_ptr<MapDib> RenderRaster(Size client, std::unique_ptr<MapDib> old) override {
        const int z = gAreaView->zoom;
        const Point o = Origin();
        // Map units to screen pixels at zoom z: zoom 2 multiplies by 3, zoom -2 divides by 3, zoom
        // 0 changes nothing. An origin of 100 becomes 300 or 33, as the division drops the
        // fraction.
        auto zoomed = [z](int v) -> int {
            long long r = z > 0 ? static_cast<long long>(v) * (z + 1) : z < 0 ? v / (1LL - z) : v;
            // The product is formed in 64 bits and held within plus or minus 2^30, so the cast to
            // int cannot overflow.
            return static_cast<int>(std::clamp<long long>(r, -(1LL << 30), 1LL << 30));
        };
        std::unique_ptr<MapDib> dib = RenderMapDib(std::move(old), gViewLight, zoomed(o.x), zoomed(o.y), client.width,
                                                   client.height, z, gMapType);
        if (!dib) ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
        return dib;
    }

    const ColorRef* PaletteColors() override { return gMapPalette->Colors(); }

    // Returns true when the background image was laid into the layer. It applies just to the empty
    // map type, and a missing, unreadable or wrongly sized image simply gives false, with no
    // message.
    bool ApplyUnderlay(IndexedLayer& layer) override {
        if (gMapType != kMapNone || !layer.dib) return false;
        const std::string path = ResolveExistingPath(GetFilePath(DirKind::Map, "bkground.bmp"));
        if (!FileExists(path)) return false;
        // The image is kept between redraws and read again when the path differs or the last read
        // left nothing. A file replaced under the same path is therefore not noticed until Forget.
        if (path != underlayPath_ || underlay_.Empty()) {
            underlayPath_ = path;
            try {
                underlay_ = ReadBmpFile(path);
            } catch (const ZelError&) {
                // An empty image marks the failed read: the size test below turns it into false,
                // and the next call tries the file again.
                underlay_ = DibImage();
            } catch (const std::bad_alloc&) {
                underlay_ = DibImage();
            }
        }
        // An image of another size than the area is not this area's underlay.
        if (underlay_.Empty() || underlay_.Width() != gAreaWidth || underlay_.Height() != gAreaHeight) return false;
        const Size client{layer.dib->Width(), layer.dib->Height()};
        UnderlayPlan plan = PlanUnderlay(AreaSize(), gAreaView->zoom, Origin(), client);
        if (plan.empty) return false;
        ::ApplyUnderlay(layer, underlay_, plan, gPaletteHandoffBase + 5);
        return true;
    }

    void DrawCoverages(MapDib& layer, const Rect& client) override {
        // The drawing services are optional hooks; with none installed the layer stays as it is.
        if (Services().drawCoverages) Services().drawCoverages(layer, client);
    }

    void DrawRegionResults(MapDib& layer) override {
        if (Services().drawRegionResults) Services().drawRegionResults(layer);
    }

    // Expands the indexed layer to RGB, draws the vector layers on a bitmap of it and copies the
    // pixels back to out. With no visible vector layer the expanded copy is already the result.
    // False means the layer could not be made.
    bool DrawVectors(const IndexedLayer& layer, RgbLayer& out) override {
        ExpandIndexedLayer(layer, out);
        if (out.width < 1 || out.height < 1) return false;
        if (!AnyVectorLayerVisible()) return true;
        wxBitmap bitmap = BitmapOf(out);
        if (!bitmap.IsOk()) return false;
        {
            // The DC lives in its own block because a bitmap can be selected into one memory DC at
            // a time, and OnOwnPixels below selects it again.
            wxMemoryDC dc(bitmap);
            if (!PictureReady(dc)) return false;
            WxCanvas canvas(dc);
            DrawVectorLayers(canvas);
        }
        if (!OnOwnPixels(bitmap, [&out](const PixelRows& rows) { CopyPixelsToLayer(rows, out); })) {
            wxImage back = bitmap.ConvertToImage();
            // The size is compared first because the copy takes out.rgb.size() bytes from the
            // image, whatever the image holds.
            if (!back.IsOk() || back.GetWidth() != out.width || back.GetHeight() != out.height) return false;
            std::memcpy(out.rgb.data(), back.GetData(), out.rgb.size());
        }
        // Kept so that Compose can use this bitmap as its base instead of converting the same
        // pixels once more.
        drawn_ = bitmap;
        return true;
    }

    // The bitmap the vector layer was last drawn on (taken once).
    wxBitmap TakeDrawn() { return std::exchange(drawn_, wxBitmap()); }
    // Drops what belongs to the closed project, so that the next one reads its own background
    // image.
    void Forget() {
        underlay_ = DibImage();
        underlayPath_.clear();
        drawn_ = wxBitmap();
    }

private:
    DibImage underlay_;
    // The path underlay_ was last read from, set even when the read failed.
    std::string underlayPath_;
    wxBitmap drawn_;
};

// ---------------------------------------------------------------------------------------------
wxBitmap StartupPicture() {
    wxImage image(kStartupWidth, kStartupHeight);
    image.InitAlpha();
    // Makes each pixel opaque before drawing, so no part of the picture is left transparent.
    std::fill(image.GetAlpha(), image.GetAlpha() + kStartupWidth * kStartupHeight, 255);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc) {
        const double w = kStartupWidth, h = kStartupHeight;
        gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, h, wxColour(214, 232, 246), wxColour(236, 242, 226)));
        gc->DrawRectangle(0, 0, w, h);
        // Hills in three shades, the nearest darkest.
        const wxColour hills[3] = {wxColour(178, 204, 160), wxColour(132, 172, 118), wxColour(92, 138, 86)};
        for (int k = 0; k < 3; ++k) {
            wxGraphicsPath path = gc->CreatePath();
            path.MoveToPoint(0, h);
            // Steps of 8 end exactly on 400, the right edge, so the outline reaches the corner
            // added after the loop.
            for (int x = 0; x <= kStartupWidth; x += 8) {
                // Each hill line lies lower than the one before: the middle heights are 68.75,
                // 83.75 and 98.75 of 125 pixels. The two waves move it by at most 18 + 9 = 27
                // pixels, and k shifts their phase so that the ridges differ.
                double y =
                    h * (0.55 + 0.12 * k) - 18 * std::sin(x / (37.0 + 11 * k) + k) - 9 * std::sin(x / 13.0 + 2 * k);
                path.AddLineToPoint(x, y);
            }
            path.AddLineToPoint(w, h);
            path.CloseSubpath();
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(hills[k]));
            gc->FillPath(path);
        }
        // A relay hop between two masts.
        auto mast = [&](double x, double y) {
            gc->SetPen(wxPen(wxColour(40, 50, 90), 2));
            gc->StrokeLine(x, y, x - 8, y + 34);
            gc->StrokeLine(x, y, x + 8, y + 34);
            gc->StrokeLine(x - 5, y + 20, x + 5, y + 20);
            gc->SetBrush(wxBrush(wxColour(200, 40, 40)));
            gc->DrawEllipse(x - 3, y - 3, 6, 6);
        };
        mast(300, 44);
        mast(368, 58);
        gc->SetPen(wxPen(wxColour(200, 40, 40), 1, wxPENSTYLE_SHORT_DASH));
        gc->StrokeLine(300, 44, 368, 58);
        gc->SetFont(wxFontInfo(26).Bold().Family(wxFONTFAMILY_SWISS), wxColour(30, 50, 100));
        gc->DrawText(wxString::FromUTF8(kShortTitle), 18, 14);
        gc->SetFont(wxFontInfo(13).Family(wxFONTFAMILY_SWISS), wxColour(40, 60, 110));
        gc->DrawText(wxString::FromUTF8(kProductName), 20, 54);
    }
    // The context must end before the image is used: what was drawn is written back to the wxImage
    // when it is destroyed.
    gc.reset();
    return wxBitmap(image);
}

// ---------------------------------------------------------------------------------------------
TMapWindow::TMapWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      drawers_(std::make_unique<Drawers>()) {
    // Stops the system from erasing the background before a paint, which would flicker; OnPaint
    // covers the window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TMapWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &TMapWindow::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &TMapWindow::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &TMapWindow::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &TMapWindow::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &TMapWindow::OnMouse, this);
    Bind(wxEVT_MOTION, &TMapWindow::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &TMapWindow::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { CaptureLost(); });
    SetCursor(MapCursor(kCursorArrow));
    startup_ = StartupPicture();
    // Fills the zoom table for zoom 0 and empty sizes, so it holds valid entries before a project
    // is open.
    zoomMenu_ = BuildZoomItems(0, {0, 0}, {0, 0});
    SetRedrawListener([this] {
        if (layerFailed_) {
            // A layer failed: the next request rebuilds everything.
            layerFailed_ = false;
            // The failed Compose has already taken the requested level, so a later request for a
            // higher level alone would build on layers that were never made. This makes the next
            // Compose start from the palette.
            retryFromPalette_ = true;
        }
        composedValid_ = false;
        Refresh(false);
    });
}

TMapWindow::~TMapWindow() {
    // The listener holds this window's pointer, so it goes first: a redraw asked for during the
    // clearing below must not reach a window being destroyed.
    SetRedrawListener(nullptr);
    if (HasCapture()) ReleaseMouse();
    // The project's objects and layers go with the view; the cache removes its files.
    ClearProjectObjects();
    gVectorLayers.clear();
    gTextLayers.clear();
}

Size TMapWindow::ClientSize() const {
    wxSize s = GetClientSize();
    return {std::max(0, s.x), std::max(0, s.y)};
}

// Leaving the blank state asks for a rebuild from the palette up, and the listener does the
// refresh. Going blank needs no layers, so a plain refresh is enough.
void TMapWindow::SetBlank(bool blank) {
    blank_ = blank;
    layerFailed_ = false;
    composedValid_ = false;
    if (!blank)
        RequestRedraw(kRedrawPalette);
    else
        Refresh(false);
}

// Needs gAreaView and gMapPalette in place. The origin is kept and the view's far edges are fitted
// to the present window size.
void TMapWindow::InitProjectView() {
    SetOrigin(Origin(), ClientSize());
    gMapPalette->Build();
    lastNetwork_ = gCurrentNetwork;
}

void TMapWindow::CloseProjectView() {
    EndDrawing();
    areaPoints_.clear();
    areaStarted_ = false;
    // These point at project objects and must not outlive them.
    hitObject_ = nullptr;
    popupObject_ = nullptr;
    draggedObject_ = nullptr;
    popupOpen_ = false;
    lastNetwork_ = nullptr;
    cache_.DeleteFiles();
    drawers_->Forget();
    base_ = wxBitmap();
    baseValid_ = false;
    composedValid_ = false;
    texts_.Clear();
    culling_ = CullingBuffers();
    // Comes last so that a redraw still pending from the closed project is not carried into the
    // next.
    ResetRedrawLevel();
}

// ---------------------------------------------------------------------------------------------
void TMapWindow::PaintStartupPicture(wxDC& dc) {
    const Size c = ClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.Clear();
    // Centres the picture: a client 800 wide puts it at 400 - 200 - 1 = 199. In a window narrower
    // than the picture the position goes negative and both sides are cut off.
    dc.DrawBitmap(startup_, c.width / 2 - kStartupWidth / 2 - 1, c.height / 2 - kStartupHeight / 2 - 1, false);
}

// Draws in order from bottom to top, so the scale bar and legend cover objects and texts. With no
// network the legend gets zero frequency groups.
void TMapWindow::DrawOverCache(Canvas& canvas, const Rect& rect) {
    DrawTextLayers(canvas, rect);
    DrawTraces(canvas);
    DrawRegionFrames(canvas);
    DrawMapObjects(canvas, rect, 1);
    const DeviceMm mm = ScreenMm();
    DrawScaleBar(canvas, rect, mm, gMapPointX, gAreaView->zoom);
    DrawLegend(canvas, rect, mm, gCurrentNetwork ? gCurrentNetwork->GetData().frequencyGroups : 0);
}

// Builds composed_ for the given client size and returns false when there is no picture to show. A
// failed layer sets layerFailed_ and waits for a new redraw request; lack of memory for the
// bitmaps goes through SkipPicture.
bool TMapWindow::Compose(Size client) {
    // Taking the level also clears the request, so a failure from here on has to remember by
    // itself that work is left.
    int level = TakeRedrawLevel();
    if (retryFromPalette_) level = kRedrawPalette;
    retryFromPalette_ = false;
    std::unique_ptr<wxBusyCursor> wait;
    if (level != kRedrawObjects) wait = std::make_unique<wxBusyCursor>();
    const Rect rect{0, 0, client.width, client.height};
    LayerCache::Outcome outcome = cache_.Rebuild(level, client, *drawers_);
    if (!outcome.layer) {
        layerFailed_ = true;
        composedValid_ = false;
        baseValid_ = false;
        if (outcome.failure) {
            std::string text = tr(outcome.failure);
            // Runs after the paint, with the text captured by value, because a dialog must not
            // open while painting.
            CallAfter([text] { ReportWarning(text, kMbIconExclamation); });
        }
        return false;
    }
    // The base is made again when the cache has a new generation or the size differs. Otherwise a
    // redraw of objects alone reuses it and saves converting the whole layer.
    if (!baseValid_ || baseGeneration_ != cache_.Generation() || base_.GetWidth() != client.width ||
        base_.GetHeight() != client.height) {
        // When the vector layer has just been drawn, its bitmap already holds these pixels. It is
        // used if the size fits; otherwise the layer is converted.
        wxBitmap drawn = drawers_->TakeDrawn();
        base_ = drawn.IsOk() && drawn.GetWidth() == client.width && drawn.GetHeight() == client.height
                    ? drawn
                    : BitmapOf(*outcome.layer);
        baseGeneration_ = cache_.Generation();
        baseValid_ = base_.IsOk();
    }
    if (!baseValid_) return SkipPicture();
    if (!composed_.IsOk() || composed_.GetWidth() != client.width || composed_.GetHeight() != client.height)
        composed_ = wxBitmap(client.width, client.height, 24);
    {
        // The block ends the DC and canvases before OnPaint draws composed_ on the screen.
        wxMemoryDC dc(composed_);
        if (!PictureReady(dc)) {
            // Lets go of the bitmap before SkipPicture drops it.
            dc.SelectObject(wxNullBitmap);
            return SkipPicture();
        }
        dc.DrawBitmap(base_, 0, 0, false);
        WxCanvas canvas(dc, texts_);
        // What the objects' labels cover wholly is not drawn at all, and symbols repeated all over
        // a large network are stamped.
        CullingCanvas culled(canvas, &culling_);
        DrawOverCache(culled, rect);
    }
    // The echo canvas gets the same drawing calls directly, without the culling.
    if (overCacheEcho_) DrawOverCache(*overCacheEcho_, rect);
    composedValid_ = true;
    pictureSkipped_ = false;
    ++composeCount_;
    return true;
}

// Leaves layerFailed_ alone, so the next paint comes back to Compose without waiting for a redraw
// request. It returns false so that Compose can return its result directly.
bool TMapWindow::SkipPicture() {
    // The memory the picture held goes back; the next paint tries again, and says nothing more
    // until a picture has been made.
    composed_ = wxBitmap();
    base_ = wxBitmap();
    baseValid_ = false;
    composedValid_ = false;
    if (!pictureSkipped_) {
        pictureSkipped_ = true;
        CallAfter([] { ReportWarning(tr("Error: Out of memory"), kMbIconExclamation); });
    }
    return false;
}

void TMapWindow::OnPaint(wxPaintEvent&) {
    // Must be created even on the paths that draw nothing; otherwise the system keeps the area
    // invalid and sends the paint again.
    wxPaintDC dc(this);
    if (blank_ || layerFailed_) {
        PaintStartupPicture(dc);
        if (blank_ && firstPaint_) {
            // Never run dialogs inside a paint: the action runs after the paint has finished.
            auto action = std::move(firstPaint_);
            // Cleared before the action is queued, so that further paints of the blank window do
            // not start it again.
            firstPaint_ = nullptr;
            CallAfter([action] { action(); });
        }
        return;
    }
    const Size client = ClientSize();
    // A window of no size draws nothing and keeps what was asked for the next paint.
    if (client.width < 1 || client.height < 1) return;
    // Comes before the test below so that any redraw it asks for is served by this same paint.
    AfterNetworkChange();
    if (RedrawRequested() || !composedValid_ || composed_.GetWidth() != client.width ||
        composed_.GetHeight() != client.height) {
        // What the drawing meets (a layer file that cannot be read, a missing equipment database)
        // is shown after the paint: a box inside it would come again at every repaint.
        CollectedWarnings drawing;
        const bool composed = Compose(client);
        // The texts are copied into the call because the collector ends with this block, before
        // the call runs.
        if (!drawing.Texts().empty()) CallAfter([texts = drawing.Texts()] { ShowWarnings(texts); });
        if (!composed) {
            PaintStartupPicture(dc);
            return;
        }
    }
    dc.DrawBitmap(composed_, 0, 0, false);
    // Goes straight to the screen and not into composed_, so the figures can change without a new
    // Compose.
    DrawFigures(dc);
}

void TMapWindow::OnSize(wxSizeEvent& event) {
    event.Skip();
    wxWindow* top = wxGetTopLevelParent(this);
    auto* frame = wxDynamicCast(top, wxFrame);
    // A minimised window has no useful client size, so the view is left as it was.
    if (frame && frame->IsIconized()) return;
    if (blank_) {
        Refresh(false);
        return;
    }
    const Size client = ClientSize();
    SetOrigin(Origin(), client);
    if (gMapPalette) {
        // The zoom choices depend on the client size, so they are worked out again here.
        BuildZoomMenu();
        RequestRedraw(kRedrawRaster);
        NotifyNavigator();
    }
}

// ---------------------------------------------------------------------------------------------
void TMapWindow::SetStatus(int field, const std::string& text) {
    auto* frame = wxDynamicCast(GetParent(), wxFrame);
    if (!frame || !frame->GetStatusBar() || field >= frame->GetStatusBar()->GetFieldsCount()) return;
    wxString s = wxString::FromUTF8(text.c_str());
    if (frame->GetStatusBar()->GetStatusText(field) != s) frame->SetStatusText(s, field);
}

void TMapWindow::ShowPointInfo(Point p) {
    const Point mp = ScreenToMapPoint(p, gAreaView->zoom);
    gCursorMapPoint = mp;
    const GeoPoint g = MapPointToGeo(mp);
    // The status bar repaints each field as it is set; frozen, it repaints once afterwards.
    auto* frame = wxDynamicCast(GetParent(), wxFrame);
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (bar) bar->Freeze();
    SetStatus(0, FormatLongitude(g));
    SetStatus(1, FormatLatitude(g));
    SetStatus(2, HeightTextAt(mp));
    if (bar) bar->Thaw();
}

void TMapWindow::ShowScale() { SetStatus(3, ScaleText(gAreaView->zoom)); }

Rect TMapWindow::ViewSpanInMapPoints() const {
    const Size span = ViewSpan(ClientSize(), gAreaView->zoom);
    const Point o = Origin();
    return {o.x, o.y, o.x + span.width, o.y + span.height};
}

// Takes the point as given, without holding it inside the area; that is up to the caller.
void TMapWindow::MoveOriginTo(Point mapPoint) {
    if (blank_) return;
    SetOrigin(mapPoint, ClientSize());
    RequestRedraw(kRedrawRaster);
    NotifyNavigator();
}

void TMapWindow::CmNavigator() {
    if (!blank_) OpenNavigator(this);
}

void TMapWindow::CmPosition() {
    if (!blank_) MoveViewTo(this);
}

void TMapWindow::BuildZoomMenu() {
    // Worked out even when there is no menu bar, because CmZoom reads its zooms from this table.
    zoomMenu_ = BuildZoomItems(gAreaView->zoom, ClientSize(), AreaSize());
    auto* frame = wxDynamicCast(GetParent(), wxFrame);
    if (!frame || !frame->GetMenuBar()) return;
    for (int i = 0; i < 10; ++i)
        if (wxMenuItem* item = frame->GetMenuBar()->FindItem(200 + i))
            item->SetItemLabel(wxString::FromUTF8(zoomMenu_.labels[static_cast<size_t>(i)].c_str()));
}

// Zooms by step levels about the screen point p. A refused plan warns and leaves zoom, origin and
// picture untouched.
void TMapWindow::ZoomAt(Point p, int step) {
    if (blank_) return;
    const Size client = ClientSize();
    ZoomPlan plan = PlanZoomAt(p, step, gAreaView->zoom, Origin(), client, AreaSize());
    if (plan.refusal == ZoomRefusal::TooSmall) {
        ReportWarning(tr("Rectangle too small"), kMbIconExclamation);
        return;
    }
    if (plan.refusal == ZoomRefusal::ExceedsArea) {
        ReportWarning(tr("Window exceeds region size. Zoom-out stopped."), kMbIconExclamation);
        return;
    }
    // Zoom and origin belong to one plan and are both set before the calls below, which read them.
    gAreaView->zoom = plan.zoom;
    SetOrigin(plan.origin, client);
    BuildZoomMenu();
    ShowScale();
    RequestRedraw(kRedrawRaster);
    NotifyNavigator();
}

void TMapWindow::CmZoom(CommandId id) {
    if (id < CM_ZOOM0 || id > CM_ZOOM9) return;
    const Size c = ClientSize();
    // The table holds absolute zooms while ZoomAt takes a step: choosing zoom 3 at zoom 1 gives a
    // step of 2, about the window's centre.
    ZoomAt({c.width / 2, c.height / 2}, zoomMenu_.items[static_cast<size_t>(id - CM_ZOOM0)] - gAreaView->zoom);
}

bool TMapWindow::ScrollView(ScrollKey key) {
    if (blank_) return false;
    const Size client = ClientSize();
    const Point before = Origin();
    const Point after = ScrollOrigin(key, before, gAreaView->zoom, client, AreaSize());
    // At the edge of the area the origin does not move, so nothing is redrawn and the caller gets
    // false.
    if (after == before) return false;
    SetOrigin(after, client);
    wxBusyCursor wait;
    RequestRedraw(kRedrawRaster);
    NotifyNavigator();
    return true;
}

void TMapWindow::SetMapType(MapType type) {
    // The elevation bit in type is ignored and the present one kept, so choosing another map type
    // does not switch the elevation lines on or off.
    gMapType = (type & ~kElevationLinesBit) | (gMapType & kElevationLinesBit);
    ShowScale();
    RequestRedraw(kRedrawRaster);
    NotifyNavigator();
}

void TMapWindow::OnKeyDown(wxKeyEvent& event) {
    if (blank_) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_LEFT: ScrollView(ScrollKey::Left); break;
        case WXK_RIGHT: ScrollView(ScrollKey::Right); break;
        case WXK_UP: ScrollView(ScrollKey::Up); break;
        case WXK_DOWN: ScrollView(ScrollKey::Down); break;
        // Other keys are passed on; the arrows are consumed even when the view could not scroll.
        default: event.Skip(); break;
    }
}
