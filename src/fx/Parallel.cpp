#include "fx/Parallel.h"

#include <opencv2/core.hpp>
#include <opencv2/core/parallel/parallel_backend.hpp>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace glint::fx {

namespace {

thread_local bool tInsideBand = false;
// 1.. on the pool's threads, 0 elsewhere.
thread_local int tWorkerIndex = 0;

using Clock = std::chrono::steady_clock;

// How long a thread polls for work before it sleeps. Waking a sleeping
// thread costs tens of microseconds (far more on a virtual machine, where
// the idle core itself has to be woken), which is a large share of a 1-4 ms
// frame; a kernel of several passes (skin smoothing makes five calls) would
// pay it on every pass. A worker that has just finished a task therefore
// polls a little before it sleeps, and a caller whose last bands are still
// running polls before it blocks.
constexpr auto kWorkerPoll = std::chrono::microseconds(100);
constexpr auto kCallerPoll = std::chrono::microseconds(200);

inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls `ready` for up to `budget`: pausing between looks at first, then
// offering the core to any other thread that wants it (on a busy machine the
// thread being waited for may be that thread). False when time ran out.
template <class Ready>
bool pollFor(std::chrono::microseconds budget, Ready ready) {
    const auto start = Clock::now();
    for (int i = 0;; ++i) {
        if (ready()) return true;
        if ((i & 63) != 63) {
            cpuRelax();
            continue;
        }
        const auto waited = Clock::now() - start;
        if (waited > budget) return false;
        if (waited > budget / 4) std::this_thread::yield();
    }
}

// Cores this process may run on: its affinity mask (taskset, a container's
// cpuset), else every core.
int usableCores() {
    static const int cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return int(CPU_COUNT(&set));
        return int(std::max(1u, std::thread::hardware_concurrency()));
    }();
    return cores;
}

// Row bands of one call, largest first: each is about 1 / (2 x threads) of
// the rows not yet handed out, down to minRows. Threads take them in order
// as they come free, so a thread that starts late (woken late, or sharing
// its core with another program) still finds work, and the bands left at
// the end are small, so nobody waits long for the last one.
std::vector<int> bandStarts(int height, int threads, int minRows) {
    std::vector<int> starts{0};
    int at = 0;
    while (at < height) {
        const int remaining = height - at;
        int size = std::max(minRows, (remaining + 2 * threads - 1) / (2 * threads));
        if (remaining - size < minRows) size = remaining;  // no band under minRows at the end
        at += size;
        starts.push_back(at);
    }
    return starts;
}

// One parallelRows call: bands are taken with an atomic counter by the caller
// and by whichever pool workers pick up its helper tasks. The counter the
// threads race on sits on a cache line of its own.
struct Job {
    alignas(64) std::atomic<int> next{0};
    alignas(64) std::atomic<int> done{0};
    const std::function<void(int, int)>* fn = nullptr;
    std::vector<int> starts;
    int bands = 0;
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr error;

    // Runs bands until none is left.
    void work() {
        int finishedHere = 0;
        std::exception_ptr failure;
        const bool wasInside = tInsideBand;
        tInsideBand = true;
        for (;;) {
            const int band = next.fetch_add(1, std::memory_order_relaxed);
            if (band >= bands) break;
            try {
                (*fn)(starts[size_t(band)], starts[size_t(band) + 1]);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
            ++finishedHere;
        }
        tInsideBand = wasInside;
        if (finishedHere == 0) return;
        if (failure) {
            std::lock_guard lock(mutex);
            if (!error) error = failure;
        }
        if (done.fetch_add(finishedHere, std::memory_order_acq_rel) + finishedHere == bands) {
            // Under the lock, so a caller about to block cannot miss it.
            std::lock_guard lock(mutex);
            finished.notify_all();
        }
    }

    // The caller's wait for bands other threads are still running.
    void waitUntilDone() {
        const auto allDone = [&] { return done.load(std::memory_order_acquire) == bands; };
        if (pollFor(kCallerPoll, allDone)) return;
        std::unique_lock lock(mutex);
        finished.wait(lock, allDone);
    }
};

class Pool {
public:
    static Pool& instance() {
        // Never destroyed: stop() ends the work, and workers may still be
        // parked or finishing a task at exit.
        static Pool* pool = new Pool(unsigned(usableCores() - 1));
        return *pool;
    }

