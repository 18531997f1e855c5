/*
 * Each box goes to whatever CurrentPrompts() gives at that moment, so a HeldWarnings in place
 * decides whether it waits.
 */
#include "services/messages.h"

#include "services/texts.h"

int ReportError(const std::string& text) { return CurrentPrompts().Show(text, tr("Error"), kMbOk | kMbIconHand); }

int ReportWarning(const std::string& text, unsigned flags) { return CurrentPrompts().Show(text, tr("Warning"), flags); }

int AskQuestion(const std::string& text, unsigned flags) {
    return CurrentPrompts().Show(text, tr("Warning"), WithIcon(flags, kMbIconQuestion));
}
