// The editor's previews as the app makes them: a real editor screen in a
// window of the given size, opened on a photo as the photo picker hands it
// over (bounded to its longest side), each step timed from the tap or slider
// step until the preview image is in the picture.
//   BM_EditorPreview/tool/window/mp   tool: 0 filter tile, 1 lookup cell,
//                                     2 effect overlay, 3 GIF overlay,
//                                     4 adjust slider, 5 blur slider,
//                                     6 brush stroke (press, eight moves,
//                                     release), 7 face slider;
//                                     window: 0 = 390x844, 1 = 1280x1000;
//                                     mp: the photo's megapixels (12 or 48)
//   BM_EditorPreviewProxy/mp          the reduced copy of the working image at
//                                     1280x1000 that previews render on
//   BM_EditorPeakMemory/mp            every tool used and kept, then a save,
//                                     at 1280x1000: the peak resident size,
//                                     and the peak reached by each step
// Counters: median_ms and max_ms per step, preview_px (pixels of the preview
// image), scale (the screen's render scale), rss_mb; the GIF overlay rows add
// first_tap_ui_ms, the longest the UI thread was held in one go by the first
// tap on a GIF not decoded yet (the tap itself, or any one round of events
// until its frames play). The label carries the load average when the case
// ran. The CPU model is in the context header.
#include "support/BenchInputs.h"
#include "imaging/PhotoFile.h"
#include "editor/AdjustTool.h"
#include "editor/BlurTool.h"
#include "editor/BrushTool.h"
#include "editor/ColorLookupTool.h"
#include "editor/DisplayProxy.h"
#include "editor/EditViewController.h"
#include "editor/EditorGeometry.h"
#include "editor/EffectsTool.h"
#include "editor/FaceDetection.h"
#include "editor/FaceTool.h"
#include "editor/FilterGroupTool.h"
#include "editor/FloatSlider.h"
#include "editor/GifTool.h"
#include "editor/SliderPreview.h"
#include "kit/AppContext.h"
#include "kit/ImageView.h"
#include "kit/MainWindow.h"
#include "kit/RenderQueue.h"
#include "kit/Screen.h"
#include "kit/AnimatedImageView.h"
#include "kit/Snapshot.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <utility>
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

// Resident size now and at its peak since the last reset, in MB.
double residentMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void resetPeakResident() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A face where the synthetic photo has its skin-toned ellipse.
class BenchFace : public editor::FaceDetector {
public:
    editor::FaceLandmarks detectFaceLandmarks(const QImage& image) override {
        const QSizeF s = QSizeF(image.size()) / image.devicePixelRatio();
        const auto at = [s](double u, double v) { return QPointF(s.width() * u, s.height() * v); };
        editor::FaceLandmarks f;
        for (int i = 0; i < 17; ++i) f.faceContour << at(0.32 + 0.36 * i / 16.0, 0.5 + 0.2 * std::sin(i / 16.0 * 3.14));
        f.leftPupil << at(0.43, 0.38);
        f.rightPupil << at(0.57, 0.38);
        for (int i = 0; i < 14; ++i) f.outerLips << at(0.45 + 0.1 * i / 13.0, 0.6);
        for (int i = 0; i < 5; ++i) f.nose << at(0.48 + 0.01 * i, 0.5);
        for (int i = 0; i < 10; ++i) f.medianLine << at(0.5, 0.3 + 0.04 * i);
        return f;
    }
};

