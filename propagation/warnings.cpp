#include "propagation/warnings.h"

#include <algorithm>

#include "services/messages.h"
#include "services/run.h"
#include "services/texts.h"

namespace {
thread_local PathWarningScope* gInnermost = nullptr;
}  // namespace

void PathWarning(const char* msgid) {
    if (gInnermost) {
        gInnermost->Add(msgid);
        return;
    }
    ReportWarning(tr(msgid), kMbIconExclamation);
}

PathWarningScope::PathWarningScope() : previous_(gInnermost) { gInnermost = this; }

PathWarningScope::~PathWarningScope() { gInnermost = previous_; }

void WarningsToRun::Add(const char* msgid) { run_.Warn(tr(msgid)); }

void DeferredPathWarnings::Add(const char* msgid) {
    if (std::find(texts_.begin(), texts_.end(), msgid) == texts_.end()) texts_.emplace_back(msgid);
}

void DeferredPathWarnings::Flush() {
    std::vector<std::string> texts;
    texts.swap(texts_);
    for (const std::string& t : texts) ReportWarning(tr(t.c_str()), kMbIconExclamation);
}
