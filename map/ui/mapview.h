#pragma once
// The map view: the client of the main frame in which the planner works. It paints the map
// area from its layer cache with everything that lies on it, zooms and scrolls, shows the
// position under the mouse in the status bar, and runs the mouse modes and popup menus.
//
// Painting: a change calls RequestRedraw (map/viewstate.h) with the first layer it invalidates;
// the next paint rebuilds the cache from there, draws the objects over the vector layer into
// the composed picture and copies it to the window. Paints with nothing requested (the window
// was uncovered, a rubber band moved) copy the composed picture again and draw the figure in
// progress over it, so nothing is ever drawn with inverting pens.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "map/layercache.h"
#include "map/mapids.h"
#include "map/viewmath.h"
#include "map/viewstate.h"
#include "platform/cullcanvas.h"
#include "platform/geometry.h"
#include "platform/ui/wxcanvas.h"
#include "services/cmdids.h"

class TStuff;
class wxMenu;

// Mouse modes and the commands that select them.
enum MouseModeKind : int {
    kModeCreate = 1,
    kModeMove = 2,
    kModeZoom = 3,
    kModeRectRegion = 4,
    kModeFreeLine = 5,
    kModeTrace = 6,
    kModeDefineRegion = 7,
};

class TMapWindow : public wxWindow {
public:
    explicit TMapWindow(wxWindow* parent);
    ~TMapWindow() override;

    // ---- blank state and project set-up
    bool IsBlank() const { return blank_; }
    // Clearing the blank state asks for a full rebuild; setting it shows the start-up picture.
    void SetBlank(bool blank);
    // A layer of the cache could not be made: the start-up picture is shown until the next
    // redraw request, which rebuilds from the palette.
    bool LayerFailed() const { return layerFailed_; }
    // Called (once, after the paint) the first time the blank view is painted.
    void SetFirstPaintAction(std::function<void()> action) { firstPaint_ = std::move(action); }
    // A project was opened or created: the view rectangle takes the client size at the current
    // origin and the palette is built.
    void InitProjectView();
    // The project closes: the cache files go, and every reference to project objects and every
    // drawing in progress is dropped.
    void CloseProjectView();
    LayerCache& Cache() { return cache_; }
    // The picture last composed (layers and objects), and its size.
    const wxBitmap& Composed() const { return composed_; }
    // How many times the picture was composed (layers and objects drawn); a paint that only
    // copies it again does not count.
    unsigned ComposeCount() const { return composeCount_; }
    // A second canvas that receives, at every composition, the same drawing of what lies over the
    // cached layers (text labels, traces, region frames, objects, scale bar, legend), so that a
    // test can read what the map shows; null: none.
    void SetOverCacheEcho(Canvas* canvas) { overCacheEcho_ = canvas; }

    // ---- zoom, scrolling, map type, status bar
    void ZoomAt(Point client, int step);
    // CM_ZOOM0 to CM_ZOOM9: the items of the zoom menu.
    void CmZoom(CommandId commandId);
    void BuildZoomMenu();
    const std::array<int, 10>& ZoomItems() const { return zoomMenu_.items; }
    // One scroll step as the arrow keys do; false when the view could not move that way.
    bool ScrollView(ScrollKey key);
    void CmMoveLeft() { ScrollView(ScrollKey::Left); }
    void CmMoveRight() { ScrollView(ScrollKey::Right); }
    void CmMoveUp() { ScrollView(ScrollKey::Up); }
    void CmMoveDown() { ScrollView(ScrollKey::Down); }
    void SetMapType(MapType type);
    void ShowPointInfo(Point client);
    void ShowScale();
    // The view rectangle in map points (origin and the client size at the zoom).
    Rect ViewSpanInMapPoints() const;
    // Moves the view's top-left corner to a map point, keeping the client size: the raster is
    // rebuilt and the overview repainted.
    void MoveOriginTo(Point mapPoint);
    // The overview window (opened, or brought forward) and the "Window Position" dialog.
    void CmNavigator();
    void CmPosition();

    // ---- mouse modes
    MouseModeKind MouseMode() const { return mode_; }
    // The command that selects the current mode.
    CommandId MouseModeCommand() const;
    // The mode of a mode's command (others are ignored).
    void SetMouseMode(CommandId command);
    // Whether the service that finishes a mode exists (the mode's command is greyed otherwise).
    static bool ModeAvailable(CommandId command);
    TStuff* HitTest(Point client) const;
    // The mouse handlers, in window points.
    void MouseLeftDown(Point p);
    void MouseMove(Point p);
    void MouseLeftUp(Point p);
    void MouseRightDown(Point p);
    void CaptureLost();
    // Whether a drag, a line, a trace or an area region is in progress.
    bool Drawing() const;
    // Ends any figure or drag in progress (mode switch, network switch, project close).
    void EndDrawing();
    // The current network may have changed (switched, created, deleted): a drawing in progress
    // and the popup objects are dropped, and the trace mode ends outside cellular networks.
    void NetworkChanged();
    int CursorId() const { return cursorId_; }

