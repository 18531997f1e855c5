#pragma once
// Long work: how a calculation shows its progress, learns of Cancel and hands over its warnings.
//
// A calculation takes a Run&. It opens it with its title and the range of its positions, steps it
// once per radial, row or station, naming the question that Cancel must ask at that point, and
// gives it every warning it meets. It never talks to the user itself, so the same code runs under
// the program's progress window (RunWithWindow, services/ui/runwindow.h), in a test, a benchmark or
// a batch (QuietRun), and on worker threads.
//
// Step and Warn are cheap and may be called from any thread; only the thread that owns the window
// shows anything or asks a question. A step on another thread returns the answer the owning
// thread has come to so far (GoOn until the user has decided).
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The question Cancel asks at a step.
enum class CancelQuestion {
    // "Are you sure to cancel action?" (Yes, No): Yes ends the run with nothing written, No goes on.
    Stop,
    // "Do you want to save result?" (Yes, No, Cancel): Yes keeps what is done, No ends the run with
    // nothing written, Cancel goes on.
    Save,
};

// What a step tells the calculation.
enum class RunAnswer { GoOn, Stop, SaveWhatIsDone };

class Run {
public:
    Run() = default;
    virtual ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // titleMsgid: the msgid of the window's title; low and high: the range of the positions.
    virtual void Open(const char* titleMsgid, int32_t low, int32_t high) = 0;
    // What the work is at (the site of a region analysis), shown as the window's title; the
    // title of Open again after an empty text.
    virtual void SetCaption(const std::string& text);
    virtual RunAnswer Step(int32_t position, CancelQuestion question = CancelQuestion::Stop) = 0;
    virtual void Close() = 0;

    // Keeps a warning's text (already translated) once, in the order first met: the same text
    // from every cell of a grid is one warning. Thread-safe.
    void Warn(std::string_view text);
    std::vector<std::string> Warnings() const;
    // The warnings kept so far, forgotten here.
    std::vector<std::string> TakeWarnings();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> warnings_;
};

// Shows nothing and never cancels; keeps its warnings. For tests, benchmarks and batch work.
class QuietRun : public Run {
public:
    void Open(const char*, int32_t, int32_t) override {}
    RunAnswer Step(int32_t, CancelQuestion = CancelQuestion::Stop) override { return RunAnswer::GoOn; }
    void Close() override {}
};
