// Long work over several threads: the same cells and the same warnings at any thread count, Cancel
// seen while items run, a failure rethrown once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/parallel.h"
#include "tests/support/testutil.h"

// Built with a sanitizer: its own operator new takes the place of the one below, and its mappings
// need an unlimited address space. ThreadSanitizer starts no thread in a child of a threaded process.
#if defined(__SANITIZE_THREAD__)
#define ZEL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEL_TSAN 1
#endif
#endif
#ifndef ZEL_TSAN
#define ZEL_TSAN 0
#endif
#if ZEL_TSAN || defined(__SANITIZE_ADDRESS__)
#define ZEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEL_SANITIZED 1
#endif
#endif
#ifndef ZEL_SANITIZED
#define ZEL_SANITIZED 0
#endif

// Allocations that fail on purpose, to meet out of memory wherever a sweep allocates (on the
// workers and on the calling thread alike): while armed, the allocation numbered
// gAllocationsLeft from the arming fails, and with gKeepFailing every one after it.
namespace {
std::atomic<bool> gFailingArmed{false};
std::atomic<long> gAllocationsLeft{0};
std::atomic<bool> gKeepFailing{false};
}  // namespace

#if !ZEL_SANITIZED
void* operator new(size_t bytes) {
    if (gFailingArmed.load(std::memory_order_relaxed)) {
        const long left = gAllocationsLeft.fetch_sub(1, std::memory_order_relaxed);
        if (left == 0 || (left < 0 && gKeepFailing.load(std::memory_order_relaxed))) throw std::bad_alloc();
    }
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
}
// The library's operator new[] comes here, and its operator delete frees with free().
#endif

namespace {

// Answers Stop (or SaveWhatIsDone) from the step at which `stopAt` items are done.
class ScriptedRun : public ::Run {
public:
    void Open(const char*, int32_t, int32_t) override {}
    RunAnswer Step(int32_t position, CancelQuestion question) override {
        ++steps;
        lastQuestion = question;
        positions.push_back(position);
        return position >= stopAt ? answer : RunAnswer::GoOn;
    }
    void Close() override {}
    int32_t stopAt = 1 << 30;
    RunAnswer answer = RunAnswer::Stop;
    std::atomic<int> steps{0};
    CancelQuestion lastQuestion = CancelQuestion::Stop;
    std::vector<int32_t> positions;
};

}  // namespace

TEST(ParallelFor, SameCellsAndWarningsInItemOrderAtEveryThreadCount) {
    const int32_t count = 400;
    std::vector<std::string> expectedWarnings;
    for (int32_t item = 0; item < count; item += 7) expectedWarnings.push_back("item " + std::to_string(item));
    for (int threads : {1, 2, 8}) {
        SCOPED_TRACE(threads);
        std::vector<int32_t> cells(count, -1);
        std::vector<std::atomic<int>> visits(count);
        ScriptedRun run;
        RunAnswer answer = ParallelFor(
            run, count, CancelQuestion::Save, 10,
            [&](int32_t item, ::Run& itemRun) {
                ++visits[static_cast<size_t>(item)];
                // Uneven items, so that workers finish out of order.
                if (item % 13 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
                cells[static_cast<size_t>(item)] = item * item;
                if (item % 7 == 0) itemRun.Warn("item " + std::to_string(item));
                itemRun.Warn("shared");
            },
            threads);
        EXPECT_EQ(answer, RunAnswer::GoOn);
        for (int32_t item = 0; item < count; ++item) {
            EXPECT_EQ(visits[static_cast<size_t>(item)].load(), 1) << item;
            EXPECT_EQ(cells[static_cast<size_t>(item)], item * item) << item;
        }
        std::vector<std::string> warnings = run.Warnings();
        ASSERT_FALSE(warnings.empty());
        // "shared" first met with item 0, right after its own warning.
        EXPECT_EQ(warnings[1], "shared");
        warnings.erase(warnings.begin() + 1);
        EXPECT_EQ(warnings, expectedWarnings);
        ASSERT_FALSE(run.positions.empty());
        EXPECT_EQ(run.positions.back(), 10 + count);
        EXPECT_EQ(run.lastQuestion, CancelQuestion::Save);
    }
}

TEST(ParallelFor, StopAndSaveEndTheRunWithoutStartingNewItems) {
    for (RunAnswer stop : {RunAnswer::Stop, RunAnswer::SaveWhatIsDone}) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            std::atomic<int> started{0};
            ScriptedRun run;
            run.stopAt = 5;
            run.answer = stop;
            RunAnswer answer = ParallelFor(
                run, 10000, CancelQuestion::Stop, 0,
                [&](int32_t, ::Run&) {
                    ++started;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                },
                threads);
            EXPECT_EQ(answer, stop);
            EXPECT_LT(started.load(), 10000);
            if (threads == 1) {
                EXPECT_EQ(started.load(), 5);
            }
        }
    }
}

