#pragma once
// The directory checks of a new project as the preferences sheet runs them: the question about an
// existing directory asked, a refusal shown in a warning box.
#include <string>

#include "app/prefs.h"
#include "services/messages.h"

inline bool CheckNewProjectDirectoriesAsTheSheet(const DirAppData& data) {
    const DirectoryCheck check = CheckNewProjectDirectories(
        data, [](const std::string& question) { return AskQuestion(question, kMbYesNo) == kIdYes; });
    if (!check.refusal.empty()) ReportWarning(check.refusal, kMbIconExclamation);
    return check.passed;
}
