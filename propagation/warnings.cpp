#include "propagation/warnings.h"

#include <algorithm>

#include "services/messages.h"
#include "services/texts.h"

namespace {
DeferredPathWarnings* gCollector = nullptr;
}

void PathWarning(const char* msgid) {
    if (gCollector) {
        gCollector->Add(msgid);
        return;
    }
    ReportWarning(tr(msgid), kMbIconExclamation);
}

DeferredPathWarnings::DeferredPathWarnings() : previous_(gCollector) { gCollector = this; }

DeferredPathWarnings::~DeferredPathWarnings() { gCollector = previous_; }

void DeferredPathWarnings::Add(const char* msgid) {
    if (std::find(texts_.begin(), texts_.end(), msgid) == texts_.end()) texts_.emplace_back(msgid);
}

void DeferredPathWarnings::Flush() {
    std::vector<std::string> texts;
    texts.swap(texts_);
    for (const std::string& t : texts) ReportWarning(tr(t.c_str()), kMbIconExclamation);
}
