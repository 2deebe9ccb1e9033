// The newest-wins render queue: which results land, on which thread, and
// what happens when jobs fail or the owner goes away mid-render.
#include "kit/RenderQueue.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

using glint::kit::RenderQueue;

namespace {

// A gate a pool job waits at until the test opens it, so the test knows a
// job is running (entered) and decides when it may finish.
class Gate {
public:
    // Counts itself in before waiting, so waitEntered sees the job even if it asks later. The wait
    // releases the mutex, which lets open() take it. Once the gate is open the predicate is
    // already true and a job passes straight through.
    void waitHere() {
        std::unique_lock lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Returns false after 30 seconds, so a job that never starts fails the test instead of hanging
    // it.
    bool waitEntered(int count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return entered_ >= count; });
    }
    void open() {
        {
            // The flag changes under the mutex: otherwise a job could test it, find it false and
            // miss the notification before it starts to wait. A gate never closes again.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool open_ = false;
};

// Runs events until `done` or the time-out.
template <class Pred>
bool spinUntil(Pred done, int timeoutMs = 30000) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events.
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        // Results land through this thread's events, so merely sleeping here would never see a
        // delivery.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs events until the queue says it is idle (through whenIdle).
bool settles(RenderQueue& queue, int timeoutMs = 30000) {
    // Shared with the callback, which may still be held by the queue when a time-out has ended
    // this function; a reference to a local would dangle.
    auto done = std::make_shared<bool>(false);
    queue.whenIdle([done] { *done = true; });
    return spinUntil([done] { return *done; }, timeoutMs);
}

}  // namespace

// The usual course is to park a first job at a Gate, submit or cancel while it is certainly
// running, then open the gate and run events until the queue settles. Deliveries run on the test's
// thread, so plain locals serve there, while values set inside jobs are atomic.
class RenderQueueTest : public QObject {
    Q_OBJECT
private slots:
    void aBurstWhileOneRunsDeliversOnlyTheLast() {
        RenderQueue queue;
        auto gate = std::make_shared<Gate>();
        std::atomic<int> rendered{0};
        QList<int> delivered;
        queue.submit<int>([gate, &rendered] { gate->waitHere(); ++rendered; return 0; },
                          [&](int v) { delivered << v; });
        QVERIFY(gate->waitEntered());
        // All ten arrive while job 0 is held at the gate, so each one replaces the one waiting
        // before it.
        for (int i = 1; i <= 10; ++i)
            queue.submit<int>([i, &rendered] { ++rendered; return i; }, [&](int v) { delivered << v; });
        gate->open();
        QVERIFY(settles(queue));
        // The running job's result is stale; the nine skipped ones never ran.
        QCOMPARE(delivered, QList<int>{10});
        // Two renders: job 0, which was already running, and job 10.
        QCOMPARE(rendered.load(), 2);
    }

    // With intermediate results on, a result newer than the last delivered
    // one lands even though newer jobs were submitted meanwhile (a drag shows
    // progress); jobs overtaken while waiting are still skipped.
    void intermediateResultsShowProgressDuringABurst_data() {
        QTest::addColumn<bool>("intermediate");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("newest only") << false << QList<int>{10};
        // Job 0 lands because nothing newer has been delivered when it ends; 1 to 9 are overtaken
        // while waiting, and 10 lands last.
        QTest::newRow("intermediate") << true << QList<int>{0, 10};
    }
    void intermediateResultsShowProgressDuringABurst() {
        QFETCH(bool, intermediate);
        QFETCH(QList<int>, expected);
        RenderQueue queue;
        queue.setDeliversIntermediateResults(intermediate);
        auto gate = std::make_shared<Gate>();
        std::atomic<int> rendered{0};
        QList<int> delivered;
        queue.submit<int>([gate, &rendered] { gate->waitHere(); ++rendered; return 0; },
                          [&](int v) { delivered << v; });
        QVERIFY(gate->waitEntered());
        for (int i = 1; i <= 10; ++i)
            queue.submit<int>([i, &rendered] { ++rendered; return i; }, [&](int v) { delivered << v; });
        gate->open();
        QVERIFY(settles(queue));
        QCOMPARE(delivered, expected);
        // The mode changes what is delivered, not what is rendered: both rows run two jobs.
        QCOMPARE(rendered.load(), 2);
    }

