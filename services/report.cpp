/*
 * Collects text lines with their font attributes, then lays out, paints and saves them. A builder
 * fills the report, directly or through ReportLineWriter; the layout functions turn device sizes
 * and a character cell into whole-number geometry; the painters place lines by that geometry and
 * only read the report. Window and printout number their rows differently: a window row counts
 * from the top of the whole report, a printed row from the top of its page.
 */
#include "services/report.h"

#include <algorithm>
#include <new>

#include "platform/error.h"
#include "platform/strutil.h"
#include "platform/textfile.h"
#include "services/display.h"
#include "services/placement.h"
#include "services/product.h"
#include "services/texts.h"
#include "services/warnscope.h"

ZelReport::ZelReport(std::string title, int32_t lineWidth) : title_(std::move(title)), lineWidth_(lineWidth) {}

bool ZelReport::AddLine(std::string text, int32_t weight, bool italic, bool underline) {
    try {
        lines_.push_back(Report_Item{std::move(text), weight, italic, underline});
    } catch (const std::bad_alloc&) {
        // Emptying the report first gives its memory back before the warning needs some.
        Clear();
        WarnInScope(tr("Error: Out of memory"));
        return false;
    }
    return true;
}

bool ZelReport::AppendAtColumn(std::string_view text, int column) {
    if (lines_.empty()) return false;
    if (column < 0) column = 0;
    std::string& line = lines_.back().text;
    // Columns count characters, so that lines in Cyrillic line up as in Latin.
    std::string out = Utf8Truncate(line, static_cast<size_t>(column));
    size_t have = Utf8Length(out);
    if (have < static_cast<size_t>(column)) out.append(static_cast<size_t>(column) - have, ' ');
    out += text;
    line = std::move(out);
    return true;
}

// vector::clear would keep the capacity; swapping with an empty temporary releases it.
void ZelReport::Clear() { std::vector<Report_Item>().swap(lines_); }

void ZelReport::SaveToFile(const std::string& path) const {
    TextFileWriter w;
    for (const Report_Item& item : lines_) w.Line(item.text);
    w.Commit(path);
}

Size CharCellSize(Canvas& canvas) {
    SelectLogFont(canvas, ReportFont());
    Size s = canvas.TextExtent("XYZWxyzw");
    // The width is an average over the eight letters, truncated: a measured 67 x 15 gives a cell
    // of 8 x 16.
    return {s.width / 8, s.height + 1};
}

ReportWindowGeometry ReportWindowLayout(int counter, int parentHeight, Size cell, int lineWidth) {
    ReportWindowGeometry g;
    int s = CascadeOffset(counter);
    g.origin = {s, s};
    // Keeps the division below from dividing by zero.
    int cellHeight = std::max(cell.height, 1);
    // 0.8 of the parent's height, as whole pixels: the same as truncating h * 0.8.
    g.visibleLines = std::max(parentHeight * 4 / 5 / cellHeight, 1);
    // A parent height of 600, an 8 x 16 cell and 80 columns give 480 / 16 = 30 lines and a size of
    // 672 x 480.
    g.size = {(lineWidth + 2) * cell.width + 16, g.visibleLines * cellHeight};
    return g;
}

void PaintReportLines(Canvas& canvas, const ZelReport& report, bool header, Size cell, const std::string& date,
                      int first, int last) {
    const LogFont& font = ReportFont();
    canvas.SetTextBackground(Rgb(255, 255, 255), false);
    const int headerLines = header ? 1 : 0;
    if (header && first <= 0) {
        SelectCourierFont(canvas, font);
        canvas.Text({cell.width + 1, 1}, kShortTitle);
        int right = (report.LineWidth() - 1) * cell.width;
        // The date is measured in the font selected above, so the selection must come first; its
        // right end lies one cell short of the rule's end.
        canvas.Text({right - canvas.TextExtent(date).width, 1}, date);
        canvas.SetPen(Pen{});
        canvas.Line({0, cell.height}, {report.LineWidth() * cell.width, cell.height});
    }
    const std::vector<Report_Item>& lines = report.Lines();
    // With a header, window rows 0 to 9 show items 0 to 8. The clamps let the caller ask for rows
    // beyond the report, and an empty report makes to -1, so the loop does not run.
    int from = std::max(first - headerLines, 0);
    int to = std::min(last - headerLines, static_cast<int>(lines.size()) - 1);
    for (int i = from; i <= to; ++i) {
        const Report_Item& item = lines[static_cast<size_t>(i)];
        SelectCourierFont(canvas, font, item.weight, item.italic, item.underline);
        canvas.Text({0, (i + headerLines) * cell.height}, item.text);
    }
}

