// The mouse modes of the map view: picking, editing and moving objects, rubber-band figures,
// free lines, traces and area regions.
#include <wx/dc.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

#include "app/mapobjects.h"
#include "areas/regions.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "map/mapids.h"
#include "map/ui/mapcursors.h"
#include "map/ui/mapservices.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "model/network.h"
#include "model/obstacle.h"
#include "model/records.h"
#include "model/sites.h"
#include "platform/error.h"
#include "services/cmdids.h"
#include "services/messages.h"
#include "services/texts.h"

namespace {
// Read anew at each call. Figures in progress are kept in map coordinates and converted with this
// zoom whenever they are drawn, so they follow a change of zoom.
int Zoom() { return gAreaView->zoom; }
Point ToMap(Point client) { return ScreenToMapPoint(client, Zoom()); }
Point ToClient(Point map) { return MapPointToScreen(map, Zoom()); }
wxPoint Wx(Point p) { return {p.x, p.y}; }

// Gives -1 without a network, so a bare test against kRelay also passes when there is none.
int CurrentKind() { return gCurrentNetwork ? gCurrentNetwork->GetData().kind : -1; }

// Null for a null object or one of another type, so callers can test the result instead of the
// type.
RegionData* RegionRecord(TStuff* o) {
    return o && o->GetTypeCode() == kRegionType ? static_cast<RegionData*>(o->Data()) : nullptr;
}
const RegionData* RegionRecord(const TStuff* o) {
    return o && o->GetTypeCode() == kRegionType ? static_cast<const RegionData*>(o->Data()) : nullptr;
}
// A region that may be moved and resized: shown, with analysis type 0.
bool RegionEditable(const TStuff* o) {
    const RegionData* r = RegionRecord(o);
    return r && r->shown && r->type == kAnalysisNone;
}

// The right and bottom edges are the largest coordinates themselves, not one past them;
// FigureBounds adds the margin.
Rect Bounds(const std::vector<Point>& points) {
    if (points.empty()) return {};
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (Point p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

// The corner of a map rectangle that MoveByCorner puts at its point.
Point ExactCorner(const Rect& r, int corner) { return {corner >= 2 ? r.right : r.left, corner % 2 ? r.bottom : r.top}; }
}  // namespace

// ---------------------------------------------------------------------------------------------
CommandId TMapWindow::MouseModeCommand() const {
    // The reverse of SetMouseMode; create mode falls under the default.
    switch (mode_) {
        case kModeMove: return CM_MOVEMODE;
        case kModeZoom: return CM_ZOOMMODE;
        case kModeRectRegion: return CM_REGIONMODE;
        case kModeFreeLine: return CM_LINEMODE;
        case kModeTrace: return CM_TRACEMODE;
        case kModeDefineRegion: return CM_DEFINEREGION;
        default: return CM_CREATEMODE;
    }
}

// A mode that hands its result to a service is available only once that service is set. The kind
// of the current network isn't looked at here: SetMouseMode tests it for traces.
bool TMapWindow::ModeAvailable(CommandId command) {
    switch (command) {
        case CM_REGIONMODE: return static_cast<bool>(Services().makeTempRegion);
        case CM_LINEMODE: return static_cast<bool>(Services().showPointProfile);
        case CM_TRACEMODE: return static_cast<bool>(Services().newTrace);
        case CM_DEFINEREGION: return static_cast<bool>(Services().defineRegion);
        case CM_CREATEMODE:
        case CM_MOVEMODE:
        case CM_ZOOMMODE: return true;
        default: return false;
    }
}

void TMapWindow::SetCursorId(int id) {
    // Hovering calls this on each mouse move, so an unchanged cursor returns early.
    if (cursorId_ == id) return;
    cursorId_ = id;
    SetCursor(MapCursor(id));
}

// An unknown command returns before anything is touched. A trace command without a network, or on
// a relay network, keeps the old mode and cursor but still ends the drag, line or trace in
// progress.
void TMapWindow::SetMouseMode(CommandId command) {
    MouseModeKind mode = mode_;
    int cursor = cursorId_;
    switch (command) {
        case CM_CREATEMODE: mode = kModeCreate, cursor = kCursorHand; break;
        case CM_MOVEMODE: mode = kModeMove, cursor = kCursorHand; break;
        case CM_ZOOMMODE: mode = kModeZoom, cursor = kCursorMagnifier; break;
        case CM_REGIONMODE: mode = kModeRectRegion, cursor = kCursorTick; break;
        case CM_LINEMODE: mode = kModeFreeLine, cursor = kCursorTick; break;
        case CM_TRACEMODE:
            if (CurrentKind() != kRelay && gCurrentNetwork) mode = kModeTrace, cursor = kCursorTick;
            break;
        case CM_DEFINEREGION: mode = kModeDefineRegion, cursor = kCursorTick; break;
        default: return;
    }
    // A free line or trace in progress ends; an area region is kept and goes on in mode 7.
    const Rect before = FigureBounds();
    if (drag_ != Drag::None) {
        drag_ = Drag::None;
        draggedObject_ = nullptr;
        if (HasCapture()) ReleaseMouse();
    }
    lineStarted_ = false;
    traceStarted_ = false;
    // The area's points and its started flag are deliberately not reset here, so FinishAreaRegion
    // and EndDrawing have to clear them.
    traceNodes_.clear();
    mode_ = mode;
    SetCursorId(cursor);
    RefreshFigure(before);
    Refresh(false);
}

// An area region counts even while another mode hides it.
bool TMapWindow::Drawing() const { return drag_ != Drag::None || lineStarted_ || traceStarted_ || areaStarted_; }

// Drops everything in progress, including the area region that SetMouseMode keeps. The bounds must
// be taken first, since they are worked out from the very fields cleared here.
void TMapWindow::EndDrawing() {
    const Rect before = FigureBounds();
    drag_ = Drag::None;
    draggedObject_ = nullptr;
    if (HasCapture()) ReleaseMouse();
    lineStarted_ = false;
    traceStarted_ = false;
    areaStarted_ = false;
    traceNodes_.clear();
    areaPoints_.clear();
    RefreshFigure(before);
}

// The remembered hit and popup objects are dropped with the figures, so no later step uses a
// pointer kept from the former network. Trace mode survives only if the new network is of kind
// kCellular.
void TMapWindow::NetworkChanged() {
    lastNetwork_ = gCurrentNetwork;
    EndDrawing();
    hitObject_ = nullptr;
    popupObject_ = nullptr;
    if (mode_ == kModeTrace && CurrentKind() != kCellular) SetMouseMode(CM_CREATEMODE);
}

// The mouse handlers for presses and moves call this before they hit-test, so a network switched
// since the last event is noticed by comparing pointers.
void TMapWindow::AfterNetworkChange() {
    if (lastNetwork_ != gCurrentNetwork) NetworkChanged();
}

void TMapWindow::CaptureLost() {
    // The drag is over without a drop: nothing changes.
    const Rect before = FigureBounds();
    // The capture is already gone, so ReleaseMouse isn't called. Free lines, traces and areas
    // don't capture the mouse and carry on.
    drag_ = Drag::None;
    draggedObject_ = nullptr;
    RefreshFigure(before);
}

// Expects client coordinates, not map ones.
TStuff* TMapWindow::HitTest(Point p) const { return HitTestMapObjects(p); }

// ---------------------------------------------------------------------------------------------
// Figures in progress: drawn over the composed picture on every paint, never into it.
Rect TMapWindow::FigureBounds() const {
    // The box, in client pixels, around what DrawFigures paints for the present state. The two
    // must stay in step: a figure missing here would leave its old picture on the screen. Callers
    // take the box, change the state, then pass the old box to RefreshFigure.
    std::vector<Point> points;
    if (drag_ == Drag::Rectangle || lineStarted_) {
        points = {ToClient(anchor_), ToClient(current_)};
    } else if (drag_ == Drag::Object) {
        const Point c = ToClient(current_);
        // Halves are rounded down, so the +1 covers odd sizes: a width of 33 around x = 100 runs
        // from 84 to 117, just as DrawFigures draws it.
        points = {{c.x - draggedSize_.width / 2, c.y - draggedSize_.height / 2},
                  {c.x + draggedSize_.width / 2 + 1, c.y + draggedSize_.height / 2 + 1}};
    } else if (drag_ == Drag::RegionMove || drag_ == Drag::RegionResize) {
        points = {ToClient({dragRect_.left, dragRect_.top}), ToClient({dragRect_.right, dragRect_.bottom})};
    }
    if (traceStarted_) {
        for (Point n : traceNodes_) points.push_back(ToClient(n));
        points.push_back(ToClient(current_));
    }
    // An area kept while another mode is active is neither measured nor drawn.
    if (areaStarted_ && mode_ == kModeDefineRegion) {
        for (Point n : areaPoints_) points.push_back(ToClient(n));
        points.push_back(ToClient(current_));
    }
    if (points.empty()) return {};
    Rect r = Bounds(points);
    // Room for the pen, and for flat figures too: a level line has no height of its own and would
    // otherwise count as empty. The fourth pixel on the right and bottom is there because those
    // edges are exclusive: points 10 and 20 refresh pixels 7 to 23.
    return {r.left - 3, r.top - 3, r.right + 4, r.bottom + 4};
}

// Shared by traces and area regions. The flag and the list are references to the window's members,
// so the second FigureBounds, inside RefreshFigure, already sees the new node. The free end starts
// on the node itself and moves away with the mouse.
void TMapWindow::AddFigureNode(bool& started, std::vector<Point>& nodes, Point mp) {
    const Rect before = FigureBounds();
    if (!started) {
        nodes.clear();
        started = true;
    }
    anchor_ = current_ = mp;
    nodes.push_back(mp);
    RefreshFigure(before);
}

void TMapWindow::RefreshFigure(const Rect& before) {
    // Covers the old place and the new one, so the former outline is erased and the present one
    // drawn in a single repaint.
    Rect r = before.Union(FigureBounds());
    if (r.IsEmpty()) return;
    RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), false);
}

