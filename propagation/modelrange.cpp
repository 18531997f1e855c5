/*
 * Words the warning for a value outside a model's range and puts it to the user, handing back the
 * answer as a yes or no.
 */
#include "propagation/modelrange.h"

#include "app/services/messages.h"
#include "app/services/texts.h"
#include "platform/strutil.h"

std::string ModelRestrictionText(const char* quantity, double value, const char* unit, int decimals) {
    const char* restriction = tr("Parameters do not match model restriction. \nProceed anyway?");
    // Any decimals other than 3 prints one place: 2.345 becomes 2.3.
    if (decimals == 3) return StrPrintf("%s %0.3lf %s\n%s", tr(quantity), value, tr(unit), restriction);
    return StrPrintf("%s %0.1lf %s\n%s", tr(quantity), value, tr(unit), restriction);
}

bool ProceedDespiteRestriction(const char* quantity, double value, const char* unit, int decimals) {
    return AskQuestion(ModelRestrictionText(quantity, value, unit, decimals), kMbYesNo) == kIdYes;
}
