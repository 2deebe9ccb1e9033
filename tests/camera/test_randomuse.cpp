// The camera screen and the text flow's capture picker used at random on the
// test source: layouts, strips, the shutter, camera switches, Retry while no
// camera is plugged in, leaving and coming back, window resizes. Built with
// ThreadSanitizer this is where races between the UI, the camera's control
// thread, the capture thread and the frame pipeline show up.
//
// GLINT_SOAK_SECONDS sets how long each screen is driven (a few seconds by
// default), GLINT_SOAK_SEED the sequence of actions (printed, so a failing
// run can be repeated).
#include "app/CameraPickerController.h"
#include "camera/CameraFilterStrips.h"
#include "camera/CameraPanels.h"
#include "camera/CameraRunner.h"
#include "camera/CameraViewController.h"
#include "camera/CameraLayouts.h"
#include "camera/CameraWidgets.h"
#include "camera/LiveView.h"
#include "camera/OverlayStrips.h"
#include "camera/ShotController.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "kit/Strip.h"
#include "kit/ViewController.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "support/CameraDevices.h"

#include <mutex>
#include <random>

using namespace glint;
using namespace glint::camera;

namespace {

// Each test picks actions from a seeded generator until its time is up, then plugs one camera in
// and demands that the screen work again. Driver holds the generator, and the choices and pauses
// both come from it, so a seed repeats the draws as long as the run takes the same branches. The
// device list is shared: the test changes it while the screen's camera thread reads it through the
// lister. The loops assert nothing, so trouble there shows as a crash, a hang or a sanitizer
// report, while recovery and leftover sessions are checked after the loop and in cleanup().
int soakSeconds() {
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("GLINT_SOAK_SECONDS", &ok);
    return ok && s > 0 ? s : 4;
}

// Unlike the run length, zero and negative values count as given: -1 becomes 4294967295. Unset or
// non-numeric text gives the fixed default, so plain runs repeat one sequence.
unsigned soakSeed() {
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("GLINT_SOAK_SEED", &ok);
    return ok ? unsigned(s) : 20261217u;
}

// The id doubles as the name, so a later call with the same id describes the same camera again, as
// if it had been unplugged and put back.
CameraDevice testDevice(const QString& id, QColor colour) {
    CameraDevice d;
    d.id = id;
    d.name = id;
    d.source = media::CaptureSource::testPattern(320, 240, 30, colour);
    return d;
}

using glint::camera::test::Devices;

const QList<QSize> kWindowSizes = {{390, 844}, {900, 1000}, {1280, 1000}, {320, 480}, {700, 500}};

struct Driver {
    std::mt19937 random;
    explicit Driver(unsigned seed) : random(seed) {}
    // Gives 0 to n - 1, so below(4) gives 0 to 3. An empty range returns 0 without a draw, because
    // a distribution whose upper bound lies under its lower one is undefined.
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random); }
    // Waits 0 to 39 ms with the event loop running, so queued signals, timers and deferred deletes
    // are delivered between actions.
    void pause() { QTest::qWait(below(40)); }
    // Replaces the whole list: no camera and "a" alone come up one time in four each, both cameras
    // half the time. Camera "b" can therefore vanish while it is the one in use.
    void plugIn(Devices& devices) {
        switch (below(4)) {
        case 0: devices.set({}); break;
        case 1: devices.set({testDevice("a", QColor(200, 80, 60))}); break;
        default: devices.set({testDevice("a", QColor(200, 80, 60)), testDevice("b", QColor(60, 80, 200))}); break;
        }
    }
    // Passes over null, hidden and disabled widgets, so callers can hand in the result of
    // findChild() unchecked.
    void clickCentre(QWidget* w) {
        if (w && w->isVisible() && w->isEnabled()) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
};

// Chooses among the cells now in view. A hidden or empty strip returns before the draw, so what is
// on screen also decides how far the generator moves.
void tapSomewhere(Driver& d, kit::Strip* strip) {
    if (!strip || !strip->isVisible()) return;
    const QList<kit::StripIndex> items = strip->visibleItems();
    if (!items.isEmpty()) strip->tapItem(items[d.below(int(items.size()))]);
}

// An open alert could take the clicks and keys meant for the screen under it, and one left behind
// would carry over into the next test.
void closeAlerts() {
    for (kit::Alert* a : kit::Alert::visibleAlerts()) a->close();
}

}  // namespace

class TestRandomUse : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