void TMapWindow::DrawFigures(wxDC& dc) {
    // Black dots on a white line read on any map.
    const wxPen under(*wxWHITE, 1), over(*wxBLACK, 1, wxPENSTYLE_DOT);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    auto lines = [&](const std::vector<Point>& points) {
        if (points.size() < 2) return;
        std::vector<wxPoint> w;
        for (Point p : points) w.push_back(Wx(ToClient(p)));
        for (const wxPen* pen : {&under, &over}) {
            dc.SetPen(*pen);
            dc.DrawLines(static_cast<int>(w.size()), w.data());
        }
    };
    auto rect = [&](Point a, Point b) {
        // The user may drag up or to the left, so the corners are put in order first. The +1 takes
        // in the far edge: from 10 to 20 is 11 pixels.
        Rect r = Rect{a.x, a.y, b.x, b.y}.Normalized();
        for (const wxPen* pen : {&under, &over}) {
            dc.SetPen(*pen);
            dc.DrawRectangle(r.left, r.top, r.Width() + 1, r.Height() + 1);
        }
    };
    if (drag_ == Drag::Rectangle) rect(ToClient(anchor_), ToClient(current_));
    if (lineStarted_) lines({anchor_, current_});
    if (drag_ == Drag::Object) {
        const Point c = ToClient(current_);
        // The frame is centred on the pointer, and its size is in screen pixels, not scaled by the
        // zoom.
        rect({c.x - draggedSize_.width / 2, c.y - draggedSize_.height / 2},
             {c.x - draggedSize_.width / 2 + draggedSize_.width, c.y - draggedSize_.height / 2 + draggedSize_.height});
    }
    if (drag_ == Drag::RegionMove || drag_ == Drag::RegionResize)
        rect(ToClient({dragRect_.left, dragRect_.top}), ToClient({dragRect_.right, dragRect_.bottom}));
    if (traceStarted_) {
        std::vector<Point> p = traceNodes_;
        p.push_back(current_);
        lines(p);
    }
    if (areaStarted_ && mode_ == kModeDefineRegion) {
        std::vector<Point> p = areaPoints_;
        if (areaClosing_) {
            // The finished polygon while its dialog runs: a red outline without fill.
            std::vector<wxPoint> w;
            // The pointer's position is left out here, and DrawPolygon joins the last point to the
            // first itself.
            for (Point q : p) w.push_back(Wx(ToClient(q)));
            dc.SetPen(wxPen(*wxRED, 1));
            if (w.size() >= 2) dc.DrawPolygon(static_cast<int>(w.size()), w.data());
        } else {
            p.push_back(current_);
            lines(p);
        }
    }
}

