#pragma once
// A Run for the core tests that presses Cancel at one step and answers the step's question through
// the message boxes in use (a ScriptedPrompts in the tests), as the program's progress window does:
// the window closes for the question and opens again at the same step when the work goes on.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/prompts.h"
#include "services/messages.h"
#include "services/run.h"
#include "services/texts.h"

class CancelAtRun : public ::Run {
public:
    // at: Cancel is pressed (once) at the first step at or past it; at every step when `always`.
    explicit CancelAtRun(int32_t at, bool always = false) : at_(at), always_(always) {}
    void Open(const char* title, int32_t low, int32_t) override {
        title_ = title ? title : "";
        opened.push_back({title_, low});
    }
    RunAnswer Step(int32_t position, CancelQuestion question = CancelQuestion::Stop) override {
        if (!always_ && (position < at_ || pressed_)) return RunAnswer::GoOn;
        pressed_ = true;
        ++closed;
        RunAnswer answer = RunAnswer::GoOn;
        if (question == CancelQuestion::Save) {
            const int id = AskQuestion(tr("Do you want to save result?"), kMbYesNoCancel);
            answer = id == kIdYes ? RunAnswer::SaveWhatIsDone : id == kIdNo ? RunAnswer::Stop : RunAnswer::GoOn;
        } else {
            answer = AskQuestion(tr("Are you sure to cancel action?"), kMbYesNo) == kIdYes ? RunAnswer::Stop
                                                                                           : RunAnswer::GoOn;
        }
        if (answer == RunAnswer::GoOn) opened.push_back({title_, position});
        return answer;
    }
    void Close() override { ++closed; }

    // Every opening of the window: its title and the position it opened at.
    std::vector<std::pair<std::string, int32_t>> opened;
    int closed = 0;

private:
    int32_t at_;
    bool always_;
    bool pressed_ = false;
    std::string title_;
};