    // Both results were posted before this thread ran its events: in
    // intermediate mode each lands once, oldest first.
    void intermediateResultsPostedTogetherLandInOrder() {
        RenderQueue queue;
        queue.setDeliversIntermediateResults(true);
        std::atomic<int> done{0};
        QList<int> delivered;
        queue.submit<int>([&] { ++done; return 1; }, [&](int v) { delivered << v; });
        while (done < 1) QThread::msleep(1);
        // The counter goes up before the job returns, so this pause gives the queue time to post
        // the result. Sleeping runs no events, so the result stays undelivered.
        QThread::msleep(20);
        // This job has to start without any help from this thread's events, or the loop below
        // would never end.
        queue.submit<int>([&] { ++done; return 2; }, [&](int v) { delivered << v; });
        while (done < 2) QThread::msleep(1);
        QThread::msleep(20);
        QVERIFY(settles(queue));
        QCOMPARE(delivered, (QList<int>{1, 2}));
    }

    void intermediateModeStillDropsOnCancelAndOwnerGone_data() {
        QTest::addColumn<bool>("destroyOwner");
        QTest::newRow("cancel") << false;
        QTest::newRow("owner gone") << true;
    }
    void intermediateModeStillDropsOnCancelAndOwnerGone() {
        QFETCH(bool, destroyOwner);
        auto owner = std::make_unique<QObject>();
        auto* queue = new RenderQueue(owner.get());
        queue->setDeliversIntermediateResults(true);
        auto gate = std::make_shared<Gate>();
        // Held by shared pointer, like the gate, because a running job outlives the queue when the
        // owner is destroyed.
        auto finished = std::make_shared<std::atomic<int>>(0);
        int delivered = 0;
        queue->submit<int>([gate, finished] { gate->waitHere(); return ++*finished; }, [&](int) { ++delivered; });
        QVERIFY(gate->waitEntered());
        queue->submit<int>([finished] { return ++*finished; }, [&](int) { ++delivered; });
        if (destroyOwner) {
            // The job is still parked at the gate, which opens only afterwards, so destroying the
            // queue must not wait for running jobs: that would deadlock.
            owner.reset();
        } else {
            queue->cancel();
        }
        gate->open();
        // One finish is enough to wait for: the second job was still waiting when it was dropped
        // and need not run.
        QVERIFY(spinUntil([&] { return finished->load() >= 1; }));
        // A missing delivery cannot be waited for, so events run for a while to give a wrong one
        // the chance to land.
        QTest::qWait(50);
        QCOMPARE(delivered, 0);
        // The queue was destroyed with its owner, so the pointer must not be used beyond here in
        // that row.
        if (destroyOwner) return;
        // A submit after the cancel is delivered as usual.
        queue->submit<int>([] { return 3; }, [&](int v) { delivered = v; });
        QVERIFY(settles(*queue));
        QCOMPARE(delivered, 3);
    }

    // Here the first job is already finished when the newer one comes in, so checking for
    // staleness as the job ends is too early; it has to be checked at delivery.
    void aResultWaitingForTheUiThreadIsDroppedByANewerSubmit() {
        RenderQueue queue;
        std::atomic<bool> firstDone{false};
        QList<QString> delivered;
        queue.submit([&] { firstDone = true; return QStringLiteral("old"); },
                     [&](QString s) { delivered << s; });
        // The first result is posted to this thread, which does not run
        // events until the newer job is in.
        while (!firstDone) QThread::msleep(1);
        QThread::msleep(30);
        queue.submit([] { return QStringLiteral("new"); }, [&](QString s) { delivered << s; });
        QVERIFY(settles(queue));
        QCOMPARE(delivered, QList<QString>{"new"});
    }

    void cancelDropsRunningAndWaitingJobs() {
        RenderQueue queue;
        QSignalSpy idle(&queue, &RenderQueue::idle);
        auto gate = std::make_shared<Gate>();
        std::atomic<int> rendered{0};
        int delivered = 0;
        queue.submit<int>([gate, &rendered] { gate->waitHere(); return ++rendered; }, [&](int) { ++delivered; });
        QVERIFY(gate->waitEntered());
        queue.submit<int>([&rendered] { return ++rendered; }, [&](int) { ++delivered; });
        queue.cancel();
        gate->open();
        QVERIFY(settles(queue));
        // The owner still hears that the queue has gone idle.
        QVERIFY(spinUntil([&] { return idle.count() > 0; }));
        QCOMPARE(delivered, 0);
        // A running job is not interrupted: it finishes and its value is thrown away. The waiting
        // one never starts.
        QCOMPARE(rendered.load(), 1);
        // The queue keeps working after a cancel.
        queue.submit<int>([] { return 7; }, [&](int v) { delivered = v; });
        QVERIFY(settles(queue));
        QCOMPARE(delivered, 7);
    }

