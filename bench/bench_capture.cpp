// The capture session's figures:
//   BM_CaptureStop   a test source (320 x 240, 30 fps) with a consumer on a
//                    thread of its own that holds each frame 100 ms: "stop ms"
//                    from stop() until the consumer has ended, "frame age ms"
//                    the oldest a frame was when the consumer took it (from
//                    its arrival), over the whole run
// Wall times.
#include "support/BenchInputs.h"
#include "media/CaptureSession.h"

#include <benchmark/benchmark.h>

#include <QColor>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using glint::bench::cpuModel;

namespace {

using namespace glint::media;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_CaptureStop(benchmark::State& state) {
    double stopMs = 0, worstStopMs = 0, worstAgeMs = 0;
    for (auto _ : state) {
        CaptureSession session(CaptureSource::testPattern(320, 240, 30, Qt::darkCyan));
        std::atomic<int> consumed{0};
        double oldest = 0;
        if (!session.start()) {
            state.SkipWithError("the test source did not start");
            return;
        }
        std::thread consumer([&] {
            while (auto f = session.frames().waitAndTake(std::chrono::seconds(30))) {
                oldest = std::max(oldest, msSince(f->arrived));
                ++consumed;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        while (consumed < 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto start = Clock::now();
        session.stop();
        consumer.join();
        const double ms = msSince(start);
        stopMs += ms;
        worstStopMs = std::max(worstStopMs, ms);
        worstAgeMs = std::max(worstAgeMs, oldest);
    }
    state.counters["stop ms"] = stopMs / double(state.iterations());
    state.counters["worst stop ms"] = worstStopMs;
    state.counters["frame age ms"] = worstAgeMs;
    state.SetLabel(cpuModel());
}
BENCHMARK(BM_CaptureStop)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
