// Report windows, saving, the page layout of the printout on a memory device, printing to a
// PDF file through the toolkit's printing, and the modal print preview.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/scrolwin.h>

#include "map/ui/mapview.h"
#include "platform/prompts.h"
#include "platform/strutil.h"
#include "platform/ui/modal.h"
#include "platform/ui/wxcanvas.h"
#include "platform/ui/wxprompts.h"
#include "services/display.h"
#include "services/paths.h"
#include "services/ui/filedialog.h"
#include "services/ui/printer.h"
#include "services/ui/printing.h"
#include "services/ui/reportwin.h"
#include "tests/support/testutil.h"
#include "tests/support/ui/guiutil.h"
#include "tests/support/ui/printdialog.h"

namespace {
std::unique_ptr<ZelReport> NumberedReport(int lines, int width = 60) {
    auto r = std::make_unique<ZelReport>("Far interference", width);
    for (int i = 0; i < lines; ++i) r->AddLine(StrPrintf("Line %03d  XXXXXXXXXXXXXXXX", i), i % 7 == 0 ? 700 : 400);
    return r;
}

// The display font at a known resolution for the duration of a test.
class DisplayFont {
public:
    DisplayFont() : saved_(gGeneralOptions) { InitGeneralOptions(gGeneralOptions, 96); }
    ~DisplayFont() { gGeneralOptions = saved_; }

private:
    GeneralOptions saved_;
};

// Rows of the image with a dark pixel between x0 and x1.
bool InkInRows(const wxImage& image, int y0, int y1, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = image.GetWidth();
    for (int y = std::max(y0, 0); y < std::min(y1, image.GetHeight()); ++y)
        for (int x = x0; x < x1; ++x)
            if (image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128) return true;
    return false;
}
}  // namespace

TEST(ReportWindow, ShownAsAnOwnedChildOfTheMainWindowInCascade) {
    DisplayFont font;
    MainWindowFixture w;
    w.frame->Show();
    PumpUntil([&] { return w.frame->IsShownOnScreen(); });
    ZelReport* raw = nullptr;
    auto report = NumberedReport(200);
    raw = report.get();
    TReportWindow* a = ShowReport(w.frame->MapView(), std::move(report), true, 1.5f);
    TReportWindow* b = ShowReport(w.frame->MapView(), NumberedReport(3), false, 1.0f);
    EXPECT_EQ(&a->Report(), raw);  // taken over, not copied
    EXPECT_EQ(a->GetTitle(), "Far interference");
    EXPECT_EQ(a->GetParent(), w.frame);
    EXPECT_TRUE(a->IsShown());
    EXPECT_EQ(w.frame->ChildFrames(), (std::vector<wxFrame*>{a, b}));
    // The first from the main client's corner (below the menu and tool bars), the next 20 further.
    EXPECT_EQ(a->GetPosition(), w.frame->ClientToScreen(wxPoint(0, 0)));
    EXPECT_EQ(b->GetPosition() - a->GetPosition(), wxPoint(20, 20));
    // Width for the line width plus two cells and the frame; height for 0.8 of the main client.
    Size cell = a->Cell();
    EXPECT_GT(cell.width, 0);
    EXPECT_EQ(a->GetSize().x, 62 * cell.width + 16);
    EXPECT_EQ(a->VisibleLines(), w.frame->GetClientSize().y * 4 / 5 / cell.height);
    EXPECT_EQ(a->GetSize().y, a->VisibleLines() * cell.height);
    // It scrolls by lines over the whole report and its header.
    int rateX = 0, rateY = 0;
    a->Canvas()->GetScrollPixelsPerUnit(&rateX, &rateY);
    EXPECT_EQ(rateY, cell.height);
    EXPECT_EQ(a->Canvas()->GetVirtualSize().y, 201 * cell.height);
    // Closing it (as Close All does) forgets it.
    w.frame->CloseAllChildren();
    PumpUntil([&] { return w.frame->ChildFrames().empty(); });
    EXPECT_TRUE(w.frame->ChildFrames().empty());
}

