/*
 * Shows the whole map area as a small picture with the main view's rectangle dotted on it, and
 * moves that view when the picture is clicked or a position is typed. OpenNavigator sizes the
 * picture, creates the window, has MakeBitmap fill it and then shows it. On each paint
 * BitmapWindow::Draw copies the stored bitmap and PaintOver adds the frames, so neither a mouse
 * move nor a change of the view touches the picture itself. The mouse handlers only record the
 * pointer and invalidate the panel, while the view's rectangle is asked from the view each time.
 * Clicks and the position dialog both end in TMapWindow::MoveOriginTo.
 */
#include "map/ui/navigator.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "map/coords.h"
#include "map/maparea.h"
#include "map/palette.h"
#include "map/raster.h"
#include "map/ui/mapview.h"
#include "map/viewstate.h"
#include "platform/prompts.h"
#include "platform/ui/wxcanvas.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/texts.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"
#include "services/ui/validators.h"
#include "services/ui/zeldialog.h"

namespace {
// Does not own the window: the constructor sets it and the destructor clears it, so Instance never
// returns a destroyed overview.
TNavigator* gNavigator = nullptr;

// The overview's icon: a green square of land with a white dotted frame on it.
wxIcon NavigatorIcon() {
    wxBitmap bitmap(16, 16);
    {
        // The inner block ends the memory DC before the bitmap is copied to the icon; wxWidgets
        // does not allow a bitmap to be used elsewhere while it is selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(96, 150, 86)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(50, 90, 150)));
        dc.DrawLine(0, 11, 16, 7);
        dc.SetPen(*wxWHITE_PEN);
        // i takes 3, 5, 7, 9 and 11, so every second pixel is set along rows and columns 3 and 12.
        for (int i = 3; i < 13; i += 2) {
            dc.DrawPoint(i, 3);
            dc.DrawPoint(i, 12);
            dc.DrawPoint(3, i);
            dc.DrawPoint(12, i);
        }
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
BitmapWindow::BitmapWindow(wxWindow* parent, const wxString& title, wxPoint position, Size picture)
    : wxFrame(parent, wxID_ANY, title, position, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT),
      picture_(picture) {
    panel_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(picture.width, picture.height));
    // With this style wxWidgets erases nothing before a paint, which avoids flicker; Draw
    // therefore has to fill the background itself.
    panel_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    panel_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(panel_);
        Draw(dc);
    });
    // A fixed size: the picture, whatever tiling or the window manager ask.
    SetClientSize(picture.width, picture.height);
    // The outer size, caption and borders included, is known only after the client size is set.
    // Equal minimum and maximum then keep the frame at it.
    const wxSize frame = GetSize();
    SetMinSize(frame);
    SetMaxSize(frame);
    SetSizeHints(frame, frame);
}

void BitmapWindow::Draw(wxDC& dc) {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // A window without a picture paints its background only.
    if (!bitmap_.IsOk()) return;
    dc.DrawBitmap(bitmap_, 0, 0, false);
    PaintOver(dc);
}

// Replaces the bitmap; an empty picture drops the old one, so Draw then stops after the
// background. No repaint is asked for here, the caller does that.
void BitmapWindow::SetPicture(const DibImage& picture) {
    if (picture.Empty()) {
        bitmap_ = wxBitmap();
        return;
    }
    // The pixels need no clearing, as the loop writes every one. wxImage keeps three bytes per
    // pixel in the order red, green, blue with no padding between rows, so one running pointer is
    // enough.
    wxImage image(picture.Width(), picture.Height(), false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const ColorRef c = picture.PixelColor(x, y);
            *rgb++ = static_cast<unsigned char>(RedOf(c));
            *rgb++ = static_cast<unsigned char>(GreenOf(c));
            *rgb++ = static_cast<unsigned char>(BlueOf(c));
        }
    bitmap_ = wxBitmap(image);
}

