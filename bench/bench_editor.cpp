// The photo editor's taps on a 12-megapixel photo, one core:
//   BM_EditorWorkingImage/s     set-up: the 4032 x 3024 photo drawn into the
//                               working image at screen scale s
//   BM_EditorFilterTileTap/e/s  a filter tile tap: catalogue entry e reset and
//                               applied to the working image (scale s)
//   BM_EditorLookupCellTap/s    a lookup cell tap: the picture snapshot graded
//                               with one lookup image (scale s)
//   BM_EditorQueuedTap/e/s      a filter tile tap as the editor makes it: sent
//                               through the render queue and waited for;
//                               "ui_ms" is the time the UI thread spent in the
//                               tap itself (the work runs on the pool)
//   BM_EditorTapAtWindow/w/p/e  a filter tile tap as the editor makes it
//                               (render queue, every core) in a window w
//                               points wide (390: 390 x 844, 1280: 1280 x
//                               1000) on photo p (12: 4032 x 3024; 48: a
//                               48 MP photo as it opens, 4096 x 3072) at
//                               scale 2; "first_ms", "med_ms", "p95_ms",
//                               "max_ms", "over50" (taps over 50 ms) and
//                               "faults/tap" (pages touched afresh)
//   BM_EditorTileRun/w/s        every tile of a fresh catalogue tapped once
//                               in turn, as a user runs along the strip, in
//                               a window w points wide at scale s, with the
//                               12 MP photo; taps the first ones included
//                               (run it alone for pool threads that have
//                               never worked); the same counters
// Counters: ms per tap and Mpx/s of the picture processed.
#include "editor/EditorGeometry.h"
#include "fx/filters/FilterKinds.h"
#include "imaging/Categories.h"
#include "imaging/FilterCatalog.h"
#include "imaging/LookupFilter.h"
#include "kit/AssetCatalog.h"
#include "kit/RenderQueue.h"

#include "support/BenchInputs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

using namespace glint;

QImage photo12mp() {
    static const QImage img = [] {
        QImage out(4032, 3024, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < out.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                const float u = float(x) / out.width(), v = float(y) / out.height();
                auto c = [](float f) { return std::clamp(int(std::lround(f)), 0, 255); };
                row[x] = qRgb(c(200 * u + 40 * std::sin(v * 9) + (x * 7 + y * 13) % 11),
                              c(160 * v + 50 * std::cos(u * 7)), c(120 + 90 * std::sin((u + v) * 5)));
            }
        }
        return out;
    }();
    return img;
}

// The working image of the 12 MP photo on a 390-point-wide screen.
QImage workingImage(double scale) {
    return editor::makeWorkingImage(photo12mp(), 390, scale);
}

struct OneCore {
    OneCore() { fx::setFilterThreads(1); }
    ~OneCore() { fx::setFilterThreads(0); }
};

