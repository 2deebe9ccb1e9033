#pragma once
// The program's one worker pool, one thread per core the process may run on
// (its affinity mask) but the caller's. The
// image kernels split a picture into horizontal row bands and grade them on
// every core; the caller's thread always takes part, so a busy pool never
// stalls a call. OpenCV's parallel loops run on the same threads (it starts
// none of its own). Qt's own thread pool gets no work from the app; the
// blocking camera work has a thread of its own.
#include <QFuture>
#include <QPromise>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>

namespace glint::fx {

// Number of threads a request for `threads` means: 0 (or less) is every core
// the process may run on, and no request gets more than that.
int resolveThreadCount(int threads);

// Threads of the shared pool (every core but the caller's).
int workerCount();

// True on one of the pool's threads.
bool isPoolThread();

// Runs `task` on a pool thread, never on the caller's (with no pool threads,
// on a thread of its own). The pool is the one worker pool of the program:
// background renders run here, and row bands started from inside a task use
// the same threads. A task must not throw.
void runOnPool(std::function<void()> task);

// Ends the pool's work for good, at the end of the program: tasks not
// started yet are dropped (with what they hold), and tasks still running,
// which now see poolStopping(), are waited for up to `limit`; one that
// outlasts it runs on alone and must hold whatever it writes into. From then
// on runOnPool drops its task and row bands run on the caller alone. main()
// calls it once every screen and service is gone, before the application
// object and the program's statics go. True when no task was left running.
bool stopPool(std::chrono::milliseconds limit);

// True once stopPool() was called: a long task gives up at its next step.
bool poolStopping();

// runOnPool with a future of the task's result (for QFutureWatcher).
template <class F>
QFuture<std::invoke_result_t<F&>> runOnPoolWithResult(F task) {
    using R = std::invoke_result_t<F&>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    runOnPool([promise, task = std::move(task)]() mutable {
        promise->addResult(task());
        promise->finish();
    });
    return future;
}

// Work handed to the pool that whoever waits for it does itself when no
// pool thread has started it yet, so a wait never stalls on a busy pool (or
// one with a single thread, or one that has stopped).
class PoolJob {
public:
    static std::shared_ptr<PoolJob> start(std::function<void()> work);

    // Returns once the work is over: done by a pool thread, or here. With
    // `run` false, work no thread has started yet is left undone (its
    // result is not wanted any more).
    void finish(bool run);

private:
    bool claim();
    void runClaimed(bool run);

    static constexpr int kWaiting = 0, kRunning = 1, kOver = 2;
    std::atomic<int> state_{kWaiting};
    std::function<void()> work_;
};

// Calls fn(firstRow, endRow) over [0, height) split into row bands, using up
// to `threads` threads (0: every core). Bands are handed out as threads come
// free, largest first, so a thread that starts late still finds work and
// nobody waits long for the last band; bands hold at least minRows rows, so
// small images are not split finely. Returns when every band is done; an
// exception thrown by fn is rethrown here after the other bands finish.
// Calls made from inside a band run serially on that thread.
void parallelRows(int height, int threads, const std::function<void(int, int)>& fn, int minRows = 1);

}  // namespace glint::fx
