#include "services/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

int WorkerThreads() {
    if (const char* text = std::getenv("ZEL_THREADS"); text && *text) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (end && *end == '\0' && value >= 1 && value <= 256) return static_cast<int>(value);
    }
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 256u));
}

// The main thread's arena and one that the other threads share.
void LimitHeapArenas() { mallopt(M_ARENA_MAX, 2); }

namespace {

// The bytes of address space the process maps now (what RLIMIT_AS counts); 0 when unknown.
size_t AddressSpaceInUse() {
    size_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// The address space a new thread maps for its stack (8 MB where the stack limit is the usual).
size_t ThreadStackBytes() {
    pthread_attr_t attr;
    size_t stack = size_t{8} << 20, guard = 0;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_getguardsize(&attr, &guard);
        pthread_attr_destroy(&attr);
    }
    return stack + guard;
}

// Under a limit of the address space (ulimit -v), what a worker's stack takes is no longer there
// for the calculation, nor for the threads the window toolkit starts later (which end the program
// when they cannot start): a worker starts only where, with its stack and a heap arena (64 MB, in
// case it is the thread that makes the shared one), an eighth of the limit and no less than 64 MB
// stay free.
bool RoomForAnotherThread() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    const size_t total = static_cast<size_t>(limit.rlim_cur);
    const size_t inUse = AddressSpaceInUse(), taken = ThreadStackBytes() + (size_t{64} << 20);
    const size_t keptFree = std::max(total / 8, size_t{64} << 20);
    return inUse <= total && taken <= total - inUse && keptFree <= total - inUse - taken;
}

// Starts a thread at the end of `threads`; false when the system gives no new thread, or when
// its stack would leave too little of a limited address space free.
template <class Body>
bool StartThread(std::vector<std::thread>& threads, Body&& body) {
    if (!RoomForAnotherThread()) return false;
    try {
        threads.emplace_back(std::forward<Body>(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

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

// The worker threads, started once and kept for the next calculation: a region analysis hands
// them a few dozen sweeps, and starting threads for each (with their stacks mapped and unmapped
// while the others run) cost more than the shorter sweeps themselves. One caller at a time uses
// the pool; a second caller at the same time, a call from inside an item, or a call in a child
// process (which has none of its parent's threads) starts threads of its own as before.
class WorkerPool {
public:
    // Made once and never destroyed: its threads wait for work until the process ends. A child
    // process inherits the pool's conditions with the parent's waiting threads recorded in them,
    // and must never tear them down.
    static WorkerPool& Instance() {
        static WorkerPool* pool = new WorkerPool;
        return *pool;
    }

    // Runs body() on up to `count` threads of the pool and returns at once with how many run it;
    // Finish() waits until every one of them has returned from it. 0 (nothing started) when the
    // pool is taken, or when it has no thread and the system gives it none.
    int Start(int count, const std::function<void()>& body) {
        if (insideWorker_ || ::getpid() != owner_) return 0;
        std::unique_lock<std::mutex> lock(mutex_);
        if (busy_) return 0;
        while (threads_.size() < static_cast<size_t>(count)) {
            const size_t index = threads_.size();
            // A system out of threads or memory leaves the calculation the threads there are.
            if (!StartThread(threads_, [this, index] { Serve(index); })) break;
        }
        count = std::min(count, static_cast<int>(threads_.size()));
        if (count == 0) return 0;
        busy_ = true;
        body_ = &body;
        wanted_ = count;
        active_ = count;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        return count;
    }

    void Finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return active_ == 0; });
        body_ = nullptr;
        busy_ = false;
    }

private:
    WorkerPool() = default;

    void Serve(size_t index) {
        insideWorker_ = true;
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen && index < static_cast<size_t>(wanted_); });
            seen = generation_;
            const std::function<void()>* body = body_;
            lock.unlock();
            (*body)();  // ParallelFor's worker: nothing leaves it
            lock.lock();
            if (--active_ == 0) idle_.notify_all();
        }
    }

    static thread_local bool insideWorker_;
    const pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::thread> threads_;
    const std::function<void()>* body_ = nullptr;
    uint64_t generation_ = 0;
    int wanted_ = 0;
    int active_ = 0;
    bool busy_ = false;
};