// Report columns line up: in the font the report painter selects, any four characters are as
// wide as four others, also where a face would join "fi", "ff" or "fl" into one ligature.
TEST(ReportWindow, TextIsDrawnAtOneFixedPitch) {
    DisplayFont font;
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    WxCanvas canvas(dc);
    const struct {
        int weight;
        bool italic;
    } styles[] = {{400, false}, {700, false}, {400, true}};
    for (const auto& style : styles) {
        SelectCourierFont(canvas, ReportFont(), style.weight, style.italic);
        const int width = canvas.TextExtent("MMMM").width;
        EXPECT_GT(width, 0);
        for (const char* text : {"iiii", "ffii", "flfl", "Diff", "1.11"})
            EXPECT_EQ(canvas.TextExtent(text).width, width)
                << text << ", weight " << style.weight << ", italic " << style.italic << ", "
                << dc.GetFont().GetNativeFontInfoDesc();
    }
}

TEST(ReportWindow, WithoutAMainWindowItStandsOverItsParent) {
    DisplayFont font;
    ASSERT_EQ(App().Frame(), nullptr);
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(10, 10), wxSize(600, 500));
    parent->Show();
    TReportWindow* r = ShowReport(parent, NumberedReport(10));
    EXPECT_EQ(r->GetParent(), parent);
    EXPECT_TRUE(r->IsShown());
    DestroyNow(parent);  // owned windows go with it
}

TEST(ReportWindow, PopupOffersItsThreeCommandsInOrder) {
    DisplayFont font;
    TReportWindow* r = ShowReport(nullptr, NumberedReport(5));
    std::unique_ptr<wxMenu> menu = r->CreatePopupMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    const std::pair<int, const char*> expected[] = {{TReportWindow::kCmSetupPrinter, "Setup Printer"},
                                                    {TReportWindow::kCmPrint, "Print"},
                                                    {TReportWindow::kCmSaveToFile, "Save to file"}};
    for (size_t i = 0; i < 3; ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), expected[i].first);
        EXPECT_EQ(item->GetItemLabelText(), expected[i].second);
    }
    DestroyNow(r);
}

TEST(ReportWindow, SaveToFile) {
    DisplayFont font;
    ScopedPathSettings keep;
    TempDir dir;
    gProjectDir = dir.Path();  // the open project's directory
    ScriptedPrompts prompts;
    TReportWindow* r = ShowReport(nullptr, NumberedReport(3));
    struct Case {
        std::string typed;
        int filter;
        std::string saved;
    };
    const Case cases[] = {
        {dir.File("a.rep"), 0, dir.File("a.rep")},
        {dir.File("b"), 0, dir.File("b.rep")},  // the report filter completes the name
        {dir.File("c.txt"), 0, dir.File("c.txt")},
        {dir.File("d"), 1, dir.File("d")},  // "All Files" keeps it as typed
    };
    for (const Case& c : cases) {
        std::string initialDir;
        ScopedModalHook hook([&](wxObject& o) {
            auto& d = dynamic_cast<ZelFileDialog&>(o);
            initialDir = d.GetDirectory().utf8_string();
            EXPECT_EQ(d.GetWildcard(), "Report Files (*.rep)|*.rep|All Files (*.*)|*.*");
            EXPECT_EQ(d.GetMessage(), "Vantrel");
            EXPECT_TRUE(d.HasFlag(wxFD_SAVE) && d.HasFlag(wxFD_OVERWRITE_PROMPT));
            d.Choose(wxString::FromUTF8(c.typed.c_str()), c.filter);
            return wxID_OK;
        });
        SendMenu(*r, TReportWindow::kCmSaveToFile);
        EXPECT_EQ(initialDir, dir.Path());
        EXPECT_EQ(ReadFile(c.saved),
                  "Line 000  XXXXXXXXXXXXXXXX\nLine 001  XXXXXXXXXXXXXXXX\nLine 002  XXXXXXXXXXXXXXXX\n")
            << c.typed;
    }
    EXPECT_TRUE(prompts.shown.empty());

    // A completed name that exists is asked about; No keeps the old file.
    WriteFile(dir.File("e.rep"), "old\n");
    prompts.Answer(kIdNo);
    {
        ScopedModalHook hook([&](wxObject& o) {
            dynamic_cast<ZelFileDialog&>(o).Choose(wxString::FromUTF8(dir.File("e").c_str()));
            return wxID_OK;
        });
        SendMenu(*r, TReportWindow::kCmSaveToFile);
    }
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, dir.File("e.rep") + " already exists. Do you want to replace it?");
    EXPECT_EQ(ReadFile(dir.File("e.rep")), "old\n");

    // Cancel writes nothing; a place that cannot take the file says so and leaves nothing.
    {
        ScopedModalHook hook([](wxObject&) { return wxID_CANCEL; });
        SendMenu(*r, TReportWindow::kCmSaveToFile);
    }
    {
        ScopedModalHook hook([&](wxObject& o) {
            dynamic_cast<ZelFileDialog&>(o).Choose(wxString::FromUTF8(dir.File("gone/x.rep").c_str()));
            return wxID_OK;
        });
        SendMenu(*r, TReportWindow::kCmSaveToFile);
    }
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Fail to create file");
    EXPECT_EQ(prompts.shown[1].caption, "Warning");
    EXPECT_FALSE(PathExists(dir.File("gone")));
    DestroyNow(r);
}

