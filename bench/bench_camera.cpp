// The live camera's costs:
//   BM_CameraFrame/w/h/t      one frame through the live path: the part a
//                             390 x 520 preview shows cut out, graded with a
//                             cached lookup cube, skin-smoothed (t threads),
//                             then painted into the preview at scale 2
//   BM_CameraShutter/w/h      shutter to result: the still cut from the
//                             newest processed frame, beauty-filtered, JPEG
//                             encoded and decoded back (every core); "first
//                             ms" the first shot of the run, "faults/shot"
//                             the pages touched afresh per shot
//   BM_CameraRunningScreen    the running screen on the test source at
//                             1280 x 720, 30 fps, for GLINT_CAMERA_RUN_SECONDS
//                             (default 10): frames shown per second, median
//                             and 95th-percentile latency from frame arrival
//                             to paint, resident memory growth, and its
//                             trend (KiB/s) over the second half of the run
// Each prints the processor model; wall times.
#include "support/BenchInputs.h"
#include "camera/CameraViewController.h"
#include "camera/LiveGrade.h"
#include "camera/LiveView.h"
#include "kit/AppContext.h"
#include "camera/FramePipeline.h"
#include "camera/PreviewView.h"
#include "camera/StillProcessor.h"
#include "fx/Parallel.h"
#include "imaging/LookupFilter.h"
#include "kit/AssetCatalog.h"
#include "imaging/ModuleState.h"
#include "kit/ViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

using glint::bench::cpuModel;
using glint::bench::minorPageFaults;

namespace {

using namespace glint;
using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Finds the VmRSS line of the process status that Linux publishes and parses the number after its
// six-character label; stol skips the leading blanks and stops before the unit. It gives 0 when
// the file can't be opened or has no such line, so the memory counters then read zero instead of
// failing.
long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A camera-like frame: smooth gradients, some edges and sensor noise.
QImage cameraFrame(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed makes every run, and every frame of the same size, carry identical noise, so
    // timings stay comparable between runs.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the noise runs from -8 to 7 and is shared by all
            // three channels of the pixel.
            const int n = int(seed >> 28) - 8;
            const float u = float(x) / w, v = float(y) / h;
            auto c = [](float f) { return std::clamp(int(std::lround(f)), 0, 255); };
            // Integer division cuts the frame into cells of 97 x 71 pixels, and cells whose column
            // and row add up to a multiple of five get 30 more red. Pixel (400, 80) is in column
            // 4, row 1, sum 5, so it is brightened; (200, 80) gives 3 and is not. Near the right
            // side red can pass 255, hence the clamp.
            const bool edge = (x / 97 + y / 71) % 5 == 0;
            row[x] = qRgb(c(190 * u + 40 + n + (edge ? 30 : 0)), c(150 * v + 50 + n), c(110 + 60 * std::sin(u * 6) + n));
        }
    }
    return img;
}

// Size in points and pixels per point: the paint target below comes to 780 x 1040 pixels.
constexpr double kPreviewW = 390, kPreviewH = 520, kScale = 2;

void addContext(benchmark::State& state) {
    state.SetLabel(cpuModel() + ", " + std::to_string(fx::workerCount() + 1) + " cores");
}