// ---------------------------------------------------------------------------------------------
TNavigator::TNavigator(TMapWindow* view, wxPoint position, const NavigatorSize& size)
    : BitmapWindow(ShellFrame() ? static_cast<wxWindow*>(ShellFrame()) : view, Tr("Navigator"), position, size.picture),
      view_(view),
      zoom_(size.zoom) {
    gNavigator = this;
    SetIcon(NavigatorIcon());
    // Inside the picture the pointer is the moving frame.
    Panel()->SetCursor(wxCursor(wxCURSOR_BLANK));
    Panel()->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { MouseMove({e.GetX(), e.GetY()}); });
    Panel()->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        MouseLeave();
        // Skip lets the default handling of the leave event go on.
        e.Skip();
    });
    Panel()->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { Click({e.GetX(), e.GetY()}); });
    // The view's frame moves with every change of its zoom, origin or size: a repaint, never a
    // new picture.
    SetNavigatorListener([this] { Panel()->Refresh(false); });
}

TNavigator::~TNavigator() {
    // The listener captures this window, so it must go with it, or the next change of the view
    // would call into a destroyed object. The test keeps a window that is not the registered one
    // from removing another's listener.
    if (gNavigator == this) {
        gNavigator = nullptr;
        SetNavigatorListener(nullptr);
    }
}

TNavigator* TNavigator::Instance() { return gNavigator; }

// Needs gMapPalette, which OpenNavigator checks before it creates the window. The result tells
// only whether there is a bitmap: warnings may have been reported although it is true.
bool TNavigator::MakeBitmap() {
    const Size picture = PictureSize();
    const NavigatorRecord record = CurrentNavigatorRecord(picture);
    const std::vector<std::string> bases = {GetFilePath(DirKind::Map, "fm000"),
                                            NavigatorFallbackDir(GetDirectory(DirKind::Map)) + "/fm000"};
    const int zoom = zoom_;
    NavigatorPicture made = ObtainNavigatorPicture(
        bases, record,
        [&] {
            // The busy cursor lasts as long as this function runs, so it appears only when a
            // picture is really rendered.
            wxBusyCursor wait;
            std::unique_ptr<MapDib> dib =
                RenderMapDib(nullptr, MakeLightVector(1, -1, 1), 0, 0, picture.width, picture.height, zoom, kMapRelief);
            if (!dib) ReportWarning(tr("Error: Out of memory"), kMbIconExclamation);
            return dib;
        },
        gMapPalette->Colors());
    rendered_ = made.rendered;
    for (const char* warning : made.warnings) ReportWarning(tr(warning), kMbIconExclamation);
    SetPicture(made.picture);
    Panel()->Refresh(false);
    return Bitmap().IsOk();
}

Rect TNavigator::ViewFrame() const { return view_ ? NavigatorViewFrame(view_->ViewSpanInMapPoints(), zoom_) : Rect{}; }

// The mouse is the frame's top-left corner, matching Click, which makes the clicked point the
// view's origin. With the mouse at (40, 30) and a view frame of 20 by 15 this gives left 40, top
// 30, right 60, bottom 45.
Rect TNavigator::MovingFrame() const {
    if (!moving_) return {};
    const Rect frame = ViewFrame();
    return {movingAt_.x, movingAt_.y, movingAt_.x + frame.Width(), movingAt_.y + frame.Height()};
}

void TNavigator::PaintOver(wxDC& dc) {
    dc.SetPen(*wxWHITE_PEN);
    for (Point p : NavigatorFrameDots(ViewFrame())) dc.DrawPoint(p.x, p.y);
    const Rect moving = MovingFrame();
    if (moving_) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // wxDC draws exactly as many pixels as the width says, so a frame from 40 to 60 needs 21
        // to include its right edge; the same holds for the height.
        dc.DrawRectangle(moving.left, moving.top, moving.Width() + 1, moving.Height() + 1);
    }
}

// Invalidates the old and the new place together, so the old frame is wiped in the same paint that
// draws the new one.
void TNavigator::MouseMove(Point p) {
    const Rect before = MovingFrame();
    moving_ = true;
    movingAt_ = p;
    const Rect area = before.Union(MovingFrame());
    // One pixel of margin on each side: for 40 to 60 the strip starts at 39 and is 23 wide, ending
    // at 61.
    Panel()->RefreshRect(wxRect(area.left - 1, area.top - 1, area.Width() + 3, area.Height() + 3), false);
}

