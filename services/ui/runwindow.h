#pragma once
// Long work under the program's progress window: the one place that shows a calculation's
// progress, asks its cancel question and shows its warnings and errors.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "services/run.h"
#include "services/warnscope.h"

class TProgress;
class wxWindow;

// A Run shown in the progress window over parent. Open makes the window and Close takes it away;
// when Cancel was pressed, the step on the owning thread closes the window, asks the step's
// question and opens it again at the same position when the work goes on. Steps on other threads
// only report the answer given so far.
class WindowRun : public Run {
public:
    explicit WindowRun(wxWindow* parent);
    ~WindowRun() override;

    void Open(const char* titleMsgid, int32_t low, int32_t high) override;
    void SetCaption(const std::string& text) override;
    RunAnswer Step(int32_t position, CancelQuestion question = CancelQuestion::Stop) override;
    void Close() override;

    TProgress* Window() const { return window_.get(); }

private:
    bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }

    wxWindow* parent_;
    std::thread::id owner_;
    std::unique_ptr<TProgress> window_;
    const char* title_ = "";
    int32_t low_ = 0;
    int32_t high_ = 0;
    std::atomic<RunAnswer> answer_{RunAnswer::GoOn};
};

// The answer to a cancel question, asked in a box ("Are you sure to cancel action?" or "Do you want
// to save result?").
RunAnswer AskCancelQuestion(CancelQuestion question);

// Shows each text in a warning box, in order.
void ShowWarnings(const std::vector<std::string>& texts);

// The program's outermost warning scope, opened on the thread that owns the windows: each text in a
// warning box at once.
class WarningsShownAtOnce : public WarningScope {
public:
    void Add(const std::string& text) override;
};

// Runs work with a WindowRun over parent, the rest of the program taking no input (painting goes
// on) and the busy cursor showing. The warnings that lower layers hand to the warning scope of the
// window's thread while it runs (an equipment database that cannot be read) are the run's too.
// Afterwards the warnings the work kept are shown, each once in the order first met, then what it
// threw, once: a ZelError's text, "Error: Out of memory" for a shortage of memory. Returns what
// work returned, false when it threw.
bool RunWithWindow(wxWindow* parent, const std::function<bool(Run&)>& work);

// A short edit, too short for a progress window: what work throws is shown as RunWithWindow shows
// it, once (in a box that belongs to owner when given). False when it threw.
bool RunShowingError(const std::function<void()>& work, wxWindow* owner = nullptr);
