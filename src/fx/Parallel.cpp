#include "fx/Parallel.h"

#include <QThreadPool>

#include <opencv2/core.hpp>
#include <opencv2/core/parallel/parallel_backend.hpp>

#include <algorithm>
#include <atomic>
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

// Bands per thread: a frame is cut finer than one band per thread and the
// bands are handed out as threads come free, so a thread that starts late
// (woken late, or sharing its core with another program) or meets costlier
// rows does not hold up the others.
constexpr int kBandsPerThread = 4;

// One parallelRows call: bands are taken with an atomic counter by the caller
// and by whichever pool workers pick up its helper tasks. The counter the
// threads race on sits on a cache line of its own.
struct Job {
    alignas(64) std::atomic<int> next{0};
    alignas(64) const std::function<void(int, int)>* fn = nullptr;
    int height = 0;
    int bands = 0;
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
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
            const int y0 = int(int64_t(height) * band / bands);
            const int y1 = int(int64_t(height) * (band + 1) / bands);
            try {
                (*fn)(y0, y1);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
            ++finishedHere;
        }
        tInsideBand = wasInside;
        if (finishedHere == 0) return;
        std::lock_guard lock(mutex);
        if (failure && !error) error = failure;
        done += finishedHere;
        if (done == bands) finished.notify_all();
    }
};

class Pool {
public:
    static Pool& instance() {
        // Never destroyed: workers may still be parked at exit.
        static Pool* pool = new Pool(std::max(1u, std::thread::hardware_concurrency()) - 1);
        return *pool;
    }

    void post(const std::shared_ptr<Job>& job, int copies) {
        {
            std::lock_guard lock(mutex_);
            for (int i = 0; i < copies; ++i) queue_.push_back([job] { job->work(); });
        }
        for (int i = 0; i < copies; ++i) wake_.notify_one();
    }

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    int workers() const { return int(threads_.size()); }

private:
    explicit Pool(unsigned count) {
        // Qt's global pool keeps two threads for the blocking work it is
        // given (opening devices, reading files); pixel work belongs here.
        QThreadPool::globalInstance()->setMaxThreadCount(2);
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this, i] {
                tWorkerIndex = int(i) + 1;
                run();
            });
            threads_.back().detach();
        }
    }

    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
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
    if (threads > 0) return threads;
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int workerCount() { return Pool::instance().workers(); }

bool isPoolThread() { return tWorkerIndex > 0; }

void runOnPool(std::function<void()> task) {
    if (Pool::instance().workers() == 0) {
        std::thread(std::move(task)).detach();
        return;
    }
    Pool::instance().post(std::move(task));
}

void parallelRows(int height, int threads, const std::function<void(int, int)>& fn, int minRows) {
    (void)kBackendsInstalled;
    if (height <= 0) return;
    minRows = std::max(1, minRows);
    const int wanted = resolveThreadCount(threads);
    const int maxBands = std::max(1, height / minRows);
    if (wanted <= 1 || maxBands <= 1 || tInsideBand) {
        fn(0, height);
        return;
    }
    Pool& pool = Pool::instance();
    const int helpers = std::min({wanted - 1, pool.workers(), maxBands - 1});
    if (helpers <= 0) {
        fn(0, height);
        return;
    }
    auto job = std::make_shared<Job>();
    job->fn = &fn;
    job->height = height;
    job->bands = std::min(maxBands, (helpers + 1) * kBandsPerThread);
    pool.post(job, helpers);
    job->work();
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done == job->bands; });
    if (job->error) std::rethrow_exception(job->error);
}

}  // namespace glint::fx
