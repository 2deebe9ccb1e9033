// The live frame pipeline: grade on and off, a name change reaching the next
// frame, "none" and unknown names going on ungraded (never a frozen
// preview), only the visible part processed, and a slow consumer getting
// the newest frame instead of a backlog. Runs under ThreadSanitizer too.
#include "camera/FramePipeline.h"
#include "fx/Parallel.h"
#include "imaging/ModuleState.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace glint::camera;

namespace {
// A frame that says which one it is: its red channel holds the number.
QImage numbered(int n, QSize size = QSize(160, 120)) {
    QImage f(size, QImage::Format_ARGB32_Premultiplied);
    f.fill(QColor(n % 256, 128, 128));
    return f;
}

struct Collector {
    std::mutex lock;
    std::vector<ProcessedFrame> frames;
    void add(const ProcessedFrame& f) {
        std::lock_guard g(lock);
        frames.push_back(f);
    }
    size_t count() {
        std::lock_guard g(lock);
        return frames.size();
    }
    ProcessedFrame last() {
        std::lock_guard g(lock);
        return frames.empty() ? ProcessedFrame{} : frames.back();
    }
};

bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
}
}  // namespace

class PipelineTest : public QObject {
    Q_OBJECT
private slots:

    void gradeFollowsSwitchAndName_data() {
        QTest::addColumn<bool>("grade");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("graded");
        QTest::newRow("off") << false << "Analog" << false;
        QTest::newRow("on, a lookup") << true << "Analog" << true;
        QTest::newRow("on, another lookup") << true << "OLD 01" << true;
        QTest::newRow("on, none") << true << "none" << false;
        QTest::newRow("on, unknown name") << true << "no such lookup" << false;
    }
    void gradeFollowsSwitchAndName() {
        QFETCH(bool, grade);
        QFETCH(QString, name);
        QFETCH(bool, graded);
        const QImage frame = glint::test::naturalImage(200, 150);
        QString used;
        const glint::kit::AssetCatalog bundled(glint::kit::AssetCatalog::defaultBundleDir());
        const QImage out = processFrame(bundled, frame, {}, grade, name, 1, &used);
        const QImage plain = processFrame(bundled, frame, {}, false, name, 1);
        // Every frame comes out, graded or not: the preview never freezes.
        QVERIFY(!out.isNull());
        QCOMPARE(out.size(), frame.size());
        QCOMPARE(used.isEmpty(), !graded);
        QCOMPARE(glint::test::maxChannelDifference(out, plain) > 8, graded);
    }

    void onlyTheVisiblePartIsProcessed() {
        glint::kit::AppContext ctx;
        FramePipeline pipe(LiveGrade(ctx), 1);
        Collector got;
        pipe.setOutput([&](const ProcessedFrame& f) { got.add(f); });
        pipe.setViewport(QSizeF(390, 520), FrameOrientation{Rotation::R0, true});
        pipe.submit(numbered(1, QSize(1280, 720)));
        QVERIFY(waitFor([&] { return got.count() == 1; }));
        const ProcessedFrame f = got.last();
        QCOMPARE(f.region, QRect(370, 0, 540, 720));
        QCOMPARE(f.image.size(), QSize(540, 720));
        QCOMPARE(f.frameSize, QSize(1280, 720));
        QVERIFY(f.orientation.mirrored);
        QCOMPARE(pipe.latest().serial, f.serial);
    }

    // The switch and the name are read for every frame: a change made
    // between two frames reaches the second.
    void changesReachTheNextFrame() {
        glint::kit::AppContext ctx;
        FramePipeline pipe(LiveGrade(ctx), 1);
        Collector got;
        pipe.setOutput([&](const ProcessedFrame& f) { got.add(f); });
        const QImage frame = glint::test::naturalImage(120, 90);
        pipe.submit(frame);
        QVERIFY(waitFor([&] { return got.count() == 1; }));
        QVERIFY(got.last().lookupName.isEmpty());
        ctx.service<LiveGradeSwitch>().on = true;
        pipe.submit(frame);
        QVERIFY(waitFor([&] { return got.count() == 2; }));
        QCOMPARE(got.last().lookupName, QStringLiteral("Analog"));
        ctx.lookup().setName(QStringLiteral("OLD 02"));
        pipe.submit(frame);
        QVERIFY(waitFor([&] { return got.count() == 3; }));
        QCOMPARE(got.last().lookupName, QStringLiteral("OLD 02"));
        ctx.lookup().setName(QStringLiteral("none"));
        pipe.submit(frame);
        QVERIFY(waitFor([&] { return got.count() == 4; }));
        QVERIFY(got.last().lookupName.isEmpty());
        QVERIFY(!got.last().image.isNull());
    }

