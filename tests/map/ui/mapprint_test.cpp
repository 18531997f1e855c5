// The map printout on real device contexts: the page on a bitmap, the fonts on a PostScript page
// and a scaled preview bitmap, the preview frame, the refusals and a PDF through the print dialog.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/image.h>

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