ReportPageLayout ComputeReportPageLayout(Size page, Size pageMM, int marginTop, int marginBottom, int marginLeft,
                                         int cellHeight, double lineSpacing, int lineCount) {
    ReportPageLayout l;
    l.cellHeight = std::max(static_cast<int>(cellHeight * lineSpacing), 1);
    auto margin = [](int pixels, int hundredthsMM, int sizeMM) {
        if (sizeMM <= 0) return 0;
        // Widened before multiplying, as pixels times hundredths can exceed 32 bits. 7000 pixels,
        // 1500 hundredths and 297 mm give 35353, then 353.
        return static_cast<int>(int64_t(pixels) * hundredthsMM / sizeMM / 100);
    };
    l.top = margin(page.height, marginTop, pageMM.height);
    l.bottom = margin(page.height, marginBottom, pageMM.height);
    l.left = margin(page.width, marginLeft, pageMM.width);
    int quotient = (page.height - l.top - l.bottom) / l.cellHeight;
    // One line is set aside whether or not a header is printed, as the layout is not told. Margins
    // larger than the page make the quotient negative and still leave one line, so the division
    // below is valid.
    l.linesPerPage = quotient >= 2 ? quotient - 1 : 1;
    // Rounds up: at 61 lines per page, 122 lines take 2 pages and 123 take 3. An empty report
    // still has one page.
    l.pages = lineCount > 0 ? (lineCount - 1) / l.linesPerPage + 1 : 1;
    return l;
}

void ReportPageLines(const ReportPageLayout& layout, int lineCount, int page, int& first, int& end) {
    int64_t f = int64_t(page - 1) * layout.linesPerPage;
    // Page numbers outside the report give an empty range: with 100 lines at 61 per page, page 2
    // is [61, 100) and page 3 is [100, 100).
    first = static_cast<int>(std::clamp<int64_t>(f, 0, lineCount));
    end = static_cast<int>(std::clamp<int64_t>(f + layout.linesPerPage, first, lineCount));
}

std::string ReportPageText(int page, int pages) { return StrPrintf(tr("Page %d of %d"), page, pages); }

void PaintReportPage(Canvas& canvas, const ZelReport& report, bool header, const ReportPageLayout& layout,
                     int cellWidth, int page, const std::string& date, ColorRef textColor) {
    const LogFont& font = ReportFont();
    canvas.SetTextColor(textColor);
    canvas.SetTextBackground(Rgb(255, 255, 255), false);
    const int x0 = layout.left, y0 = layout.top;
    const int headerLines = header ? 1 : 0;
    if (header) {
        SelectCourierFont(canvas, font);
        canvas.Text({x0, y0}, StrPrintf("%s %s", kShortTitle, date.c_str()));
        std::string pageText = ReportPageText(page, layout.pages);
        int right = report.LineWidth() * cellWidth;
        canvas.Text({x0 + right - canvas.TextExtent(pageText).width, y0}, pageText);
    }
    int first = 0, end = 0;
    ReportPageLines(layout, report.Count(), page, first, end);
    for (int n = first; n < end; ++n) {
        const Report_Item& item = report.Lines()[static_cast<size_t>(n)];
        SelectCourierFont(canvas, font, item.weight, item.italic, item.underline);
        // Subtracting first restarts the rows at the top margin of each page.
        canvas.Text({x0, y0 + (n - first + headerLines) * layout.cellHeight}, item.text);
    }
}

void ReportLineWriter::Line(std::string text, int32_t weight, bool underline) {
    // By the time this throws, AddLine has already emptied the report, so the lines built earlier
    // are gone too.
    if (!report_.AddLine(std::move(text), weight, false, underline))
        throw ZelError(tr("Error: Out of memory"), module_, __LINE__);
}

// Needs an earlier Line: on an empty report nothing is written and the false result is dropped.
void ReportLineWriter::Append(std::string_view text, int column) { report_.AppendAtColumn(text, column); }

std::string PadLabel(const char* text, size_t width) {
    std::string s = text;
    const size_t n = Utf8Length(s);
    // A label already at or over the width is returned uncut, so it pushes the following column to
    // the right.
    if (n < width) s.append(width - n, ' ');
    return s;
}