    void aThrowingJobDeliversNothingAndTheQueueGoesOn_data() {
        QTest::addColumn<bool>("standardException");
        QTest::newRow("std::runtime_error") << true;
        QTest::newRow("other type") << false;
    }
    void aThrowingJobDeliversNothingAndTheQueueGoesOn() {
        QFETCH(bool, standardException);
        RenderQueue queue;
        QSignalSpy idle(&queue, &RenderQueue::idle);
        int delivered = 0;
        // Has to come before the submit. It also makes the warning compulsory, since QtTest fails
        // a test whose announced message never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("render job failed.*"));
        queue.submit<int>(
            [standardException]() -> int {
                if (standardException) throw std::runtime_error("out of memory");
                // Not derived from std::exception, so a handler for that type alone would miss it
                // and the exception would escape on the pool thread.
                throw 42;
            },
            [&](int) { ++delivered; });
        QVERIFY(settles(queue));
        QVERIFY(spinUntil([&] { return idle.count() > 0; }));
        QCOMPARE(delivered, 0);
        queue.submit<int>([] { return 5; }, [&](int v) { delivered = v; });
        QVERIFY(settles(queue));
        QCOMPARE(delivered, 5);
    }

    void nothingIsDeliveredOnceTheOwnerIsGone_data() {
        QTest::addColumn<bool>("whileRendering");
        // Destroyed while the job runs on the pool, or after its result was
        // posted but before this thread ran its events.
        QTest::newRow("job running") << true;
        QTest::newRow("result posted") << false;
    }
    void nothingIsDeliveredOnceTheOwnerIsGone() {
        QFETCH(bool, whileRendering);
        auto owner = std::make_unique<QObject>();
        auto* queue = new RenderQueue(owner.get());
        auto gate = std::make_shared<Gate>();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        bool delivered = false;
        // An open gate lets the job run straight through; waitEntered still works because it
        // counts arrivals, not jobs held.
        if (!whileRendering) gate->open();
        queue->submit<QImage>(
            [gate, finished] {
                gate->waitHere();
                QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::red);
                *finished = true;
                return img;
            },
            [&](QImage) { delivered = true; });
        QVERIFY(gate->waitEntered());
        if (!whileRendering) {
            while (!*finished) QThread::msleep(1);
            // The flag is set before the image is returned, so the pause leaves time for the
            // result to be posted.
            QThread::msleep(30);
        }
        // In the first row the job is still at the gate, so the destructor has to return without
        // waiting for it. In the second, a result already posted has to be discarded.
        owner.reset();
        gate->open();
        QVERIFY(spinUntil([&] { return finished->load(); }));
        QTest::qWait(50);
        QVERIFY(!delivered);
    }

