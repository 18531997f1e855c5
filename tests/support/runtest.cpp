/*
 * Runs work against a Run and turns what it leaves behind into prompts. PromptedRun logs the
 * work's calls, and Step answers them from the test's press and the prompt's reply. RunShowing
 * closes the run first, then shows its kept warnings, then the caught error.
 */
#include "tests/support/runtest.h"

#include <new>

#include "platform/error.h"
#include "platform/prompts.h"
#include "services/messages.h"
#include "services/texts.h"
#include "services/warnscope.h"

void PromptedRun::Open(const char* titleMsgid, int32_t lowest, int32_t highest) {
    titles.push_back(titleMsgid ? titleMsgid : "");
    low = lowest;
    high = highest;
}

void PromptedRun::SetCaption(const std::string& text) { captions.push_back(text); }

RunAnswer PromptedRun::Step(int32_t position, CancelQuestion question) {
    positions.push_back(position);
    // The position is logged before this check, so positions covers every step, while questions
    // covers only pressed ones.
    if (!pressed || !pressed(position)) return RunAnswer::GoOn;
    questions.push_back(question);
    if (question == CancelQuestion::Save) {
        switch (AskQuestion(tr("Do you want to save result?"), kMbYesNoCancel)) {
            case kIdYes: return RunAnswer::SaveWhatIsDone;
            case kIdNo: return RunAnswer::Stop;
            // Any answer but yes or no, such as Cancel, lets the work continue.
            default: return RunAnswer::GoOn;
        }
    }
    return AskQuestion(tr("Are you sure to cancel action?"), kMbYesNo) == kIdYes ? RunAnswer::Stop : RunAnswer::GoOn;
}

bool RunShowing(Run& run, const std::function<bool(Run&)>& work) {
    bool result = false;
    std::string error;
    try {
        // Declared inside the try so that the scope ends before Close and TakeWarnings, even when
        // work throws.
        const RunWarningScope lookups(run);
        result = work(run);
    } catch (const ZelError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = tr("Error: Out of memory");
    }
    run.Close();
    for (const std::string& text : run.TakeWarnings()) ReportWarning(text, kMbIconExclamation);
    if (!error.empty()) ReportWarning(error, kMbIconExclamation);
    return result;
}

bool RunShowing(const std::function<bool(Run&)>& work) {
    QuietRun run;
    return RunShowing(run, work);
}

std::string ThrownText(const std::function<void()>& work) {
    try {
        work();
    } catch (const ZelError& e) {
        return e.what();
    }
    return "";
}
