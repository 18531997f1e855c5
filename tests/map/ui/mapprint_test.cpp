// The map printout on real device contexts: the page on a bitmap, the fonts on a PostScript page
// and a scaled preview bitmap, the preview frame, the refusals and a PDF through the print dialog.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/mapobjects.h"
#include "map/maplabel.h"
#include "map/siteicon.h"
#include "model/network.h"
#include "model/records.h"
#include "model/sites.h"
#include "platform/recordcanvas.h"

#include <functional>
#include <string>
#include <vector>

#include "map/layerfiles.h"
#include "map/palette.h"
#include "map/ui/mapprint.h"
#include "map/ui/mapservices.h"
#include "platform/prompts.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/ui/printer.h"
#include "services/ui/shell.h"
#include "tests/support/ui/printdialog.h"
#include "tests/support/ui/viewtest.h"

namespace {
// Services set for a test and taken back after it.
struct ScopedServices {
    MapServices saved = Services();
    ~ScopedServices() { Services() = saved; }
};

// The page of a printout drawn on a bitmap of A4 at 150 pixels an inch.
wxImage PrintedPage(MapPrintout& printout) {
    const wxSize page(1240, 1754);
    wxBitmap bitmap(page, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout.SetDC(&dc);
        printout.SetPPIPrinter(150, 150);
        printout.SetPPIScreen(96, 96);
        printout.SetPageSizePixels(page.x, page.y);
        printout.SetPageSizeMM(210, 297);
        printout.SetPaperRectPixels(wxRect(page));
        EXPECT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
    }
    return bitmap.ConvertToImage();
}

ColorRef PixelOf(const wxImage& image, int x, int y) {
    return Rgb(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

wxWindow* FindPreview() {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetLabel() == "Map print preview" && !wxPendingDelete.Member(w)) return w;
    return nullptr;
}

// The demo project of the build opened in the program, its CDMA network current, and the
// rectangle of its analysis region "Downtown": the sites that the print of that region draws.
class DemoDowntown {
public:
    DemoDowntown() {
        CopyDemoProject(dir.Path());
        window.frame->SetClientSize(900, 700);
        window.frame->Show();
        PumpUntil([&] { return App().View()->IsShownOnScreen(); }, 2000);
        EXPECT_TRUE(App().OpenProject(dir.File("demo.pro")));
        for (const auto& n : gNetworks)
            if (n->GetData().kind == kCDMA) gCurrentNetwork = n.get();
        const TStuff* region = gCurrentNetwork ? gCurrentNetwork->FindRegion("Downtown") : nullptr;
        EXPECT_NE(region, nullptr);
        if (region) area = static_cast<const RegionData*>(region->Data())->rect.Normalized();
        if (gCurrentNetwork)
            for (const auto& site : gCurrentNetwork->Sites())
                if (area.Contains(site->GetData().mapPosition)) sites.push_back(site.get());
    }
    // The project is closed before its directory goes, so that nothing of it (its log of created
    // files) is left open for the tests after.
    ~DemoDowntown() { App().CloseProject(); }
    ScopedPathSettings paths;
    ScriptedPrompts prompts;
    TempDir dir;
    MainWindowFixture window;
    Rect area;
    std::vector<const TSite*> sites;  // the CDMA sites inside the region
};

// The page as a preview shows it: a printer of 600 pixels an inch drawn into a bitmap of an eighth
// of its size, as the preview window scales it.
wxImage PreviewedPage(MapPrintout& printout, const MapPagePlan& plan) {
    const wxSize page(620, 877);
    wxBitmap bitmap(page, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout.SetDC(&dc);
        printout.SetPPIPrinter(600, 600);
        printout.SetPPIScreen(96, 96);
        printout.SetPageSizePixels(4960, 7016);
        printout.SetPageSizeMM(210, 297);
        printout.SetPaperRectPixels(wxRect(0, 0, 4960, 7016));
        EXPECT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
        EXPECT_EQ(printout.Plan().image, plan.image);
    }
    return bitmap.ConvertToImage();
}

// The strokes of a PDF file's pages: every path stroked, with its colour, as a list of its points
// and whether it has curves (an ellipse) or only straight segments.
struct PdfStroke {
    std::string color;  // the operands of the last RG: "0 0 1"
    bool curved = false;
    std::vector<std::pair<double, double>> points;
};

std::string Inflated(const std::string& stream) {
    wxMemoryInputStream in(stream.data(), stream.size());
    wxZlibInputStream z(in, wxZLIB_ZLIB);
    std::string out;
    char buffer[4096];
    while (!z.Eof()) {
        z.Read(buffer, sizeof buffer);
        if (z.LastRead() == 0) break;
        out.append(buffer, z.LastRead());
    }
    return out;
}

std::vector<PdfStroke> PdfStrokes(const std::string& pdf) {
    std::vector<PdfStroke> strokes;
    for (size_t at = pdf.find("\nstream\n"); at != std::string::npos; at = pdf.find("\nstream\n", at)) {
        at += 8;
        const size_t end = pdf.find("endstream", at);
        if (end == std::string::npos) break;
        const std::string content = Inflated(pdf.substr(at, end - at));
        at = end;
        std::istringstream tokens(content);
        std::vector<std::string> operands;
        std::vector<std::string> colors{""};
        PdfStroke path;
        bool inText = false;
        for (std::string t; tokens >> t;) {
            if (t == "BT") inText = true;
            if (t == "ET") inText = false;
            if (inText) continue;
            const bool number = std::isdigit(static_cast<unsigned char>(t.back())) != 0;
            if (number) {
                operands.push_back(t);
                continue;
            }
            auto num = [&](size_t k) { return std::stod(operands[operands.size() - k]); };
            if (t == "q") colors.push_back(colors.back());
            if (t == "Q" && colors.size() > 1) colors.pop_back();
            if (t == "RG" && operands.size() >= 3)
                colors.back() =
                    operands[operands.size() - 3] + " " + operands[operands.size() - 2] + " " + operands.back();
            if ((t == "m" || t == "l") && operands.size() >= 2) path.points.emplace_back(num(2), num(1));
            if (t == "c" && operands.size() >= 6) {
                path.curved = true;
                for (size_t k = 6; k >= 2; k -= 2) path.points.emplace_back(num(k), num(k - 1));
            }
            if (t == "S" || t == "B" || t == "B*") {
                path.color = colors.back();
                strokes.push_back(path);
            }
            if (t == "S" || t == "B" || t == "B*" || t == "f" || t == "f*" || t == "n") path = PdfStroke();
            operands.clear();
        }
    }
    return strokes;
}
}  // namespace

TEST(MapPrintout, PageOnABitmap) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay);
    ScopedServices services;
    // One line-of-sight result under the area's first map point.
    Services().drawCoverages = [](MapDib& layer, const Rect&) {
        layer.At(0, 0) = static_cast<uint8_t>(gPaletteLosBase);
    };
    MapPrintout printout(p.view, {100, 100, 400, 300});
    EXPECT_EQ(printout.GetTitle(), "Map print");
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    int a = 0, b = 0, c = 0, d = 0;
    printout.GetPageInfo(&a, &b, &c, &d);
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({1, 1, 1, 1}));
    const Rect viewBefore = gAreaView->view;
    const wxImage page = PrintedPage(printout);
    EXPECT_EQ(gAreaView->view, viewBefore);
    // 20 mm margins at 150 dpi: 118 pixels; three pixels a map point.
    const MapPagePlan plan = PlanMapPage({1240, 1754}, {210, 297}, PageMargins{}, {300, 200});
    ASSERT_EQ(plan.scale, 3);
    EXPECT_EQ(PixelOf(page, 118 + 1, 118 + 1), gMapPalette->Color(gPaletteLosBase));
    // Each map point a square of one colour (nearest pixel, never blended).
    for (Point m : {Point{5, 5}, Point{100, 60}, Point{250, 150}}) {
        const ColorRef first = PixelOf(page, 118 + 3 * m.x, 118 + 3 * m.y);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                EXPECT_EQ(PixelOf(page, 118 + 3 * m.x + dx, 118 + 3 * m.y + dy), first) << m.x << "," << m.y;
    }
    // Outside the image the page stays white (the margins).
    EXPECT_EQ(PixelOf(page, 50, 50), Rgb(255, 255, 255));
    EXPECT_TRUE(printout.Messages().empty());
}

