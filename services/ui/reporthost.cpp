/*
 * Opens report windows over one parent window and ignores a null report.
 */
#include "services/ui/reporthost.h"

#include "services/ui/reportwin.h"

void WindowReportHost::ShowReport(std::unique_ptr<ZelReport> report, bool header, float lineSpacing) {
    if (report) ::ShowReport(parent_, std::move(report), header, lineSpacing);
}
