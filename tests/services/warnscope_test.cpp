// Warnings of code that cannot know what it works for: to the thread's innermost scope.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "services/run.h"
#include "services/warnscope.h"

using Texts = std::vector<std::string>;

TEST(WarningScope, TheInnermostScopeOfTheThreadTakesTheTexts) {
    EXPECT_FALSE(WarnInScope("nobody listens"));
    CollectedWarnings outer;
    EXPECT_TRUE(WarnInScope("b"));
    {
        QuietRun run;
        {
            RunWarningScope inner(run);
            EXPECT_TRUE(WarnInScope("a"));
            EXPECT_TRUE(WarnInScope("a"));
        }
        EXPECT_EQ(run.Warnings(), Texts{"a"});
    }
    WarnInScope("c");
    WarnInScope("b");  // each distinct text once, first met first
    EXPECT_EQ(outer.Texts(), (Texts{"b", "c"}));
    // Another thread has no scope of its own.
    bool taken = true;
    std::thread([&taken] { taken = WarnInScope("elsewhere"); }).join();
    EXPECT_FALSE(taken);
    EXPECT_EQ(outer.Texts(), (Texts{"b", "c"}));
}