thread_local bool WorkerPool::insideWorker_ = false;

// One thread: the items run on the calling thread, in order, and the run is stepped after each,
// as a plain loop would.
RunAnswer RunInOrder(Run& run, int32_t count, CancelQuestion question, int32_t firstPosition,
                     const std::function<void(int32_t, Run&)>& work) {
    const std::atomic<int> answer{static_cast<int>(RunAnswer::GoOn)};
    for (int32_t item = 0; item < count; ++item) {
        ItemRun itemRun(answer);
        work(item, itemRun);
        for (std::string& text : itemRun.TakeWarnings()) run.Warn(text);
        RunAnswer stepped = run.Step(firstPosition + item + 1, question);
        if (stepped != RunAnswer::GoOn) return stepped;
    }
    return RunAnswer::GoOn;
}

// The threads of one calculation: the pool's where it is free, else threads of their own.
class CalculationThreads {
public:
    // Starts up to `wanted` threads running `body`; how many started.
    int Start(int wanted, const std::function<void()>& body) {
        int started = WorkerPool::Instance().Start(wanted, body);
        pooled_ = started > 0;
        if (!pooled_) {
            own_.reserve(static_cast<size_t>(wanted));
            while (started < wanted && StartThread(own_, body)) ++started;
        }
        return started;
    }
    // Waits until every thread started has returned from its body.
    void Join() {
        if (pooled_)
            WorkerPool::Instance().Finish();
        else
            for (std::thread& thread : own_) thread.join();
    }

private:
    bool pooled_ = false;
    std::vector<std::thread> own_;
};

// What the workers have done, guarded by the calculation's mutex: each item's warnings, kept until
// the items before it are done (moved in and out, so that a worker allocates nothing around its
// items), and how many items are done.
class ItemResults {
public:
    explicit ItemResults(int32_t count)
        : warnings_(static_cast<size_t>(count)),
          finished_(static_cast<size_t>(count), 0),
          stride_(std::max<int32_t>(1, count / 32)) {}

    // Records a finished item. True when the calling thread is to be woken: each time another 32nd
    // of the items is done, at most once per kWakeGap (it looks every 50 ms besides), not for every
    // item. A region analysis hands the workers a short sweep per site, and a wake for every 32nd
    // of each (thousands per run) cost the calling thread and the workers more processor time than
    // the steps were worth.
    bool Record(int32_t item, std::vector<std::string>&& warnings) {
        constexpr auto kWakeGap = std::chrono::milliseconds(5);
        warnings_[static_cast<size_t>(item)] = std::move(warnings);
        finished_[static_cast<size_t>(item)] = 1;
        if (++done_ % stride_ != 0) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastWake_ < kWakeGap) return false;
        lastWake_ = now;
        return true;
    }
    int32_t Done() const { return done_; }

    // Hands the warnings of the leading finished items to `run`, the lock released while it takes them.
    void HandOverLeading(Run& run, std::unique_lock<std::mutex>& lock) {
        while (handedOver_ < static_cast<int32_t>(finished_.size()) && finished_[static_cast<size_t>(handedOver_)]) {
            std::vector<std::string> texts = std::move(warnings_[static_cast<size_t>(handedOver_)]);
            ++handedOver_;
            if (texts.empty()) continue;  // the lock is not given up for an item that said nothing
            lock.unlock();
            for (std::string& text : texts) run.Warn(text);
            lock.lock();
        }
    }
    // After a stop the finished items need not be a prefix: the rest of them, still in item order.
    void HandOverRest(Run& run) {
        for (size_t item = static_cast<size_t>(handedOver_); item < warnings_.size(); ++item)
            for (std::string& text : warnings_[item]) run.Warn(text);
    }