    // A consumer slower than the camera: frames that arrive meanwhile
    // replace the waiting one, so nothing queues and the newest is shown.
    void slowConsumerGetsTheNewestFrame() {
        glint::kit::AppContext ctx;
        FramePipeline pipe(LiveGrade(ctx), 1);
        Collector got;
        // The consumer holds each frame until three newer ones were
        // submitted (or the last one was), whatever the machine's speed.
        std::atomic<int> submitted{0};
        std::atomic<bool> slow{true};
        constexpr int kFrames = 60;
        pipe.setOutput([&](const ProcessedFrame& f) {
            got.add(f);
            const int n = f.frameSize.width() - 100;
            while (slow.load() && submitted.load() < std::min(n + 3, kFrames))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        for (int n = 1; n <= kFrames; ++n) {
            // The frame's width tells which one it was.
            pipe.submit(numbered(n, QSize(100 + n, 60)));
            submitted = n;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QVERIFY(waitFor([&] { return got.last().frameSize.width() == 100 + kFrames; }));
        slow = false;
        pipe.stop();
        QVERIFY(got.count() < size_t(kFrames / 2));
        QVERIFY(pipe.droppedCount() > 0);
        QCOMPARE(got.count() + pipe.droppedCount(), size_t(kFrames));
    }

    // Frames from several threads while the settings change and the
    // pipeline stops and starts: no race, no lost wake-up, no frame after stop.
    void concurrentSubmitStopStart() {
        glint::kit::AppContext ctx;
        FramePipeline pipe(LiveGrade(ctx), 2);
        std::atomic<int> afterStop{0};
        std::atomic<bool> stopped{false};
        pipe.setOutput([&](const ProcessedFrame&) {
            if (stopped.load()) ++afterStop;
        });
        std::atomic<bool> run{true};
        std::vector<std::thread> producers;
        for (int t = 0; t < 3; ++t)
            producers.emplace_back([&, t] {
                int n = 0;
                while (run.load()) {
                    pipe.submit(numbered(t * 50 + (n++ % 50), QSize(96, 64)));
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
            });
        for (int i = 0; i < 30; ++i) {
            ctx.service<LiveGradeSwitch>().on = i % 2 == 0;
            pipe.setViewport(QSizeF(40 + i, 60), FrameOrientation{Rotation::R0, i % 3 == 0});
            ctx.lookup().setName(i % 2 ? QStringLiteral("Analog") : QStringLiteral("none"));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            pipe.stop();
            stopped = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stopped = false;
            pipe.start();
        }
        // However few frames the loaded machine got through above.
        QVERIFY(waitFor([&] { return pipe.processedCount() > 0; }));
        run = false;
        for (auto& t : producers) t.join();
        pipe.stop();
        QCOMPARE(afterStop.load(), 0);
    }
    // A camera faster than the machine can grade must not hold a pool
    // worker for as long as it runs: other work queued on the pool meanwhile
    // (the still a shutter press makes) gets its turn between two frames.
    void aCameraTooFastForTheMachineLeavesThePoolAShare() {
        glint::kit::AppContext ctx;
        FramePipeline pipe(LiveGrade(ctx), 1);
        std::atomic<int> shown{0};
        pipe.setOutput([&](const ProcessedFrame&) {
            ++shown;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        std::atomic<bool> run{true};
        std::thread camera([&] {
            for (int n = 0; run.load(); ++n) {
                pipe.submit(numbered(n % 50, QSize(96, 64)));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        QVERIFY(waitFor([&] { return shown.load() > 0; }));
        // Every other worker busy, as on a two-core machine where the pool
        // has one worker: only the pipeline's worker can take the next task.
        std::mutex gate;
        std::unique_lock closed(gate);
        std::atomic<int> parked{0};
        for (int i = 1; i < glint::fx::workerCount(); ++i)
            glint::fx::runOnPool([&] {
                ++parked;
                std::lock_guard wait(gate);
            });
        QVERIFY(waitFor([&] { return parked.load() == glint::fx::workerCount() - 1; }));
        std::atomic<bool> ran{false};
        glint::fx::runOnPool([&] { ran = true; });
        const bool served = waitFor([&] { return ran.load(); });
        closed.unlock();
        run = false;
        camera.join();
        pipe.stop();
        QVERIFY(waitFor([&] { return ran.load(); }));
        QVERIFY(served);
    }
};

QTEST_GUILESS_MAIN(PipelineTest)
#include "test_pipeline.moc"