// Ranges: frame width, height, threads.
void BM_CameraFrame(benchmark::State& state) {
    const QImage frame = cameraFrame(int(state.range(0)), int(state.range(1)));
    const int threads = int(state.range(2));
    const kit::AssetCatalog assets(kit::AssetCatalog::defaultBundleDir());
    // Besides checking that the bundle is there, this fetches the cube before timing starts, so
    // the first timed frame doesn't pay for building it.
    if (!imaging::lookupCubeNamed(assets, QStringLiteral("Analog"))) {
        state.SkipWithError("no bundle: the lookup \"Analog\" is missing");
        return;
    }
    const QSizeF bounds(kPreviewW, kPreviewH);
    const camera::FrameOrientation orientation{camera::Rotation::R0, true};
    QImage target(int(kPreviewW * kScale), int(kPreviewH * kScale), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in points, so the same 390 x 520 bounds serve both the
    // region calculation and the painting while all 780 x 1040 pixels are covered.
    target.setDevicePixelRatio(kScale);
    double seconds = 0, paintSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        camera::ProcessedFrame f;
        // Computed inside the timed part, as it is needed for each frame, and before processFrame,
        // which takes it as the area to work on.
        f.region = camera::visibleFrameRect(bounds, frame.size(), orientation.rotation);
        f.image = camera::processFrame(assets, frame, f.region, true, QStringLiteral("Analog"), threads);
        f.frameSize = frame.size();
        f.orientation = orientation;
        const auto paintStart = Clock::now();
        QPainter p(&target);
        camera::PreviewView::paintFrame(p, bounds, f);
        // Ends painting before the clock is read; left to its destructor, the painter would finish
        // only after both times had been taken.
        p.end();
        paintSeconds += since(paintStart);
        // Counted from the start of the frame, so "ms/frame" already includes "paint ms"; the two
        // must not be added.
        seconds += since(start);
        benchmark::DoNotOptimize(target.constBits());
    }
    const double n = double(state.iterations());
    state.counters["ms/frame"] = seconds * 1000 / n;
    state.counters["paint ms"] = paintSeconds * 1000 / n;
    state.counters["threads"] = fx::resolveThreadCount(threads);
    addContext(state);
}
// The third argument is the thread count. Real time is used because work done on other threads
// would not show in the calling thread's CPU time.
BENCHMARK(BM_CameraFrame)
    ->Args({1280, 720, 2})
    ->Args({1920, 1080, 2})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CameraShutter(benchmark::State& state) {
    const QImage frame = cameraFrame(int(state.range(0)), int(state.range(1)));
    const QSizeF bounds(kPreviewW, kPreviewH);
    camera::ProcessedFrame f;
    f.orientation = {camera::Rotation::R0, true};
    f.region = camera::visibleFrameRect(bounds, frame.size(), f.orientation.rotation);
    // Processed once, outside the loop, with an empty lookup name: the shots all reuse this one
    // frame and time makeStill alone.
    f.image = camera::processFrame(kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()), frame, f.region, false, {}, 0);
    f.frameSize = frame.size();
    camera::StillRequest request;
    request.frame = f;
    request.previewBounds = bounds;
    request.cropRect = QRectF(QPointF(), bounds);
    // The negative value marks that no shot has been timed yet. The library may call this function
    // several times while choosing an iteration count, so the first shot is that of the reported
    // call, not necessarily of the process.
    double seconds = 0, first = -1;
    // Read after the frame and request are prepared, so their page faults are not charged to the
    // shots.
    const long faults0 = minorPageFaults();
    for (auto _ : state) {
        const auto start = Clock::now();
        const camera::StillResult r = camera::makeStill(request);
        const double s = since(start);
        if (first < 0) first = s;
        seconds += s;
        benchmark::DoNotOptimize(r.jpeg.data());
    }
    state.counters["ms/shot"] = seconds * 1000 / double(state.iterations());
    state.counters["first ms"] = first * 1000;
    state.counters["faults/shot"] = double(minorPageFaults() - faults0) / double(state.iterations());
    addContext(state);
}
BENCHMARK(BM_CameraShutter)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole screen: test source -> session -> pipeline -> preview paint.
void BM_CameraRunningScreen(benchmark::State& state) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("needs a widget application");
        return;
    }
    // Unset, non-numeric, zero or negative values fall back to 10 seconds, and 1 is raised to 2.
    const int seconds = std::max(2, qEnvironmentVariableIntValue("GLINT_CAMERA_RUN_SECONDS") > 0
                                        ? qEnvironmentVariableIntValue("GLINT_CAMERA_RUN_SECONDS")
                                        : 10);
    for (auto _ : state) {
        camera::DeviceLister lister = [] {
            camera::CameraDevice d;
            d.id = QStringLiteral("test");
            d.name = QStringLiteral("Test pattern");
            d.source = media::CaptureSource::testPattern(1280, 720, 30);
            return QList<camera::CameraDevice>{d};
        };
        // Declared before the navigator so that it is destroyed after it, since the screen is
        // built on this context.
        kit::AppContext context;
        kit::Navigator nav;
        nav.resize(390, 844);
        auto* screen = new camera::CameraViewController(context, lister);
        nav.setRoot(screen, true);
        nav.show();
        camera::LiveGrade(context).choose(QStringLiteral("Analog"));
        // Warm up until frames are painted, then measure.
        QElapsedTimer warm;
        warm.start();
        // No event loop runs here, so events are pumped by hand. After 15 seconds the measurement
        // goes ahead even if fewer than ten frames were painted.
        while (screen->live().preview()->paintedFrames() < 10 && warm.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        screen->live().preview()->resetStatistics();
        // The painted count is restarted above, whereas this one keeps running and is subtracted
        // at the end.
        const quint64 processedBefore = screen->live().pipeline().processedCount();
        const long rssBefore = residentKiB();
        // Resident memory once a second, for its trend over the second half.
        std::vector<std::pair<double, double>> rss;
        QElapsedTimer t;
        t.start();
        qint64 nextSample = 0;
        while (t.elapsed() < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (t.elapsed() >= nextSample) {
                rss.emplace_back(t.elapsed() / 1000.0, double(residentKiB()));
                // Stepping from the planned time, not the actual one, keeps a late sample from
                // delaying those after it.
                nextSample += 1000;
            }
        }
        // Least-squares slope of the second half's samples, in KiB per second.
        double slope = 0;
        {
            // Ten samples leave indices 5 to 9, roughly seconds 5 to 9.
            const size_t from = rss.size() / 2;
            double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
            for (size_t i = from; i < rss.size(); ++i) {
                const auto [x, y] = rss[i];
                n += 1;
                sx += x;
                sy += y;
                sxx += x * x;
                sxy += x * y;
            }
            // Samples (5, 1000), (6, 1010), (7, 1020) give (3 * 18200 - 18 * 3030) / (3 * 110 - 18
            // * 18) = 60 / 6 = 10 KiB/s. With fewer than two samples, as a very short run can
            // leave, the slope stays 0.
            if (n > 1 && n * sxx - sx * sx > 0) slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        }
        // The time really spent, since the last pass of the loop can overrun the requested
        // seconds.
        const double elapsed = t.elapsed() / 1000.0;
        std::deque<double> lat = screen->live().preview()->recentLatenciesMs();
        std::vector<double> sorted(lat.begin(), lat.end());
        std::sort(sorted.begin(), sorted.end());
        // Truncates to an index: of 100 latencies, 0.95 * 99 = 94.05 picks index 94. The empty
        // check matters because the unsigned size minus one would wrap around.
        auto pct = [&](double q) { return sorted.empty() ? 0.0 : sorted[size_t(q * (sorted.size() - 1))]; };
        state.counters["shown fps"] = screen->live().preview()->paintedFrames() / elapsed;
        state.counters["processed fps"] = (screen->live().pipeline().processedCount() - processedBefore) / elapsed;
        state.counters["dropped"] = double(screen->live().pipeline().droppedCount());
        state.counters["latency median ms"] = pct(0.5);
        state.counters["latency p95 ms"] = pct(0.95);
        state.counters["RSS start MiB"] = rssBefore / 1024.0;
        state.counters["RSS slope 2nd half KiB/s"] = slope;
        state.counters["RSS growth MiB"] = (residentKiB() - rssBefore) / 1024.0;
        state.counters["seconds"] = elapsed;
    }
    addContext(state);
}
// A single pass already lasts the whole run. The benchmark's own time column also covers set-up
// and warm-up, while the rates divide by the measured seconds only.
BENCHMARK(BM_CameraRunningScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