public:
    TestRandomUse() {
        // A long run outlasts the test library's five-minute watchdog (read
        // once, before the first test function; in this library version it
        // is not restarted between functions, so it covers both screens).
        const int ms = (2 * soakSeconds() + 120) * 1000;
        // With 4 s per screen ms is 128000 and the default limit stands. 90 s gives exactly 300000
        // and still changes nothing, while 91 s gives 302000 and raises it. A limit already in the
        // environment wins.
        if (ms > 300000 && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(ms));
    }

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        // Set before a test builds a screen, so settings kept under this directory start empty and
        // the user's own are left alone.
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        qInfo("seed %u, %d s per screen", soakSeed(), soakSeconds());
    }
    // Runs after each test function, when its local screens are gone. Sessions end on other
    // threads, so the count is polled rather than compared once.
    void cleanup() {
        closeAlerts();
        QTRY_COMPARE_WITH_TIMEOUT(CameraRunner::liveSessionCount(), 0, 30000);
    }

    void cameraScreen() {
        Driver d(soakSeed());
        Devices devices;
        devices.set({testDevice("a", QColor(200, 80, 60)), testDevice("b", QColor(60, 80, 200))});
        kit::AppContext ctx;
        // An empty controller in place of the editor, so opening it covers the camera without any
        // work on the image.
        ctx.screens().editor = [](const QImage&) { return new kit::ViewController; };
        // Declared after the devices and the context, so at the end of the function it is
        // destroyed first, while both still exist.
        kit::Navigator nav;
        nav.resize(390, 844);
        auto* home = new kit::ViewController;
        nav.setRoot(home, true);
        auto* camera = new CameraViewController(ctx, devices.lister());
        // Short enough for a rescan to fall within a few actions of a change in the device list.
        camera->source().setRescanInterval(50);
        home->pushViewController(camera, false);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));

        QElapsedTimer clock;
        clock.start();
        int actions = 0;
        while (clock.elapsed() < soakSeconds() * 1000) {
            closeAlerts();
            // Whatever was put over the camera (an editor, a stand-in) goes.
            if (nav.top() != camera && camera->presentedViewController()) camera->presentedViewController()->dismiss(false);
            CameraPanels& panels = camera->panels();
            // Twelve equal chances, two of them for the shutter. An action whose target is hidden,
            // disabled or missing does nothing and still counts.
            switch (d.below(12)) {
            case 0: camera->selectLayout(d.below(layoutCount())); break;
            case 1: panels.open(QList<int>{0, kSubToolFrames, kSubToolGlitter, kSubToolFilters}[d.below(4)]); break;
            case 2:
                tapSomewhere(d, QList<kit::Strip*>{panels.filterStrips().categoryStrip(), panels.filterStrips().filterStrip(),
                                                   panels.overlayStrips().glitterStrip(),
                                                   panels.overlayStrips().frameStrip()}[d.below(4)]);
                break;
            case 3:
            case 4: d.clickCentre(panels.shutter()); break;
            // Found by object name: renaming the button would turn this action into a silent
            // no-op.
            case 5: d.clickCentre(camera->findChild<QToolButton*>("CameraSwitch")); break;
            case 6: d.clickCentre(camera->findChild<QPushButton*>("CameraRetry")); break;
            case 7: d.plugIn(devices); break;
            case 8: {  // leave and come back
                auto* over = new kit::ViewController;
                camera->present(over, false);
                d.pause();
                over->dismiss(false);
                break;
            }
            case 9: nav.resize(kWindowSizes[d.below(int(kWindowSizes.size()))]); break;
            case 10:
                if (camera->shots().isResultShown()) camera->shots().back();
                break;
            case 11: QTest::keyClick(camera, QList<Qt::Key>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Space}[d.below(3)]); break;
            }
            ++actions;
            d.pause();
        }
        qInfo("%d actions on the camera screen", actions);
        // It still works at the end: a camera plugged in runs again.
        closeAlerts();
        if (camera->presentedViewController()) camera->presentedViewController()->dismiss(false);
        devices.set({testDevice("a", QColor(200, 80, 60))});
        camera->retryCamera();
        QTRY_COMPARE_WITH_TIMEOUT(camera->source().state(), media::CaptureState::Running, 30000);
        // The Running state alone does not show that frames get through, so the pipeline's count
        // has to grow past this value as well.
        const auto before = camera->live().pipeline().processedCount();
        QTRY_VERIFY_WITH_TIMEOUT(camera->live().pipeline().processedCount() > before, 30000);
    }

    void capturePicker() {
        // A different seed from the camera screen's, so the two tests do not share one sequence of
        // draws.
        Driver d(soakSeed() + 1);
        Devices devices;
        devices.set({testDevice("a", QColor(200, 80, 60))});
        kit::Navigator nav;
        nav.resize(390, 844);
        auto* home = new kit::ViewController;
        nav.setRoot(home, true);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        // Turns null when the picker is deleted, which is how the loop learns that it needs a new
        // one.
        QPointer<app::CameraPickerController> picker;
        int photos = 0;
        // Captures by reference, so each new picker replaces the same pointer and adds to the same
        // photo count. The picker is also the context of its connections, so they end with it.
        const auto open = [&] {
            picker = new app::CameraPickerController(devices.lister());
            QObject::connect(picker, &app::CameraPickerController::didTakePhoto, picker, [&] { ++photos; });
            QObject::connect(picker, &app::CameraPickerController::didCancel, picker,
                             [&] { if (picker) picker->dismiss(false); });
            home->present(picker, false);
        };
        open();

        QElapsedTimer clock;
        clock.start();
        int actions = 0;
        while (clock.elapsed() < soakSeconds() * 1000) {
            // A cancelled picker may have been deleted during the last pause, and the cases below
            // use the pointer unchecked.
            if (!picker) open();
            switch (d.below(7)) {
            case 0:
            case 1: d.clickCentre(picker->findChild<QPushButton*>("Shutter")); break;
            case 2: QTest::keyClick(picker, Qt::Key_Escape); break;
            case 3: d.plugIn(devices); break;
            case 4: {  // leave and come back
                auto* over = new kit::ViewController;
                picker->present(over, false);
                d.pause();
                over->dismiss(false);
                break;
            }
            case 5: nav.resize(kWindowSizes[d.below(int(kWindowSizes.size()))]); break;
            case 6: picker->source().retry(); break;
            }
            ++actions;
            d.pause();
        }
        qInfo("%d actions on the capture picker, %d photos", actions, photos);
        // The loop may have ended with no camera listed or no picker open, so both are restored
        // before the retry.
        devices.set({testDevice("a", QColor(200, 80, 60))});
        if (!picker) open();
        picker->source().retry();
        QTRY_VERIFY_WITH_TIMEOUT(picker->canTakePhoto(), 30000);
        picker->dismiss(false);
    }
};

QTEST_MAIN(TestRandomUse)
#include "test_randomuse.moc"
