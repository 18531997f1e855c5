#pragma once
// Shows map objects' information reports in report windows of a parent window (the map view).
#include <memory>

#include "services/report.h"

class wxWindow;

class WindowReportHost : public ReportHost {
public:
    explicit WindowReportHost(wxWindow* parent) : parent_(parent) {}
    void ShowReport(std::unique_ptr<ZelReport> report, bool header, float lineSpacing) override;

private:
    wxWindow* parent_;
};