// Nothing waits for the user inside a page: what the drawing meets is kept for after the
// printing, a layer file that cannot be read as well as what a look-up says to the thread's
// warning scope.
TEST(MapPrintout, WhatTheDrawingMeetsComesAfterThePage) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay);
    ScopedServices services;
    const std::string missing = GetFilePath(DirKind::MapVector, "missing.bin");
    struct Case {
        std::function<void()> arrange;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {[] {
             gVectorLayers[0]->file = "missing.bin";
             gVectorLayers[0]->visible = 1;
         },
         {"File was not found... " + missing}},
        {[] {
             Services().drawCoverages = [](MapDib&, const Rect&) { WarnInScope("File was not found... antenna.sdb"); };
         },
         {"File was not found... antenna.sdb"}},
    };
    for (const Case& c : cases) {
        InstallVectorLayers(MakeDefaultVectorLayers());
        Services().drawCoverages = nullptr;
        ForgetLayerWarnings();
        c.arrange();
        MapPrintout printout(p.view, {100, 100, 400, 300});
        PrintedPage(printout);
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(printout.Messages(), c.messages);
    }
}

TEST(MapPrintout, FontsKeepTheirSizeOnEveryDevice) {
    const LogFont stored = LogFont{-11, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "DejaVu Sans"};
    const FontSpec fontSpec = LogFontSpec(stored, 600);
    ASSERT_EQ(fontSpec.pixelHeight, 92);
    wxBitmap plain(8, 8);
    wxMemoryDC plainDc(plain);
    plainDc.SetFont(ToWxFont(fontSpec));
    const int reference = plainDc.GetTextExtent("Ay").y;
    ASSERT_GT(reference, 40);

    TempDir dir;
    wxPrintData data;
    data.SetFilename(dir.File("page.ps"));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetQuality(600);
    wxPostScriptDC ps(data);
    ASSERT_TRUE(ps.IsOk());
    ASSERT_EQ(ps.GetResolution(), 600);
    ASSERT_TRUE(ps.StartDoc("fonts"));
    ps.StartPage();
    PrintoutCanvas onPaper(ps, 600);
    ps.SetFont(onPaper.MadeFont(fontSpec));
    const int printed = ps.GetTextExtent("Ay").y;
    ps.EndPage();
    ps.EndDoc();
    EXPECT_NEAR(printed, reference, reference / 10) << "PostScript";

    wxBitmap previewBitmap(500, 700);
    wxMemoryDC preview(previewBitmap);
    preview.SetUserScale(0.1, 0.1);
    PrintoutCanvas onPreview(preview, 600);
    preview.SetFont(onPreview.MadeFont(fontSpec));
    const int previewed = preview.GetTextExtent("Ay").y;
    EXPECT_NEAR(previewed, reference, reference / 10) << "preview";
}