TEST(ParallelFor, TheRunIsSteppedWhileALongItemRuns) {
    // The item ends only once the calling thread has stepped the run three times: a window stays
    // live and a Cancel is asked while one radial takes long.
    ScriptedRun run;
    std::atomic<bool> sawSteps{false};
    ParallelFor(
        run, 2, CancelQuestion::Stop, 0,
        [&](int32_t item, ::Run&) {
            if (item != 0) return;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (run.steps.load() < 3 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sawSteps = run.steps.load() >= 3;
        },
        2);
    EXPECT_TRUE(sawSteps.load());
}

// Thousands of short items (a region's sweep per site): the calling thread is woken for the
// progress at most once per 5 ms besides its 50 ms tick, not for every 32nd of the items, so that
// the wakes do not cost the workers more than the items. The bound follows the call's own time,
// whatever else the machine runs.
TEST(ParallelFor, ShortItemsWakeTheCallingThreadAtMostEveryFewMilliseconds) {
    for (int round = 0; round < 3; ++round) {
        ScriptedRun run;
        const auto start = std::chrono::steady_clock::now();
        ParallelFor(
            run, 3200, CancelQuestion::Stop, 0,
            [](int32_t, ::Run&) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
                while (std::chrono::steady_clock::now() < until) {}
            },
            4);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Every 5 ms, every 50 ms tick, the last worker's wake and the closing step.
        EXPECT_LE(run.steps.load(), static_cast<int>(ms / 5) + static_cast<int>(ms / 50) + 3) << ms << " ms";
    }
}

TEST(ParallelFor, AnItemsFailureIsRethrownOnceAllWorkersEnded) {
    struct Case {
        const char* name;
        void (*fail)();
        bool (*isIt)(const std::exception&);
    } cases[] = {
        {"an error", [] { throw std::runtime_error("bad cell"); },
         [](const std::exception& e) { return dynamic_cast<const std::runtime_error*>(&e) != nullptr; }},
        {"out of memory", [] { throw std::bad_alloc(); },
         [](const std::exception& e) { return dynamic_cast<const std::bad_alloc*>(&e) != nullptr; }},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 2, 8}) {
            SCOPED_TRACE(c.name + std::string(" at ") + std::to_string(threads) + " threads");
            std::atomic<int> running{0};
            QuietRun run;
            bool rethrown = false;
            try {
                ParallelFor(
                    run, 1000, CancelQuestion::Stop, 0,
                    [&](int32_t item, ::Run&) {
                        ++running;
                        if (item == 17) c.fail();
                        --running;
                    },
                    threads);
            } catch (const std::exception& e) {
                rethrown = c.isIt(e);
            }
            EXPECT_TRUE(rethrown);
            EXPECT_EQ(running.load(), 1) << "a worker was still running";
            // The workers serve the next calculation.
            std::atomic<int> items{0};
            EXPECT_EQ(ParallelFor(
                          run, 100, CancelQuestion::Stop, 0, [&](int32_t, ::Run&) { ++items; }, threads),
                      RunAnswer::GoOn);
            EXPECT_EQ(items.load(), 100);
        }
    }
}