    // A click handler that needs the newest result (a Done, a Save) finishes
    // in whenIdle: right after the delivery or drop that leaves the queue
    // idle, or at once when nothing is under way.
    void whenIdleRunsOnceTheQueueSettles_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing under way") << "idle" << QStringList{"idle"};
        // Job 1 is stale when it ends and is dropped, job 2 is delivered, and only then does the
        // callback run.
        QTest::newRow("newer job waiting") << "newer" << QStringList{"delivered 2", "idle"};
        QTest::newRow("cancelled while running") << "cancelled" << QStringList{"idle"};
        QTest::newRow("newest job throws") << "throws" << QStringList{"idle"};
    }
    void whenIdleRunsOnceTheQueueSettles() {
        QFETCH(QString, state);
        QFETCH(QStringList, expected);
        RenderQueue queue;
        QStringList events;
        const auto record = [&](int v) { events << QStringLiteral("delivered %1").arg(v); };
        auto gate = std::make_shared<Gate>();
        if (state != "idle") {
            queue.submit<int>([gate] { gate->waitHere(); return 1; }, record);
            QVERIFY(gate->waitEntered());
        }
        if (state == "newer") queue.submit<int>([] { return 2; }, record);
        if (state == "cancelled") queue.cancel();
        if (state == "throws") {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("render job failed.*"));
            // The failed job still counts as the newest, so job 1 is dropped as stale and nothing
            // at all is delivered.
            queue.submit<int>([]() -> int { throw std::runtime_error("no memory"); }, record);
        }
        bool ran = false;
        queue.whenIdle([&] {
            events << "idle";
            ran = true;
        });
        // With nothing under way the callback must have run inside whenIdle itself. In the other
        // rows the gate is still shut, and even a cancelled job counts as under way until it ends.
        QCOMPARE(ran, state == "idle");
        gate->open();
        QVERIFY(spinUntil([&] { return ran; }));
        // Leaves time for a late delivery or a second run of the callback to show up in the list.
        QTest::qWait(20);
        QCOMPARE(events, expected);
    }

    // A callback that gives the queue new work holds the later ones back
    // until that work has landed too.
    void whenIdleCallbacksRunInOrderAndWaitForNewWork() {
        RenderQueue queue;
        QStringList events;
        const auto record = [&](int v) { events << QStringLiteral("delivered %1").arg(v); };
        auto gate = std::make_shared<Gate>();
        queue.submit<int>([gate] { gate->waitHere(); return 1; }, record);
        QVERIFY(gate->waitEntered());
        queue.whenIdle([&] {
            events << "first";
            // Submitting from inside the callback means the queue must check again that it is idle
            // before each callback, rather than run the whole list in one go.
            queue.submit<int>([] { return 3; }, record);
        });
        queue.whenIdle([&] { events << "second"; });
        gate->open();
        QVERIFY(spinUntil([&] { return events.contains("second"); }));
        QCOMPARE(events, (QStringList{"delivered 1", "first", "delivered 3", "second"}));
    }

    void whenIdleNeverRunsOnceTheOwnerIsGone() {
        auto owner = std::make_unique<QObject>();
        auto* queue = new RenderQueue(owner.get());
        auto gate = std::make_shared<Gate>();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        queue->submit<int>([gate, finished] { gate->waitHere(); *finished = true; return 1; }, [](int) {});
        QVERIFY(gate->waitEntered());
        bool ran = false;
        // Registered while the job is held, so the callback is still pending when the owner is
        // destroyed.
        queue->whenIdle([&] { ran = true; });
        owner.reset();
        gate->open();
        QVERIFY(spinUntil([&] { return finished->load(); }));
        QTest::qWait(50);
        QVERIFY(!ran);
    }

    void aDeliveryMayDestroyItsOwner() {
        auto* owner = new QObject;
        QPointer<QObject> watch(owner);
        auto* queue = new RenderQueue(owner);
        // The queue is destroyed in the middle of its own delivery, so it must not touch its
        // members once the callback returns. The QPointer turns null when the owner is gone.
        queue->submit<int>([] { return 1; }, [owner](int) { delete owner; });
        QVERIFY(spinUntil([&] { return watch.isNull(); }));
        QTest::qWait(20);
    }

    void rendersOffAndDeliversOnTheQueuesThread() {
        // A queue made on a thread of its own, with its own event loop.
        std::atomic<QThread*> queueThread{nullptr};
        std::atomic<QThread*> renderThread{nullptr};
        std::atomic<QThread*> deliverThread{nullptr};
        std::atomic<QThread*> idleThread{nullptr};
        // QThread::create runs the function without an event loop, so a local one is started to
        // receive the posted results.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            queueThread = QThread::currentThread();
            RenderQueue queue;
            QEventLoop loop;
            queue.submit<int>([&] { renderThread = QThread::currentThread(); return 1; },
                              [&](int) { deliverThread = QThread::currentThread(); });
            queue.whenIdle([&] {
                idleThread = QThread::currentThread();
                loop.quit();
            });
            // Ends the loop if the queue never settles, well before the 60 second wait below, so
            // the fault shows up as a failed check.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }));
        worker->start();
        // This thread runs no events while it waits, so a delivery wrongly posted here would not
        // land. Once the wait succeeds, the captured locals are no longer in use by the worker.
        QVERIFY(worker->wait(60000));
        // Tells a delivery that never came apart from one on the wrong thread.
        QVERIFY(deliverThread.load() != nullptr);
        QCOMPARE(deliverThread.load(), queueThread.load());
        QCOMPARE(idleThread.load(), queueThread.load());
        QVERIFY(renderThread.load() != queueThread.load());
        QVERIFY(renderThread.load() != QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(RenderQueueTest)
#include "test_renderqueue.moc"
