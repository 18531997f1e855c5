/*
 * Warnings collected by a thread's nested scopes are passed to each scope's run, flushed before
 * anything newer so that order holds.
 */
#include "links/pathrun.h"

#include "services/texts.h"

namespace {
thread_local PathWarningsToRun* gInnermost = nullptr;
}  // namespace

PathWarningsToRun::PathWarningsToRun(Run& run) : run_(run), outer_(gInnermost) {
    if (outer_) outer_->HandOver();
    gInnermost = this;
}

PathWarningsToRun::~PathWarningsToRun() {
    HandOver();
    gInnermost = outer_;
}

void PathWarningsToRun::Warn(const char* msgid) {
    HandOver();
    run_.Warn(tr(msgid));
}

// handed_ marks how far the texts have gone, so repeated calls send none twice.
void PathWarningsToRun::HandOver() {
    const auto& texts = deferred_.Texts();
    for (; handed_ < texts.size(); ++handed_) run_.Warn(texts[handed_]);
}
