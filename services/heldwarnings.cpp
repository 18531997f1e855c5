/*
 * Puts itself in place as the current prompts and keeps the ones it replaced in previous_, which
 * also serves as the flag that holding goes on.
 */
#include "services/heldwarnings.h"

#include "services/messages.h"
#include "services/run.h"

HeldWarnings::HeldWarnings() : previous_(&CurrentPrompts()) { SetPrompts(this); }

HeldWarnings::~HeldWarnings() { ShowAll({}); }

int HeldWarnings::Show(const std::string& text, const std::string& caption, unsigned flags) {
    if ((flags & kMbButtonMask) != kMbOk) return previous_->Show(text, caption, flags);
    held_.push_back({text, caption, flags});
    return kIdOk;
}

void HeldWarnings::ShowAll(const std::vector<std::string>& first) {
    if (!previous_) return;
    // The old prompts are put back before any box is shown, so ReportWarning reaches them and adds
    // nothing to held_; the null previous_ makes a second call, such as the destructor's, return
    // at once.
    Prompts* prompts = previous_;
    SetPrompts(previous_);
    previous_ = nullptr;
    for (const std::string& text : first) ReportWarning(text, kMbIconExclamation);
    for (const Held& h : held_) prompts->Show(h.text, h.caption, h.flags);
    held_.clear();
}

void RunHoldingWarnings(const std::function<void(Run&)>& work) {
    QuietRun run;
    HeldWarnings held;
    try {
        work(run);
    } catch (...) {
        held.ShowAll(run.TakeWarnings());
        throw;
    }
    held.ShowAll(run.TakeWarnings());
}
