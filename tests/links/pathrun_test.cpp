// The paths' warnings handed to a link analysis's Run in the order met.
#include "links/pathrun.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/prompts.h"
#include "propagation/warnings.h"
#include "services/run.h"
#include "services/warnscope.h"

namespace {
using Texts = std::vector<std::string>;

TEST(PathWarningsToRun, KeepTheOrderMetThroughNestedScopes) {
    ScriptedPrompts prompts;
    QuietRun run;
    {
        PathWarningsToRun outer(run);
        PathWarning("Path too short");
        {
            PathWarningsToRun inner(run);  // what the outer scope met goes first
            PathWarning("Too many obstacles");
            inner.Warn("Error: Station not found");
            PathWarning("Error: Distance < 0");
        }
        PathWarning("Path too short");  // once, as the run keeps each text
        PathWarning("Invalid index in ObstacleSize");
        outer.Warn("Error: Path load");
    }
    EXPECT_EQ(run.Warnings(), (Texts{"Path too short", "Too many obstacles", "Error: Station not found",
                                     "Error: Distance < 0", "Invalid index in ObstacleSize", "Error: Path load"}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(PathWarningsToRun, HandOverWhenTheAnalysisThrows) {
    ScriptedPrompts prompts;
    QuietRun run;
    try {
        PathWarningsToRun warnings(run);
        PathWarning("Path too short");
        throw std::runtime_error("Error: Path load");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(run.Warnings(), Texts{"Path too short"});
    EXPECT_TRUE(prompts.shown.empty());
}

// Outside every path scope a warning goes to the thread's warning scope, and is never shown by
// the path code itself.
TEST(PathWarningsToRun, OutsideAPathScopeNoBoxIsShown) {
    ScriptedPrompts prompts;
    PathWarning("Path too short");
    EXPECT_TRUE(prompts.shown.empty());
    QuietRun run;
    {
        RunWarningScope scope(run);
        PathWarning("Too many obstacles");
    }
    EXPECT_EQ(run.Warnings(), Texts{"Too many obstacles"});
    EXPECT_TRUE(prompts.shown.empty());
}
}  // namespace
