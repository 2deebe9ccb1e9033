// appdrive: the app as main() starts it, driven through one scenario by
// mouse and key events, with figures on standard output (one "name=value"
// a line). The benchmarks run it once per iteration, so every figure comes
// from a fresh process that has done nothing but what a user does.
//
//   appdrive open PHOTO      the home screen's Photo Editor, Load From Files,
//                            the photo's path typed into the file dialog and
//                            Return; stops when the editor's picture is on
//                            screen
//   appdrive filter PHOTO    the same, then Filters opened from the tool
//                            strip and a run of tile taps, Done and a save
//   appdrive tool=T PHOTO    the same open, then tool T (filter, lookup,
//                            effect, gif, adjust, blur, brush, face) opened
//                            and stepped --steps times
//   appdrive tools PHOTO     the same open, then every tool above used and
//                            kept, then a save
//   appdrive make-photo PATH [WxH]   writes the plasma photo
//
// The window size comes from GLINT_WINDOW_SIZE as in the app. Figures:
//   open_ms       Return in the file dialog to the editor's picture painted
//                 and flushed; decode_ms the decode alone, decode_faults
//                 the pages its thread touched afresh, open_faults the
//                 process's; stall_ms the longest the UI thread went
//                 without running a 5 ms timer meanwhile
//   tap_ms        one line per tap or step: the event to its preview painted;
//                 tap_faults the pages the process touched afresh meanwhile,
//                 tap_ui_cpu_ms the UI thread's processor time in the tap's
//                 event, tap_cpu_ms the process's until the preview showed
//   tool_tap_ms   the tool strip's tap that opens a tool, in the UI thread
//   hwm_*_mb      peak resident size (VmHWM) after each stage
#include "editor/AdjustTool.h"
#include "editor/BlurTool.h"
#include "editor/BrushTool.h"
#include "editor/ColorLookupTool.h"
#include "editor/EditViewController.h"
#include "editor/EffectsTool.h"
#include "editor/FaceTool.h"
#include "editor/FilterGroupTool.h"
#include "editor/FloatSlider.h"
#include "editor/GifTool.h"
#include "editor/SliderPreview.h"
#include "fx/Allocator.h"
#include "imaging/PhotoFile.h"
#include "imaging/PhotoOpener.h"
#include "kit/AnimatedImageView.h"
#include "kit/ImageView.h"
#include "kit/MainWindow.h"
#include "kit/RenderQueue.h"
#include "kit/Strip.h"
#include "kit/ViewController.h"
#include "support/PlasmaPhoto.h"
#include "LaunchedApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using namespace glint;

double statusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

long faults(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_minflt;
}