// The report's question about a file to replace stands over the report window (an owned frame over
// the main window), not behind it over the main window.
TEST(ReportWindow, ItsQuestionStandsOverIt) {
    DisplayFont font;
    ScopedPathSettings keep;
    TempDir dir;
    gProjectDir = dir.Path();
    MainWindowFixture w;
    w.frame->Show();
    WxPrompts boxes(WxPrompts::Labels{"OK", "Cancel", "&Yes", "&No"});
    Prompts* previous = &CurrentPrompts();
    SetPrompts(&boxes);
    TReportWindow* r = ShowReport(w.frame->MapView(), NumberedReport(3));
    WriteFile(dir.File("e.rep"), "old\n");
    std::vector<wxWindow*> owners;
    {
        ScopedModalHook hook([&](wxObject& o) {
            if (auto* box = dynamic_cast<PromptDialog*>(&o)) {
                owners.push_back(box->GetParent());
                return static_cast<int>(wxID_NO);
            }
            dynamic_cast<ZelFileDialog&>(o).Choose(wxString::FromUTF8(dir.File("e").c_str()));
            return static_cast<int>(wxID_OK);
        });
        SendMenu(*r, TReportWindow::kCmSaveToFile);
    }
    SetPrompts(previous);
    EXPECT_EQ(owners, std::vector<wxWindow*>{r});
    EXPECT_EQ(ReadFile(dir.File("e.rep")), "old\n");
    DestroyNow(r);
}