private:
    std::vector<std::vector<std::string>> warnings_;
    std::vector<char> finished_;
    const int32_t stride_;
    int32_t done_ = 0;
    int32_t handedOver_ = 0;
    std::chrono::steady_clock::time_point lastWake_ = std::chrono::steady_clock::now();
};

}  // namespace

RunAnswer ParallelFor(Run& run, int32_t count, CancelQuestion question, int32_t firstPosition,
                      const std::function<void(int32_t, Run&)>& work, int threads) {
    if (count <= 0) return RunAnswer::GoOn;
    if (threads <= 0) threads = WorkerThreads();
    threads = std::min<int>(threads, count);
    if (threads == 1) return RunInOrder(run, count, question, firstPosition, work);

    std::atomic<int> answer{static_cast<int>(RunAnswer::GoOn)};
    std::atomic<int32_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    ItemResults results(count);
    int running = threads;
    std::exception_ptr failure;
    // The first failure, of an item or of this thread, ends the calculation: no new item starts.
    // Called with the mutex held.
    auto fail = [&]() noexcept {
        if (!failure) failure = std::current_exception();
        answer.store(static_cast<int>(RunAnswer::Stop), std::memory_order_relaxed);
    };

    // Whatever a worker does for an item (its set-up, the item, the bookkeeping after it) is
    // inside the try: an exception that left a worker thread, out of memory above all, would end
    // the program instead of the calculation.
    auto worker = [&]() noexcept {
        try {
            for (;;) {
                if (answer.load(std::memory_order_relaxed) != static_cast<int>(RunAnswer::GoOn)) break;
                const int32_t item = next.fetch_add(1, std::memory_order_relaxed);
                if (item >= count) break;
                ItemRun itemRun(answer);
                work(item, itemRun);
                std::vector<std::string> warnings = itemRun.TakeWarnings();
                std::lock_guard<std::mutex> lock(mutex);
                if (results.Record(item, std::move(warnings))) changed.notify_one();
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            fail();
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (--running == 0) changed.notify_one();
    };
    const std::function<void()> body = worker;  // outlives the threads that run it
    CalculationThreads workers;
    const int started = workers.Start(threads, body);
    if (started == 0) return RunInOrder(run, count, question, firstPosition, work);
    if (started < threads) {
        // The threads that did not start never end: those that run may already have.
        std::lock_guard<std::mutex> lock(mutex);
        running -= threads - started;
    }

    // The calling thread steps the run and hands over the warnings of the leading finished items.
    // What it does while the workers run is inside the try as well: its failure (out of memory in
    // a warning, a step that throws) stops the workers and is rethrown once they have ended,
    // never while they still use what this frame holds.
    RunAnswer result = RunAnswer::GoOn;
    int32_t stepped = -1;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            changed.wait_for(lock, std::chrono::milliseconds(50));
            try {
                results.HandOverLeading(run, lock);
                if (result != RunAnswer::GoOn || failure) continue;
                // Stepped also when nothing new is done, so that the window stays live and Cancel
                // is seen while long items run.
                stepped = results.Done();
                lock.unlock();
                const RunAnswer answered = run.Step(firstPosition + stepped, question);
                lock.lock();
                if (answered != RunAnswer::GoOn) {
                    result = answered;
                    answer.store(static_cast<int>(answered), std::memory_order_relaxed);
                }
            } catch (...) {
                if (!lock.owns_lock()) lock.lock();
                fail();
            }
        }
    }
    workers.Join();
    // The workers may all end before a step has seen the last of them: the run ends at its end.
    const int32_t done = results.Done();
    if (result == RunAnswer::GoOn && !failure && stepped != done) result = run.Step(firstPosition + done, question);
    // The warnings of the items finished after a stop go before a failure's own text, which stays
    // the one rethrown.
    try {
        results.HandOverRest(run);
    } catch (...) {
        if (!failure) throw;
    }
    if (failure) std::rethrow_exception(failure);
    return result;
}
