/*
 * Shows the terrain profile between two points in a frame of its own, with tools, status texts and
 * printing. ShowLinkProfile and ShowPointProfile turn their ends into a sampled TPath and hand it
 * to a TProfileFrame, whose chart window then owns it. The chart keeps the path, a computed layout
 * and the overlay flags; the swap and overlay tools change these and repaint, while a mouse move
 * touches just the status bar. PaintOn draws both the screen and the printed chart, so the two
 * agree.
 */
#include "links/ui/profilewin.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <new>

#include "equipment/lookupscope.h"
#include "links/budget.h"
#include "links/ui/linkcommands.h"
#include "map/coords.h"
#include "map/maparea.h"
#include "model/links.h"
#include "model/sites.h"
#include "platform/strutil.h"
#include "platform/ui/wxcanvas.h"
#include "propagation/path.h"
#include "propagation/warnings.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/preferences.h"
#include "services/texts.h"
#include "services/ui/dibprint.h"
#include "services/ui/printing.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

namespace {
// Side of a tool picture in pixels. The coordinates in ToolPicture are written for 20, so a new
// size needs new drawings as well.
constexpr int kGlyph = 20;

// The pictures of the control bar, drawn here: the zone's lower edge under a ray, a grid, rays
// from a mast to the ground, two arrows, a budget sheet, a printer.
wxBitmap ToolPicture(int id) {
    wxBitmap bitmap(kGlyph, kGlyph);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    switch (id) {
        case TProfileWin::kFresnel:
            dc.DrawLine(2, 6, 18, 6);
            // Angles run counterclockwise from three o'clock, so 180 to 360 draws the lower half
            // of the ellipse, hanging from the ray at its middle.
            dc.DrawEllipticArc(2, 2, 16, 12, 180, 360);
            break;
        case TProfileWin::kGrid:
            for (int y = 4; y <= 16; y += 4) dc.DrawLine(2, y, 18, y);
            break;
        case TProfileWin::kReflection:
            dc.DrawLine(3, 3, 3, 17);
            dc.DrawLine(3, 4, 10, 16);
            dc.DrawLine(10, 16, 17, 4);
            dc.DrawLine(1, 17, 19, 17);
            break;
        case TProfileWin::kSwap:
            dc.DrawLine(3, 7, 17, 7);
            dc.DrawLine(13, 4, 17, 7);
            dc.DrawLine(13, 10, 17, 7);
            dc.DrawLine(3, 13, 17, 13);
            dc.DrawLine(3, 13, 7, 10);
            dc.DrawLine(3, 13, 7, 16);
            break;
        case TProfileWin::kBudget:
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(4, 2, 12, 16);
            for (int y = 6; y <= 14; y += 4) dc.DrawLine(6, y, 14, y);
            break;
        default:  // print
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(6, 2, 8, 6);
            dc.SetBrush(*wxGREY_BRUSH);
            dc.DrawRectangle(2, 8, 16, 7);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(6, 13, 8, 5);
            break;
    }
    // The bitmap is taken out of the DC before it is returned: a bitmap still selected into a DC
    // must not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxIcon ProfileIcon() {
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0, 128, 0), 2));
    const wxPoint ground[] = {{0, 14}, {4, 9}, {8, 11}, {12, 6}, {15, 10}};
    dc.DrawLines(5, ground);
    dc.SetPen(wxPen(wxColour(255, 0, 255), 1));
    dc.DrawLine(1, 3, 15, 4);
    // Deselected before CopyFromBitmap reads it, for the same reason as in ToolPicture.
    dc.SelectObject(wxNullBitmap);
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

// The report font sized for the window's resolution; 96 dots per inch stands in when the device
// reports none.
wxFont StatusFont(wxWindow* w) {
    wxClientDC dc(w);
    return ToWxFont(CourierFontSpec(ReportFont(), dc.GetPPI().y > 0 ? dc.GetPPI().y : 96));
}

// What the path and its equipment look-ups met while it was sampled or its budget computed, each
// kind of trouble once, in the order met.
void ShowPathWarnings(const DeferredPathWarnings& warnings) {
    for (const std::string& text : warnings.Texts()) ReportWarning(text, kMbIconExclamation);
}
}  // namespace

