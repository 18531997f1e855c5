/*
 * Shows a report in a scrolling window, prints it and saves it to a file. ShowReport builds the
 * window, which owns the report and measures one character cell; layout, scrolling and painting
 * all count in that cell. The popup menu's commands come back through OnCommand. Printing hands
 * the same report to a TPagePrintout, which measures a cell of its own and computes the page
 * layout in OnPreparePrinting, before pages can be counted or printed.
 */
#include "services/ui/reportwin.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"
#include "services/display.h"
#include "services/messages.h"
#include "services/paths.h"
#include "services/placement.h"
#include "services/product.h"
#include "services/texts.h"
#include "services/ui/filedialog.h"
#include "services/ui/printer.h"
#include "services/ui/printing.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"

namespace {

// Report windows opened while there is no main frame cascade on their own.
int gOwnCascadeCount = 0;

// True when the file name (not the directory) has an extension.
bool HasExtension(const std::string& path) {
    // A dot counts only after the first character of the name. In "maps.v2/list" the dot at 4 lies
    // before the name at 8, and in ".rep" both are 0, so neither has an extension.
    size_t slash = path.rfind('/');
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    return dot != std::string::npos && dot > name;
}
}  // namespace

TReportWindow::TReportWindow(wxWindow* parent, std::unique_ptr<ZelReport> report, bool header, float lineSpacing)
    : report_(std::move(report)), header_(header), spacing_(lineSpacing) {
    // report_ is dereferenced unchecked from here on, so a null report is replaced by a new one.
    if (!report_) report_ = std::make_unique<ZelReport>(std::string(), 80);
    wxWindow* owner = ShellFrame() ? ShellFrame() : (parent ? wxGetTopLevelParent(parent) : nullptr);
    long style = wxDEFAULT_FRAME_STYLE;
    if (owner) style |= wxFRAME_FLOAT_ON_PARENT;
    Create(owner, wxID_ANY, wxString::FromUTF8(report_->Title().c_str()), wxDefaultPosition, wxDefaultSize, style);
    SetIcon(wxArtProvider::GetIcon(wxART_REPORT_VIEW, wxART_FRAME_ICON));
    // The popup's command numbers are the window's own, not the main window's commands.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);

    // The character cell of the display font on the screen where the parent is. The window is
    // sized against the main window's client (the map view), else the window given, else the screen.
    wxWindow* reference = ShellFrame() ? ShellFrame() : parent;
    {
        std::unique_ptr<wxDC> dc;
        if (reference)
            dc = std::make_unique<wxClientDC>(reference);
        else
            dc = std::make_unique<wxScreenDC>();
        WxCanvas canvas(*dc);
        cell_ = CharCellSize(canvas);
        // The width and height are kept at 1 or more; OnPaintCanvas divides by the height.
        cell_.width = std::max(cell_.width, 1);
        cell_.height = std::max(cell_.height, 1);
    }
    int referenceHeight = reference ? reference->GetClientSize().y : wxDisplay(0u).GetGeometry().height;
    ShellWindow* main = ShellFrame() ? Shell() : nullptr;
    // The own counter moves on only without a main frame; with one, the layout's origin goes
    // unused and NextCascadePosition places the window.
    ReportWindowGeometry g =
        ReportWindowLayout(main ? 0 : gOwnCascadeCount++, referenceHeight, cell_, report_->LineWidth());
    visibleLines_ = g.visibleLines;
    wxPoint origin;
    if (main)
        origin = main->NextCascadePosition();
    else
        origin = (parent ? parent->ClientToScreen(wxPoint(0, 0)) : wxPoint(0, 0)) + wxPoint(g.origin.x, g.origin.y);
    SetSize(origin.x, origin.y, g.size.width, g.size.height);

    canvas_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    canvas_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // One scroll step is one text line; the horizontal rate of 0 means no sideways scrolling.
    canvas_->SetScrollRate(0, cell_.height);
    const int headerLines = header_ ? 1 : 0;
    // Two spare columns, and one more line for the header: 80 columns and 100 lines with a header,
    // in cells of 8 by 16, give 656 by 1616 pixels.
    canvas_->SetVirtualSize((report_->LineWidth() + 2) * cell_.width, (report_->Count() + headerLines) * cell_.height);
    canvas_->Bind(wxEVT_PAINT, &TReportWindow::OnPaintCanvas, this);
    canvas_->Bind(wxEVT_RIGHT_DOWN, &TReportWindow::OnRightDown, this);
    // Binds the id range 1 to 3, which takes in kCmSaveToFile as 2. A command numbered outside it
    // would not reach OnCommand.
    Bind(wxEVT_MENU, &TReportWindow::OnCommand, this, kCmSetupPrinter, kCmPrint);
}

TReportWindow::~TReportWindow() = default;

void TReportWindow::OnPaintCanvas(wxPaintEvent&) {
    wxPaintDC dc(canvas_);
    canvas_->DoPrepareDC(dc);
    // Only the lines in the part to repaint.
    wxRect box = canvas_->GetUpdateRegion().GetBox();
    wxPoint top = canvas_->CalcUnscrolledPosition(box.GetTopLeft());
    wxPoint bottom = canvas_->CalcUnscrolledPosition(box.GetBottomRight());
    int first = std::max(top.y / cell_.height, 0);
    int last = bottom.y / cell_.height;
    WxCanvas canvas(dc);
    canvas.SetTextColor(FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    PaintReportLines(canvas, *report_, header_, cell_, CurrentDateText(), first, last);
}

std::unique_ptr<wxMenu> TReportWindow::CreatePopupMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kCmSetupPrinter, Tr("Setup Printer"));
    menu->Append(kCmPrint, Tr("Print"));
    menu->Append(kCmSaveToFile, Tr("Save to file"));
    return menu;
}

