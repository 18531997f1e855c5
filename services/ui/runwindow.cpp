/*
 * Runs work under a progress window and turns its warnings and exceptions into message boxes.
 * RunWithWindow gives the work a WindowRun; the work opens it, steps it and reads each step's
 * answer to learn whether to go on. Warnings and the error are held back until the work has ended.
 * The answer is atomic because steps may come from several threads, while the window is touched by
 * steps on the owning thread only.
 */
#include "services/ui/runwindow.h"

#include <wx/utils.h>
#include <wx/window.h>

#include <new>
#include <optional>

#include "platform/error.h"
#include "platform/ui/wxprompts.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/ui/progresswin.h"
#include "services/ui/uitext.h"

WindowRun::WindowRun(wxWindow* parent) : parent_(parent), owner_(std::this_thread::get_id()) {}

WindowRun::~WindowRun() = default;

void WindowRun::Open(const char* titleMsgid, int32_t low, int32_t high) {
    title_ = titleMsgid ? titleMsgid : "";
    low_ = low;
    high_ = high;
    // An answer left from an earlier Open must not stop the new work.
    answer_ = RunAnswer::GoOn;
    window_ = std::make_unique<TProgress>(parent_, Tr(title_), low, high);
}

void WindowRun::SetCaption(const std::string& text) {
    if (window_) window_->SetTitle(text.empty() ? Tr(title_) : wxString::FromUTF8(text));
}

RunAnswer WindowRun::Step(int32_t position, CancelQuestion question) {
    // Without a window, as after a Stop answer or Close, the stored answer is repeated and no
    // question is asked again.
    if (!OnOwnerThread() || !window_) return answer_.load(std::memory_order_relaxed);
    window_->SetPosition(position);
    if (!window_->IsCancelled()) return answer_.load(std::memory_order_relaxed);
    // The caption is read before the window goes, since SetCaption may have changed it from
    // title_. Going on needs a new window, because the old one stays cancelled.
    const wxString title = window_->Window()->GetTitle();
    window_.reset();
    const RunAnswer answer = AskCancelQuestion(question);
    answer_.store(answer, std::memory_order_relaxed);
    if (answer == RunAnswer::GoOn) {
        window_ = std::make_unique<TProgress>(parent_, title, low_, high_);
        window_->SetPosition(position);
    }
    return answer;
}

void WindowRun::Close() { window_.reset(); }

RunAnswer AskCancelQuestion(CancelQuestion question) {
    if (question == CancelQuestion::Save) {
        switch (AskQuestion(tr("Do you want to save result?"), kMbYesNoCancel)) {
            case kIdYes: return RunAnswer::SaveWhatIsDone;
            case kIdNo: return RunAnswer::Stop;
            // Cancel, or any answer other than Yes and No, lets the work go on.
            default: return RunAnswer::GoOn;
        }
    }
    return AskQuestion(tr("Are you sure to cancel action?"), kMbYesNo) == kIdYes ? RunAnswer::Stop : RunAnswer::GoOn;
}

void ShowWarnings(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) ReportWarning(text, kMbIconExclamation);
}

void WarningsShownAtOnce::Add(const std::string& text) { ReportWarning(text, kMbIconExclamation); }

namespace {
// Runs work; false when it threw, with the text to show in error: a ZelError's text, "Error: Out of
// memory" for a shortage of memory.
bool Survived(const std::function<void()>& work, std::string& error) {
    // Other exception types pass through to the caller.
    try {
        work();
        return true;
    } catch (const ZelError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = tr("Error: Out of memory");
    }
    return false;
}

void ShowError(const std::string& error) {
    if (!error.empty()) ReportWarning(error, kMbIconExclamation);
}
}  // namespace

bool RunWithWindow(wxWindow* parent, const std::function<bool(Run&)>& work) {
    WindowRun run(parent);
    bool result = false;
    std::string error;
    {
        // This block ends before the boxes below are shown, so by then the other windows are
        // enabled again, the busy cursor is gone and the warning scope is closed.
        const RunWarningScope lookups(run);
        wxWindowDisabler disabler;
        wxBusyCursor busy;
        Survived([&] { result = work(run); }, error);
        run.Close();
    }
    ShowWarnings(run.TakeWarnings());
    ShowError(error);
    return result;
}

bool RunShowingError(const std::function<void()>& work, wxWindow* owner) {
    std::string error;
    if (Survived(work, error)) return true;
    std::optional<ScopedPromptOwner> own;
    if (owner) own.emplace(owner);
    ShowError(error);
    return false;
}