ProfileMetrics MeasureProfileMetrics(wxWindow* view) {
    ProfileMetrics m;
    // Without a view the defaults of ProfileMetrics apply.
    if (!view) return m;
    // The chart's texts are drawn in the report font: its cell sizes the margins that hold them.
    wxClientDC dc(view);
    dc.SetFont(StatusFont(view));
    // At least one pixel, so that sizes computed as multiples of a cell do not shrink to nothing.
    m.cw = std::max(1, dc.GetCharWidth());
    m.ch = std::max(1, dc.GetCharHeight());
    return m;
}

// ---- the chart window
TProfileWin::TProfileWin(wxWindow* parent, wxWindow* view, std::unique_ptr<TPath> path, bool transmitter,
                         const ProfileMetrics& metrics)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE, "TProfile"),
      view_window_(view),
      path_(std::move(path)),
      metrics_(metrics) {
    // wxAutoBufferedPaintDC needs this style: OnPaint then draws the background itself and nothing
    // erases it beforehand.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(ToWx(kProfileBackground));
    view_.transmitter = transmitter;
    // The window keeps the factor it opened with: the profile was sampled with it.
    view_.kFactor = gPreferences.kFactor;
    view_.distance_km = MapDistance(path_->pointA, path_->pointB);
    // The signal text needs a budget, which is computed just for a path with a transmitter. Both
    // scope objects must exist before CalcBudget, so that troubles met in it are collected; they
    // are then shown together instead of one by one during the calculation.
    if (transmitter) {
        EquipmentLookupScope lookups;
        DeferredPathWarnings warnings;
        view_.signal_dBm = path_->CalcBudget();
        ShowPathWarnings(warnings);
    }
    status_ = InitialProfileStatus(path_->step);
    Bind(wxEVT_PAINT, &TProfileWin::OnPaint, this);
    Bind(wxEVT_SIZE, &TProfileWin::OnSize, this);
    Bind(wxEVT_MOTION, &TProfileWin::OnMotion, this);
}

TProfileWin::~TProfileWin() = default;

// Recomputes where the chart's parts lie. It depends on the client size and on the width of the
// text block, so it has to run again after a change to either. The path is not sampled again.
void TProfileWin::UpdateLayout() {
    const wxSize s = GetClientSize();
    // The text block takes the room its lines need in the font the chart is painted in.
    int block = 0;
    {
        // The DC serves only to measure text, and the inner scope releases it before the layout is
        // computed.
        wxClientDC dc(this);
        WxCanvas canvas(dc);
        block = ProfileTextBlockWidth(canvas, *path_, view_, metrics_);
    }
    layout_ = ComputeProfileLayout({s.x, s.y}, metrics_, path_->length, path_->plotMaximum,
                                   static_cast<int>(path_->heights.size()), block);
}

void TProfileWin::OnSize(wxSizeEvent& event) {
    UpdateLayout();
    // No erase is requested, as OnPaint clears the whole area in its buffer.
    Refresh(false);
    event.Skip();
}

void TProfileWin::PaintOn(Canvas& canvas) {
    // Compares sizes instead of relying on a size event having come first, so a paint or a print
    // that finds an outdated layout renews it.
    if (layout_.client != Size{GetClientSize().x, GetClientSize().y}) UpdateLayout();
    PaintProfile(canvas, *path_, layout_, view_, metrics_);
}

void TProfileWin::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ToWx(kProfileBackground)));
    dc.Clear();
    WxCanvas canvas(dc);
    PaintOn(canvas);
}

void TProfileWin::OnMotion(wxMouseEvent& event) {
    TrackMouse({event.GetX(), event.GetY()});
    event.Skip();
}

void TProfileWin::TrackMouse(Point client) {
    // Only the status texts follow the mouse; the chart is not repainted.
    if (ProfileMouseStatus(*path_, layout_, client, status_)) ShowStatus();
}

void TProfileWin::ShowStatus() {
    // The status bar belongs to the frame around the chart. With a parent that is no wxFrame, or a
    // bar with fewer than five fields, the texts are simply not shown.
    auto* frame = dynamic_cast<wxFrame*>(GetParent());
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar || bar->GetFieldsCount() < 5) return;
    // The order must match the fields set up in TProfileFrame: height, d1, d2, clearance, step.
    const std::string* texts[] = {&status_.height, &status_.d1, &status_.d2, &status_.clearance, &status_.step};
    for (int i = 0; i < 5; ++i) bar->SetStatusText(wxString::FromUTF8(*texts[i]), i);
}