void TReportWindow::OnRightDown(wxMouseEvent& event) {
    // PopupMenu does not take the menu over, so it has to live until that call returns.
    std::unique_ptr<wxMenu> menu = CreatePopupMenu();
    canvas_->PopupMenu(menu.get(), event.GetPosition());
}

void TReportWindow::OnCommand(wxCommandEvent& event) {
    // A failing command ends in a warning box here instead of throwing into the event loop.
    try {
        switch (event.GetId()) {
            case kCmSetupPrinter: CmSetupPrinter(); break;
            case kCmPrint: CmPrint(); break;
            case kCmSaveToFile: CmSaveToFile(); break;
            default: event.Skip(); break;
        }
    } catch (const std::exception& e) {
        ReportWarning(e.what());
    }
}

void TReportWindow::CmSetupPrinter() { RunPageSetup(this); }

void TReportWindow::CmPrint() {
    TPagePrintout printout(*report_, header_, spacing_);
    PrintWithDialog(this, printout);
}

void TReportWindow::CmSaveToFile() {
    ZelFileDialog dialog(this, wxString::FromUTF8(kProductName),
                         wxString::FromUTF8(GetDirectory(DirKind::Project).c_str()), wxEmptyString,
                         Tr("Report Files (*.rep)|*.rep|All Files (*.*)|*.*"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (RunModal(dialog) != wxID_OK) return;
    std::string path = dialog.ChosenPath().utf8_string();
    if (path.empty()) return;
    // A name typed without an extension under the report filter gets ".rep"; the dialog asked
    // about replacing the name as typed, so a file under the completed name is asked about here.
    if (dialog.ChosenFilterIndex() == 0 && !HasExtension(path)) {
        path += ".rep";
        if (FileExists(path) &&
            AskQuestion(StrPrintf(tr("%s already exists. Do you want to replace it?"), path.c_str()), kMbYesNo) !=
                kIdYes)
            return;
    }
    // Only a ZelError becomes this fixed text; from the popup menu, other standard exceptions get
    // their own text in OnCommand.
    try {
        report_->SaveToFile(path);
    } catch (const ZelError&) {
        ReportWarning(tr("Fail to create file"));
    }
}

TReportWindow* ShowReport(wxWindow* parent, std::unique_ptr<ZelReport> report, bool header, float lineSpacing) {
    auto* window = new TReportWindow(parent, std::move(report), header, lineSpacing);
    if (ShellFrame()) Shell()->AddChildFrame(window);
    window->Show();
    return window;
}

// Keeps a reference to the report, which must outlive the printout. The date is taken once, so all
// pages carry the same one unless SetDate changes it.
TPagePrintout::TPagePrintout(const ZelReport& report, bool header, float lineSpacing)
    : wxPrintout(wxEmptyString), report_(report), header_(header), spacing_(lineSpacing), date_(CurrentDateText()) {}

int TPagePrintout::LogicalDpiY() const {
    int x = 0, y = 0;
    GetPPIScreen(&x, &y);
    return y > 0 ? y : 96;
}

void TPagePrintout::OnPreparePrinting() {
    // Lay the page out in screen pixels; the page's device gets them mapped onto its own.
    int ppiScreenX = 0, ppiScreenY = 0, ppiPrinterX = 0, ppiPrinterY = 0;
    GetPPIScreen(&ppiScreenX, &ppiScreenY);
    GetPPIPrinter(&ppiPrinterX, &ppiPrinterY);
    int pixelsW = 0, pixelsH = 0, mmW = 0, mmH = 0;
    GetPageSizePixels(&pixelsW, &pixelsH);
    GetPageSizeMM(&mmW, &mmH);
    // The page stays in device pixels if a resolution is unknown. Otherwise it is converted to
    // screen pixels: 4960 pixels at 600 per inch on a 96 per inch screen give 4960 * 96 / 600 =
    // 793. The 64-bit product cannot overflow on large pages.
    Size page{pixelsW, pixelsH};
    if (ppiScreenX > 0 && ppiScreenY > 0 && ppiPrinterX > 0 && ppiPrinterY > 0)
        page = {static_cast<int>(int64_t(pixelsW) * ppiScreenX / ppiPrinterX),
                static_cast<int>(int64_t(pixelsH) * ppiScreenY / ppiPrinterY)};
    if (wxDC* dc = GetDC()) {
        // The mapping comes before measuring, so that the cell is in the same units as the page
        // size.
        MapScreenSizeToPage();
        ScaledWxCanvas canvas(*dc, LogicalDpiY());
        cell_ = CharCellSize(canvas);
    } else {
        wxScreenDC screen;
        ScaledWxCanvas canvas(screen, LogicalDpiY());
        cell_ = CharCellSize(canvas);
    }
    cell_.width = std::max(cell_.width, 1);
    const wxPageSetupDialogData& setup = PageSetupData();
    // Margins are held in millimetres and passed times 100, so 20 mm goes in as 2000; the order is
    // top, bottom, left.
    layout_ = ComputeReportPageLayout(page, {mmW, mmH}, setup.GetMarginTopLeft().y * 100,
                                      setup.GetMarginBottomRight().y * 100, setup.GetMarginTopLeft().x * 100,
                                      cell_.height, spacing_, report_.Count());
}

bool TPagePrintout::HasPage(int page) { return page >= 1 && page <= layout_.pages; }

void TPagePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = layout_.pages;
}

bool TPagePrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    // Sets the mapping that the layout was computed for; without it the page would be drawn at
    // another scale.
    MapScreenSizeToPage();
    ScaledWxCanvas canvas(*dc, LogicalDpiY());
    PaintReportPage(canvas, report_, header_, layout_, cell_.width, page, date_, gGeneralOptions.infoText);
    return true;
}