    // Queues `copies` helper tasks for a job and wakes as many sleeping
    // workers as are needed beyond those still polling.
    void post(const std::shared_ptr<Job>& job, int copies) {
        int toWake = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_.load()) return;  // the caller runs every band
            for (int i = 0; i < copies; ++i) queue_.push_back({[job] { job->work(); }, job.get()});
            queued_.store(int(queue_.size()), std::memory_order_release);
            toWake = std::min(copies, sleepers_);
        }
        for (int i = 0; i < toWake; ++i) wake_.notify_one();
    }

    // A stopped pool drops the task (its captures go when the caller's copy
    // does, off the lock).
    void post(std::function<void()> task) {
        bool sleeper = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_.load()) return;
            if (threads_.empty()) {
                // No workers (one core): a thread of its own, waited for by
                // stop() like a worker.
                running_.fetch_add(1);
                std::thread([this, task = std::move(task)]() mutable {
                    task();
                    task = nullptr;
                    finished();
                }).detach();
                return;
            }
            queue_.push_back({std::move(task), nullptr});
            queued_.store(int(queue_.size()), std::memory_order_release);
            sleeper = sleepers_ > 0;
        }
        if (sleeper) wake_.notify_one();
    }

    // Drops a finished job's helper tasks no worker has taken yet, so no
    // worker wakes up for them.
    void withdraw(const Job* job) {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [job](const Item& item) { return item.job == job; });
        queued_.store(int(queue_.size()), std::memory_order_release);
    }

    int workers() const { return int(threads_.size()); }

    // Drops the tasks not started, wakes every sleeping worker to end, and
    // waits up to `limit` for the tasks still running.
    bool stop(std::chrono::milliseconds limit) {
        std::deque<Item> dropped;
        {
            std::lock_guard lock(mutex_);
            stopping_.store(true);
            dropped.swap(queue_);
            queued_.store(0, std::memory_order_release);
        }
        wake_.notify_all();
        dropped.clear();  // the tasks' captures go here, off the lock
        std::unique_lock lock(mutex_);
        return settled_.wait_for(lock, limit, [this] { return running_.load() == 0; });
    }

    bool stopping() const { return stopping_.load(std::memory_order_relaxed); }

private:
    struct Item {
        std::function<void()> task;
        const Job* job = nullptr;  // the job a helper task serves
    };

    explicit Pool(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this, i] {
                tWorkerIndex = int(i) + 1;
                run();
            });
            threads_.back().detach();
        }
    }

    std::function<void()> popLocked() {
        running_.fetch_add(1);
        std::function<void()> task = std::move(queue_.front().task);
        queue_.pop_front();
        queued_.store(int(queue_.size()), std::memory_order_release);
        return task;
    }

    // The next task: polled for a while, then waited for asleep. None once
    // the pool stops.
    std::function<void()> take() {
        std::function<void()> task;
        if (pollFor(kWorkerPoll, [&] {
                if (stopping_.load(std::memory_order_relaxed)) return true;
                if (queued_.load(std::memory_order_acquire) == 0) return false;
                std::lock_guard lock(mutex_);
                if (queue_.empty()) return false;
                task = popLocked();
                return true;
            }))
            return task;
        std::unique_lock lock(mutex_);
        ++sleepers_;
        wake_.wait(lock, [this] { return !queue_.empty() || stopping_.load(); });
        --sleepers_;
        if (queue_.empty()) return {};
        return popLocked();
    }

    // A task is over: the last one to end while the pool stops tells stop().
    void finished() {
        if (running_.fetch_sub(1) == 1 && stopping_.load()) {
            std::lock_guard lock(mutex_);
            settled_.notify_all();
        }
    }

    void run() {
        for (;;) {
            std::function<void()> task = take();
            if (!task) return;  // the pool stopped
            task();
            task = nullptr;  // its captures go before stop() hears of the end
            finished();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    alignas(64) std::atomic<int> queued_{0};
    std::atomic<bool> stopping_{false};
    // Tasks taken and not yet over: every task end writes it, so it keeps
    // off the line the idle workers poll.
    alignas(64) std::atomic<int> running_{0};
    std::condition_variable settled_;  // running_ reached 0 while stopping
    int sleepers_ = 0;  // under mutex_
    std::vector<std::thread> threads_;
};

// OpenCV's parallel loops, run as row bands on our pool: OpenCV starts no
// threads of its own, and a loop called from inside a band runs on that
// band's thread.
class PoolBackend : public cv::parallel::ParallelForAPI {
public:
    void parallel_for(int tasks, FN_parallel_for_body_cb_t body, void* data) override {
        parallelRows(tasks, threads_.load(std::memory_order_relaxed), [&](int a, int b) { body(a, b, data); });
    }
    int getThreadNum() const override { return tWorkerIndex; }
    int getNumThreads() const override { return resolveThreadCount(threads_.load(std::memory_order_relaxed)); }
    int setNumThreads(int threads) override {
        const int old = getNumThreads();
        threads_ = std::max(0, threads);
        return old;
    }
    const char* getName() const override { return "glint"; }

private:
    std::atomic<int> threads_{0};
};

// Installed while the program loads, before any thread exists (OpenCV asks
// for that).
const bool kBackendsInstalled = [] {
    cv::parallel::setParallelForBackend(std::make_shared<PoolBackend>(), false);
    return true;
}();

}  // namespace

