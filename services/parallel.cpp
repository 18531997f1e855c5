#include "services/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

int WorkerThreads() {
    if (const char* text = std::getenv("ZEL_THREADS"); text && *text) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (end && *end == '\0' && value >= 1 && value <= 256) return static_cast<int>(value);
    }
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 256u));
}

namespace {

// An item's view of the run: keeps the item's warnings for the hand-over in item order, and
// answers a step with what the run has come to.
class ItemRun : public Run {
public:
    explicit ItemRun(const std::atomic<int>& answer) : answer_(answer) {}
    void Open(const char*, int32_t, int32_t) override {}
    RunAnswer Step(int32_t, CancelQuestion) override {
        return static_cast<RunAnswer>(answer_.load(std::memory_order_relaxed));
    }
    void Close() override {}

private:
    const std::atomic<int>& answer_;
};

}  // namespace

RunAnswer ParallelFor(Run& run, int32_t count, CancelQuestion question, int32_t firstPosition,
                      const std::function<void(int32_t, Run&)>& work, int threads) {
    if (count <= 0) return RunAnswer::GoOn;
    if (threads <= 0) threads = WorkerThreads();
    threads = std::min<int>(threads, count);

    std::atomic<int> answer{static_cast<int>(RunAnswer::GoOn)};
    if (threads == 1) {
        // One thread: the items run here, in order, and the run is stepped after each, as a
        // plain loop would.
        for (int32_t item = 0; item < count; ++item) {
            ItemRun itemRun(answer);
            work(item, itemRun);
            for (std::string& text : itemRun.TakeWarnings()) run.Warn(text);
            RunAnswer stepped = run.Step(firstPosition + item + 1, question);
            if (stepped != RunAnswer::GoOn) return stepped;
        }
        return RunAnswer::GoOn;
    }

    std::vector<std::unique_ptr<ItemRun>> itemRuns(static_cast<size_t>(count));
    std::vector<char> finished(static_cast<size_t>(count), 0);
    std::atomic<int32_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    int32_t done = 0;
    int running = threads;
    std::exception_ptr failure;

    auto worker = [&] {
        for (;;) {
            if (answer.load(std::memory_order_relaxed) != static_cast<int>(RunAnswer::GoOn)) break;
            int32_t item = next.fetch_add(1, std::memory_order_relaxed);
            if (item >= count) break;
            auto itemRun = std::make_unique<ItemRun>(answer);
            try {
                work(item, *itemRun);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure) failure = std::current_exception();
                answer.store(static_cast<int>(RunAnswer::Stop), std::memory_order_relaxed);
                break;
            }
            std::lock_guard<std::mutex> lock(mutex);
            itemRuns[static_cast<size_t>(item)] = std::move(itemRun);
            finished[static_cast<size_t>(item)] = 1;
            ++done;
            changed.notify_one();
        }
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        changed.notify_one();
    };

    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);

    // The calling thread steps the run and hands over the warnings of the leading finished items.
    int32_t handedOver = 0;
    RunAnswer result = RunAnswer::GoOn;
    auto handOver = [&](std::unique_lock<std::mutex>& lock) {
        std::vector<std::unique_ptr<ItemRun>> ready;
        while (handedOver < count && finished[static_cast<size_t>(handedOver)]) {
            ready.push_back(std::move(itemRuns[static_cast<size_t>(handedOver)]));
            ++handedOver;
        }
        lock.unlock();
        for (auto& itemRun : ready)
            for (std::string& text : itemRun->TakeWarnings()) run.Warn(text);
        lock.lock();
    };
    int32_t stepped = -1;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            changed.wait_for(lock, std::chrono::milliseconds(50));
            handOver(lock);
            if (result != RunAnswer::GoOn || failure) continue;
            // Stepped also when nothing new is done, so that the window stays live and Cancel is
            // seen while long items run.
            int32_t position = done;
            stepped = position;
            lock.unlock();
            RunAnswer answered = run.Step(firstPosition + position, question);
            lock.lock();
            if (answered != RunAnswer::GoOn) {
                result = answered;
                answer.store(static_cast<int>(answered), std::memory_order_relaxed);
            }
        }
    }
    for (std::thread& thread : pool) thread.join();
    // The workers may all end before a step has seen the last of them: the run ends at its end.
    if (result == RunAnswer::GoOn && !failure && stepped != done) result = run.Step(firstPosition + done, question);
    // After a stop the finished items need not be a prefix: the rest of them, still in item order.
    for (int32_t item = handedOver; item < count; ++item)
        if (finished[static_cast<size_t>(item)])
            for (std::string& text : itemRuns[static_cast<size_t>(item)]->TakeWarnings()) run.Warn(text);
    if (failure) std::rethrow_exception(failure);
    return result;
}