void TProfileWin::ToggleOverlay(int id) {
    // An id other than the first two means the reflection overlay; OnTool passes just the three
    // overlay ids.
    bool& shown = id == kFresnel ? view_.fresnel : id == kGrid ? view_.grid : view_.reflection;
    shown = !shown;
    Refresh(false);
}

void TProfileWin::Swap() {
    EquipmentLookupScope lookups;
    DeferredPathWarnings warnings;
    // The path is turned round first, because the budget is then computed for the new direction.
    // The scope objects above cover both steps, so troubles from either are shown in one go.
    path_->Reverse();
    if (view_.transmitter) view_.signal_dBm = path_->CalcBudget();
    ShowPathWarnings(warnings);
    UpdateLayout();  // the new signal's text may need more room
    Refresh(false);
}

void TProfileWin::ShowBudget() {
    // Passes the chart's own path, so after a swap the budget is that of the reversed direction.
    // Without a transmitter there is nothing to compute.
    if (view_.transmitter) ShowPathBudget(view_window_, *path_);
}

void TProfileWin::Print() {
    ProfilePrintout printout(*this);
    PrintWithDialog(this, printout);
}

// ---- the frame
TProfileFrame::TProfileFrame(wxWindow* view, std::unique_ptr<TPath> path, bool transmitter,
                             const ProfileMetrics& metrics) {
    // The main frame is the preferred owner, then the top-level window of the view. With neither,
    // the frame stands alone, and the float style is left out because it needs a parent.
    wxWindow* owner = ShellFrame() ? ShellFrame() : (view ? wxGetTopLevelParent(view) : nullptr);
    long style = wxDEFAULT_FRAME_STYLE;
    if (owner) style |= wxFRAME_FLOAT_ON_PARENT;
    // Read here because the path is moved into the chart further down, after which this pointer is
    // null.
    const std::string title = path->GetTitle();
    Create(owner, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize, style);
    // The control bar's numbers are the window's own: they must not reach the main frame's
    // commands of the same numbers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    SetIcon(ProfileIcon());

    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    bar->SetToolBitmapSize(wxSize(kGlyph, kGlyph));
    bar->AddCheckTool(TProfileWin::kFresnel, Tr("Fresnel zone"), ToolPicture(TProfileWin::kFresnel), wxNullBitmap,
                      Tr("Fresnel zone"));
    bar->AddCheckTool(TProfileWin::kGrid, Tr("Height grid"), ToolPicture(TProfileWin::kGrid), wxNullBitmap,
                      Tr("Height grid"));
    // Reflection and link budget need a transmitter, so both tools are missing from the profile of
    // two plain points.
    if (transmitter)
        bar->AddCheckTool(TProfileWin::kReflection, Tr("Reflection"), ToolPicture(TProfileWin::kReflection),
                          wxNullBitmap, Tr("Reflection"));
    bar->AddSeparator();
    bar->AddSeparator();
    bar->AddTool(TProfileWin::kSwap, Tr("Swap"), ToolPicture(TProfileWin::kSwap), Tr("Swap"));
    bar->AddSeparator();
    bar->AddSeparator();
    if (transmitter)
        bar->AddTool(TProfileWin::kBudget, Tr("Link budget"), ToolPicture(TProfileWin::kBudget), Tr("Link budget"));
    bar->AddTool(TProfileWin::kPrint, Tr("Print"), ToolPicture(TProfileWin::kPrint), Tr("Print"));
    bar->Realize();

    wxStatusBar* status = CreateStatusBar(5, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP);
    SetStatusBarPane(-1);  // the tools' hints would overwrite the height field
    const wxFont font = StatusFont(this);
    status->SetFont(font);
    const int styles[5] = {wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
    status->SetStatusStyles(5, styles);
    {
        // Each field as wide as its longest text, and at least the width it was given.
        wxClientDC dc(status);
        dc.SetFont(font);
        const int cw = std::max(1, dc.GetCharWidth());
        const std::string longest[5] = {
            StrPrintf("%s: %d(%+d) %s ", tr("Height"), 8888, 88, tr("[m]")),
            StrPrintf("d1: %0.1lf %s ", 888.8, tr("[km]")),
            StrPrintf("d2: %0.1lf %s ", 888.8, tr("[km]")),
            StrPrintf("%s: %0.1lf  ", tr("Path clearance"), -888.8),
            StrPrintf("%s: %d %s ", tr("Step"), 8888, tr("[m]")),
        };
        const size_t given[5] = {9, 6, 6, 9, 4};
        int widths[5];
        // Widths count characters, not bytes, so a translated label with two-byte letters is not
        // given double room. With "[km]" untranslated the d1 sample "d1: 888.8 [km] " has 15
        // characters, more than the given 6; at a cell of 8 pixels the field gets 15 * 8 + 8 = 128
        // pixels.
        for (int i = 0; i < 5; ++i) widths[i] = static_cast<int>(std::max(given[i], Utf8Length(longest[i]))) * cw + 8;
        status->SetStatusWidths(5, widths);
    }

    chart_ = new TProfileWin(this, view, std::move(path), transmitter, metrics);
    // Room for the text margins plus a chart of some size: cells of 8 by 16 pixels give 27 * 8 +
    // 400 = 616 by 10 * 16 + 5 = 165.
    const wxSize minimum(27 * metrics.cw + 400, 10 * metrics.ch + 5);
    SetMinClientSize(minimum);
    wxSize viewSize = view ? view->GetClientSize() : wxSize(1000, 700);
    // A little narrower than the view and two fifths of its height, but not below the minimum: a
    // view of 1000 by 700 gives 950 by 280 with the cells above.
    const wxSize client(std::max(viewSize.x - 50, minimum.x), std::max(minimum.y, viewSize.y * 2 / 5));
    SetClientSize(client);
    if (view) {
        // Centres the frame over the view in screen coordinates. The outer size, with title and
        // borders, is used, so it has to be read after SetClientSize: an outer width of 960 over a
        // view of 1000 starts 20 pixels in.
        const wxPoint origin = view->ClientToScreen(wxPoint(0, 0));
        const wxSize outer = GetSize();
        Move(origin.x + (viewSize.x - outer.x) / 2, origin.y + (viewSize.y - outer.y) / 2);
    }
    Bind(wxEVT_TOOL, &TProfileFrame::OnTool, this);
    // Puts up the initial texts before the mouse has moved; it needs both the status bar and the
    // chart.
    chart_->ShowStatus();
    if (Shell() && ShellFrame()) Shell()->AddChildFrame(this);
}

void TProfileFrame::OnTool(wxCommandEvent& event) {
    switch (event.GetId()) {
        case TProfileWin::kFresnel:
        case TProfileWin::kGrid:
        case TProfileWin::kReflection: chart_->ToggleOverlay(event.GetId()); break;
        case TProfileWin::kSwap: chart_->Swap(); break;
        case TProfileWin::kBudget: chart_->ShowBudget(); break;
        case TProfileWin::kPrint: chart_->Print(); break;
        // Tools this window does not know are passed on to default handling.
        default: event.Skip(); break;
    }
}

// ---- printing
ProfilePrintout::ProfilePrintout(TProfileWin& window) : wxPrintout("Profile"), window_(window) {}

// The printout is a single page, and OnPrintPage refuses other page numbers.
void ProfilePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

// Draws the header and the chart into a bitmap of the window's size, turns that into a DIB and
// prints the DIB. The page therefore shows what the window shows, overlays included.
bool ProfilePrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (page != 1 || !dc) return false;
    const wxSize client = window_.GetClientSize();
    int top = 0;
    {
        // A memory DC needs a bitmap before it can measure text; one pixel is enough. The header
        // height must be known first, since it decides the height of the real bitmap.
        wxBitmap probe(1, 1);
        wxMemoryDC measure(probe);
        WxCanvas canvas(measure);
        top = ProfilePrintHeaderHeight(canvas);
    }
    DibImage dib;
    // A window without area leaves the DIB empty, which leads to the warning below.
    if (client.x > 0 && client.y > 0) {
        wxBitmap bitmap(client.x, client.y + top);
        {
            wxMemoryDC mdc(bitmap);
            WxCanvas canvas(mdc);
            PaintProfilePrintHeader(canvas, {client.x, client.y + top}, window_.Path().GetTitle(), CurrentDateText(),
                                    window_.Metrics());
            // Moves the origin below the header, so the chart can be painted in its window
            // coordinates: with a header of 40 pixels, chart row 0 lands on bitmap row 40.
            mdc.SetDeviceOrigin(0, top);
            window_.PaintOn(canvas);
        }
        // Converted after the scope above has ended, because the DC has to release the bitmap
        // before its pixels are read.
        dib = DibFromImage(bitmap.ConvertToImage());
    }
    // Returning false ends the print job, so no blank page is passed off as a success.
    if (dib.Empty()) {
        ReportWarning(tr("Fail to create DIB file"), kMbIconExclamation);
        return false;
    }
    Rect margins{25, 25, 25, 25};
    PrintDIB(&dib, margins, kPrintAreaMargins, 0, *dc);
    return true;
}

