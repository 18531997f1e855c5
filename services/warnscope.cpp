/*
 * Keeps a chain of the live warning scopes of each thread: a constructor links to the scope that
 * was innermost and the destructor restores it, so scopes must close in the reverse order of their
 * opening.
 */
#include "services/warnscope.h"

#include <algorithm>

#include "services/run.h"

namespace {
thread_local WarningScope* gInnermost = nullptr;
}  // namespace

WarningScope::WarningScope() : previous_(gInnermost) { gInnermost = this; }

WarningScope::~WarningScope() { gInnermost = previous_; }

bool WarningScope::PassOn(const std::string& text) const {
    if (!previous_) return false;
    previous_->Add(text);
    return true;
}

bool WarnInScope(const std::string& text) {
    if (!gInnermost) return false;
    gInnermost->Add(text);
    return true;
}

void CollectedWarnings::Add(const std::string& text) {
    if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(text);
}

void RunWarningScope::Add(const std::string& text) { run_.Warn(text); }