TEST(MapPrintout, RefusalsAndThePrintDialog) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay);
    struct Case {
        Rect area;
        bool printed;
        bool previewed;
    };
    const Case cases[] = {
        {{0, 0, 3, 10}, false, true},
        {{0, 0, 2, 5}, false, false},
        {{300, 200, 100, 150}, true, true},  // resized past its opposite corner: 200 x 50
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        int dialogs = 0;
        {
            ScopedModalHook hook([&](wxObject& o) {
                dialogs += dynamic_cast<wxPrintDialogData*>(&o) != nullptr;
                return int(wxID_CANCEL);
            });
            PrintMapArea(p.view, c.area);
        }
        EXPECT_EQ(dialogs, c.printed ? 1 : 0) << c.area.right;
        EXPECT_EQ(prompts.Texts(),
                  c.printed ? std::vector<std::string>{} : std::vector<std::string>{"Rectangle too small"})
            << c.area.right;

        prompts.shown.clear();
        PreviewMapArea(p.view, c.area);
        wxWindow* frame = FindPreview();
        EXPECT_EQ(frame != nullptr, c.previewed) << c.area.right;
        if (frame) {
            frame->Close();
            PumpUntil([&] { return FindPreview() == nullptr; });
        } else {
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Rectangle too small"});
        }
    }
}

