#include "propagation/warnings.h"

#include <algorithm>

#include "services/run.h"
#include "services/texts.h"
#include "services/warnscope.h"

namespace {
thread_local PathWarningScope* gInnermost = nullptr;
}  // namespace

void PathWarning(const char* msgid) {
    if (gInnermost) {
        gInnermost->Add(msgid);
        return;
    }
    WarnInScope(tr(msgid));
}

PathWarningScope::PathWarningScope() : previous_(gInnermost) { gInnermost = this; }

PathWarningScope::~PathWarningScope() { gInnermost = previous_; }

void WarningsToRun::Add(const char* msgid) { run_.Warn(tr(msgid)); }

void DeferredPathWarnings::Add(const char* msgid) {
    if (std::find(texts_.begin(), texts_.end(), msgid) == texts_.end()) texts_.emplace_back(msgid);
}
