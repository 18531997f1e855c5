#pragma once
// The outside tools' texts shown as the tool commands show them (model/ui/toolcommands.cpp), so
// that a test of a launcher sees the same boxes in the same order as the user.
#include <string>

#include "model/toolnotice.h"
#include "platform/prompts.h"
#include "services/messages.h"
#include "services/texts.h"

// The import: its path in a warning box, its failures in a box "Error" without an icon.
inline void ShowImportNotice(const std::string& text, NoticeKind kind) {
    if (kind == NoticeKind::Error)
        CurrentPrompts().Show(text, tr("Error"), kMbOk);
    else
        ReportWarning(text, kMbIconExclamation);
}

// The certificate tool: warnings in warning boxes, failures in error boxes.
inline void ShowHealthNotice(const std::string& text, NoticeKind kind) {
    if (kind == NoticeKind::Error)
        ReportError(text);
    else
        ReportWarning(text, kMbIconExclamation);
}
