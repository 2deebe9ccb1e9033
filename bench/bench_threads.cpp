// Thread scaling on the one worker pool, one run per thread count (range 0):
// the colour-cube grade through each loop, skin smoothing, and two
// baselines that tell the pool's own cost from the memory bound: a copy of
// the frame in row bands (memory-bound, next to no arithmetic) and row bands
// that do nothing (the cost of handing out bands, waking and joining).
//
// On a shared machine pin the run to a set of cores, interleave and repeat:
//   taskset -c 4-7 glint_bench --benchmark_filter=Threads
//       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// Other programs' threads still take those cores mid-frame, and a 1-4 ms
// frame cannot tell that from the pool's own cost; where it is allowed,
// a real-time priority (chrt -f 10 taskset ...) keeps them off the cores for
// the run. Compare speed-ups within one run: a virtual machine's speed drifts
// by tens of percent over minutes.
// "threads" is what the pool gives for the request (no more than the cores
// the process may run on); "took part" is how many threads ran bands in the
// last frame and "helper start us" how long after a call began the first
// helper's band started (the copy, arithmetic and empty-band cases).
#include "support/BenchInputs.h"
#include "fx/ColorCube.h"
#include "fx/LookupCube.h"
#include "fx/Parallel.h"
#include "fx/SkinSmoothing.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using glint::bench::cpuModel;
using glint::bench::syntheticFrame;
using glint::bench::syntheticLookup;