// ---------------------------------------------------------------------------------------------
void TMapWindow::OnMouse(wxMouseEvent& event) {
    const Point p{event.GetX(), event.GetY()};
    const wxEventType t = event.GetEventType();
    if (t == wxEVT_ENTER_WINDOW) {
        // Arrow keys reach the view when its frame is active.
        auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow);
        // Focus is taken only if this frame is already active, so passing over the map doesn't
        // pull the keyboard from another window.
        if (top && top->IsActive() && !blank_) SetFocus();
    } else if (t == wxEVT_LEFT_DOWN) {
        SetFocus();
        MouseLeftDown(p);
    } else if (t == wxEVT_MOTION) {
        MouseMove(p);
    } else if (t == wxEVT_LEFT_UP) {
        MouseLeftUp(p);
    } else if (t == wxEVT_RIGHT_DOWN) {
        MouseRightDown(p);
    }
    // Lets the default handling of the event run as well.
    event.Skip();
}

void TMapWindow::MouseLeftDown(Point p) {
    // Nothing can be picked on a blank view or one whose layer failed.
    if (blank_ || layerFailed_) return;
    AfterNetworkChange();
    // A click while a popup is tracked belongs to the popup.
    if (popupOpen_) return;
    const Point mp = ToMap(p);
    MapServices& s = Services();
    switch (mode_) {
        case kModeZoom: ZoomAt(p, +1); return;
        case kModeRectRegion:
            if (!s.makeTempRegion) return;
            // With the capture, moves and the release still arrive when the pointer leaves the
            // window.
            if (!HasCapture()) CaptureMouse();
            anchor_ = current_ = mp;
            drag_ = Drag::Rectangle;
            SetCursorId(kCursorTick);
            RefreshFigure({});
            return;
        case kModeFreeLine: {
            if (!s.showPointProfile) return;
            const Rect before = FigureBounds();
            // A free line takes two clicks, not a drag: the first sets both ends, the second fixes
            // the far end and opens the profile.
            if (!lineStarted_) {
                anchor_ = current_ = mp;
                lineStarted_ = true;
                RefreshFigure(before);
                return;
            }
            current_ = mp;
            lineStarted_ = false;
            RefreshFigure(before);
            // Two clicks on the same point open no profile, but the line still ends. The service
            // gets client coordinates, plus the site under the first point, or null if there is
            // none or the network is a relay one.
            if (anchor_ != current_) {
                const Point a = ToClient(anchor_), b = ToClient(current_);
                TStuff* o = HitTest(a);
                TSite* site =
                    CurrentKind() != kRelay && o && o->GetTypeCode() == kSiteType ? static_cast<TSite*>(o) : nullptr;
                s.showPointProfile(this, a, b, site);
            }
            RequestRedraw(kRedrawObjects);
            return;
        }
        case kModeTrace:
            // A node off the area would make the trace unreadable.
            if (s.newTrace && IsInsideMapArea(mp)) AddFigureNode(traceStarted_, traceNodes_, mp);
            return;
        case kModeDefineRegion:
            if (s.defineRegion) AddFigureNode(areaStarted_, areaPoints_, mp);
            return;
        default: break;
    }
    // Only create and move mode get this far.
    TStuff* o = HitTest(p);
    if (mode_ == kModeCreate) {
        if (!o) {
            anchor_ = mp;
            ShowPopup(kNewObjectPopup, nullptr, p);
            return;
        }
        EditObjectAt(o, p);
        return;
    }
    // Move mode.
    if (!o) return;
    if (o->GetTypeCode() == kRegionType && RegionEditable(o)) {
        // The drag works from an ordered copy of the rectangle; the region's own record changes
        // only in MouseLeftUp.
        const RegionData* r = RegionRecord(o);
        dragRect_ = dragStart_ = r->rect.Normalized();
        Point cornerPoint;
        moveCorner_ = GrabbedCorner(dragStart_, mp, cornerPoint);
        const Point corner = ExactCorner(dragStart_, moveCorner_);
        // Keeps the distance from pointer to corner so that the region doesn't jump. With the
        // corner at (100, 100) and the press at (110, 115) the offset is (-10, -15), and a move to
        // (130, 115) puts the corner at (120, 100).
        cornerOffset_ = {corner.x - mp.x, corner.y - mp.y};
        draggedObject_ = o;
        drag_ = Drag::RegionMove;
        if (!HasCapture()) CaptureMouse();
        SetCursorId(kCursorMove);
        RefreshFigure({});
    } else if (o->GetTypeCode() == kSiteType || o->GetTypeCode() == kObstacleType) {
        int32_t id = 0;
        Point position;
        // Only the size is used, for the frame that follows the pointer.
        o->GetGeometry(id, position, draggedSize_);
        draggedObject_ = o;
        drag_ = Drag::Object;
        if (!HasCapture()) CaptureMouse();
        anchor_ = current_ = mp;
        RefreshFigure({});
    }
}