TEST(MapPrintout, PreviewFrameFitsTheViewAndCascades) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay, wxSize(1000, 700));
    const wxPoint before = Shell()->NextCascadePosition();
    PreviewMapArea(p.view, {100, 100, 400, 300});
    wxWindow* frame = FindPreview();
    ASSERT_NE(frame, nullptr);
    const wxPoint after = Shell()->NextCascadePosition();
    EXPECT_EQ(after - before, wxPoint(40, 40));  // the preview took one step between the two
    // A4 upright in a view of 1000 x 700: as high as the view, 210 / 297 of that wide (or as wide as
    // the preview's tool bar needs).
    EXPECT_EQ(frame->GetSize().y, 700);
    EXPECT_GE(frame->GetSize().x, 700 * 210 / 297 - 1);
    EXPECT_LT(frame->GetSize().x, 700);
    EXPECT_FALSE(App().Frame()->IsEnabled());  // modal over the program
    frame->Close();
    PumpUntil([&] { return FindPreview() == nullptr; });
    EXPECT_TRUE(App().Frame()->IsEnabled());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(MapPrintout, PrintsToPdf) {
    ScriptedPrompts prompts;
    ViewProject p(kRelay);
    TempDir dir;
    const std::string pdf = dir.File("map.pdf");
    p.Site(1, {300, 250});
    p.Site(2, {400, 300});
    PrintToPdf(PrinterData(), pdf);
    EXPECT_TRUE(PressPrintInTheDialog([&] { PrintMapArea(p.view, {100, 100, 500, 400}); }));
    const std::string bytes = ReadFile(pdf);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.find("/Image"), std::string::npos);
    EXPECT_NE(bytes.find("/Font"), std::string::npos);  // the labels, the legend and the scale bar
    PrinterData() = wxPrintData();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(MapPrintout, DemoSitesOnThePreview) {
    DemoDowntown demo;
    ASSERT_GE(demo.sites.size(), 7u);
    const int sites = static_cast<int>(demo.sites.size());
    MapPrintout printout(App().View(), demo.area);
    const MapPagePlan plan =
        PlanMapPage({4960, 7016}, {210, 297}, PageMargins{}, {demo.area.Width(), demo.area.Height()});
    ASSERT_GE(plan.scale, 1);
    const int scale = PrinterDrawScale(600, 96);
    ASSERT_EQ(scale, 6);

    // What the page's canvas is given: each site's symbol, label frame and leader line, their pens
    // widened and the leader lengthened as the symbols are enlarged.
    RecordingCanvas canvas({4960, 7016}, 600);
    MapPageRaster raster;
    ASSERT_TRUE(DrawMapPage(canvas, demo.area, plan, PrintoutOverlays(600, 96), raster));
    int symbols = 0, frames = 0, leaders = 0;
    for (const TSite* site : demo.sites) {
        const SiteData& d = site->GetData();
        const Point at{plan.mx + (d.mapPosition.x - demo.area.left) * plan.scale,
                       plan.my + (d.mapPosition.y - demo.area.top) * plan.scale};
        for (const auto* op : canvas.OfKind(RecordingCanvas::Kind::Ellipse))
            symbols += op->rect.Contains(at) && op->pen.color == d.icon.color &&
                       op->pen.width == scale * d.icon.thickness && op->rect.Width() == scale * d.icon.size;
        // The leader line as long as on the screen: the symbol it leaves is as large.
        const Point end = LabelConnectorEnd(at, d.label.angle, scale * d.label.length);
        for (const auto* op : canvas.OfKind(RecordingCanvas::Kind::Line))
            leaders += op->points[0] == at && op->points[1] == end && op->pen.color == d.label.frameColor &&
                       op->pen.width == scale * d.label.frameWidth;
        ASSERT_EQ(d.label.shape, kLabelRoundRect);
        for (const auto* op : canvas.OfKind(RecordingCanvas::Kind::Polygon))
            frames += op->brush.color == d.label.background && op->pen.color == d.label.frameColor &&
                      op->pen.width == scale * d.label.frameWidth &&
                      std::abs(op->points[0].x - at.x) < scale * (d.label.length + 200) &&
                      std::abs(op->points[0].y - at.y) < scale * (d.label.length + 60);
    }
    EXPECT_EQ(symbols, sites);
    EXPECT_EQ(leaders, sites);
    EXPECT_GE(frames, sites);

    // On the preview's bitmap every symbol shows in its colour, as on the screen.
    const wxImage page = PreviewedPage(printout, plan);
    KeepScreenshot(page, "print-preview-downtown.png");
    int shown = 0;
    for (const TSite* site : demo.sites) {
        const SiteData& d = site->GetData();
        const double k = 620.0 / 4960;
        const int cx = static_cast<int>((plan.mx + (d.mapPosition.x - demo.area.left) * plan.scale) * k);
        const int cy = static_cast<int>((plan.my + (d.mapPosition.y - demo.area.top) * plan.scale) * k);
        const int r = static_cast<int>(scale * d.icon.size * k / 2) + 1;
        int pixels = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && y >= 0 && x < page.GetWidth() && y < page.GetHeight() &&
                    std::abs(int(page.GetRed(x, y)) - int(RedOf(d.icon.color))) < 60 &&
                    std::abs(int(page.GetGreen(x, y)) - int(GreenOf(d.icon.color))) < 60 &&
                    std::abs(int(page.GetBlue(x, y)) - int(BlueOf(d.icon.color))) < 60)
                    ++pixels;
        shown += pixels >= 10;
    }
    EXPECT_EQ(shown, sites);
    EXPECT_TRUE(demo.prompts.shown.empty());
}

