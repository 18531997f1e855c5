// Text reports: lines and columns, the report file, window geometry and the page layout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include "platform/error.h"
#include "platform/prompts.h"
#include "platform/recordcanvas.h"
#include "services/display.h"
#include "services/report.h"
#include "services/texts.h"
#include "tests/support/testutil.h"

namespace {
// Counts the entries of a directory without "." and "..", so that a temporary file left behind by
// a save shows up as one entry too many.
size_t EntryCount(const std::string& dir) {
    size_t n = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(d);
    return n;
}

// The display font the reports measure with, at a known height.
class ReportFontFixture : public ::testing::Test {
protected:
    // gGeneralOptions is global, so it is copied before the defaults for 96 dpi replace it, and
    // TearDown puts the copy back for the tests that follow.
    void SetUp() override {
        saved_ = gGeneralOptions;
        InitGeneralOptions(gGeneralOptions, 96);
    }
    void TearDown() override { gGeneralOptions = saved_; }
    GeneralOptions saved_;
};
}  // namespace

TEST(ZelReport, LinesKeepTheirAttributes) {
    ZelReport r("Link budget", 80);
    EXPECT_EQ(r.Title(), "Link budget");
    EXPECT_EQ(r.LineWidth(), 80);
    ASSERT_TRUE(r.AddLine("plain"));
    ASSERT_TRUE(r.AddLine("bold italic", 700, true, false));
    ASSERT_TRUE(r.AddLine("underlined", 400, false, true));
    ASSERT_EQ(r.Count(), 3);
    // Without further arguments a line gets weight 400, no italics and no underline. The flags
    // come in the order italic, underlined.
    EXPECT_EQ(r.Lines()[0], (Report_Item{"plain", 400, false, false}));
    EXPECT_EQ(r.Lines()[1], (Report_Item{"bold italic", 700, true, false}));
    EXPECT_EQ(r.Lines()[2], (Report_Item{"underlined", 400, false, true}));
    r.Clear();
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.Title(), "Link budget");
}

TEST(ZelReport, AppendAtColumn) {
    struct Case {
        const char* line;
        const char* text;
        int column;
        std::string expected;
    };
    // The last line is padded with spaces or cut to the column before the text is added. "Name"
    // has 4 characters and gets 6 spaces to reach column 10, while "Transmitter power" is cut to
    // "Transmitte". Counting bytes would fail on the Russian rows: "Мощность" is 8 characters but
    // 16 bytes in UTF-8, and still gets 2 spaces.
    const Case cases[] = {
        {"Name", "abc", 10, "Name      abc"},
        {"Transmitter power", "abc", 10, "Transmitteabc"},
        {"", "abc", 3, "   abc"},
        {"abcdef", "X", 6, "abcdefX"},
        {"abc", "X", -4, "X"},                           // a negative column counts as 0
        {"Мощность", "10 dBW", 10, "Мощность  10 dBW"},  // columns count characters
        {"Частотный диапазон", "X", 9, "ЧастотныйX"},
        {"", "0123456789", 250, std::string(250, ' ') + "0123456789"},  // far columns need no buffer
    };
    for (const Case& c : cases) {
        ZelReport r("t", 80);
        r.AddLine(c.line);
        ASSERT_TRUE(r.AppendAtColumn(c.text, c.column));
        EXPECT_EQ(r.Lines().back().text, c.expected) << c.line << " @" << c.column;
    }
    ZelReport two("t", 80);
    two.AddLine("first");
    two.AddLine("second", 700);
    two.AppendAtColumn("x", 8);
    EXPECT_EQ(two.Lines()[0].text, "first");
    // Only the last line changes, and it keeps its own weight of 700.
    EXPECT_EQ(two.Lines()[1], (Report_Item{"second  x", 700, false, false}));

    ZelReport empty("t", 80);
    // With no line to extend the call returns false and does not start one.
    EXPECT_FALSE(empty.AppendAtColumn("abc", 3));
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ZelReport, SavedFileHoldsExactlyTheLineTexts) {
    TempDir dir;
    ZelReport r("t", 80);
    r.AddLine("a");
    r.AddLine("bb", 700, true, true);
    r.AddLine("");
    r.AddLine("Уровень сигнала");
    r.SaveToFile(dir.File("r.rep"));
    // Weight, italics and underline are not written. Every line ends with a newline, the empty one
    // included.
    EXPECT_EQ(ReadFile(dir.File("r.rep")), "a\nbb\n\nУровень сигнала\n");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
    ZelReport empty("t", 80);
    empty.SaveToFile(dir.File("e.rep"));
    // An empty report gives an empty file, not a single newline.
    EXPECT_EQ(ReadFile(dir.File("e.rep")), "");
}

