/*
 * Hands ownership of a report to the window-based ShowReport; a null report shows nothing.
 */
#include "app/ui/reporthost.h"

#include "app/services/report.h"
#include "app/services/ui/reportwin.h"

void WindowReportHost::ShowReport(std::unique_ptr<ZelReport> report, bool header, float lineSpacing) {
    if (report) ::ShowReport(parent_, std::move(report), header, lineSpacing);
}