TEST(ReportPrintout, PageLayoutOnAMemoryDevice) {
    DisplayFont font;
    std::unique_ptr<ZelReport> report = NumberedReport(120);
    TPagePrintout p(*report, true, 1.5f);
    p.SetDate("5.3.2003");
    // An A4 page at 100 dots per inch.
    const int width = 827, height = 1169;
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    p.SetDC(&dc);
    p.SetPageSizePixels(width, height);
    p.SetPageSizeMM(210, 297);
    p.SetPPIScreen(100, 100);
    p.SetPPIPrinter(100, 100);
    p.OnPreparePrinting();

    const ReportPageLayout& l = p.Layout();
    EXPECT_EQ(l.top, 78);  // 20 mm
    EXPECT_EQ(l.bottom, 78);
    EXPECT_EQ(l.left, 78);
    const Size cell = p.Cell();
    EXPECT_EQ(l.cellHeight, static_cast<int>(cell.height * 1.5f));
    EXPECT_EQ(l.linesPerPage, (height - 156) / l.cellHeight - 1);
    EXPECT_EQ(l.pages, (120 - 1) / l.linesPerPage + 1);
    int minPage, maxPage, from, to;
    p.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, l.pages);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, l.pages);
    EXPECT_TRUE(p.HasPage(l.pages));
    EXPECT_FALSE(p.HasPage(l.pages + 1));

    // The last page: the header line, then exactly the remaining lines, one per cell.
    const int last = l.pages;
    const int remaining = 120 - (last - 1) * l.linesPerPage;
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    ASSERT_TRUE(p.OnPrintPage(last));
    dc.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    const int band = l.cellHeight;
    EXPECT_FALSE(InkInRows(image, 0, l.top));                                              // the top margin stays white
    EXPECT_FALSE(InkInRows(image, 0, height, 0, l.left));                                  // and the left one
    EXPECT_TRUE(InkInRows(image, l.top, l.top + band, l.left, l.left + 10 * cell.width));  // "ZEL 2.64 ..."
    // "Page n of n" ends at the report's width.
    EXPECT_TRUE(InkInRows(image, l.top, l.top + band, l.left + 50 * cell.width, l.left + 60 * cell.width));
    EXPECT_FALSE(InkInRows(image, l.top, l.top + band, l.left + 61 * cell.width, width));
    for (int k = 1; k <= remaining; ++k)
        EXPECT_TRUE(InkInRows(image, l.top + k * band, l.top + (k + 1) * band)) << "line " << k;
    EXPECT_FALSE(InkInRows(image, l.top + (remaining + 1) * band, height)) << "nothing after the last line";
}

TEST(ReportPrintout, PrintsToAPdfFileThroughTheToolkitsPrintDialog) {
    DisplayFont font;
    TempDir dir;
    const std::string pdf = dir.File("report.pdf");
    std::unique_ptr<ZelReport> report = NumberedReport(150);
    TPagePrintout printout(*report, true, 1.5f);
    PrintToPdf(PrinterData(), pdf);
    // The real dialog comes up; the file printer is chosen in it and Print pressed.
    bool printed = false;
    EXPECT_TRUE(PressPrintInTheDialog([&] { printed = PrintWithDialog(nullptr, printout); }));
    EXPECT_TRUE(printed);
    std::string bytes = ReadFile(pdf);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_GE(printout.Layout().pages, 2);
    EXPECT_NE(bytes.find(StrPrintf("/Count %d", printout.Layout().pages)), std::string::npos);
    PrinterData() = wxPrintData();
}

TEST(ReportPrintout, TheModalRunnerAnswersThePrintDialog) {
    DisplayFont font;
    std::unique_ptr<ZelReport> report = NumberedReport(10);
    TPagePrintout printout(*report, true, 1.5f);
    int dialogs = 0;
    ScopedModalHook cancel([&](wxObject& o) {
        ++dialogs;
        EXPECT_NE(dynamic_cast<wxPrintDialogData*>(&o), nullptr);
        return wxID_CANCEL;
    });
    EXPECT_FALSE(PrintWithDialog(nullptr, printout));  // cancelled: nothing printed
    EXPECT_EQ(dialogs, 1);
}

TEST(PreviewFrame, ModalOverTheProgramUntilClosed) {
    DisplayFont font;
    MainWindowFixture w;
    w.frame->Show();
    PumpUntil([&] { return w.frame->IsShownOnScreen(); });
    std::unique_ptr<ZelReport> report = NumberedReport(100);
    wxPrintDialogData data(PrinterData());
    auto* preview =
        new wxPrintPreview(new TPagePrintout(*report, true, 1.5f), new TPagePrintout(*report, true, 1.5f), &data);
    ASSERT_TRUE(preview->IsOk());
    auto* frame = new TPreviewFrame(preview, w.frame, "Print Preview");
    frame->Start();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(w.frame->IsEnabled());
    EXPECT_TRUE(frame->IsEnabled());
    // The page range is known once the first page has been drawn.
    EXPECT_TRUE(PumpUntil([&] { return preview->GetMaxPage() >= 2; }));
    frame->Close();
    EXPECT_TRUE(w.frame->IsEnabled());
    PumpUntil([&] { return !wxPendingDelete.Member(frame); });
}
