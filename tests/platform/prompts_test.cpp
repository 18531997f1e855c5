/*
 * Checks that a ScriptedPrompts object answers and records what is asked through CurrentPrompts()
 * while it lives, and that a box's flags hold one icon at a time.
 */
#include "platform/prompts.h"

#include <gtest/gtest.h>

TEST(Prompts, ScriptedAnswersAndFirstButtonDefaults) {
    ScriptedPrompts prompts;
    prompts.Answer(kIdNo);
    EXPECT_EQ(CurrentPrompts().Show("q?", "Warning", kMbYesNo | kMbIconQuestion), kIdNo);
    // The one queued answer is used up, so the first button answers: Yes here, OK below.
    EXPECT_EQ(CurrentPrompts().Show("q2?", "Warning", kMbYesNoCancel), kIdYes);
    EXPECT_EQ(CurrentPrompts().Show("info", "Warning", kMbOk), kIdOk);
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].flags, kMbYesNo | kMbIconQuestion);
    EXPECT_EQ(prompts.Texts()[1], "q2?");
}

TEST(Prompts, IconIsAFieldNotABit) {
    // Adding the question icon to an exclamation box must replace it, not add to it.
    EXPECT_EQ(WithIcon(kMbYesNo | kMbIconExclamation, kMbIconQuestion), kMbYesNo | kMbIconQuestion);
    EXPECT_EQ(WithIcon(kMbYesNoCancel, kMbIconQuestion) & kMbIconMask, kMbIconQuestion);
}

// Each script puts back the prompts it found, so nested ones must end innermost first.
TEST(Prompts, ScopedScriptRestoresThePreviousPrompts) {
    Prompts* before = &CurrentPrompts();
    {
        ScriptedPrompts outer;
        {
            ScriptedPrompts inner;
            EXPECT_EQ(&CurrentPrompts(), &inner);
        }
        EXPECT_EQ(&CurrentPrompts(), &outer);
    }
    EXPECT_EQ(&CurrentPrompts(), before);
}