void report(benchmark::State& state, const QImage& img) {
    state.counters["ms"] = benchmark::Counter(double(state.iterations()) / 1000.0,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()) * img.width() * img.height() / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_EditorWorkingImage(benchmark::State& state) {
    const double scale = double(state.range(0));
    const QImage input = photo12mp();
    for (auto _ : state) benchmark::DoNotOptimize(editor::makeWorkingImage(input, 390, scale));
    report(state, input);
}
BENCHMARK(BM_EditorWorkingImage)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorFilterTileTap(benchmark::State& state) {
    OneCore one;
    const QImage sample = workingImage(double(state.range(1)));
    auto filters = imaging::makeFilterList();
    auto& entry = *filters[size_t(state.range(0))];
    for (auto _ : state) {
        entry.resetSliders();
        benchmark::DoNotOptimize(entry.process(sample));
    }
    report(state, sample);
    state.SetLabel(entry.name().toStdString());
}
BENCHMARK(BM_EditorFilterTileTap)
    ->ArgsProduct({{0, 7, 18, 34, 47, 60, 72, 82}, {2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_EditorLookupCellTap(benchmark::State& state) {
    const QImage snapshot = workingImage(double(state.range(0)));
    const auto categories = imaging::makeFilterCategories();
    const QString name = categories.value(1).items.value(1, QStringLiteral("Dreamy"));
    const kit::AssetCatalog assets(kit::AssetCatalog::defaultBundleDir());
    if (!imaging::lookupCubeNamed(assets, name)) {
        state.SkipWithError("lookup image missing from the bundle");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(imaging::applyLookupFilter(assets, snapshot, name, 1.0f, 1));
    report(state, snapshot);
    state.SetLabel(name.toStdString());
}
BENCHMARK(BM_EditorLookupCellTap)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorQueuedTap(benchmark::State& state) {
    OneCore one;
    const QImage sample = workingImage(double(state.range(1)));
    auto filters = imaging::makeFilterList();
    std::shared_ptr<imaging::PhotoProcessable> entry = filters[size_t(state.range(0))];
    kit::RenderQueue queue;
    QImage shown;
    double uiMs = 0;
    for (auto _ : state) {
        QElapsedTimer ui;
        ui.start();
        queue.submit<QImage>(
            [entry, sample] {
                entry->resetSliders();
                return entry->process(sample);
            },
            [&shown](QImage out) { shown = std::move(out); });
        uiMs = std::max(uiMs, ui.nsecsElapsed() / 1e6);
        bool idle = false;
        queue.whenIdle([&idle] { idle = true; });
        while (!idle) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    report(state, sample);
    state.counters["ui_ms"] = uiMs;
    state.SetLabel(entry->name().toStdString());
}
BENCHMARK(BM_EditorQueuedTap)->ArgsProduct({{7, 34}, {2, 3}})->Unit(benchmark::kMillisecond)->UseRealTime();

// A 48-megapixel photo as it reaches the editor: decoded to the 4096-pixel
// working side.
QImage photo48mpOpened() {
    static const QImage img = photo12mp().scaled(4096, 3072, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

// One tile tap as the editor makes it: the render sent through the queue
// and waited for. Milliseconds from the tap to the shown result.
double queuedTap(kit::RenderQueue& queue, const std::shared_ptr<imaging::PhotoProcessable>& entry,
                 const QImage& sample, QImage& shown) {
    QElapsedTimer tap;
    tap.start();
    queue.submit<QImage>(
        [entry, sample] {
            entry->resetSliders();
            return entry->process(sample);
        },
        [&shown](QImage out) { shown = std::move(out); });
    bool idle = false;
    queue.whenIdle([&idle] { idle = true; });
    while (!idle) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return tap.nsecsElapsed() / 1e6;
}

// The taps' spread: first, median, 95th percentile, slowest, how many took
// over 50 ms, and the pages faulted in per tap.
void reportTaps(benchmark::State& state, const std::vector<double>& taps, long faults) {
    const double n = double(taps.size());
    state.counters["faults/tap"] = double(faults) / n;
    state.counters["first_ms"] = taps.front();
    state.counters["over50"] = double(std::count_if(taps.begin(), taps.end(), [](double ms) { return ms > 50; }));
    std::vector<double> sorted = taps;
    std::sort(sorted.begin(), sorted.end());
    state.counters["p95_ms"] = sorted[std::min(sorted.size() - 1, size_t(std::ceil(0.95 * n)) - 1)];
    state.counters["med_ms"] = sorted[sorted.size() / 2];
    state.counters["max_ms"] = sorted.back();
}

void BM_EditorTapAtWindow(benchmark::State& state) {
    const double windowWidth = double(state.range(0));
    const QImage& photo = state.range(1) == 48 ? photo48mpOpened() : photo12mp();
    const QImage sample = editor::makeWorkingImage(photo, windowWidth, 2);
    auto filters = imaging::makeFilterList();
    std::shared_ptr<imaging::PhotoProcessable> entry = filters[size_t(state.range(2))];
    kit::RenderQueue queue;
    QImage shown;
    std::vector<double> taps;
    const long faults0 = bench::minorPageFaults();
    for (auto _ : state) taps.push_back(queuedTap(queue, entry, sample, shown));
    reportTaps(state, taps, bench::minorPageFaults() - faults0);
    report(state, sample);
    state.SetLabel(entry->name().toStdString() + " " + std::to_string(sample.width()) + "x" +
                   std::to_string(sample.height()) + ", load " + bench::loadAverage());
}
BENCHMARK(BM_EditorTapAtWindow)
    ->ArgsProduct({{390, 1280}, {12, 48}, {7, 34}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_EditorTileRun(benchmark::State& state) {
    const QImage sample = editor::makeWorkingImage(photo12mp(), double(state.range(0)), double(state.range(1)));
    std::vector<double> taps;
    long faults = 0;
    for (auto _ : state) {
        const imaging::FilterList filters = imaging::makeFilterList();
        kit::RenderQueue queue;
        QImage shown;
        const long faults0 = bench::minorPageFaults();
        for (const auto& entry : filters) taps.push_back(queuedTap(queue, entry, sample, shown));
        faults += bench::minorPageFaults() - faults0;
    }
    reportTaps(state, taps, faults);
    state.SetLabel(std::to_string(taps.size()) + " taps, " + std::to_string(sample.width()) + "x" +
                   std::to_string(sample.height()) + ", load " + bench::loadAverage());
}
BENCHMARK(BM_EditorTileRun)->Args({390, 3})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
