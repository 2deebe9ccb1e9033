// The camera runner: one session per appearance on its own thread, the
// failure states with their messages, a camera that appears while none
// runs, camera switching, and storms of appear/disappear that must neither
// crash nor leak a session. Runs under ThreadSanitizer too.
#include "camera/CameraRunner.h"
#include "media/CaptureSession.h"

#include <QTemporaryFile>
#include <QtTest>

#include "support/CameraDevices.h"

#include <atomic>
#include <mutex>

using namespace glint::camera;
using glint::media::CaptureSource;
using glint::media::CaptureState;

namespace {
// Checks a CameraRunner from outside: a test fills a device list, hands its lister to the runner,
// sends appear(), switchTo() or disappear(), and waits before it looks at the result. The commands
// take effect on another thread, so state is read after waitForState() or waitUntilSettled(), and
// signals are polled because they arrive through the event loop. Frames reach the sink outside the
// test thread, which is why the values it writes are atomic. Those values and the device list are
// declared ahead of the runner so that they outlive it.
CameraDevice testDevice(const QString& id, QColor colour = Qt::green) {
    CameraDevice d;
    d.id = id;
    d.name = id;
    d.source = CaptureSource::testPattern(160, 120, 60, colour);
    return d;
}

using glint::camera::test::Devices;

// Looks every 5 ms and runs the event loop in between. A state that comes and goes between two
// looks is missed, so this suits states that last. The final read decides the result, also after a
// timeout.
bool waitForState(CameraRunner& r, CaptureState s, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (r.state() != s && t.elapsed() < ms) QTest::qWait(5);
    return r.state() == s;
}
}  // namespace