// What a left click does to an object in create mode. Most types open an editor through a service,
// and nothing opens if that service isn't set; a link shows a popup instead, and a region may
// start a resize.
void TMapWindow::EditObjectAt(TStuff* o, Point p) {
    MapServices& s = Services();
    const Point mp = ToMap(p);
    switch (o->GetTypeCode()) {
        case kSiteType: {
            const int kind = CurrentKind();
            // The kind is an index into the editors, so -1 (no network) and numbers above 3 must
            // stop here.
            if (kind < 0 || kind > 3 || !s.editSite[static_cast<size_t>(kind)]) return;
            // The sheet asks for the redraw its changes need once they are in the model.
            s.editSite[static_cast<size_t>(kind)](this, static_cast<TSite*>(o), mp);
            Refresh(false);
            return;
        }
        case kLinkType:
            hitObject_ = o;
            ShowPopup(kLinkSitesPopup, o, p);
            return;
        case kObstacleType:
            // Asked after the dialog, when its changes are in the model.
            if (Services().editObstacle) Services().editObstacle(this, static_cast<TObstacle*>(o), mp);
            RequestRedraw(kRedrawObjects);
            return;
        case kRegionType: {
            const RegionData* r = RegionRecord(o);
            int handle = -1;
            // A press on a handle of an editable region starts a resize; anywhere else on the
            // region opens its editor. Resizing thus belongs to create mode and moving to move
            // mode.
            if (r && RegionEditable(o) &&
                RegionHandleAt(MapRectToScreen(r->rect.Normalized(), Zoom()), p, handle) != 0) {
                dragRect_ = dragStart_ = r->rect.Normalized();
                resizeHandle_ = handle;
                draggedObject_ = o;
                drag_ = Drag::RegionResize;
                if (!HasCapture()) CaptureMouse();
                RefreshFigure({});
                return;
            }
            if (!s.editRegion) return;
            // Any answer but Cancel asks for the results to be redrawn; Cancel just repaints.
            if (s.editRegion(this, o, Rect{}) != kIdCancel) RequestRedraw(kRedrawResults);
            Refresh(false);
            return;
        }
        case kTraceType:
            if (!s.editTrace) return;
            s.editTrace(this, o);
            RequestRedraw(kRedrawObjects);
            return;
        default: return;
    }
}

