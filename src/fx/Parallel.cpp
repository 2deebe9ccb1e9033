#include "fx/Parallel.h"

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

// One parallelRows call: bands are taken with an atomic counter by the caller
// and by whichever pool workers pick up its helper tasks.
struct Job {
    const std::function<void(int, int)>* fn = nullptr;
    int height = 0;
    int bands = 0;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    std::exception_ptr error;

    // Runs bands until none is left.
    void work() {
        for (;;) {
            const int band = next.fetch_add(1, std::memory_order_relaxed);
            if (band >= bands) return;
            const int y0 = int(int64_t(height) * band / bands);
            const int y1 = int(int64_t(height) * (band + 1) / bands);
            std::exception_ptr failure;
            const bool wasInside = tInsideBand;
            tInsideBand = true;
            try {
                (*fn)(y0, y1);
            } catch (...) {
                failure = std::current_exception();
            }
            tInsideBand = wasInside;
            std::lock_guard lock(mutex);
            if (failure && !error) error = failure;
            if (++done == bands) finished.notify_all();
        }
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
        if (copies == 1)
            wake_.notify_one();
        else
            wake_.notify_all();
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
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this] { run(); });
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

}  // namespace

int resolveThreadCount(int threads) {
    if (threads > 0) return threads;
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int workerCount() { return Pool::instance().workers(); }

void runOnPool(std::function<void()> task) {
    if (Pool::instance().workers() == 0) {
        std::thread(std::move(task)).detach();
        return;
    }
    Pool::instance().post(std::move(task));
}

void parallelRows(int height, int threads, const std::function<void(int, int)>& fn, int minRows) {
    if (height <= 0) return;
    minRows = std::max(1, minRows);
    const int bands = std::min(resolveThreadCount(threads), std::max(1, height / minRows));
    if (bands <= 1 || tInsideBand) {
        fn(0, height);
        return;
    }
    auto job = std::make_shared<Job>();
    job->fn = &fn;
    job->height = height;
    job->bands = bands;
    Pool& pool = Pool::instance();
    const int helpers = std::min(bands - 1, pool.workers());
    if (helpers > 0) pool.post(job, helpers);
    job->work();
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done == job->bands; });
    if (job->error) std::rethrow_exception(job->error);
}

}  // namespace glint::fx
