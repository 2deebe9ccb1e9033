// The editor's previews as the app makes them: a real editor screen in a
// window of the given size, opened on a photo as the photo picker hands it
// over (bounded to its longest side), each step timed from the tap or slider
// step until the preview image is in the picture.
//   BM_EditorPreview/tool/window/mp   the app in a fresh process per
//                                     iteration (bench/appdrive, started as
//                                     main() starts it), the photo opened
//                                     through Load From Files, the tool
//                                     opened from the tool strip and stepped
//                                     12 times, each step timed to its
//                                     preview painted on screen, the first
//                                     included. tool: 0 filter tile (a new
//                                     filter each tap, along the strip),
//                                     1 lookup cell, 2 effect overlay, 3 GIF
//                                     overlay, 4 adjust slider, 5 blur
//                                     slider, 6 brush stroke, 7 face slider;
//                                     window: 0 = 390x844, 1 = 1280x1000;
//                                     mp: 12 or 48 (the plasma JPEGs of
//                                     bench_photoopen.cpp)
//   BM_EditorPreviewProxy/mp          the reduced copy of the working image at
//                                     1280x1000 that previews render on
//   BM_EditorPeakMemory/run/mp        the peak resident size (VmHWM) of the
//                                     app in a fresh process at 1280x1000,
//                                     as it runs: run 0 the photo opened, one
//                                     filter tapped, Done and a save; run 1
//                                     the photo opened, every tool above used
//                                     and kept, and a save; with the peak
//                                     reached by each stage
// Counters: first_ms, median_ms, max_ms and over50 (steps over 50 ms) per
// step; peak_rss_mb. The label carries the load average when the case ran.
// The CPU model is in the context header.
#include "support/AppRun.h"
#include "support/BenchInputs.h"
#include "support/PlasmaPhoto.h"
#include "imaging/PhotoFile.h"
#include "editor/DisplayProxy.h"
#include "editor/EditorGeometry.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace glint;

// The photo as the picker hands it to the editor: a camera-sized frame
// bounded to the picker's longest side.
QImage makePickedPhoto(int megapixels) {
    const QSize size = megapixels >= 48 ? QSize(8064, 6048) : QSize(4032, 3024);
    return editor::boundedImage(bench::syntheticFrame(size.width(), size.height()), imaging::kPickedPhotoMaxSide);
}

// The same, made once per size.
QImage pickedPhoto(int megapixels) {
    static std::map<int, QImage> made;
    auto it = made.find(megapixels);
    if (it == made.end()) it = made.emplace(megapixels, makePickedPhoto(megapixels)).first;
    return it->second;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("load ?");
    return QStringLiteral("load ") + QString::fromLatin1(f.readLine()).section(' ', 0, 2);
}

const char* const kToolNames[] = {"filter", "lookup", "effect", "gif", "adjust", "blur", "brush", "face"};

void BM_EditorPreview(benchmark::State& state) {
    const int tool = int(state.range(0));
    const QSize window = state.range(1) ? QSize(1280, 1000) : QSize(390, 844);
    const QString photo = bench::plasmaPhoto(int(state.range(2)));
    std::vector<double> ms, first;
    for (auto _ : state) {
        const bench::AppRun run = bench::runApp(QStringLiteral("tool=") + kToolNames[tool], photo, window, 12);
        const auto taps = run.figures.find("tap_ms");
        if (!run.ok || taps == run.figures.end() || taps->second.empty()) {
            state.SkipWithError(run.error.isEmpty() ? "no steps" : run.error.toStdString().c_str());
            return;
        }
        double total = 0;
        for (double t : taps->second) total += t;
        state.SetIterationTime(total / double(taps->second.size()) / 1000);
        first.push_back(taps->second.front());
        ms.insert(ms.end(), taps->second.begin(), taps->second.end());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["first_ms"] = *std::max_element(first.begin(), first.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["over50"] = double(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 50; }));
    state.SetLabel(std::string(kToolNames[tool]) + ", " + loadAverage().toStdString());
}
BENCHMARK(BM_EditorPreview)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}, {12, 48}})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The reduced copy the first preview after a commit makes: the working image
// of the photo at 1280x1000 drawn at the picture area's size (1120 x 840
// points at scale 2).
void BM_EditorPreviewProxy(benchmark::State& state) {
    const QImage working = editor::makeWorkingImage(pickedPhoto(int(state.range(0))), 1280, 2);
    for (auto _ : state) benchmark::DoNotOptimize(editor::makeDisplayProxy(working, QSizeF(1120, 840), 2));
    state.counters["source_px"] = double(working.width()) * working.height();
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_EditorPreviewProxy)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorPeakMemory(benchmark::State& state) {
    const QString photo = bench::plasmaPhoto(int(state.range(1)));
    const QString scenario = state.range(0) ? QStringLiteral("tools") : QStringLiteral("filter");
    double peak = 0;
    std::map<std::string, double> stages;
    for (auto _ : state) {
        const bench::AppRun run = bench::runApp(scenario, photo, QSize(1280, 1000), 1);
        if (!run.ok) {
            state.SkipWithError(run.error.toStdString().c_str());
            return;
        }
        peak = std::max(peak, run.first("hwm_mb"));
        for (const auto& [name, values] : run.figures)
            if (name.rfind("hwm_", 0) == 0 && name != "hwm_mb")
                stages["peak_" + name.substr(4)] = std::max(stages["peak_" + name.substr(4)], values.front());
    }
    state.counters["peak_rss_mb"] = peak;
    for (const auto& [name, mb] : stages) state.counters[name] = mb;
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_EditorPeakMemory)
    ->ArgsProduct({{0, 1}, {48}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