// Mirrors what a press would do in create and move mode, so changes to MouseLeftDown or
// EditObjectAt may need one here. Other modes leave the cursor alone.
void TMapWindow::UpdateHoverCursor(Point p) {
    TStuff* o = HitTest(p);
    if (mode_ == kModeCreate) {
        if (!o) return SetCursorId(kCursorArrow);
        switch (o->GetTypeCode()) {
            case kSiteType:
            case kLinkType:
            case kObstacleType: return SetCursorId(kCursorHand);
            case kRegionType: {
                const RegionData* r = RegionRecord(o);
                int handle = -1;
                // RegionHandleAt gives the cursor number of the handle under the pointer, or 0 off
                // the handles, and then the region cursor is used.
                const int cursor = r && RegionEditable(o)
                                       ? RegionHandleAt(MapRectToScreen(r->rect.Normalized(), Zoom()), p, handle)
                                       : 0;
                return SetCursorId(cursor ? cursor : kCursorRegion);
            }
            case kTraceType: return SetCursorId(kCursorTrace);
            case kCoverageType: return SetCursorId(kCursorCoverage);
            default: return SetCursorId(kCursorArrow);
        }
    }
    if (mode_ == kModeMove) {
        const bool movable = o && ((o->GetTypeCode() == kRegionType && RegionEditable(o)) ||
                                   o->GetTypeCode() == kSiteType || o->GetTypeCode() == kObstacleType);
        SetCursorId(movable ? kCursorMove : kCursorArrow);
    }
}

