// The pool at the end of the program: stopPool() waits for the tasks still
// running (they see poolStopping() and end early), drops those not started
// with what they hold, and afterwards drops new tasks while row bands still
// run, on the caller alone.
#include "fx/Parallel.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace glint::fx;

class TestPoolStop : public QObject {
    Q_OBJECT
private slots:
    void stopWaitsForTheRunningAndDropsTheRest() {
        const int workers = workerCount();
        if (workers == 0) QSKIP("one core: no pool thread to queue behind");
        std::atomic<int> started{0};
        std::atomic<int> ended{0};
        // Every worker busy until the pool stops, and a little after.
        for (int i = 0; i < workers; ++i)
            runOnPool([&] {
                ++started;
                while (!poolStopping()) std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++ended;
            });
        QTRY_COMPARE(started.load(), workers);
        // Queued behind them: never runs, and what it holds is let go.
        auto held = std::make_shared<int>(1);
        const std::weak_ptr<int> heldWatch = held;
        std::atomic<bool> queuedRan{false};
        runOnPool([held = std::move(held), &queuedRan] { queuedRan = *held == 1; });

        QVERIFY(stopPool(std::chrono::minutes(1)));
        QVERIFY(poolStopping());
        QCOMPARE(ended.load(), workers);
        QVERIFY(!queuedRan);
        QVERIFY(heldWatch.expired());

        // A task after the stop is dropped at once.
        auto late = std::make_shared<int>(1);
        const std::weak_ptr<int> lateWatch = late;
        std::atomic<bool> lateRan{false};
        runOnPool([late = std::move(late), &lateRan] { lateRan = *late == 1; });
        QVERIFY(lateWatch.expired());
        QVERIFY(!lateRan);
        // Row bands still cover every row, on this thread.
        std::vector<int> visits(500);
        std::atomic<int> elsewhere{0};
        const auto caller = std::this_thread::get_id();
        parallelRows(int(visits.size()), 0, [&](int y0, int y1) {
            if (std::this_thread::get_id() != caller) ++elsewhere;
            for (int y = y0; y < y1; ++y) ++visits[size_t(y)];
        });
        QCOMPARE(elsewhere.load(), 0);
        for (int v : visits) QCOMPARE(v, 1);
    }
};

QTEST_MAIN(TestPoolStop)
#include "test_poolstop.moc"