namespace {
// Runs a sweep of 120 items that allocate and warn, with every allocation from the calling
// thread's first to past the sweep's last made to fail in turn, once and from then on. Each sweep
// either ends whole (every item once, the warnings in item order) or throws std::bad_alloc with no
// item done twice; the program goes on, and a last sweep with memory runs whole. Exits 0 when
// all held (a failure that escaped a worker ends the process by std::terminate).
[[noreturn]] void EveryAllocationFailsInTurn(int threads) {
    const int32_t count = 120;
    std::vector<std::string> expected;
    for (int32_t item = 0; item < count; item += 7) expected.push_back("item " + std::to_string(item));
    struct Outcome {
        bool whole = false, threw = false, once = true;
        long allocations = 0;
    };
    // Fails the allocation `at` of the sweep (none when negative), and with `keep` all after it.
    auto sweep = [&](long at, bool keep) {
        std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
        QuietRun run;
        RunAnswer answer = RunAnswer::Stop;
        Outcome outcome;
        const long counted = 1L << 40;
        gAllocationsLeft = at < 0 ? counted : at;
        gKeepFailing = keep;
        gFailingArmed = true;
        try {
            answer = ParallelFor(
                run, count, CancelQuestion::Stop, 0,
                [&](int32_t item, ::Run& itemRun) {
                    ++visits[static_cast<size_t>(item)];
                    std::vector<double> cells(64, item);
                    if (item % 7 == 0) itemRun.Warn("item " + std::to_string(item));
                },
                threads);
        } catch (const std::bad_alloc&) {
            outcome.threw = true;
        }
        gFailingArmed = false;
        if (at < 0) outcome.allocations = counted - gAllocationsLeft.load();
        outcome.whole = !outcome.threw && answer == RunAnswer::GoOn && run.Warnings() == expected;
        for (const auto& v : visits) {
            outcome.whole = outcome.whole && v.load() == 1;
            outcome.once = outcome.once && v.load() <= 1;
        }
        return outcome;
    };
    // How many allocations a sweep makes, about: the failures are tried up to twice that.
    const Outcome plain = sweep(-1, false);
    if (!plain.whole || plain.allocations <= 0) {
        std::fprintf(stderr, "the sweep with memory did not run whole\n");
        std::_Exit(1);
    }
    int failures = 0;
    for (bool keep : {false, true})
        for (long at = 0; at <= 2 * plain.allocations; ++at) {
            const Outcome o = sweep(at, keep);
            if (!o.once || (!o.whole && !o.threw)) {
                std::fprintf(stderr, "allocation %ld failing%s: %s\n", at, keep ? " and all after it" : "",
                             o.once ? "neither whole nor out of memory" : "an item ran twice");
                ++failures;
            }
        }
    const bool last = sweep(-1, false).whole;
    if (!last) std::fprintf(stderr, "the last sweep with memory did not run whole\n");
    std::_Exit(failures == 0 && last ? 0 : 1);
}
}  // namespace

// Out of memory anywhere in a sweep (the set-up of an item on a worker, the item, the bookkeeping
// after it, the start of the threads, the calling thread's hand-over of warnings) ends the
// calculation with std::bad_alloc, which the command shows as "Error: Out of memory"; never the
// program. In a process of its own, so that an escape shows as the signal that ended it.
TEST(ParallelForDeathTest, OutOfMemoryAnywhereEndsTheCalculationNotTheProgram) {
#if ZEL_SANITIZED
    GTEST_SKIP() << "the sanitizer's operator new cannot be made to fail";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int threads : {1, 2, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EXIT(EveryAllocationFailsInTurn(threads), ::testing::ExitedWithCode(0), "");
    }
}

TEST(WorkerThreads, ComesFromTheEnvironmentWhenItHoldsACount) {
    ScopedEnv unset("ZEL_THREADS", nullptr);
    const int cores = WorkerThreads();
    EXPECT_GE(cores, 1);
    struct Case {
        const char* text;
        int threads;
    } cases[] = {{"3", 3},       {"1", 1},       {"256", 256},  {"0", cores},
                 {"257", cores}, {"abc", cores}, {"4x", cores}, {"", cores}};
    for (const Case& c : cases) {
        setenv("ZEL_THREADS", c.text, 1);
        EXPECT_EQ(WorkerThreads(), c.threads) << c.text;
    }
}