void TMapWindow::MouseMove(Point p) {
    if (blank_ || layerFailed_) return;
    AfterNetworkChange();
    ShowPointInfo(p);
    const Point mp = ToMap(p);
    // Taken before the free end or the dragged rectangle changes, or the old outline would stay on
    // the screen.
    const Rect before = FigureBounds();
    switch (mode_) {
        case kModeFreeLine:
            if (lineStarted_) {
                current_ = mp;
                RefreshFigure(before);
            } else {
                // On a relay network no site is looked up, matching the profile call, which passes
                // none there.
                TStuff* o = CurrentKind() != kRelay ? HitTest(p) : nullptr;
                SetCursorId(o && o->GetTypeCode() == kSiteType ? kCursorHand : kCursorTick);
            }
            return;
        case kModeTrace:
            if (traceStarted_) {
                current_ = mp;
                RefreshFigure(before);
            }
            return;
        case kModeDefineRegion:
            if (areaStarted_) {
                current_ = mp;
                RefreshFigure(before);
            }
            return;
        case kModeRectRegion:
            SetCursorId(kCursorTick);
            if (drag_ == Drag::Rectangle) {
                current_ = mp;
                RefreshFigure(before);
            }
            return;
        case kModeCreate:
            if (drag_ == Drag::RegionResize) {
                // Worked out from the rectangle at the start of the drag, not from the last one
                // shown, so clipping on the way doesn't add up. If nothing is left, the starting
                // rectangle is shown.
                dragRect_ = ClipToMapArea(ResizeByHandle(dragStart_, resizeHandle_, mp));
                if (dragRect_.IsEmpty()) dragRect_ = dragStart_;
                RefreshFigure(before);
            } else {
                UpdateHoverCursor(p);
            }
            return;
        case kModeMove:
            if (drag_ == Drag::RegionMove) {
                // The outline isn't clipped here as a resize is; the clipping comes with the drop.
                dragRect_ = MoveByCorner(dragStart_, moveCorner_, {mp.x + cornerOffset_.x, mp.y + cornerOffset_.y});
                RefreshFigure(before);
            } else if (drag_ == Drag::Object) {
                current_ = mp;
                SetCursorId(kCursorMove);
                RefreshFigure(before);
            } else {
                UpdateHoverCursor(p);
            }
            return;
        default: return;
    }
}

