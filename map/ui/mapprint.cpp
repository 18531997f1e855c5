#include "map/ui/mapprint.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

#include "app/mapobjects.h"
#include "map/ui/mapservices.h"
#include "model/network.h"
#include "platform/ui/modal.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/printer.h"
#include "services/ui/shell.h"
#include "services/ui/uitext.h"
#include "services/warnscope.h"

namespace {
constexpr const char* kMeasured = "Ay";

// The height of a text in a font on a plain bitmap: what the screen shows, and what every page
// device is brought to.
int ReferenceHeight(const wxFont& font) {
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent(kMeasured).y;
}

void ShowMessages(const std::vector<std::string>& messages) {
    for (const std::string& m : messages) ReportWarning(m, kMbIconExclamation);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
PrintoutCanvas::PrintoutCanvas(wxDC& dc, int printerDpiY) : ScaledWxCanvas(dc, printerDpiY) {}

wxFont PrintoutCanvas::MadeFont(const FontSpec& desc) {
    for (const auto& [known, font] : fonts_)
        if (known == desc) return font;
    // Printer and PostScript contexts rescale font sizes by their own rules, a preview by its
    // user scale: measure once and scale the font until it stands as high as it should.
    wxFont font = ToWxFont(desc);
    const int wanted = ReferenceHeight(font);
    for (int round = 0; round < 2 && wanted > 0; ++round) {
        Dc().SetFont(font);
        const int got = Dc().GetTextExtent(kMeasured).y;
        if (got <= 0 || std::abs(got - wanted) * 50 <= wanted) break;
        font.SetFractionalPointSize(font.GetFractionalPointSize() * wanted / got);
    }
    fonts_.emplace_back(desc, font);
    return font;
}

void PrintoutCanvas::SetFont(const FontSpec& desc) {
    ScaledWxCanvas::SetFont(desc);  // keeps the text angle
    Dc().SetFont(MadeFont(desc));
}

void PrintoutCanvas::Polygon(const Point* points, size_t count) {
    // The printer's context fills and strokes in one path; its stroke then keeps the fill's
    // colour. Filled first, outlined after, each with its own source.
    const wxPen pen = Dc().GetPen();
    const wxBrush brush = Dc().GetBrush();
    Dc().SetPen(*wxTRANSPARENT_PEN);
    ScaledWxCanvas::Polygon(points, count);
    Dc().SetPen(pen);
    Dc().SetBrush(*wxTRANSPARENT_BRUSH);
    ScaledWxCanvas::Polygon(points, count);
    Dc().SetBrush(brush);
    ResyncColour();
}

void PrintoutCanvas::Ellipse(const Rect& rect) {
    ScaledWxCanvas::Ellipse(rect);
    ResyncColour();
}

void PrintoutCanvas::ResyncColour() {
    const wxBrush brush = Dc().GetBrush();
    Dc().SetBrush(*wxTRANSPARENT_BRUSH);
    Dc().SetBrush(brush);
}

void PrintoutCanvas::Text(Point at, std::string_view utf8) {
    // The colour is given again: after a filled shape the printer's context draws text in the
    // colour of its last source.
    const wxColour colour = Dc().GetTextForeground();
    Dc().SetTextForeground(colour == *wxWHITE ? *wxBLACK : *wxWHITE);
    Dc().SetTextForeground(colour);
    ScaledWxCanvas::Text(at, utf8);
}

void PrintoutCanvas::IndexedImage(const Rect& dest, const uint8_t* pixels, int width, int height, size_t stride,
                                  const ColorRef* palette) {
    if (width <= 0 || height <= 0 || dest.IsEmpty()) return;
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const ColorRef c = palette[row[x]];
            *rgb++ = static_cast<unsigned char>(RedOf(c));
            *rgb++ = static_cast<unsigned char>(GreenOf(c));
            *rgb++ = static_cast<unsigned char>(BlueOf(c));
        }
    }
    // The picture goes to the device at its own size and is scaled there, square by square: a
    // preview scales it once to its few pixels, a printer or PDF file keeps it small.
    wxBitmap bitmap(image);
    wxMemoryDC source(bitmap);
    if (wxGraphicsContext* gc = Dc().GetGraphicsContext()) gc->SetInterpolationQuality(wxINTERPOLATION_NONE);
    Dc().StretchBlit(dest.left, dest.top, dest.Width(), dest.Height(), &source, 0, 0, width, height);
}

// ---------------------------------------------------------------------------------------------
MapPageOverlays PrintoutOverlays(int printerDpiX, int screenDpiX) {
    MapPageOverlays overlays;
    overlays.drawCoverages = Services().drawCoverages;
    overlays.drawRegionResults = Services().drawRegionResults;
    overlays.drawObjects = [](Canvas& c, const Rect& image, int scale) {
        DrawTraces(c);
        DrawRegionFrames(c);
        DrawMapObjects(c, image, scale);
    };
    overlays.objectScale = PrinterDrawScale(printerDpiX, screenDpiX);
    overlays.serviceGroups = gCurrentNetwork ? gCurrentNetwork->GetData().frequencyGroups : 0;
    return overlays;
}