// A region analysis hands the workers a sweep per site and pass: the threads are kept between
// calls, not started again for each (a thread's own storage outlives the first call).
TEST(ParallelFor, KeepsItsWorkersForTheNextCall) {
    static thread_local int calls = 0;
    auto sweep = [](bool mark) {
        std::atomic<int> fresh{0}, items{0}, marked{0};
        QuietRun run;
        ParallelFor(
            run, 64, CancelQuestion::Stop, 0,
            [&](int32_t, ::Run&) {
                if (mark) {
                    // Every one of the four threads marks itself before any goes on.
                    if (calls == 0) ++marked;
                    calls = 1;
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (marked.load() < 4 && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                } else if (calls == 0) {
                    ++fresh;
                }
                ++items;
            },
            4);
        return std::make_pair(fresh.load(), items.load());
    };
    sweep(true);
    EXPECT_EQ(sweep(false), std::make_pair(0, 64)) << "items ran on threads started again";
}

// Calls that meet (one from inside an item, or two callers at once) each get every item done once,
// with their warnings in item order.
TEST(ParallelFor, CallsFromItemsAndFromTwoCallersAtOnce) {
    auto sweep = [](int32_t count, int threads) {
        std::vector<int32_t> cells(static_cast<size_t>(count), 0);
        QuietRun run;
        const RunAnswer answer = ParallelFor(
            run, count, CancelQuestion::Stop, 0,
            [&](int32_t item, ::Run& itemRun) {
                cells[static_cast<size_t>(item)] += item + 1;
                if (item % 10 == 0) itemRun.Warn("item " + std::to_string(item));
            },
            threads);
        std::vector<std::string> expected;
        for (int32_t item = 0; item < count; item += 10) expected.push_back("item " + std::to_string(item));
        bool ok = answer == RunAnswer::GoOn && run.Warnings() == expected;
        for (int32_t item = 0; item < count; ++item) ok = ok && cells[static_cast<size_t>(item)] == item + 1;
        return ok;
    };
    // From inside the items of an outer call.
    std::vector<char> inner(16, 0);
    QuietRun outer;
    ParallelFor(
        outer, 16, CancelQuestion::Stop, 0,
        [&](int32_t item, ::Run&) { inner[static_cast<size_t>(item)] = sweep(200, 4) ? 1 : 0; }, 4);
    EXPECT_EQ(inner, std::vector<char>(16, 1));
    // Two callers at once, many times over.
    std::atomic<int> good{0};
    std::thread other([&] {
        for (int k = 0; k < 50; ++k) good += sweep(300, 4) ? 1 : 0;
    });
    for (int k = 0; k < 50; ++k) good += sweep(300, 4) ? 1 : 0;
    other.join();
    EXPECT_EQ(good.load(), 100);
}

// A child process forked after the workers were started has none of them: its calculations still
// run to the end (on threads of their own), and it exits normally.
TEST(ParallelFor, RunsInAChildProcessForkedAfterTheWorkersStarted) {
#if ZEL_TSAN
    GTEST_SKIP() << "the sanitizer starts no thread in a child of a threaded process";
#endif
    QuietRun run;
    ParallelFor(
        run, 32, CancelQuestion::Stop, 0, [](int32_t, ::Run&) {}, 4);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<int32_t> cells(64, 0);
        QuietRun childRun;
        ParallelFor(
            childRun, 64, CancelQuestion::Stop, 0,
            [&](int32_t item, ::Run&) { cells[static_cast<size_t>(item)] = item; }, 4);
        bool ok = true;
        for (int32_t item = 0; item < 64; ++item) ok = ok && cells[static_cast<size_t>(item)] == item;
        std::exit(ok ? 0 : 1);  // with the static destructors, as a program ends
    }
    ASSERT_GT(child, 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child's calculation never ended";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A system that gives fewer threads than asked for, or none: every item still runs once, with its
// warnings in item order. In a child process whose address space is held to a few megabytes more
// than it has, where a new thread's stack no longer fits.
TEST(ParallelFor, EveryItemRunsWhenTheSystemGivesFewerThreadsOrNone) {
#if ZEL_SANITIZED
    GTEST_SKIP() << "the sanitizer's own mappings need an unlimited address space";
#endif
    for (const long long spare : {2LL << 20, 24LL << 20}) {
        const pid_t child = fork();
        if (child == 0) {
            std::vector<int32_t> cells(400, 0);
            std::vector<std::string> expected;
            for (int32_t item = 0; item < 400; item += 7) expected.push_back("item " + std::to_string(item));
            expected.reserve(expected.size() + 1);
            const rlimit held{static_cast<rlim_t>(AddressSpaceBytes() + spare),
                              static_cast<rlim_t>(AddressSpaceBytes() + spare)};
            if (setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(3);
            QuietRun childRun;
            RunAnswer answer = RunAnswer::Stop;
            try {
                answer = ParallelFor(
                    childRun, 400, CancelQuestion::Stop, 0,
                    [&](int32_t item, ::Run& itemRun) {
                        cells[static_cast<size_t>(item)] += item + 1;
                        if (item % 7 == 0) itemRun.Warn("item " + std::to_string(item));
                    },
                    8);
            } catch (...) {
                std::_Exit(2);
            }
            bool ok = answer == RunAnswer::GoOn && childRun.Warnings() == expected;
            for (int32_t item = 0; item < 400; ++item) ok = ok && cells[static_cast<size_t>(item)] == item + 1;
            std::_Exit(ok ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "spare " << spare << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "spare " << spare;
    }
}

namespace {
// In a process whose address space is held to `spare` bytes more than it maps: a sweep on 8
// threads runs every item once, and afterwards two more threads start (as the window toolkit
// starts its own, and ends the program when it cannot). Exits 0 when both held.
[[noreturn]] void ToolkitThreadsStartAfterASweepUnderALimit(long long spare) {
    LimitHeapArenas();  // as the program starts
    std::vector<int32_t> cells(400, 0);
    const rlimit held{static_cast<rlim_t>(AddressSpaceBytes() + spare),
                      static_cast<rlim_t>(AddressSpaceBytes() + spare)};
    if (setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(3);
    QuietRun run;
    try {
        ParallelFor(
            run, 400, CancelQuestion::Stop, 0,
            [&](int32_t item, ::Run&) {
                std::vector<char> scratch(size_t{1} << 16, 1);
                cells[static_cast<size_t>(item)] += item + scratch[7];
            },
            8);
    } catch (...) {
        std::_Exit(2);
    }
    for (int32_t item = 0; item < 400; ++item)
        if (cells[static_cast<size_t>(item)] != item + 1) std::_Exit(1);
    std::atomic<int> ran{0};
    try {
        std::thread first([&] { ++ran; }), second([&] { ++ran; });
        first.join();
        second.join();
    } catch (const std::system_error&) {
        std::fprintf(stderr, "no thread could start after the sweep\n");
        std::_Exit(4);
    }
    std::_Exit(ran.load() == 2 ? 0 : 5);
}
}  // namespace

// The workers are kept after a calculation, with their stacks: under ulimit -v they start only as
// far as the address space leaves room for the threads the toolkit starts later. In a fresh
// process, whose first sweep starts the workers.
TEST(ParallelForDeathTest, TheToolkitCanStartThreadsAfterASweepUnderAnAddressSpaceLimit) {
#if ZEL_SANITIZED
    GTEST_SKIP() << "the sanitizer's own mappings need an unlimited address space";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const long long spare : {40LL << 20, 72LL << 20, 100LL << 20, 160LL << 20}) {
        SCOPED_TRACE(spare >> 20);
        EXPECT_EXIT(ToolkitThreadsStartAfterASweepUnderALimit(spare), ::testing::ExitedWithCode(0), "");
    }
}

namespace {
// In a fresh process that caps its heap's arenas as the program does at start: a sweep on 8
// threads whose items allocate at the same time adds the threads' stacks and at most one arena to
// the address space, not an arena of 64 MB per thread. Exits 0 when it held.
[[noreturn]] void ASweepOnEightThreadsAddsAtMostOneArena() {
    LimitHeapArenas();
    const long long before = AddressSpaceBytes();
    std::atomic<int> waiting{8};
    QuietRun run;
    ParallelFor(
        run, 8, CancelQuestion::Stop, 0,
        [&](int32_t, ::Run&) {
            // All eight allocate while the others hold theirs.
            std::vector<std::vector<char>> blocks;
            for (int k = 0; k < 16; ++k) blocks.emplace_back(size_t{64} << 10, 1);
            --waiting;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (waiting.load() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        },
        8);
    const long long added = AddressSpaceBytes() - before;
    // Eight stacks of the usual 8 MB and one arena's 64 MB, with room to spare; an arena per
    // thread would add 512 MB more.
    const long long bound = (8LL * 8 + 64 + 64) << 20;
    if (added > bound) std::fprintf(stderr, "the sweep added %lld MB\n", added >> 20);
    std::_Exit(added <= bound ? 0 : 1);
}
}  // namespace

TEST(ParallelForDeathTest, ASweepOnEveryCoreAddsTheStacksAndNotAnArenaPerThread) {
#if ZEL_SANITIZED
    GTEST_SKIP() << "the sanitizer has an allocator of its own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ASweepOnEightThreadsAddsAtMostOneArena(), ::testing::ExitedWithCode(0), "");
}