void TMapWindow::MouseLeftUp(Point p) {
    // Zooming acts on the press, so its release means nothing.
    if (blank_ || layerFailed_ || mode_ == kModeZoom) return;
    const Point mp = ToMap(p);
    const Rect before = FigureBounds();
    // Resets the drag state before letting the mouse go, then repaints where the outline was.
    auto endDrag = [&] {
        drag_ = Drag::None;
        if (HasCapture()) ReleaseMouse();
        RefreshFigure(before);
    };
    if (drag_ == Drag::RegionResize || drag_ == Drag::RegionMove) {
        TStuff* region = draggedObject_;
        draggedObject_ = nullptr;
        // Must come before endDrag, which resets the drag kind this choice depends on.
        Rect rect =
            ClipToMapArea(drag_ == Drag::RegionMove
                              ? MoveByCorner(dragStart_, moveCorner_, {mp.x + cornerOffset_.x, mp.y + cornerOffset_.y})
                              : ResizeByHandle(dragStart_, resizeHandle_, mp));
        endDrag();
        // The object may have left the project during the drag, so the pointer is checked before
        // it is used.
        RegionData* r = IsProjectObject(region) ? RegionRecord(region) : nullptr;
        // An empty result or an unchanged rectangle saves nothing. If saving fails, the user is
        // warned and the new rectangle stays in memory, so the redraw is still asked for.
        if (r && !rect.IsEmpty() && rect != r->rect) {
            r->rect = rect;
            try {
                SaveRegionHeader(*r);
            } catch (const ZelError& e) {
                ReportWarning(e.what(), kMbIconExclamation);
            }
            RequestRedraw(kRedrawResults);
        }
        return;
    }
    if (drag_ == Drag::Object) {
        TStuff* o = draggedObject_;
        draggedObject_ = nullptr;
        // The drag ends before any question: a box must not open while the mouse is captured.
        endDrag();
        if (!IsProjectObject(o)) return;
        StuffData* d = o->Data();
        // No offset is kept for sites and obstacles: the drop point itself becomes the position.
        if (!d || d->mapPosition == mp) return;
        if (!IsInsideMapArea(mp)) {
            ReportWarning(tr("Position is outside the map area"), kMbIconExclamation);
            return;
        }
        if (AskQuestion(std::string(tr("Move ")) + o->GetLabel() + tr(" to the new position?"), kMbYesNo) == kIdYes) {
            // Both forms of the position are set together, since the geographic one is derived
            // from the map point and would otherwise still name the old place.
            d->mapPosition = mp;
            d->geoPosition = MapPointToGeo(mp);
            RequestRedraw(kRedrawResults);
        }
        return;
    }
    if (drag_ == Drag::Rectangle) {
        current_ = mp;
        endDrag();
        // A region covers only the map area: the rectangle is clipped to it.
        const Rect mapRect = ClipToMapArea(Rect{anchor_.x, anchor_.y, current_.x, current_.y});
        // A click without a drag, or a rectangle wholly off the area, makes no region and leaves
        // the mode as it was. After a region is made the view returns to create mode.
        if (anchor_ != current_ && !mapRect.IsEmpty() && Services().makeTempRegion) {
            // The clipping is done in map coordinates, but the service takes client ones.
            const Point a = ToClient({mapRect.left, mapRect.top}), b = ToClient({mapRect.right, mapRect.bottom});
            Services().makeTempRegion(this, Rect{a.x, a.y, b.x, b.y});
            SetMouseMode(CM_CREATEMODE);
            RequestRedraw(kRedrawObjects);
        }
        // Holds only until the next move, when the active mode picks its own cursor.
        SetCursorId(kCursorArrow);
    }
}