int resolveThreadCount(int threads) {
    if (threads > 0) return std::min(threads, usableCores());
    return usableCores();
}

int workerCount() { return Pool::instance().workers(); }

bool isPoolThread() { return tWorkerIndex > 0; }

std::shared_ptr<PoolJob> PoolJob::start(std::function<void()> work) {
    auto job = std::make_shared<PoolJob>();
    job->work_ = std::move(work);
    runOnPool([job] {
        if (job->claim()) job->runClaimed(true);
    });
    return job;
}

void PoolJob::finish(bool run) {
    if (claim()) {
        runClaimed(run);
        return;
    }
    for (int s = state_.load(std::memory_order_acquire); s != kOver; s = state_.load(std::memory_order_acquire))
        state_.wait(s, std::memory_order_acquire);
}

bool PoolJob::claim() {
    int waiting = kWaiting;
    return state_.compare_exchange_strong(waiting, kRunning, std::memory_order_acquire);
}

void PoolJob::runClaimed(bool run) {
    if (run) work_();
    state_.store(kOver, std::memory_order_release);
    state_.notify_all();
}

void runOnPool(std::function<void()> task) { Pool::instance().post(std::move(task)); }

bool stopPool(std::chrono::milliseconds limit) { return Pool::instance().stop(limit); }

bool poolStopping() { return Pool::instance().stopping(); }

void parallelRows(int height, int threads, const std::function<void(int, int)>& fn, int minRows) {
    (void)kBackendsInstalled;
    if (height <= 0) return;
    minRows = std::max(1, minRows);
    const int wanted = resolveThreadCount(threads);
    const int maxBands = std::max(1, height / minRows);
    // One band on this thread: loops it starts (OpenCV's among them) stay
    // on it too, so a kernel asked for one thread uses one.
    auto runHere = [&] {
        const bool wasInside = tInsideBand;
        tInsideBand = true;
        try {
            fn(0, height);
        } catch (...) {
            tInsideBand = wasInside;
            throw;
        }
        tInsideBand = wasInside;
    };
    if (wanted <= 1 || maxBands <= 1 || tInsideBand) {
        runHere();
        return;
    }
    Pool& pool = Pool::instance();
    const int helpers = std::min({wanted - 1, pool.workers(), maxBands - 1});
    if (helpers <= 0) {
        runHere();
        return;
    }
    auto job = std::make_shared<Job>();
    job->fn = &fn;
    job->starts = bandStarts(height, helpers + 1, minRows);
    job->bands = int(job->starts.size()) - 1;
    pool.post(job, std::min(helpers, job->bands - 1));
    job->work();
    job->waitUntilDone();
    pool.withdraw(job.get());
    if (job->error) std::rethrow_exception(job->error);
}

}  // namespace glint::fx
