/*
 * Translates the message id and passes the text to WarnInScope.
 */
#include "propagation/warnings.h"

#include "services/texts.h"

void PathWarning(const char* msgid) { WarnInScope(tr(msgid)); }