// ---------------------------------------------------------------------------------------------
MapPrintout::MapPrintout(wxWindow* view, const Rect& area) : wxPrintout(Tr("Map print")), view_(view), area_(area) {}

void MapPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

MapPagePlan MapPrintout::Plan() const {
    // The page as the printer describes it; never the context's own size or resolution, which in
    // a preview are the screen's and the preview bitmap's.
    int w = 0, h = 0, mmW = 0, mmH = 0;
    GetPageSizePixels(&w, &h);
    GetPageSizeMM(&mmW, &mmH);
    const wxPageSetupDialogData& setup = PageSetupData();
    const PageMargins margins{setup.GetMarginTopLeft().x * 100, setup.GetMarginTopLeft().y * 100,
                              setup.GetMarginBottomRight().x * 100, setup.GetMarginBottomRight().y * 100};
    return PlanMapPage({w, h}, {mmW, mmH}, margins, {area_.Width(), area_.Height()});
}

bool MapPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || page != 1) return false;
    MapScreenSizeToDevice();  // one logical unit is one printer pixel
    std::unique_ptr<wxBusyCursor> wait;
    if (!IsPreview()) wait = std::make_unique<wxBusyCursor>();
    int ppiX = 0, ppiY = 0, screenX = 0, screenY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    GetPPIScreen(&screenX, &screenY);
    PrintoutCanvas canvas(*dc, ppiY);
    const MapPageOverlays overlays = PrintoutOverlays(ppiX, screenX);
    // What the drawing meets (a layer file that cannot be read, a missing equipment database, a
    // raster too large for the memory) is kept for after the page.
    CollectedWarnings drawing;
    DrawMapPage(canvas, area_, Plan(), overlays, raster_);
    if (!reported_ && !drawing.Texts().empty()) {
        // Nothing may wait for the user inside a page: the boxes come after the printing, and a
        // preview, which draws its page again at every repaint, shows them once.
        reported_ = true;
        messages_ = drawing.Texts();
        if (IsPreview() && wxTheApp) wxTheApp->CallAfter([messages = messages_] { ShowMessages(messages); });
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
void PrintMapArea(wxWindow* view, const Rect& area) {
    const PrintAreaCheck check = NormalizedPrintArea(area, kMinPrintSide);
    if (check.tooSmall) {
        ReportWarning(tr("Rectangle too small"), kMbIconExclamation);
        return;
    }
    MapPrintout printout(view, check.area);
    PrintWithDialog(view, printout);
    ShowMessages(printout.Messages());
}

void PreviewMapArea(wxWindow* view, const Rect& area) {
    const PrintAreaCheck check = NormalizedPrintArea(area, kMinPreviewSide);
    if (check.tooSmall) {
        ReportWarning(tr("Rectangle too small"), kMbIconExclamation);
        return;
    }
    wxPrintDialogData data(PrinterData());
    // One printout: the preview frame has no Print button of its own.
    auto* preview = new wxPrintPreview(new MapPrintout(view, check.area), nullptr, &data);
    if (!preview->IsOk()) {
        delete preview;
        wxPrintDialog dialog(view, &data);
        RunModal(dialog);
        return;
    }
    wxWindow* parent = ShellFrame() ? static_cast<wxWindow*>(ShellFrame()) : view;
    auto* frame = new TPreviewFrame(preview, parent, Tr("Map print preview"));
    frame->Start();
    int pageW = 0, pageH = 0, mmW = 0, mmH = 0, screenX = 0, screenY = 0;
    preview->GetPrintout()->GetPageSizePixels(&pageW, &pageH);
    preview->GetPrintout()->GetPageSizeMM(&mmW, &mmH);
    preview->GetPrintout()->GetPPIScreen(&screenX, &screenY);
    const wxSize client = view ? view->GetSize() : wxSize(800, 600);
    const Size size = PreviewFrameSize({client.x, client.y}, {pageW, pageH});
    if (size.width < 1 || size.height < 1) return;
    frame->SetSize(size.width, size.height);
    // The whole page in the frame: the page's height on the screen at 100 % against the room.
    if (mmH > 0 && mmW > 0 && screenY > 0 && screenX > 0) {
        const double pageScreenH = mmH * screenY / 25.4, pageScreenW = mmW * screenX / 25.4;
        const double room = std::min((size.height - 100) / pageScreenH, (size.width - 40) / pageScreenW);
        preview->SetZoom(std::clamp(static_cast<int>(room * 100), 10, 200));
    }
}
