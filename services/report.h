#pragma once
// Text reports: every textual result of the program is a ZelReport, a list of lines each with
// its own font attributes, shown in a report window, printed page by page and saved as a plain
// text file. The layout and painting arithmetic lives here, free of the window toolkit.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

// One line of a report.
struct Report_Item {
    std::string text;
    int32_t weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    friend bool operator==(const Report_Item&, const Report_Item&) = default;
};

class ZelReport {
public:
    ZelReport(std::string title, int32_t lineWidth);

    // Appends a line. When memory runs out it says "Error: Out of memory" to the thread's warning
    // scope (services/warnscope.h), empties the report and returns false; the caller then stops
    // filling it.
    bool AddLine(std::string text, int32_t weight = 400, bool italic = false, bool underline = false);
    // Writes text into the last line from a character column on: blanks fill any gap after the
    // old text, and whatever the old text had from that column on is replaced. A negative
    // column counts as 0. False (and nothing changes) when the report has no line.
    bool AppendAtColumn(std::string_view text, int column);
    void Clear();

    int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
    int32_t LineWidth() const { return lineWidth_; }
    const std::string& Title() const { return title_; }
    const std::vector<Report_Item>& Lines() const { return lines_; }

    // Writes the report file through the safe writer: every line's text followed by a line feed,
    // in order, in UTF-8; no header and no attributes. A failure leaves no partial file (and any
    // previous file untouched) and throws ZelError.
    void SaveToFile(const std::string& path) const;

private:
    std::string title_;
    int32_t lineWidth_;
    std::vector<Report_Item> lines_;
};

// A label padded with blanks to a width in characters: a Cyrillic label has two bytes a letter,
// so printf's byte padding would misalign a report's columns.
std::string PadLabel(const char* text, size_t width);

// Fills a report line by line for a builder that stops at the first line memory cannot hold:
// AddLine has said so already, and Line throws ZelError (module as given) to end the building.
class ReportLineWriter {
public:
    ReportLineWriter(ZelReport& report, const char* module) : report_(report), module_(module) {}
    void Line(std::string text, int32_t weight = 400, bool underline = false);
    // Writes into the last line from a character column on (ZelReport::AppendAtColumn).
    void Append(std::string_view text, int column);

private:
    ZelReport& report_;
    const char* module_;
};

// The character cell of the display font on a canvas: "XYZWxyzw" measured in the report font;
// width = measured width / 8, height = measured height + 1. Leaves that font selected.
Size CharCellSize(Canvas& canvas);

// Geometry of a new report window.
struct ReportWindowGeometry {
    Point origin;      // relative to where cascaded windows start
    int visibleLines;  // parent height x 0.8 / cell height, at least 1
    Size size;         // ((line width + 2) x cell width + 16, visible lines x cell height)
};
ReportWindowGeometry ReportWindowLayout(int cascadeCounter, int parentHeight, Size cell, int lineWidth);

// Paints lines [first, last] of a report window (header flag: the product title, today's date
// and a rule take the first line). Positions are those of the whole report (the window scrolls
// the canvas).
void PaintReportLines(Canvas& canvas, const ZelReport& report, bool header, Size cell, const std::string& date,
                      int first, int last);

// The page layout of a printout, in the units of the page's device.
struct ReportPageLayout {
    int top = 0, bottom = 0, left = 0;  // margins
    int cellHeight = 1;                 // after the line-spacing factor, at least 1
    int linesPerPage = 1;
    int pages = 1;
};
// pageSize in device units and pageMM in millimetres (0 when the device does not tell: margins
// then 0); margins in hundredths of a millimetre; margin = page pixels x margin / size in mm /
// 100, integer arithmetic from left to right. Lines per page = free height / cell height - 1
// (one line for the header) when that quotient is at least 2, else 1.
ReportPageLayout ComputeReportPageLayout(Size pageSize, Size pageMM, int marginTop, int marginBottom, int marginLeft,
                                         int cellHeight, double lineSpacing, int lineCount);
// The report lines of page p (from 1): [first, end).
void ReportPageLines(const ReportPageLayout& layout, int lineCount, int page, int& first, int& end);
// "Page 2 of 5"
std::string ReportPageText(int page, int pages);
// Paints page p of a report at the layout's margins; cellWidth places the right end of the
// header; text in textColor.
void PaintReportPage(Canvas& canvas, const ZelReport& report, bool header, const ReportPageLayout& layout,
                     int cellWidth, int page, const std::string& date, ColorRef textColor);

// Where an object's information report goes: the map view passes one that opens a report window.
class ReportHost {
public:
    virtual ~ReportHost() = default;
    // header: the page header line; lineSpacing: the print line spacing.
    virtual void ShowReport(std::unique_ptr<ZelReport> report, bool header, float lineSpacing) = 0;
};
