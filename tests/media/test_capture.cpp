// The capture layer: frames through the generated test source, the session's
// start/stop/restart cycle, a slow consumer on the newest-frame mailbox,
// missing devices, the choice of camera format and the mapping of pipeline
// errors to states.
#include "media/CaptureSession.h"
#include "media/CaptureTypes.h"

#include <gst/gst.h>

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace glint::media;

Q_DECLARE_METATYPE(glint::media::CaptureMode)

namespace {
bool waitForFrames(CaptureSession& s, quint64 count, int timeoutMs = 30000) {
    QElapsedTimer t;
    t.start();
    while (s.frameCount() < count && t.elapsed() < timeoutMs) QTest::qWait(10);
    return s.frameCount() >= count;
}

// Resident memory of this process in MiB.
double residentMiB() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}
}  // namespace

class CaptureTest : public QObject {
    Q_OBJECT
private slots:
    void testSourceDeliversFramesOfItsSizeAndColour_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("720p red") << 1280 << 720 << QColor(255, 0, 0);
        QTest::newRow("odd size teal") << 333 << 187 << QColor(0x43, 0xd5, 0xb8);
        QTest::newRow("portrait blue") << 240 << 320 << QColor(10, 40, 230);
    }
    void testSourceDeliversFramesOfItsSizeAndColour() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QColor, colour);
        CaptureSession session(CaptureSource::testPattern(width, height, 30, colour));
        // The signal comes from the capture thread: counted on this one. The
        // session is the context, so a signal still queued when the row ends
        // dies with it instead of reaching the next row.
        int available = 0;
        connect(&session, &CaptureSession::frameAvailable, &session, [&] { ++available; });
        QVERIFY2(session.start(), qPrintable(session.stateMessage()));
        QCOMPARE(session.state(), CaptureState::Running);
        // Told once; the frame waits until it is taken, however many newer
        // frames replace it meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(available > 0, 30000);
        QVERIFY(waitForFrames(session, session.frameCount() + 3));
        QCoreApplication::processEvents();
        QCOMPARE(available, 1);
        const auto taken = session.takeFrame();
        QVERIFY(taken.has_value());
        QVERIFY(taken->number >= 1);
        const QImage frame = taken->image;
        QCOMPARE(frame.size(), QSize(width, height));
        QCOMPARE(frame.format(), QImage::Format_ARGB32_Premultiplied);
        for (QPoint p : {QPoint(0, 0), QPoint(width / 2, height / 2), QPoint(width - 1, height - 1)}) {
            const QColor c = frame.pixelColor(p);
            QVERIFY2(std::abs(c.red() - colour.red()) <= 2 && std::abs(c.green() - colour.green()) <= 2 &&
                         std::abs(c.blue() - colour.blue()) <= 2 && c.alpha() == 255,
                     qPrintable(QString("pixel %1 at (%2,%3)").arg(c.name(QColor::HexArgb)).arg(p.x()).arg(p.y())));
        }
        session.stop();
        QCOMPARE(session.state(), CaptureState::Stopped);
    }

    void startStopStartKeepsDelivering() {
        CaptureSession session(CaptureSource::testPattern(320, 240, 60, Qt::green));
        QSignalSpy states(&session, &CaptureSession::stateChanged);
        QVERIFY(session.start());
        QVERIFY(waitForFrames(session, 3));
        session.stop();
        QCOMPARE(session.state(), CaptureState::Stopped);
        // Nothing arrives once stopped.
        const quint64 after = session.frameCount();
        QTest::qWait(150);
        QCOMPARE(session.frameCount(), after);
        QVERIFY(session.start());
        QVERIFY(waitForFrames(session, 3));
        QVERIFY(session.restart());
        QVERIFY(waitForFrames(session, 2));
        const auto first = session.frames().waitAndTake(std::chrono::seconds(30));
        QVERIFY(first);
        QCOMPARE(first->image.size(), QSize(320, 240));
        // A source change takes effect at the next restart.
        session.setSource(CaptureSource::testPattern(64, 48, 60, Qt::blue));
        QVERIFY(session.restart());
        // The first frame taken after the restart is the new source's, never
        // one the old pipeline left behind while it was torn down.
        const auto changed = session.frames().waitAndTake(std::chrono::seconds(30));
        QVERIFY(changed);
        QCOMPARE(changed->image.size(), QSize(64, 48));
        QVERIFY(states.count() >= 6);
    }

    // A consumer that holds each frame until three newer ones have arrived
    // (100 ms on the 30 fps source): on the UI thread (told by the coalesced
    // signal) or on a thread of its own (blocking on the mailbox). It always
    // takes the newest frame, nothing is consumed once stop() has returned,
    // and memory stays flat.
    void aSlowConsumerGetsFreshFramesAndStopsPromptly_data() {
        QTest::addColumn<bool>("ownThread");
        QTest::newRow("UI thread, signalled") << false;
        QTest::newRow("own thread, blocking") << true;
    }
    void aSlowConsumerGetsFreshFramesAndStopsPromptly() {
        QFETCH(bool, ownThread);
        CaptureSession session(CaptureSource::testPattern(320, 240, 30, Qt::darkCyan));
        std::atomic<int> consumed{0};
        std::atomic<bool> stopped{false};
        std::atomic<int> afterStop{0};
        quint64 lastNumber = 0;
        bool wentBack = false;
        quint64 stale = 0;  // frames taken although a newer one had been posted
        // Takes the waiting frame. Every frame counted before the take was
        // posted by then, but for the last one counted (counted, not yet
        // posted): the frame taken is that one, the one before, or newer.
        auto takeNewest = [&](auto take) {
            const bool late = stopped;
            const quint64 countedBefore = session.frameCount();
            auto f = take();
            if (f && late) ++afterStop;
            if (f && f->number + 1 < countedBefore) ++stale;
            return f;
        };
        auto consume = [&](const CapturedFrame& f) {
            if (f.number <= lastNumber) wentBack = true;
            lastNumber = f.number;
            ++consumed;
            while (!stopped && session.frameCount() < f.number + 3) QThread::msleep(2);
        };
        std::thread consumer;
        if (ownThread) {
            consumer = std::thread([&] {
                // Waits for the first frame; ends when the stop closes the mailbox.
                while (auto f = takeNewest([&] { return session.frames().waitAndTake(std::chrono::minutes(10)); }))
                    consume(*f);
            });
        } else {
            connect(&session, &CaptureSession::frameAvailable, &session, [&] {
                if (auto f = takeNewest([&] { return session.takeFrame(); })) consume(*f);
            });
        }
        QVERIFY2(session.start(), qPrintable(session.stateMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(consumed >= 5, 30000);  // settle before measuring memory
        const double before = residentMiB();
        QTRY_VERIFY_WITH_TIMEOUT(consumed >= 30, 60000);
        const double grown = residentMiB() - before;

        session.stop();
        stopped = true;
        if (ownThread) consumer.join();
        // A notification still queued for the UI consumer finds the mailbox empty.
        QCoreApplication::processEvents();

        qInfo("%d frames consumed, %llu replaced, memory %+.1f MiB", consumed.load(),
              session.frames().replacedCount(), grown);
        QCOMPARE(afterStop.load(), 0);
        QCOMPARE(stale, quint64(0));
        QVERIFY(!wentBack);
        // Three frames arrive while one is held: the first two of them are
        // replaced unseen.
        QVERIFY(session.frames().replacedCount() >= quint64(consumed - 1));
        QVERIFY2(grown < 64, qPrintable(QString("memory grew by %1 MiB").arg(grown)));
    }

    void concurrentControlCallsAreSerialised() {
        CaptureSession session(CaptureSource::testPattern(160, 120, 60, Qt::red));
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&session, i] {
                for (int k = 0; k < 3; ++k) {
                    if ((i + k) % 2) session.stop();
                    else session.restart();
                }
            });
        for (auto& t : threads) t.join();
        QVERIFY(session.restart());
        QVERIFY(waitForFrames(session, 2));
        session.stop();
        QCOMPARE(session.state(), CaptureState::Stopped);
    }

    void missingDeviceGivesNoDeviceState() {
        CaptureSession session(CaptureSource::device("/dev/video-glint-missing-9"));
        QSignalSpy states(&session, &CaptureSession::stateChanged);
        QVERIFY(!session.start());
        QCOMPARE(session.state(), CaptureState::NoDevice);
        QVERIFY(session.stateMessage().contains("No camera"));
        QCOMPARE(states.last().at(0).value<CaptureState>(), CaptureState::NoDevice);
        QCOMPARE(session.frameCount(), quint64(0));
        // Stopping a session that never ran keeps the reason visible.
        session.stop();
        QCOMPARE(session.state(), CaptureState::NoDevice);
    }

    void aDeviceNodeThatIsNotACameraFails() {
        // /dev/null opens, but it is no video device: a failure, never a hang.
        CaptureSession session(CaptureSource::device("/dev/null"));
        QVERIFY(!session.start());
        QVERIFY(isCaptureFailure(session.state()));
        QVERIFY(!session.stateMessage().isEmpty());
    }

    void environmentChoosesTheSource() {
        qputenv("GLINT_CAMERA", "test");
        QCOMPARE(CaptureSource::fromEnvironment().kind, CaptureSource::Kind::TestPattern);
        qputenv("GLINT_CAMERA", "/dev/video3");
        QCOMPARE(CaptureSource::fromEnvironment().devicePath, QString("/dev/video3"));
        qunsetenv("GLINT_CAMERA");
        QCOMPARE(CaptureSource::fromEnvironment().kind, CaptureSource::Kind::Device);
        QVERIFY(CaptureSource::fromEnvironment().devicePath.isEmpty());
    }

    void modeChoice_data() {
        using E = CaptureMode::Encoding;
        QTest::addColumn<QList<CaptureMode>>("offered");
        QTest::addColumn<CaptureMode>("expected");
        const CaptureMode mjpeg720{E::Jpeg, 1280, 720, 30};
        const CaptureMode raw720{E::Raw, 1280, 720, 10};
        const CaptureMode raw480{E::Raw, 640, 480, 30};
        const CaptureMode mjpeg1080{E::Jpeg, 1920, 1080, 30};
        QTest::newRow("mjpeg 720p30 wins over raw") << QList{raw480, raw720, mjpeg720, mjpeg1080} << mjpeg720;
        QTest::newRow("no mjpeg 720p30: raw closest") << QList{mjpeg1080, raw480} << raw480;
        QTest::newRow("slow raw 720p loses to 480p30") << QList{raw720, raw480} << raw480;
        QTest::newRow("only raw 720p slow") << QList{raw720} << raw720;
        QTest::newRow("only mjpeg 1080p") << QList{mjpeg1080} << mjpeg1080;
        QTest::newRow("nothing offered") << QList<CaptureMode>{} << CaptureMode{};
    }
    void modeChoice() {
        QFETCH(QList<CaptureMode>, offered);
        QFETCH(CaptureMode, expected);
        QCOMPARE(chooseCaptureMode(offered), expected);
    }

    void faultMapping_data() {
        using D = CaptureFault::Domain;
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("debug");
        QTest::addColumn<bool>("wasRunning");
        QTest::addColumn<int>("expected");
        QTest::newRow("not found") << int(D::Resource) << int(GST_RESOURCE_ERROR_NOT_FOUND)
                                   << "Cannot identify device '/dev/video9'." << false << int(CaptureState::NoDevice);
        QTest::newRow("busy") << int(D::Resource) << int(GST_RESOURCE_ERROR_BUSY)
                              << "Device '/dev/video0' is busy" << false << int(CaptureState::Busy);
        QTest::newRow("permission") << int(D::Resource) << int(GST_RESOURCE_ERROR_OPEN_READ_WRITE)
                                    << "system error: Permission denied" << false << int(CaptureState::PermissionDenied);
        QTest::newRow("not authorised") << int(D::Resource) << int(GST_RESOURCE_ERROR_NOT_AUTHORIZED)
                                        << "" << false << int(CaptureState::PermissionDenied);
        QTest::newRow("read error while running") << int(D::Resource) << int(GST_RESOURCE_ERROR_READ)
                                                  << "poll error 1: No such device (19)" << true << int(CaptureState::Unplugged);
        QTest::newRow("no such device at open") << int(D::Resource) << int(GST_RESOURCE_ERROR_OPEN_READ_WRITE)
                                                << "No such device" << false << int(CaptureState::NoDevice);
        QTest::newRow("format") << int(D::Stream) << int(GST_STREAM_ERROR_FORMAT)
                                << "" << false << int(CaptureState::Failed);
        QTest::newRow("not negotiated") << int(D::Stream) << int(GST_STREAM_ERROR_FAILED)
                                        << "streaming stopped, reason not-negotiated (-4)" << false << int(CaptureState::Failed);
        QTest::newRow("core") << int(D::Core) << int(GST_CORE_ERROR_FAILED) << "" << true << int(CaptureState::Failed);
    }
    void faultMapping() {
        QFETCH(int, domain);
        QFETCH(int, code);
        QFETCH(QString, debug);
        QFETCH(bool, wasRunning);
        QFETCH(int, expected);
        CaptureFault f{CaptureFault::Domain(domain), code, "element message", debug, wasRunning};
        const auto m = classifyCaptureFault(f);
        QCOMPARE(int(m.state), expected);
        QVERIFY(!m.message.isEmpty());
    }
};

QTEST_MAIN(CaptureTest)
#include "test_capture.moc"
