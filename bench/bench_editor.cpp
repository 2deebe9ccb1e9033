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
// Counters: ms per tap and Mpx/s of the picture processed.
#include "editor/EditorGeometry.h"
#include "fx/filters/FilterKinds.h"
#include "imaging/Categories.h"
#include "imaging/FilterCatalog.h"
#include "imaging/LookupFilter.h"
#include "kit/RenderQueue.h"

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
    if (!imaging::lookupCubeNamed(name)) {
        state.SkipWithError("lookup image missing from the bundle");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(imaging::applyLookupFilter(snapshot, name, 1.0f, 1));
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

}  // namespace