void TMapWindow::MouseRightDown(Point p) {
    if (blank_ || layerFailed_) return;
    AfterNetworkChange();
    if (popupOpen_) return;  // the popup's own click
    const Point mp = ToMap(p);
    switch (mode_) {
        case kModeCreate: {
            TStuff* o = HitTest(p);
            // Set even when nothing was hit, so an earlier object isn't left behind as the hit
            // one. Regions and traces are also kept in popupObject_; obstacles have no popup here.
            hitObject_ = o;
            if (!o) return;
            popupMapPoint_ = mp;
            switch (o->GetTypeCode()) {
                case kSiteType: ShowPopup(kSitePopup, o, p); break;
                case kLinkType: ShowPopup(kLinkPopup, o, p); break;
                case kRegionType:
                    popupObject_ = o;
                    ShowPopup(kRegionPopup, o, p);
                    break;
                case kTraceType:
                    popupObject_ = o;
                    ShowPopup(kTracePopup, o, p);
                    break;
                case kCoverageType: ShowPopup(kCoveragePopup, o, p); break;
                default: break;
            }
            return;
        }
        case kModeZoom: ZoomAt(p, -1); return;
        case kModeFreeLine:
            // A right click gives the line up without showing a profile.
            if (lineStarted_) {
                const Rect before = FigureBounds();
                lineStarted_ = false;
                RefreshFigure(before);
                RequestRedraw(kRedrawObjects);
            }
            return;
        case kModeTrace:
            if (traceStarted_) FinishTrace(mp);
            return;
        case kModeDefineRegion:
            if (areaStarted_) FinishAreaRegion(mp);
            return;
        default: return;
    }
}

void TMapWindow::FinishTrace(Point mp) {
    const Rect before = FigureBounds();
    std::vector<Point> nodes = std::move(traceNodes_);
    // A moved-from vector has no promised contents, so it is cleared explicitly. The trace is
    // taken off the view before the service runs.
    traceNodes_.clear();
    traceStarted_ = false;
    RefreshFigure(before);
    // A right click after a single left click makes no trace: it is dropped without a word.
    if (nodes.size() <= 1 || !Services().newTrace) return;
    // The right click adds the last node: two left clicks and a right click inside the area make
    // three. Outside it, the trace ends at the last left click.
    if (IsInsideMapArea(mp)) nodes.push_back(mp);
    // If the service returns false, the nodes are gone but trace mode stays on for a new try.
    if (Services().newTrace(this, nodes)) {
        SetMouseMode(CM_CREATEMODE);
        RequestRedraw(kRedrawObjects);
    }
}

// Unlike a trace, the polygon doesn't take the right click as a node. With fewer than two points,
// or no service, the area is dropped and the mode stays.
void TMapWindow::FinishAreaRegion(Point mp) {
    current_ = mp;
    const Rect before = FigureBounds();
    // A copy, because areaPoints_ must stay filled for the outline drawn while the dialog is open.
    std::vector<Point> points = areaPoints_;
    if (points.size() > 1 && Services().defineRegion) {
        areaClosing_ = true;
        RefreshFigure(before);
        // Paints at once, so the closed outline is already visible when the service is called.
        Update();
        Services().defineRegion(this, points);
        areaClosing_ = false;
        SetMouseMode(CM_CREATEMODE);
    }
    const Rect shown = FigureBounds();
    areaPoints_.clear();
    // SetMouseMode keeps a started area, so it has to be ended here, or it would reappear on the
    // next return to this mode.
    areaStarted_ = false;
    RefreshFigure(before.Union(shown));
}