// ---- opening
namespace {
// Builds and samples a path; null when it cannot be (after "Error: Path load").
std::unique_ptr<TPath> SampledPath(const StationData& a, const StationData& b, Point pa, Point pb) {
    std::unique_ptr<TPath> path;
    {
        // Ends with the inner scope, so the busy cursor is gone by the time the load error is
        // shown.
        wxBusyCursor busy;
        EquipmentLookupScope lookups;
        DeferredPathWarnings warnings;
        try {
            path = std::make_unique<TPath>(a, b, pa, pb, 0, 0);
            // A failed sampling and a lack of memory both end as a null path, so callers have one
            // case to test. Other exceptions are not caught here.
            if (!path->MakeProfile()) path.reset();
        } catch (const std::bad_alloc&) {
            path.reset();
        }
        // The collected warnings are shown even when sampling failed, and come before the general
        // error, which they may explain.
        ShowPathWarnings(warnings);
    }
    if (!path) ReportWarning(tr("Error: Path load"), kMbIconExclamation);
    return path;
}

// The frame is a top-level window that destroys itself when closed, so the returned pointer is not
// the caller's to delete.
TProfileFrame* OpenFrame(wxWindow* view, std::unique_ptr<TPath> path, bool transmitter, const ProfileMetrics& m) {
    auto* frame = new TProfileFrame(view, std::move(path), transmitter, m);
    frame->Show();
    return frame;
}
}  // namespace