TEST(ZelReport, AFailedSaveLeavesNoPartialFile) {
    TempDir dir;
    ZelReport r("t", 80);
    r.AddLine("new");
    // A missing directory, and a target that cannot be replaced (a directory of that name).
    EXPECT_THROW(r.SaveToFile(dir.File("missing/new.rep")), ZelError);
    ::mkdir(dir.File("taken.rep").c_str(), 0755);
    EXPECT_THROW(r.SaveToFile(dir.File("taken.rep")), ZelError);
    // The one entry is the directory taken.rep itself: neither failed save left anything beside
    // it, and the next check shows nothing was left inside it.
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
    EXPECT_EQ(EntryCount(dir.File("taken.rep")), 0u);
    if (::geteuid() == 0) return;  // root writes into read-only directories
    std::string ro = dir.File("ro");
    ::mkdir(ro.c_str(), 0755);
    // The old report has to be written before the directory loses its write permission.
    WriteFile(ro + "/old.rep", "previous\n");
    ::chmod(ro.c_str(), 0555);
    EXPECT_THROW(r.SaveToFile(ro + "/new.rep"), ZelError);
    // Replacing an existing report fails in the same way, and its earlier text must survive the
    // attempt.
    EXPECT_THROW(r.SaveToFile(ro + "/old.rep"), ZelError);
    ::chmod(ro.c_str(), 0755);
    EXPECT_EQ(EntryCount(ro), 1u);
    EXPECT_EQ(ReadFile(ro + "/old.rep"), "previous\n");
}

TEST(ZelReport, WindowGeometry) {
    struct Case {
        int counter, parentHeight;
        Size cell;
        int lineWidth;
        Point origin;
        int visible;
        Size size;
    };
    // Windows cascade by 20 pixels and start over after ten: counter 13 gives 3 x 20 = 60. The
    // lines fill four fifths of the parent, so 600 gives 480, and 480 / 14 is 34 whole lines, 476
    // pixels high. The width is 80 x 7 + 30 = 590. A cell height of 0 counts as 1, which gives 480
    // lines.
    const Case cases[] = {
        {0, 600, {7, 14}, 80, {0, 0}, 34, {590, 476}},  {9, 600, {7, 14}, 80, {180, 180}, 34, {590, 476}},
        {10, 600, {7, 14}, 80, {0, 0}, 34, {590, 476}}, {13, 601, {7, 14}, 80, {60, 60}, 34, {590, 476}},
        {0, 10, {7, 14}, 40, {0, 0}, 1, {310, 14}},  // a tiny parent still shows a line
        {0, 600, {7, 0}, 80, {0, 0}, 480, {590, 480}},
    };
    for (const Case& c : cases) {
        ReportWindowGeometry g = ReportWindowLayout(c.counter, c.parentHeight, c.cell, c.lineWidth);
        EXPECT_EQ(g.origin, c.origin) << c.counter;
        EXPECT_EQ(g.visibleLines, c.visible) << c.parentHeight;
        EXPECT_EQ(g.size, c.size) << c.parentHeight;
    }
}

TEST_F(ReportFontFixture, CharacterCellOfTheDisplayFont) {
    RecordingCanvas canvas({100, 100}, 96);
    // 8-point font at 96 dpi: 15 pixels high, each recorded character 8 wide.
    EXPECT_EQ(CharCellSize(canvas), (Size{8, 16}));
    RecordingCanvas printer({100, 100}, 600);
    // The cell is measured on the canvas that is passed in, so the same font options give a larger
    // cell at the printer's resolution.
    EXPECT_EQ(CharCellSize(printer), (Size{46, 93}));
}