// Processor time (user and system) of the calling thread or the process, in ms.
double cpuMs(int who) {
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void say(const char* name, double value) {
    std::printf("%s=%.2f\n", name, value);
    std::fflush(stdout);
}

// Runs events until `done` holds (false after `timeoutMs`).
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    QTimer wake;  // the wait sleeps in the event loop, waking at least this often
    wake.start(5);
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void pause(int ms) {
    QElapsedTimer t;
    t.start();
    waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

// Watches the editor's picture: each paint of it, and when the paint has
// reached the screen (the event round after it, once the window's backing
// store was flushed).
class PictureWatch : public QObject {
public:
    PictureWatch() { qApp->installEventFilter(this); }
    // The picture last flushed to the screen, and when (ms on `clock`).
    qint64 shownKey = 0;
    double shownAt = 0;
    int shownCount = 0;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("frontImageView")) {
            auto* view = qobject_cast<kit::ImageView*>(watched);
            if (view && view->isVisible() && !view->image().isNull() && qobject_cast<editor::EditViewController*>(view->window()->findChild<editor::EditViewController*>())) {
                const qint64 key = view->image().cacheKey();
                QTimer::singleShot(0, this, [this, key] {
                    shownKey = key;
                    shownAt = clock.nsecsElapsed() / 1e6;
                    ++shownCount;
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QAbstractButton* buttonWhere(const std::function<bool(QAbstractButton*)>& match) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
            if (b->isVisible() && match(b)) return b;
    return nullptr;
}

void click(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

editor::EditViewController* editorOf(kit::MainWindow& window) {
    return window.findChild<editor::EditViewController*>();
}

// Taps a strip cell where it shows (scrolled into view first).
void tapCell(kit::Strip* strip, kit::StripIndex index) {
    strip->scrollToItem(index, false);
    QCoreApplication::processEvents();
    const QPointF centre = strip->itemRect(index).center() - QPointF(strip->scrollOffset(), 0);
    click(strip->viewport(), centre.toPoint());
}

struct Driver {
    kit::MainWindow& window;
    QString photo;
    PictureWatch watch;

    bool fail(const char* what) {
        std::fprintf(stderr, "appdrive: %s\n", what);
        return false;
    }

    // Home, Photo Editor, Load From Files, the path, Return; waits for the
    // editor's picture on screen.
    bool open() {
        if (!waitUntil([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }))
            return fail("the window never showed");
        pause(300);
        QAbstractButton* editorEntry = buttonWhere([](QAbstractButton* b) { return b->property("tag").toInt() == 200; });
        if (!editorEntry) return fail("no Photo Editor entry");
        click(editorEntry);
        QAbstractButton* fromFiles = nullptr;
        if (!waitUntil([&] { return (fromFiles = buttonWhere([](QAbstractButton* b) { return b->text() == QLatin1String("Load From Files"); })); }))
            return fail("no Load From Files");
        pause(300);
        click(fromFiles);
        QFileDialog* dialog = nullptr;
        if (!waitUntil([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if ((dialog = qobject_cast<QFileDialog*>(w)) && dialog->isVisible()) return true;
                return false;
            }))
            return fail("no file dialog");
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return fail("no file name field");
        // A user takes this long to find the photo in the dialog.
        pause(1000);
        name->setFocus();
        name->setText(photo);
        pause(200);

        // The decode, timed where it runs (the opener's own decode inside).
        std::atomic<double> decodeMs{0};
        std::atomic<long> decodeFaults{0};
        std::atomic<double> decodeCpu{0};
        QWidget* home = window.findChild<QWidget*>(QStringLiteral("HomeScreen"));
        if (!home) return fail("no home screen");
        imaging::PhotoOpener::of(home).setDecoder(
            [&](const QString& path, int side, const std::atomic_bool& abandon) {
                QElapsedTimer t;
                t.start();
                const long f0 = faults(RUSAGE_THREAD);
                const double c0 = cpuMs(RUSAGE_THREAD);
                imaging::DecodedPhoto out = imaging::decodePhoto(path, side, &abandon);
                decodeFaults = faults(RUSAGE_THREAD) - f0;
                decodeCpu = cpuMs(RUSAGE_THREAD) - c0;
                decodeMs = t.nsecsElapsed() / 1e6;
                return out;
            });
        double stall = 0;
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        const long f0 = faults(RUSAGE_SELF);
        const double uiCpu0 = cpuMs(RUSAGE_THREAD), cpu0 = cpuMs(RUSAGE_SELF);
        watch.clock.start();
        sinceTick.start();
        tick.start();
        QTest::keyClick(name, Qt::Key_Return);
        if (!waitUntil([&] { return watch.shownCount > 0; })) return fail("the editor's picture never showed");
        stall = std::max(stall, sinceTick.nsecsElapsed() / 1e6);
        tick.stop();
        say("open_ms", watch.shownAt);
        const double uiCpu = cpuMs(RUSAGE_THREAD) - uiCpu0, cpu = cpuMs(RUSAGE_SELF) - cpu0;
        say("decode_ms", decodeMs);
        say("decode_cpu_ms", decodeCpu);
        say("ui_cpu_ms", uiCpu);
        say("open_cpu_ms", cpu);
        say("decode_faults", double(decodeFaults));
        say("open_faults", double(faults(RUSAGE_SELF) - f0));
        say("stall_ms", stall);
        say("hwm_open_mb", statusMb("VmHWM:"));
        auto* e = editorOf(window);
        say("working_px", double(e->committedImage().width()) * e->committedImage().height());
        return true;
    }

    // Runs `step` and waits for a new picture on screen (or, for the brush,
    // for its stroke view); prints the time.
    bool timedStep(const std::function<void()>& step, kit::ImageView* target = nullptr) {
        auto* e = editorOf(window);
        if (target) {
            QElapsedTimer t;
            t.start();
            step();
            target->repaint();
            say("tap_ms", t.nsecsElapsed() / 1e6);
            return true;
        }
        const qint64 before = e->frontImageView()->image().cacheKey();
        const long f0 = faults(RUSAGE_SELF);
        const double ui0 = cpuMs(RUSAGE_THREAD), cpu0 = cpuMs(RUSAGE_SELF);
        const double from = watch.clock.nsecsElapsed() / 1e6;
        step();
        const double stepUi = cpuMs(RUSAGE_THREAD) - ui0;
        if (!waitUntil([&] { return watch.shownKey != before && watch.shownAt >= from; }, 20000))
            return fail("no preview showed");
        say("tap_ms", watch.shownAt - from);
        say("tap_faults", double(faults(RUSAGE_SELF) - f0));
        say("tap_ui_cpu_ms", stepUi);
        say("tap_cpu_ms", cpuMs(RUSAGE_SELF) - cpu0);
        return true;
    }

    template <class T>
    T* openTool() {
        auto* e = editorOf(window);
        QElapsedTimer t;
        t.start();
        tapCell(e->toolStrip(), {0, e->toolIndex<T>()});
        say("tool_tap_ms", t.nsecsElapsed() / 1e6);
        pause(qEnvironmentVariableIntValue("APPDRIVE_PANEL_MS") > 0 ? qEnvironmentVariableIntValue("APPDRIVE_PANEL_MS") : 600);  // the panel slides up as the user watches
        say("panel_rss_mb", statusMb("VmRSS:"));
        if (qEnvironmentVariableIsSet("APPDRIVE_MSTATS")) malloc_stats();
        return e->tool<T>();
    }

    // One tool opened and stepped `steps` times.
    bool runTool(const QString& tool, int steps) {
        auto* e = editorOf(window);
        for (int n = 0; n < steps; ++n) {
            bool ok = true;
            if (tool == QLatin1String("filter")) {
                auto* t = n == 0 ? openTool<editor::FilterGroupTool>() : e->tool<editor::FilterGroupTool>();
                // Along the strip as a user runs along it: each tap a new filter.
                kit::Strip* tiles = t->tileStrip();
                kit::StripIndex at{0, 1 + n};
                while (at.section < tiles->numberOfSections() - 1 && at.item >= tiles->numberOfItems(at.section))
                    at = {at.section + 1, at.item - tiles->numberOfItems(at.section)};
                ok = timedStep([&] { tapCell(tiles, at); });
            } else if (tool == QLatin1String("lookup")) {
                auto* t = n == 0 ? openTool<editor::ColorLookupTool>() : e->tool<editor::ColorLookupTool>();
                ok = timedStep([&] { t->selectItem(t->strips().value(0), {1, 1 + n % 2}); });
            } else if (tool == QLatin1String("effect")) {
                auto* t = n == 0 ? openTool<editor::EffectsTool>() : e->tool<editor::EffectsTool>();
                ok = timedStep([&] { t->selectItem(t->strips().value(1), {0, n % 2}); });
            } else if (tool == QLatin1String("gif")) {
                auto* t = n == 0 ? openTool<editor::GifTool>() : e->tool<editor::GifTool>();
                const auto firstFrame = [t] {
                    const kit::AnimatedImageView* player = t->player();
                    return player && !player->frames().isEmpty() ? player->frames().first().cacheKey() : qint64(0);
                };
                const qint64 shown = firstFrame();
                QElapsedTimer clock;
                clock.start();
                t->showGif(n % 2);
                waitUntil([&] { return firstFrame() != shown && firstFrame() != 0; });
                say("tap_ms", clock.nsecsElapsed() / 1e6);
            } else if (tool == QLatin1String("adjust")) {
                auto* t = e->tool<editor::AdjustTool>();
                if (n == 0) {
                    t = openTool<editor::AdjustTool>();
                    t->selectAdjustment(editor::AdjustBrightness);
                    pause(300);
                }
                ok = timedStep([&] { t->sliderMoved(n % 2 ? 0.12 : -0.08); });
            } else if (tool == QLatin1String("blur")) {
                auto* t = n == 0 ? openTool<editor::BlurTool>() : e->tool<editor::BlurTool>();
                if (n == 0) waitUntil([&] { return t->preview()->queue()->isIdle(); });
                ok = timedStep([&] { t->setRadius(n % 2 ? 6 : 9); });
            } else if (tool == QLatin1String("brush")) {
                auto* t = n == 0 ? openTool<editor::BrushTool>() : e->tool<editor::BrushTool>();
                const QSizeF area = t->paintView()->size();
                const double y = area.height() * (0.3 + 0.05 * (n % 8));
                ok = timedStep(
                    [&] {
                        t->beginStroke({area.width() * 0.2, y});
                        for (int i = 1; i <= 8; ++i) t->drawStroke({area.width() * (0.2 + 0.07 * i), y + 3 * i});
                        t->endStroke();
                    },
                    t->paintView());
            } else if (tool == QLatin1String("face")) {
                auto* t = e->tool<editor::FaceTool>();
                if (n == 0) {
                    t = openTool<editor::FaceTool>();
                    waitUntil([&] { return t->search()->isIdle(); });
                }
                editor::FloatSlider* s = t->faceSlider();
                const qint64 before = e->frontImageView()->image().cacheKey();
                QElapsedTimer clock;
                clock.start();
                emit s->floatValueChanged(s->maximumValue() * (n % 2 ? 0.6 : 0.3));
                // No face found: the slider changes nothing on screen.
                waitUntil([&] { return e->frontImageView()->image().cacheKey() != before; }, 2000);
                say("tap_ms", clock.nsecsElapsed() / 1e6);
            } else {
                return fail("unknown tool");
            }
            if (!ok) return false;
        }
        return true;
    }

    // Done on the open tool; waits for its panel to go.
    void done() {
        auto* e = editorOf(window);
        if (editor::EditorTool* open = e->toolAt(e->openTool())) {
            open->done();
            waitUntil([&] { return !open->isOpen(); }, 10000);
        }
        pause(700);
        say("done_rss_mb", statusMb("VmRSS:"));
    }

    // Save: the share screen comes up and writes the picture.
    bool save() {
        auto* button = editorOf(window)->findChild<QAbstractButton*>(QStringLiteral("saveButton"));
        if (!button) return fail("no Save button");
        click(button);
        if (!waitUntil([&] {
                auto* share = window.findChild<QWidget*>(QStringLiteral("ShareScreen"));
                return share && share->isVisible();
            }))
            return fail("the share screen never came");
        pause(700);
        return true;
    }
};

int drive(kit::MainWindow& window, const QString& scenario, const QString& photo, int steps) {
    Driver d{window, photo, {}};
    if (!d.open()) return 1;
    if (scenario == QLatin1String("filter")) {
        if (!d.runTool(QStringLiteral("filter"), steps)) return 1;
        d.done();
        say("hwm_filter_mb", statusMb("VmHWM:"));
        if (!d.save()) return 1;
    } else if (scenario.startsWith(QLatin1String("tool="))) {
        if (!d.runTool(scenario.mid(5), steps)) return 1;
    } else if (scenario == QLatin1String("tools")) {
        for (const char* tool : {"filter", "lookup", "effect", "gif", "adjust", "blur", "brush", "face"}) {
            if (!d.runTool(QString::fromLatin1(tool), 1)) return 1;
            d.done();
            say((std::string("hwm_") + tool + "_mb").c_str(), statusMb("VmHWM:"));
        }
        if (!d.save()) return 1;
    } else if (scenario != QLatin1String("open")) {
        return d.fail("unknown scenario"), 2;
    }
    say("hwm_mb", statusMb("VmHWM:"));
    say("rss_mb", statusMb("VmRSS:"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "make-photo") == 0) {
        QGuiApplication app(argc, argv);
        QSize size(bench::kPlasmaWidth, bench::kPlasmaHeight);
        if (argc >= 4) std::sscanf(argv[3], "%dx%d", &size.rwidth(), &size.rheight());
        return bench::ensurePlasmaPhoto(QString::fromLocal8Bit(argv[2]), size) ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: appdrive open|filter|tools|tool=T PHOTO [--steps N]\n");
        return 2;
    }
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    const QString photo = QString::fromLocal8Bit(argv[2]);
    int steps = 12;
    if (argc >= 5 && std::strcmp(argv[3], "--steps") == 0) steps = std::atoi(argv[4]);

    // From here on, what main() does.
    glint::fx::configureAllocator();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glint"));
    QApplication::setOrganizationName(QStringLiteral("Glint"));

    glint::LaunchedApp launched;
    glint::kit::MainWindow& window = launched.window();
    window.show();

    int result = 0;
    QTimer::singleShot(0, [&] {
        result = drive(window, scenario, photo, steps);
        QCoreApplication::exit(result);
    });
    app.exec();
    // The figures are out; the process ends without waiting on work still
    // running on the pool (the app's main() waits up to a second for it).
    std::fflush(stdout);
    std::_Exit(result);
}