TEST(MapPrintout, DemoSitesInAPdf) {
    DemoDowntown demo;
    ASSERT_GE(demo.sites.size(), 7u);
    const int sites = static_cast<int>(demo.sites.size());
    const std::string pdf = demo.dir.File("downtown.pdf");
    PrintToPdf(PrinterData(), pdf);
    EXPECT_TRUE(PressPrintInTheDialog([&] { PrintMapArea(App().View(), demo.area); }));
    PrinterData() = wxPrintData();
    const std::string bytes = ReadFile(pdf);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    // Each site symbol: its circle, and its sector strokes inside it, in the symbol's colour.
    const std::vector<PdfStroke> strokes = PdfStrokes(bytes);
    const ColorRef blue = demo.sites.front()->GetData().icon.color;
    ASSERT_EQ(blue, Rgb(0, 0, 255));
    int circles = 0, symbols = 0;
    for (const PdfStroke& circle : strokes) {
        if (!circle.curved || circle.color != "0 0 1") continue;
        ++circles;
        double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
        for (const auto& [x, y] : circle.points) {
            l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
        int inside = 0;
        for (const PdfStroke& line : strokes) {
            if (line.curved || line.color != "0 0 1" || line.points.size() != 2) continue;
            bool in = true;
            for (const auto& [x, y] : line.points) in &= x >= l - 1 && x <= r + 1 && y >= t - 1 && y <= b + 1;
            inside += in;
        }
        symbols += inside >= 1;  // an omni site's cross, or one stroke a sector
    }
    EXPECT_GE(circles, sites);
    EXPECT_EQ(symbols, circles);
    EXPECT_TRUE(demo.prompts.shown.empty());
}
