// Warnings of code that cannot know what it works for: to the thread's innermost scope.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {
// Passes on the texts it has not passed on before.
class PassedOnce : public WarningScope {
public:
    void Add(const std::string& text) override {
        if (std::find(seen.begin(), seen.end(), text) != seen.end()) return;
        seen.push_back(text);
        passed.push_back(PassOn(text));
    }
    Texts seen;
    std::vector<bool> passed;
};
}  // namespace

TEST(WarningScope, AScopePassesOnToTheOneItOpenedIn) {
    {
        PassedOnce alone;
        WarnInScope("x");
        EXPECT_EQ(alone.passed, std::vector<bool>{false});  // no scope around it
    }
    CollectedWarnings outer;
    {
        PassedOnce inner;
        for (const char* text : {"a", "b", "a"}) WarnInScope(text);
        EXPECT_EQ(inner.passed, (std::vector<bool>{true, true}));
    }
    EXPECT_EQ(outer.Texts(), (Texts{"a", "b"}));
}
