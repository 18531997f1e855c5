// The seam of long work: warnings kept once, in the order first met, from any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "services/run.h"

TEST(Run, KeepsEachWarningOnceInTheOrderFirstMet) {
    QuietRun run;
    for (const char* text : {"b", "a", "b", "c", "a", "b"}) run.Warn(text);
    EXPECT_EQ(run.Warnings(), (std::vector<std::string>{"b", "a", "c"}));
    // Warnings only reads the list, while TakeWarnings hands it over and leaves it empty.
    EXPECT_EQ(run.TakeWarnings(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(run.Warnings().empty());
    // After they were taken, a text counts as new again.
    run.Warn("a");
    EXPECT_EQ(run.Warnings(), (std::vector<std::string>{"a"}));
}

TEST(Run, QuietRunNeverCancelsAndWarningsArriveFromEveryThread) {
    QuietRun run;
    run.Open("Hata Coverage", 0, 1000);
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&run, t] {
            for (int i = 0; i < 2000; ++i) {
                EXPECT_EQ(run.Step(i, CancelQuestion::Save), RunAnswer::GoOn);
                run.Warn("shared");
                // True for i = 0, 500, 1000 and 1500, so each worker sends its own text four times
                // and the run has to drop three.
                if (i % 500 == 0) run.Warn("worker " + std::to_string(t));
            }
        });
    // All workers must have finished before the list is read.
    for (std::thread& w : workers) w.join();
    run.Close();
    const std::vector<std::string> w = run.Warnings();
    // One shared text and one from each of the 8 workers. Their order depends on the scheduling,
    // so the texts are counted and not compared as a list.
    ASSERT_EQ(w.size(), 9u);
    EXPECT_EQ(std::count(w.begin(), w.end(), "shared"), 1);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(std::count(w.begin(), w.end(), "worker " + std::to_string(t)), 1) << t;
}