TEST(ReportPage, LayoutFromTheDeviceAndTheMargins) {
    struct Case {
        // The page is given in pixels and again in millimetres; the ratio of the two turns the
        // margins into pixels.
        Size page, pageMM;
        int cell;
        double spacing;
        int lines;
        int top, bottom, left, cellHeight, linesPerPage, pages;
    };
    // Margins are in hundredths of a millimetre and round down: 20 x 6600 / 279 gives 473. Between
    // the margins 6600 - 946 = 5654 pixels remain, room for 75 cells of 75, and one of them is set
    // aside for the header, which leaves 74 lines. So 74 lines fit on one page, 75 need two, and a
    // report with no lines still has one page.
    const Case cases[] = {
        // Letter at 600 dpi, 20 mm margins: 473 and 472 pixels; cell 50 x 1.5 = 75.
        {{5100, 6600}, {216, 279}, 50, 1.5, 120, 473, 473, 472, 75, 74, 2},
        {{5100, 6600}, {216, 279}, 50, 1.5, 0, 473, 473, 472, 75, 74, 1},
        {{5100, 6600}, {216, 279}, 50, 1.5, 74, 473, 473, 472, 75, 74, 1},
        {{5100, 6600}, {216, 279}, 50, 1.5, 75, 473, 473, 472, 75, 74, 2},
        {{4960, 7016}, {210, 297}, 50, 1.0, 100, 472, 472, 472, 50, 120, 1},  // A4
        // Room for a single line still prints one line per page.
        {{1000, 150}, {0, 0}, 100, 1.0, 3, 0, 0, 0, 100, 1, 3},
        {{1000, 1046}, {100, 100}, 100, 1.0, 3, 209, 209, 200, 100, 5, 1},
        // A cell that the spacing makes 0 counts as 1; a device without a size has no margins.
        {{1000, 1000}, {0, 0}, 1, 0.5, 10, 0, 0, 0, 1, 999, 1},
    };
    for (const Case& c : cases) {
        ReportPageLayout l = ComputeReportPageLayout(c.page, c.pageMM, 2000, 2000, 2000, c.cell, c.spacing, c.lines);
        EXPECT_EQ(l.top, c.top) << c.page.height;
        EXPECT_EQ(l.bottom, c.bottom) << c.page.height;
        EXPECT_EQ(l.left, c.left) << c.page.width;
        EXPECT_EQ(l.cellHeight, c.cellHeight);
        EXPECT_EQ(l.linesPerPage, c.linesPerPage) << c.page.height;
        EXPECT_EQ(l.pages, c.pages) << c.lines;
    }
    // More than a hundred pages are all reachable.
    ReportPageLayout l = ComputeReportPageLayout({1000, 1000}, {100, 100}, 0, 0, 0, 100, 1.0, 2000);
    // 1000 / 100 is 10 cells, less one for the header. 2000 lines at 9 to a page fill 222 pages
    // and put 2 lines on the last.
    EXPECT_EQ(l.linesPerPage, 9);
    EXPECT_EQ(l.pages, 223);
}

TEST(ReportPage, LinesOfEachPage) {
    ReportPageLayout l;
    l.linesPerPage = 50;
    l.pages = 3;
    // Each row is the page, its first line and the end, which is one past the last line. Pages
    // count from 1 and lines from 0. The end stops at the 120 lines there are, so page 4, past the
    // last page, gets an empty range.
    const int expected[][3] = {{1, 0, 50}, {2, 50, 100}, {3, 100, 120}, {4, 120, 120}};
    for (const auto& e : expected) {
        // Starting from -1 shows an output that was never set, since 0 is a valid first line.
        int first = -1, end = -1;
        ReportPageLines(l, 120, e[0], first, end);
        EXPECT_EQ(first, e[1]) << "page " << e[0];
        EXPECT_EQ(end, e[2]) << "page " << e[0];
    }
}