TProfileFrame* ShowLinkProfile(wxWindow* view, TLine* link) {
    // LinkIsComplete guards the station and site pointers that are dereferenced below.
    if (!link || !LinkIsComplete(*link)) return nullptr;
    const ProfileMetrics m = MeasureProfileMetrics(view);
    const TStation* a = link->GetStationA();
    const TStation* b = link->GetStationB();
    // Station A is the first end, so the profile opens in the direction from A to B until it is
    // swapped.
    std::unique_ptr<TPath> path = SampledPath(a->GetData(), b->GetData(), a->GetSite()->GetData().mapPosition,
                                              b->GetSite()->GetData().mapPosition);
    if (!path) return nullptr;
    return OpenFrame(view, std::move(path), true, m);
}

TProfileFrame* ShowPointProfile(wxWindow* view, Point from, Point to, TSite* site) {
    // The zoom of the area view is needed to turn screen points into map points; without that view
    // there is no profile.
    if (!gAreaView) return nullptr;
    const ProfileMetrics m = MeasureProfileMetrics(view);
    Point a = ScreenToMapPoint(from, gAreaView->zoom);
    const Point b = ScreenToMapPoint(to, gAreaView->zoom);
    // The site's stored position replaces the point on the screen, which is no more exact than a
    // pixel at the current zoom.
    if (site) a = site->GetData().mapPosition;
    // A site transmits from the sector that serves the second point; a site without stations is
    // a plain point.
    const int k = site ? site->GetSectorAt(b) : -1;
    const TStation* sector = site && k >= 0 ? site->GetStation(k) : nullptr;
    // Without a sector both ends use gSubscriber's data. The null sector then also reaches
    // OpenFrame as "no transmitter", which leaves out the signal, the reflection tool and the
    // budget tool.
    std::unique_ptr<TPath> path = SampledPath(sector ? sector->GetData() : gSubscriber, gSubscriber, a, b);
    if (!path) return nullptr;
    return OpenFrame(view, std::move(path), sector != nullptr, m);
}
