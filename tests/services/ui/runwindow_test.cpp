// Long work under the progress window: the cancel questions, the answer seen by other threads,
// and the warnings and errors shown once after the run.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include <functional>
#include <new>
#include <thread>

#include "platform/error.h"
#include "platform/prompts.h"
#include "services/ui/progresswin.h"
#include "services/ui/runwindow.h"
#include "services/warnscope.h"
#include "tests/support/ui/guiutil.h"

namespace {
struct Parent {
    Parent() {
        frame = new wxFrame(nullptr, wxID_ANY, "map", wxPoint(50, 40), wxSize(800, 600));
        frame->Show();
        PumpUntil([&] { return frame->IsShownOnScreen(); });
    }
    ~Parent() { DestroyNow(frame); }
    wxFrame* frame;
};

void PressCancel(WindowRun& run) {
    ASSERT_NE(run.Window(), nullptr);
    wxQueueEvent(run.Window()->CancelButton(), new wxCommandEvent(wxEVT_BUTTON, TProgress::kCancelId));
}

RunAnswer StepFromAnotherThread(::Run& run) {
    RunAnswer answer = RunAnswer::GoOn;
    std::thread([&] { answer = run.Step(5, CancelQuestion::Stop); }).join();
    return answer;
}
}  // namespace

TEST(RunWindow, CancelAsksTheQuestionTheStepNames) {
    Parent parent;
    ScriptedPrompts prompts;
    struct Case {
        CancelQuestion question;
        int reply;
        RunAnswer answer;
        const char* text;
    } cases[] = {
        {CancelQuestion::Stop, kIdNo, RunAnswer::GoOn, "Are you sure to cancel action?"},
        {CancelQuestion::Stop, kIdYes, RunAnswer::Stop, "Are you sure to cancel action?"},
        {CancelQuestion::Save, kIdCancel, RunAnswer::GoOn, "Do you want to save result?"},
        {CancelQuestion::Save, kIdNo, RunAnswer::Stop, "Do you want to save result?"},
        {CancelQuestion::Save, kIdYes, RunAnswer::SaveWhatIsDone, "Do you want to save result?"},
    };
    for (const Case& c : cases) {
        WindowRun run(parent.frame);
        run.Open("Hata Coverage", 0, 10);
        EXPECT_EQ(run.Step(0, c.question), RunAnswer::GoOn);
        PressCancel(run);
        prompts.Answer(c.reply);
        const size_t before = prompts.shown.size();
        EXPECT_EQ(run.Step(1, c.question), c.answer) << c.text << " " << c.reply;
        ASSERT_EQ(prompts.shown.size(), before + 1);
        EXPECT_EQ(prompts.shown.back().text, c.text);
        // The window comes back, with its title, only when the work goes on; the answer holds
        // for every later step and for the steps of other threads.
        EXPECT_EQ(run.Window() != nullptr, c.answer == RunAnswer::GoOn);
        if (run.Window()) {
            EXPECT_EQ(run.Window()->Window()->GetTitle(), "Hata Coverage");
        }
        EXPECT_EQ(StepFromAnotherThread(run), c.answer);
        EXPECT_EQ(run.Step(2, c.question), c.answer);
        run.Close();
    }
}

TEST(RunWindow, StepsOnOtherThreadsNeverTouchTheWindow) {
    Parent parent;
    ScriptedPrompts prompts;
    WindowRun run(parent.frame);
    run.Open("ZEL Coverage", 0, 10);
    PressCancel(run);
    // Only the owning thread lets the click through and asks.
    EXPECT_EQ(StepFromAnotherThread(run), RunAnswer::GoOn);
    EXPECT_TRUE(prompts.shown.empty());
    prompts.Answer(kIdYes);
    EXPECT_EQ(run.Step(5, CancelQuestion::Stop), RunAnswer::Stop);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST(RunWindow, WarningsOnceThenTheErrorOnce) {
    Parent parent;
    struct Case {
        std::function<void()> fail;
        const char* error;
    } cases[] = {
        {[] { throw ZelError("Fail to create file", "test", 1); }, "Fail to create file"},
        {[] { throw std::bad_alloc(); }, "Error: Out of memory"},
        {[] {}, nullptr},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        const bool result = RunWithWindow(parent.frame, [&](::Run& run) {
            run.Open("Line-of-Sight", 0, 3);
            for (int i = 0; i < 3; ++i) {
                run.Step(i);
                run.Warn("Negative loss");
                run.Warn(i == 1 ? "Obstacle outside the path" : "Negative loss");
            }
            EXPECT_FALSE(parent.frame->IsEnabled());
            c.fail();
            return true;
        });
        EXPECT_EQ(result, c.error == nullptr);
        std::vector<std::string> expected{"Negative loss", "Obstacle outside the path"};
        if (c.error) expected.push_back(c.error);
        EXPECT_EQ(prompts.Texts(), expected);
        EXPECT_TRUE(parent.frame->IsEnabled());
    }
}

// What lower layers hand to the warning scope while a run works (an equipment database that cannot
// be read) is the run's: shown after it with its warnings, each once in the order first met. Outside
// a run the program's own scope shows a text at once.
TEST(RunWindow, LookUpWarningsAreTheRunsAndComeAfterIt) {
    Parent parent;
    ScriptedPrompts prompts;
    const WarningsShownAtOnce program;
    RunWithWindow(parent.frame, [&](::Run& run) {
        run.Open("Line-of-Sight", 0, 1);
        run.Warn("Negative loss");
        WarnInScope("File was not found... antenna.sdb");
        WarnInScope("File was not found... antenna.sdb");
        WarnInScope("Read Error wgdata.sdb");
        EXPECT_TRUE(prompts.shown.empty());
        return true;
    });
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Negative loss", "File was not found... antenna.sdb",
                                                         "Read Error wgdata.sdb"}));
    prompts.shown.clear();
    EXPECT_TRUE(WarnInScope("Read Error trxdata.sdb"));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Read Error trxdata.sdb"});
}

// A short edit shows what it throws as a run does, once, and says whether it went through.
TEST(RunWindow, AShortEditShowsWhatItThrowsOnce) {
    Parent parent;
    const struct Case {
        std::function<void()> work;
        bool done;
        std::vector<std::string> shown;
    } cases[] = {
        {[] { throw ZelError("Read Error antenna.sdb", "test", 1); }, false, {"Read Error antenna.sdb"}},
        {[] { throw std::bad_alloc(); }, false, {"Error: Out of memory"}},
        {[] {}, true, {}},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        EXPECT_EQ(RunShowingError(c.work, parent.frame), c.done);
        EXPECT_EQ(prompts.Texts(), c.shown);
        for (const ScriptedPrompts::Shown& s : prompts.shown) EXPECT_EQ(s.flags, unsigned{kMbIconExclamation});
    }
}