// The live session count is static, so a session left behind by one test would also upset the
// counts in the next.
class SessionTest : public QObject {
    Q_OBJECT
private slots:
    void appearRunsDisappearStops() {
        Devices devices;
        devices.set({testDevice("cam")});
        std::atomic<int> frames{0};
        {
            // Lives in an inner scope so that the last session count is taken after its
            // destructor.
            CameraRunner runner(devices.lister());
            runner.setFrameSink([&](const QImage& f) {
                // Only frames of the size testDevice() asked for count, so a wrong size makes the
                // wait below time out.
                if (f.size() == QSize(160, 120)) ++frames;
            });
            // Heard on this (the UI) thread through the queued signal.
            QObject receiver;
            QList<CaptureState> states;
            // The receiver belongs to the test thread, so the slot runs there and the list needs
            // no lock.
            connect(&runner, &CameraRunner::stateChanged, &receiver,
                    [&](CaptureState s, const QString&) { states.append(s); });
            runner.appear();
            QVERIFY(waitForState(runner, CaptureState::Running));
            QTRY_VERIFY_WITH_TIMEOUT(frames.load() > 3, 30000);
            QCOMPARE(runner.currentDevice().id, QStringLiteral("cam"));
            QCOMPARE(CameraRunner::liveSessionCount(), 1);
            runner.disappear();
            QVERIFY(runner.waitUntilSettled(30000));
            QCOMPARE(runner.state(), CaptureState::Stopped);
            QCOMPARE(CameraRunner::liveSessionCount(), 0);
            // The runner has settled by now, but its last signal may still be queued, so the list
            // is polled where the state was compared directly.
            QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last() == CaptureState::Stopped, 30000);
            QVERIFY(states.contains(CaptureState::Running));
            // The wait gives a late frame time to arrive: a sink call after the runner has settled
            // would raise the count.
            const int seen = frames.load();
            QTest::qWait(100);
            QCOMPARE(frames.load(), seen);
        }
        QCOMPARE(CameraRunner::liveSessionCount(), 0);
    }

    void failureStates_data() {
        QTest::addColumn<QString>("devicePath");  // empty: no camera listed
        QTest::addColumn<CaptureState>("expected");
        QTest::newRow("no camera") << QString() << CaptureState::NoDevice;
        QTest::newRow("device node gone") << "/dev/video-glint-missing" << CaptureState::NoDevice;
        QTest::newRow("not a camera") << "regular-file" << CaptureState::NoDevice;
    }
    void failureStates() {
        QFETCH(QString, devicePath);
        QFETCH(CaptureState, expected);
        // The file gets its name and exists on disk once open() has run, so this must come before
        // fileName() is used.
        QTemporaryFile notACamera;
        QVERIFY(notACamera.open());
        Devices devices;
        // An empty path leaves the list empty, so the runner has nothing to open. The other rows
        // list a device whose source cannot be opened as a camera.
        if (!devicePath.isEmpty()) {
            CameraDevice d;
            d.id = d.name = devicePath;
            d.source = CaptureSource::device(devicePath == "regular-file" ? notACamera.fileName() : devicePath);
            devices.set({d});
        }
        // Has to be set before appear() can cause the warning. The row also fails if the warning
        // does not come.
        if (devicePath == "regular-file") QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Capture error"));
        CameraRunner runner(devices.lister());
        runner.appear();
        QVERIFY(runner.waitUntilSettled(30000));
        QCOMPARE(runner.state(), expected);
        QVERIFY(!runner.message().isEmpty());
        QCOMPARE(CameraRunner::liveSessionCount(), 0);
    }

    // Nothing plugged in, then a camera arrives: it starts without Retry.
    void cameraAppearsWhileNoneRuns() {
        Devices devices;
        CameraRunner runner(devices.lister());
        runner.setRescanInterval(50);
        runner.appear();
        // Seeing NoDevice first proves that the first search found nothing. Without this wait it
        // might already find the camera, and the rescan would go untested.
        QVERIFY(waitForState(runner, CaptureState::NoDevice));
        devices.set({testDevice("late")});
        QVERIFY(waitForState(runner, CaptureState::Running));
        QCOMPARE(runner.currentDevice().id, QStringLiteral("late"));
        runner.disappear();
        QVERIFY(runner.waitUntilSettled(30000));
    }

    void switchMovesToTheOtherCamera() {
        Devices devices;
        devices.set({testDevice("one", Qt::red), testDevice("two", Qt::blue)});
        std::atomic<QRgb> lastPixel{0};
        CameraRunner runner(devices.lister());
        runner.setFrameSink([&](const QImage& f) { lastPixel = f.pixel(5, 5); });
        QObject receiver;
        QStringList changed;
        connect(&runner, &CameraRunner::cameraChanged, &receiver, [&](const QString& id) { changed.append(id); });
        // Asks for the second camera in the list, so a runner that simply took the first would
        // fail.
        runner.appear(QStringLiteral("two"));
        QVERIFY(waitForState(runner, CaptureState::Running));
        QCOMPARE(runner.currentDevice().id, QStringLiteral("two"));
        // The colour tells the cameras apart: blue is 255 for "two" and 0 for "one", and 200
        // leaves room for losses in conversion.
        QTRY_VERIFY_WITH_TIMEOUT(qBlue(lastPixel.load()) > 200, 30000);
        runner.switchTo(QStringLiteral("one"));
        QVERIFY(runner.waitUntilSettled(30000));
        QCOMPARE(runner.state(), CaptureState::Running);
        QTRY_VERIFY_WITH_TIMEOUT(qRed(lastPixel.load()) > 200, 30000);
        // Compares the whole list, so a repeated or extra signal fails too.
        QTRY_COMPARE_WITH_TIMEOUT(changed, QStringList({"two", "one"}), 30000);
        QCOMPARE(CameraRunner::liveSessionCount(), 1);
    }

    // Quick appear/disappear cycles, as a screen covered and uncovered in
    // a hurry: the last command wins, and no session is left behind.
    void appearDisappearStorm_data() {
        QTest::addColumn<bool>("endsRunning");
        QTest::newRow("ends hidden") << false;
        QTest::newRow("ends shown") << true;
    }
    void appearDisappearStorm() {
        QFETCH(bool, endsRunning);
        Devices devices;
        devices.set({testDevice("storm")});
        std::atomic<int> frames{0};
        CameraRunner runner(devices.lister());
        runner.setFrameSink([&](const QImage&) { ++frames; });
        for (int i = 0; i < 100; ++i) {
            runner.appear();
            // True for i = 0, 7, up to 98, so 15 of the 100 cycles give the start a moment to get
            // going. In the other 85 disappear() follows at once.
            if (i % 7 == 0) QTest::qWait(1);
            runner.disappear();
        }
        if (endsRunning) runner.appear();
        QVERIFY(runner.waitUntilSettled(30000));
        QCOMPARE(runner.state(), endsRunning ? CaptureState::Running : CaptureState::Stopped);
        // A cancelled start lets go of its session a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(CameraRunner::liveSessionCount(), endsRunning ? 1 : 0, 30000);
        if (endsRunning) {
            // Taken after settling, so frames from earlier cycles do not help: at least three new
            // ones must arrive.
            const int before = frames.load();
            QTRY_VERIFY_WITH_TIMEOUT(frames.load() > before + 2, 30000);
        }
    }

    // The runner is destroyed in the middle of a start.
    void destroyedWhileStarting() {
        Devices devices;
        devices.set({testDevice("brief")});
        for (int i = 0; i < 10; ++i) {
            // The wait grows from 0 to 9 ms, so the destructor meets the start at different
            // stages. No disappear() is sent, so the destructor has to end the session itself.
            CameraRunner runner(devices.lister());
            runner.appear();
            QTest::qWait(i);
        }
        // Compared without polling: each destructor must have let go of its session before it
        // returned.
        QCOMPARE(CameraRunner::liveSessionCount(), 0);
    }
};

QTEST_MAIN(SessionTest)
#include "test_session.moc"