void TNavigator::MouseLeave() {
    if (!moving_) return;
    // Must be read before moving_ is cleared, since MovingFrame is empty afterwards and the old
    // frame would stay on the picture.
    const Rect before = MovingFrame();
    moving_ = false;
    Panel()->RefreshRect(wxRect(before.left - 1, before.top - 1, before.Width() + 3, before.Height() + 3), false);
}

void TNavigator::Click(Point p) {
    if (view_) view_->MoveOriginTo(NavigatorMapPoint(p, zoom_));
}

// An open overview is returned before the view is looked at. Null means no view, no palette or an
// area too large for the screen.
TNavigator* OpenNavigator(TMapWindow* view) {
    if (TNavigator* open = TNavigator::Instance()) {
        open->Raise();
        return open;
    }
    if (!view || !gMapPalette) return nullptr;
    wxWindow* frame = ShellFrame() ? static_cast<wxWindow*>(ShellFrame()) : view;
    // The picture is sized for the screen that holds the main frame; if none is found, display 0
    // is taken.
    const int display = wxDisplay::GetFromWindow(frame);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetGeometry();
    const NavigatorSize size =
        NavigatorSizing({screen.width, screen.height}, {gAreaWidth, gAreaHeight}, {gBlockWidth, gBlockHeight});
    if (size.tooLarge) {
        ReportWarning(tr("Work area is too large..."), kMbIconExclamation);
        return nullptr;
    }
    // Frames are placed in screen coordinates, so the offset of 100 pixels from the view's corner
    // is converted.
    const wxPoint at = view->ClientToScreen(wxPoint(100, 100));
    auto* navigator = new TNavigator(view, at, size);
    if (Shell()) Shell()->AddChildFrame(navigator);
    // Made before Show, so that the first paint already has the picture. If none could be made,
    // the window still opens with its background.
    navigator->MakeBitmap();
    navigator->Show();
    return navigator;
}

// ---------------------------------------------------------------------------------------------
TMoveDialog::TMoveDialog(wxWindow* parent, std::string longitudeText, std::string latitudeText)
    : ZELDialog(parent, kResourceId, Tr("Window Position"), kCentreOnParent),
      longitude_(std::move(longitudeText)),
      latitude_(std::move(latitudeText)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    // The validator gets the address of the member string that holds the initial text. MoveViewTo
    // reads the same strings after OK, so they must live as long as the controls.
    longitude = new wxTextCtrl(this, kLongitudeEdit, "", wxDefaultPosition, wxSize(180, -1), 0,
                               ZelCoordinateValidator(false, tr("Longitude"), &longitude_));
    latitude = new wxTextCtrl(this, kLatitudeEdit, "", wxDefaultPosition, wxSize(180, -1), 0,
                              ZelCoordinateValidator(true, tr("Latitude"), &latitude_));
    for (wxTextCtrl* edit : {longitude, latitude}) edit->SetMaxLength(kTextChars);
    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Longitude")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(longitude);
    grid->Add(new wxStaticText(this, wxID_ANY, Tr("Latitude")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(latitude);
    top->Add(grid, 0, wxALL, 10);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_CENTER, 6);
    LabelStandardButtons(*this);
    SetSizerAndFit(top);
    // Comes last because the transfer runs the validators of controls that must already exist.
    LoadData();
}

void TMoveDialog::LoadData() { TransferDataToWindow(); }

int MoveViewTo(TMapWindow* view) {
    if (!view) return kIdCancel;
    // The top-left corner of the span is the view's origin, which the dialog starts from.
    const Rect span = view->ViewSpanInMapPoints();
    const GeoPoint origin = MapPointToGeo({span.left, span.top});
    TMoveDialog dialog(view, FormatLongitude(origin), FormatLatitude(origin));
    if (dialog.Execute() != kIdOk) return kIdCancel;
    // A position outside the area gives its north-west corner.
    view->MoveOriginTo(ParseMapPoint(dialog.Longitude(), dialog.Latitude()));
    return kIdOk;
}