namespace {

using Clock = std::chrono::steady_clock;

const QImage& frame() {
    static const QImage image = syntheticFrame(1920, 1080);
    return image;
}

const glint::fx::ColorCube& cube() {
    static const glint::fx::ColorCube c = *glint::fx::filterWithLookupImage(syntheticLookup(), 64);
    return c;
}

int threadsOf(const benchmark::State& state) { return int(state.range(0)); }

// Per frame: wall ms, Mpx/s, and the median frame (less swayed by a frame
// that lost its core to another program than the mean is).
void report(benchmark::State& state, std::vector<double>& seconds, double pixels) {
    if (seconds.empty()) return;
    double total = 0;
    for (double s : seconds) total += s;
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    const double median = seconds[seconds.size() / 2];
    state.counters["ms/frame"] = total * 1000.0 / double(seconds.size());
    state.counters["median ms"] = median * 1000.0;
    state.counters["Mpx/s"] = pixels / 1e6 / median;
    state.counters["threads"] = glint::fx::resolveThreadCount(threadsOf(state));
}

template <class Body>
void timeFrames(benchmark::State& state, double pixels, Body body, bool restore = true) {
    const QImage& src = frame();
    QImage work = src.copy();
    std::vector<double> seconds;
    for (auto _ : state) {
        if (restore) {
            state.PauseTiming();
            std::memcpy(work.bits(), src.constBits(), size_t(src.sizeInBytes()));
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        body(work);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(work.constBits());
    }
    report(state, seconds, pixels);
}

// Range 1: 0 portable, 1 AVX2, 2 AVX-512 (skipped where the processor lacks it).
void BM_GradeThreads(benchmark::State& state) {
    const glint::fx::CubeKernel loops[] = {glint::fx::CubeKernel::Portable, glint::fx::CubeKernel::Avx2,
                                           glint::fx::CubeKernel::Avx512};
    const auto loop = loops[state.range(1)];
    if (!glint::fx::cubeKernelAvailable(loop)) {
        state.SkipWithError("this processor lacks the loop");
        return;
    }
    const auto& c = cube();
    QImage warm = frame().copy();
    glint::fx::applyColorCubeInPlace(warm, c, 1.0f, threadsOf(state), loop);  // builds the table
    timeFrames(state, 1920.0 * 1080.0, [&](QImage& work) {
        glint::fx::applyColorCubeInPlace(work, c, 1.0f, threadsOf(state), loop);
    });
    state.SetLabel(std::string(glint::fx::cubeKernelName(loop)) + ", " + cpuModel());
}
BENCHMARK(BM_GradeThreads)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1, 2}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_SkinSmoothingThreads(benchmark::State& state) {
    timeFrames(state, 1920.0 * 1080.0, [&](QImage& work) {
        QImage out = glint::fx::skinSmooth(work, 0.9f, 7.f, threadsOf(state));
        benchmark::DoNotOptimize(out.constBits());
    }, false);
    state.SetLabel(cpuModel());
}
BENCHMARK(BM_SkinSmoothingThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// Threads that ran at least one band of a call, and how long after the call
// began the first band of a thread other than the caller's started.
class Participants {
public:
    void start() {
        std::lock_guard lock(mutex_);
        ids_.clear();
        helperStart_ = -1;
        caller_ = std::this_thread::get_id();
        begin_ = Clock::now();
    }
    void note() {
        const auto id = std::this_thread::get_id();
        std::lock_guard lock(mutex_);
        if (ids_.insert(id).second && id != caller_ && helperStart_ < 0)
            helperStart_ = std::chrono::duration<double>(Clock::now() - begin_).count();
    }
    int count() const { return int(ids_.size()); }
    // Seconds, or -1 when the caller ran every band.
    double helperStart() const { return helperStart_; }

private:
    std::mutex mutex_;
    std::set<std::thread::id> ids_;
    std::thread::id caller_;
    Clock::time_point begin_;
    double helperStart_ = -1;
};

// Per call: threads that took part, and the median time until a second
// thread began (over the calls where one did).
template <class Body>
void timeBands(benchmark::State& state, double pixels, int rows, Body body) {
    Participants who;
    std::vector<double> seconds, starts;
    for (auto _ : state) {
        who.start();
        const auto start = Clock::now();
        glint::fx::parallelRows(rows, threadsOf(state), [&](int y0, int y1) {
            who.note();
            body(y0, y1);
        }, 8);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (who.helperStart() >= 0) starts.push_back(who.helperStart());
    }
    report(state, seconds, pixels);
    state.counters["took part"] = who.count();
    if (!starts.empty()) {
        std::nth_element(starts.begin(), starts.begin() + starts.size() / 2, starts.end());
        state.counters["helper start us"] = starts[starts.size() / 2] * 1e6;
    }
    state.counters["helped"] = double(starts.size()) / double(std::max<size_t>(1, seconds.size()));
}

// The frame copied into a second image in row bands of at least 8 rows, as
// the grade bands it: the memory-bound end.
void BM_CopyThreads(benchmark::State& state) {
    const QImage& src = frame();
    QImage dst(src.size(), src.format());
    dst.fill(0);
    timeBands(state, double(src.width()) * src.height(), src.height(), [&](int y0, int y1) {
        std::memcpy(dst.scanLine(y0), src.constScanLine(y0), size_t(y1 - y0) * size_t(src.bytesPerLine()));
    });
    benchmark::DoNotOptimize(dst.constBits());
    state.SetLabel(cpuModel());
}
BENCHMARK(BM_CopyThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 1080 rows of arithmetic and no memory traffic, about 30 ms on one
// thread: how the pool scales work that has nothing to wait for.
void BM_ArithmeticThreads(benchmark::State& state) {
    std::atomic<uint32_t> sink{0};
    timeBands(state, 1920.0 * 1080.0, 1080, [&](int y0, int y1) {
        uint32_t x = uint32_t(y0) | 1u;
        for (int y = y0; y < y1; ++y)
            for (int i = 0; i < 40000; ++i) x = x * 1664525u + 1013904223u;
        sink.fetch_add(x, std::memory_order_relaxed);
    });
    state.SetLabel(cpuModel());
}
BENCHMARK(BM_ArithmeticThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1080 rows of nothing: what a call costs before any pixel is touched.
void BM_EmptyBandsThreads(benchmark::State& state) {
    timeBands(state, 0, 1080, [](int, int) {});
    state.counters.erase("Mpx/s");
    state.counters["median us"] = state.counters["median ms"] * 1000.0;
    state.counters.erase("median ms");
    state.counters.erase("ms/frame");
}
BENCHMARK(BM_EmptyBandsThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