    // ---- popups and object commands
    // A popup of the view is being tracked; a click that reaches the view meanwhile is dropped.
    bool PopupOpen() const { return popupOpen_; }
    void ClosePopup() { popupOpen_ = false; }
    TStuff* HitObject() const { return hitObject_; }
    TStuff* PopupObject() const { return popupObject_; }
    void SetPopupObject(TStuff* object) { popupObject_ = object; }
    void SetHitObject(TStuff* object) { hitObject_ = object; }
    enum Popup { kNewObjectPopup, kLinkSitesPopup, kLinkPopup, kSitePopup, kCoveragePopup, kTracePopup, kRegionPopup };
    void CmRegionMenu(PopupItem id);
    // Builds a popup of the view (the items and their greyed state) without showing it.
    std::unique_ptr<wxMenu> BuildPopup(Popup which, TStuff* object) const;
    // Runs a popup command as choosing it does.
    void RunPopupCommand(Popup which, PopupItem id);

private:
    class Drawers;
    friend class Drawers;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void PaintStartupPicture(wxDC& dc);
    bool Compose(Size client);
    // A picture that cannot be made (no memory for its pixels): dropped with a message, once
    // until a picture is made again. False, for Compose to return.
    bool SkipPicture();
    // What is drawn over the cached layers at each composition.
    void DrawOverCache(Canvas& canvas, const Rect& rect);
    void DrawFigures(wxDC& dc);
    Rect FigureBounds() const;
    void RefreshFigure(const Rect& before);
    // A click's node of a trace or region outline; the first one starts the figure afresh.
    void AddFigureNode(bool& started, std::vector<Point>& nodes, Point mp);
    Size ClientSize() const;
    void SetStatus(int field, const std::string& text);
    void SetCursorId(int id);
    void UpdateHoverCursor(Point p);
    void AfterNetworkChange();
    void ShowPopup(Popup which, TStuff* object, Point at);
    bool Refused(const char* what);
    void FinishTrace(Point p);
    void FinishAreaRegion(Point p);
    void CmNewObjectMenu(PopupItem id);
    void CmLinkSitesMenu(PopupItem id);
    void CmLinkMenu(PopupItem id);
    void CmSiteMenu(PopupItem id);
    void CmCoverageMenu(PopupItem id);
    void CmTraceMenu(PopupItem id);
    // The region popup's analysis before the threshold estimation or the station load.
    bool RunRegionAnalysis(TStuff* region, RegionAnalysisType analysisType);
    void EditObjectAt(TStuff* object, Point p);

    bool blank_ = true;
    bool layerFailed_ = false;
    bool retryFromPalette_ = false;
    std::function<void()> firstPaint_;
    LayerCache cache_;
    std::unique_ptr<Drawers> drawers_;
    wxBitmap base_;  // the vector layer as a bitmap
    unsigned baseGeneration_ = 0;
    bool baseValid_ = false;
    wxBitmap composed_;
    bool composedValid_ = false;
    bool pictureSkipped_ = false;  // the last composition could not make its picture
    WxTextCache texts_;            // fonts and text extents of the composed picture, kept from paint to paint
    CullingBuffers culling_;       // what composing held back, kept for the next paint
    unsigned composeCount_ = 0;
    Canvas* overCacheEcho_ = nullptr;
    wxBitmap startup_;
    ZoomMenu zoomMenu_;

    // Mouse state; figures are kept in map points so that scrolling and zooming keep them.
    enum class Drag { None, Object, RegionResize, RegionMove, Rectangle };
    MouseModeKind mode_ = kModeCreate;
    int cursorId_ = kCursorArrow;
    bool popupOpen_ = false;
    Drag drag_ = Drag::None;
    Point anchor_;   // map points
    Point current_;  // map points
    TStuff* draggedObject_ = nullptr;
    Size draggedSize_;
    Rect dragRect_;   // map points
    Rect dragStart_;  // the region's rectangle when the drag began
    bool areaClosing_ = false;
    int resizeHandle_ = -1;
    int moveCorner_ = 0;
    Point cornerOffset_;  // map points from the mouse to the grabbed corner
    bool lineStarted_ = false;
    bool traceStarted_ = false;
    bool areaStarted_ = false;
    std::vector<Point> traceNodes_;  // map points
    std::vector<Point> areaPoints_;  // map points
    TStuff* hitObject_ = nullptr;
    TStuff* popupObject_ = nullptr;
    Point popupMapPoint_;
    const void* lastNetwork_ = nullptr;
};

// The start-up picture: 400 x 125 pixels.
wxBitmap StartupPicture();