TEST_F(ReportFontFixture, PageHeaderAndLines) {
    ZelReport r("t", 40);
    for (int i = 0; i < 12; ++i) r.AddLine("line " + std::to_string(i), i == 5 ? 700 : 400);
    ReportPageLayout l;
    l.top = 30;
    l.left = 20;
    l.cellHeight = 10;
    l.linesPerPage = 5;
    l.pages = 3;
    RecordingCanvas canvas({1000, 1000}, 96);
    PaintReportPage(canvas, r, true, l, 8, 2, "5.3.2003", Rgb(0, 0, 255));
    std::vector<std::string> texts = canvas.Texts();
    const std::vector<std::string> expected = {
        "ZEL 2.64 5.3.2003", "Page 2 of 3", "line 5", "line 6", "line 7", "line 8", "line 9"};
    EXPECT_EQ(texts, expected);
    auto ops = canvas.OfKind(RecordingCanvas::Kind::Text);
    EXPECT_EQ(ops[0]->points[0], (Point{20, 30}));
    // Right-aligned on the report's width: 40 cells of 8 from the left margin.
    EXPECT_EQ(ops[1]->points[0].x + canvas.TextExtent("Page 2 of 3").width, 20 + 320);
    EXPECT_EQ(ops[2]->points[0], (Point{20, 40}));  // below the header line
    // The fifth line of the page: 40 + 4 x 10 = 80.
    EXPECT_EQ(ops[6]->points[0], (Point{20, 80}));
    EXPECT_EQ(ops[2]->font.weight, 700);
    EXPECT_EQ(ops[2]->font.face, "Courier");
    EXPECT_EQ(ops[3]->font.weight, 400);
    EXPECT_EQ(ops[2]->textColor, Rgb(0, 0, 255));

    RecordingCanvas bare({1000, 1000}, 96);
    PaintReportPage(bare, r, false, l, 8, 3, "5.3.2003", 0);
    EXPECT_EQ(bare.Texts(), (std::vector<std::string>{"line 10", "line 11"}));
    // Without a header the first line moves up to the top margin, 30 instead of 40.
    EXPECT_EQ(bare.OfKind(RecordingCanvas::Kind::Text)[0]->points[0], (Point{20, 30}));

    ZelReport empty("t", 40);
    RecordingCanvas blank({1000, 1000}, 96);
    PaintReportPage(blank, empty, true, l, 8, 1, "5.3.2003", 0);
    // The header is painted even when there are no lines, and its page total comes from the
    // layout, not from the report.
    EXPECT_EQ(blank.Texts(), (std::vector<std::string>{"ZEL 2.64 5.3.2003", "Page 1 of 3"}));
}

TEST_F(ReportFontFixture, WindowPaintsHeaderThenTheVisibleLines) {
    ZelReport r("t", 30);
    for (int i = 0; i < 100; ++i) r.AddLine("row " + std::to_string(i));
    RecordingCanvas canvas({1000, 1000}, 96);
    // The last two arguments are the first and last row in view, both included. The header takes
    // row 0, so line n of the report stands in row n + 1, and rows 0 to 3 show the header and
    // three lines.
    PaintReportLines(canvas, r, true, {8, 16}, "1.1.2024", 0, 3);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"ZEL 2.64", "1.1.2024", "row 0", "row 1", "row 2"}));
    auto texts = canvas.OfKind(RecordingCanvas::Kind::Text);
    EXPECT_EQ(texts[0]->points[0], (Point{9, 1}));
    // The date ends one cell before the right edge of the 30 cells.
    EXPECT_EQ(texts[1]->points[0].x + canvas.TextExtent("1.1.2024").width, 29 * 8);
    EXPECT_EQ(texts[2]->points[0], (Point{0, 16}));
    auto rule = canvas.OfKind(RecordingCanvas::Kind::Line);
    ASSERT_EQ(rule.size(), 1u);
    // The rule runs along the foot of the header row, 30 x 8 = 240 pixels wide.
    EXPECT_EQ(rule[0]->points, (std::vector<Point>{{0, 16}, {240, 16}}));

    // Scrolled down: only the lines in view, at their place in the whole report.
    RecordingCanvas scrolled({1000, 1000}, 96);
    PaintReportLines(scrolled, r, true, {8, 16}, "1.1.2024", 50, 51);
    EXPECT_EQ(scrolled.Texts(), (std::vector<std::string>{"row 49", "row 50"}));
    // Row 50 starts at 50 x 16 = 800. Positions count from the top of the report, not from the top
    // of the visible part.
    EXPECT_EQ(scrolled.OfKind(RecordingCanvas::Kind::Text)[0]->points[0], (Point{0, 800}));
    EXPECT_TRUE(scrolled.OfKind(RecordingCanvas::Kind::Line).empty());
}

// The sentence is one catalogue entry with both numbers in it, so a translation is free to word it
// as a whole.
TEST(ZelReport, PageTextIsTranslatedAsAWhole) { EXPECT_EQ(ReportPageText(2, 5), "Page 2 of 5"); }

TEST(ZelReport, PageTextInTheRussianBuild) {
    ASSERT_TRUE(LoadCatalog(zel_catalog_ru, zel_catalog_ru_size));
    EXPECT_EQ(ReportPageText(2, 5), "Страница 2 из 5");
    // The catalogue is shared by the whole process, and other tests expect the English texts.
    ClearCatalog();
}
