#pragma once
// The report window: a frame owned by the main frame that shows a ZelReport in a fixed-pitch
// font with an optional header, scrolls it, and on a right click offers "Setup Printer",
// "Print" and "Save to file". Every caller shows its report through ShowReport.
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/prntbase.h>

#include "services/report.h"

class wxMenu;
class wxScrolledWindow;

class TReportWindow : public wxFrame {
public:
    enum Command : int { kCmSetupPrinter = 1, kCmSaveToFile = 2, kCmPrint = 3 };

    // Takes over the report. parent: the window the report belongs to; the window is owned by
    // the main frame when there is one.
    TReportWindow(wxWindow* parent, std::unique_ptr<ZelReport> report, bool header, float lineSpacing);
    ~TReportWindow() override;

    const ZelReport& Report() const { return *report_; }
    bool Header() const { return header_; }
    float LineSpacing() const { return spacing_; }
    Size Cell() const { return cell_; }
    int VisibleLines() const { return visibleLines_; }
    wxScrolledWindow* Canvas() const { return canvas_; }

    // The popup menu, in its fixed order.
    std::unique_ptr<wxMenu> CreatePopupMenu() const;
    void CmSetupPrinter();
    void CmPrint();
    void CmSaveToFile();

private:
    void OnPaintCanvas(wxPaintEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCommand(wxCommandEvent& event);

    std::unique_ptr<ZelReport> report_;
    bool header_;
    float spacing_;
    Size cell_;
    int visibleLines_ = 1;
    wxScrolledWindow* canvas_ = nullptr;
};

// Builds the window for a report, registers it with the main frame, shows it and returns it.
TReportWindow* ShowReport(wxWindow* parent, std::unique_ptr<ZelReport> report, bool header = true,
                          float lineSpacing = 1.5f);

// A report printed page by page: the layout is made in screen pixels (the printout maps them to
// the page), a header line "ZEL 2.64 <date>" ... "Page p of n" when asked for, then the lines.
class TPagePrintout : public wxPrintout {
public:
    TPagePrintout(const ZelReport& report, bool header, float lineSpacing);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;

    const ReportPageLayout& Layout() const { return layout_; }
    Size Cell() const { return cell_; }
    void SetDate(std::string date) { date_ = std::move(date); }

private:
    int LogicalDpiY() const;

    const ZelReport& report_;
    bool header_;
    float spacing_;
    Size cell_{1, 1};
    ReportPageLayout layout_;
    std::string date_;
};
