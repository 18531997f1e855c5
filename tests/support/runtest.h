#pragma once
// Long work in the core tests as the program's progress window runs it, without a window: a Run
// whose Cancel is pressed where the test says, asking the step's question through the (scripted)
// prompts, and the showing of what the run kept and threw afterwards, in the program's order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/run.h"

class PromptedRun : public Run {
public:
    // Cancel is pressed at a step when pressed(position) says so (never without it); after a
    // question answered "go on" the button is up again.
    std::function<bool(int32_t)> pressed;

    void Open(const char* titleMsgid, int32_t low, int32_t high) override;
    void SetCaption(const std::string& text) override;
    RunAnswer Step(int32_t position, CancelQuestion question = CancelQuestion::Stop) override;
    void Close() override { ++closes; }

    std::vector<std::string> titles, captions;
    std::vector<int32_t> positions;
    std::vector<CancelQuestion> questions;
    int32_t low = 0, high = 0;
    int closes = 0;
};

// Runs work as RunWithWindow does: then each warning the run kept, once in the order first met,
// then a ZelError's text or "Error: Out of memory", as warnings through the prompts. What work
// returned, false when it threw.
bool RunShowing(Run& run, const std::function<bool(Run&)>& work);
// The same with a run that never cancels.
bool RunShowing(const std::function<bool(Run&)>& work);
// The text of the ZelError that work throws ("" when it throws none).
std::string ThrownText(const std::function<void()>& work);