void settle(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

// Runs events until `queue` is idle (10 s at most).
void waitIdle(kit::RenderQueue* queue) {
    QElapsedTimer t;
    t.start();
    while (!queue->isIdle() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs events until the front picture is no longer `before` (10 s at most).
void waitForPicture(editor::EditViewController* e, qint64 before) {
    QElapsedTimer t;
    t.start();
    while (e->frontImageView()->image().cacheKey() == before && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Editor {
    Editor(const QImage& photo, QSize window) {
        context.service<editor::FaceDetection>().factory = [] { return std::make_unique<BenchFace>(); };
        host = std::make_unique<kit::MainWindow>();
        host->resize(window);
        e = new editor::EditViewController(context);
        // The editor takes the window's width as the app's screen gives it.
        e->resize(window);
        e->setReceivedImage(photo);
        host->navigator()->setRoot(e, false);
        host->show();
        settle();
    }
    template <class T>
    T* open() {
        e->selectEditTool<T>();
        settle();
        return e->tool<T>();
    }
    kit::AppContext context;
    std::unique_ptr<kit::MainWindow> host;
    editor::EditViewController* e = nullptr;
};

enum Tool { FilterTile, LookupCell, EffectOverlay, GifOverlay, AdjustSlider, BlurSlider, BrushStroke, FaceSlider };

// One step of `tool` (the n-th), returning once its preview image is shown.
// A step's preparation (opening the tool) is done by prepare().
struct PreviewSteps {
    explicit PreviewSteps(Editor& ed, Tool tool) : ed(ed), tool(tool) {}

    void prepare() {
        auto* e = ed.e;
        switch (tool) {
        case FilterTile: ed.open<editor::FilterGroupTool>(); break;
        case LookupCell: ed.open<editor::ColorLookupTool>(); break;
        case EffectOverlay: ed.open<editor::EffectsTool>(); break;
        case GifOverlay: ed.open<editor::GifTool>(); break;
        case AdjustSlider: {
            auto* adjust = ed.open<editor::AdjustTool>();
            adjust->selectAdjustment(editor::AdjustBrightness);
            waitIdle(adjust->preview()->queue());
            settle();
            break;
        }
        case BlurSlider: {
            auto* blur = ed.open<editor::BlurTool>();
            waitIdle(blur->preview()->queue());
            settle();
            break;
        }
        case BrushStroke: ed.open<editor::BrushTool>(); break;
        case FaceSlider: {
            auto* face = ed.open<editor::FaceTool>();
            waitIdle(face->search());
            settle();
            break;
        }
        }
        (void)e;
    }

    // The image the step's preview lands in.
    const kit::ImageView* target() const {
        if (tool == BrushStroke) return ed.e->tool<editor::BrushTool>()->paintView();
        return ed.e->frontImageView();
    }

    void step(int n) {
        auto* e = ed.e;
        const qint64 before = e->frontImageView()->image().cacheKey();
        switch (tool) {
        case FilterTile: {
            auto* t = e->tool<editor::FilterGroupTool>();
            t->selectItem(t->strips().value(0), {0, 1 + n % 2});
            waitIdle(e->renderQueue());
            waitForPicture(e, before);
            break;
        }
        case LookupCell: {
            auto* t = e->tool<editor::ColorLookupTool>();
            t->selectItem(t->strips().value(0), {1, 1 + n % 2});
            waitIdle(e->renderQueue());
            waitForPicture(e, before);
            break;
        }
        case EffectOverlay: {
            auto* t = e->tool<editor::EffectsTool>();
            t->selectItem(t->strips().value(1), {0, n % 2});
            waitForPicture(e, before);
            break;
        }
        case GifOverlay: {
            auto* t = e->tool<editor::GifTool>();
            const auto firstFrame = [t] {
                const kit::AnimatedImageView* player = t->player();
                return player && !player->frames().isEmpty() ? player->frames().first().cacheKey() : qint64(0);
            };
            const qint64 shown = firstFrame();
            QElapsedTimer held;
            held.start();
            t->showGif(n % 2);
            uiHeldMs = held.nsecsElapsed() / 1e6;
            // Its frames play: events run until they do, each round timed.
            QElapsedTimer waited;
            waited.start();
            while ((firstFrame() == shown || firstFrame() == 0) && waited.elapsed() < 10000) {
                held.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                uiHeldMs = std::max(uiHeldMs, held.nsecsElapsed() / 1e6);
            }
            // The first frame painted over the photo, as the window shows it.
            kit::snapshotImage(t->strips().value(0)->parentWidget());
            break;
        }
        case AdjustSlider: {
            auto* t = e->tool<editor::AdjustTool>();
            t->sliderMoved(n % 2 ? 0.12 : -0.08);
            waitIdle(t->preview()->queue());
            waitForPicture(e, before);
            break;
        }
        case BlurSlider: {
            auto* t = e->tool<editor::BlurTool>();
            t->setRadius(n % 2 ? 6 : 9);
            waitIdle(t->preview()->queue());
            waitForPicture(e, before);
            break;
        }
        case BrushStroke: {
            auto* t = e->tool<editor::BrushTool>();
            const QSizeF area = t->paintView()->size();
            const double y = area.height() * (0.3 + 0.05 * (n % 8));
            t->beginStroke({area.width() * 0.2, y});
            for (int i = 1; i <= 8; ++i) t->drawStroke({area.width() * (0.2 + 0.07 * i), y + 3 * i});
            t->endStroke();
            break;
        }
        case FaceSlider: {
            auto* t = e->tool<editor::FaceTool>();
            editor::FloatSlider* s = t->faceSlider();
            emit s->floatValueChanged(s->maximumValue() * (n % 2 ? 0.6 : 0.3));
            waitForPicture(e, before);
            break;
        }
        }
    }

    Editor& ed;
    Tool tool;
    // The longest the UI thread was held in one go by the last GIF step.
    double uiHeldMs = 0;
};

void BM_EditorPreview(benchmark::State& state) {
    const Tool tool = Tool(state.range(0));
    const QSize window = state.range(1) ? QSize(1280, 1000) : QSize(390, 844);
    const int mp = int(state.range(2));
    Editor ed(pickedPhoto(mp), window);
    PreviewSteps steps(ed, tool);
    steps.prepare();
    steps.step(0);  // warm: caches, pool threads, the first GIF decode
    if (tool == GifOverlay) state.counters["first_tap_ui_ms"] = steps.uiHeldMs;
    std::vector<double> ms;
    int n = 1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        steps.step(n++);
        const double elapsed = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    const QImage shown = steps.target()->image();
    state.counters["preview_px"] = double(shown.width()) * shown.height();
    state.counters["scale"] = kit::screenMetrics().scale;
    state.counters["rss_mb"] = residentMb("VmRSS:");
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_EditorPreview)
    ->ArgsProduct({{FilterTile, LookupCell, EffectOverlay, GifOverlay, AdjustSlider, BlurSlider, BrushStroke, FaceSlider},
                   {0, 1},
                   {12, 48}})
    ->Iterations(12)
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
    static const char* const toolNames[] = {"filter", "lookup", "effect", "gif", "adjust", "blur", "brush", "face"};
    double peak = 0;
    double start = 0;
    std::map<std::string, double> peaks;
    for (auto _ : state) {
        // Handed over as the picker does: the editor holds the only copy.
        QImage photo = makePickedPhoto(int(state.range(0)));
        malloc_trim(0);  // the photo's full-size original is gone
        resetPeakResident();
        start = residentMb("VmRSS:");
        {
            Editor ed(std::exchange(photo, QImage()), QSize(1280, 1000));
            auto* e = ed.e;
            peaks["peak_open_mb"] = residentMb("VmHWM:");
            for (Tool tool : {FilterTile, LookupCell, EffectOverlay, GifOverlay, AdjustSlider, BlurSlider,
                              BrushStroke, FaceSlider}) {
                PreviewSteps steps(ed, tool);
                steps.prepare();
                steps.step(1);
                // Done, then the kept picture and the panel sliding away as the
                // user watches.
                QElapsedTimer away;
                if (editor::EditorTool* open = e->toolAt(e->openTool())) {
                    open->done();
                    away.start();
                    while (open->isOpen() && away.elapsed() < 10000)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                }
                away.start();
                while (away.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                peaks[std::string("peak_") + toolNames[tool] + "_mb"] = residentMb("VmHWM:");
            }
            // Save: the picture as shared, encoded.
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            e->pictureSnapshot().save(&out, "JPEG", 92);
            peak = residentMb("VmHWM:");
        }
        settle();
    }
    state.counters["peak_rss_mb"] = peak;
    // Where the peak was reached: the resident size before the editor, and
    // its peak once the editor was open and after each tool.
    state.counters["start_rss_mb"] = start;
    for (const auto& [name, mb] : peaks) state.counters[name] = mb;
    state.SetLabel(loadAverage().toStdString());
}
BENCHMARK(BM_EditorPeakMemory)->Arg(12)->Arg(48)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
