// The one worker pool: row bands cover every row once, failures come back
// to the caller, work started from inside pool tasks never deadlocks, and
// OpenCV's loops run on our threads.
#include "fx/Parallel.h"

#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace glint::fx;

class TestParallel : public QObject {
    Q_OBJECT
private slots:
    void everyRowOnceInBandsOfAtLeastMinRows_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("minRows");
        QTest::newRow("frame, 4 threads") << 1080 << 4 << 8;
        QTest::newRow("frame, every core") << 1081 << 0 << 1;
        QTest::newRow("more threads than rows") << 5 << 64 << 1;
        QTest::newRow("fewer rows than minRows") << 7 << 8 << 16;
        QTest::newRow("one row") << 1 << 8 << 1;
        QTest::newRow("one thread") << 333 << 1 << 1;
        QTest::newRow("rows not a multiple of minRows") << 1001 << 3 << 7;
    }
    void everyRowOnceInBandsOfAtLeastMinRows() {
        QFETCH(int, height);
        QFETCH(int, threads);
        QFETCH(int, minRows);
        std::vector<std::atomic<int>> visits(static_cast<size_t>(height));
        std::atomic<int> shortBands{0};
        parallelRows(height, threads, [&](int y0, int y1) {
            if (y1 - y0 < minRows && y1 - y0 != height) ++shortBands;
            for (int y = y0; y < y1; ++y) ++visits[size_t(y)];
        }, minRows);
        for (int y = 0; y < height; ++y) QCOMPARE(visits[size_t(y)].load(), 1);
        QCOMPARE(shortBands.load(), 0);
    }

    void failureReachesTheCallerAfterTheOtherBands() {
        std::atomic<int> rows{0};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, parallelRows(400, 4, [&](int y0, int y1) {
            rows += y1 - y0;
            if (y0 == 0) throw std::runtime_error("band failed");
        }));
        QCOMPARE(rows.load(), 400);
    }

    // Renders run as pool tasks and call the kernels, which split rows on
    // the same pool and call OpenCV, whose loops come back to it again.
    // More such tasks than threads must all finish.
    void kernelsCalledFromPoolTasksFinish() {
        const int tasks = 3 * std::max(1, workerCount()) + 2;
        std::mutex mutex;
        std::condition_variable allDone;
        int done = 0;
        std::atomic<int> wrongSums{0};
        for (int t = 0; t < tasks; ++t)
            runOnPool([&] {
                cv::Mat plane(300, 200, CV_8U, cv::Scalar(7)), blurred;
                std::atomic<int> rows{0};
                parallelRows(300, 0, [&](int y0, int y1) {
                    cv::Mat band;
                    cv::blur(plane.rowRange(y0, y1), band, cv::Size(5, 5));
                    rows += y1 - y0;
                });
                cv::GaussianBlur(plane, blurred, cv::Size(0, 0), 3.0);
                if (rows != 300 || cv::sum(blurred)[0] != 7.0 * 300 * 200) ++wrongSums;
                std::lock_guard lock(mutex);
                if (++done == tasks) allDone.notify_all();
            });
        std::unique_lock lock(mutex);
        QVERIFY2(allDone.wait_for(lock, std::chrono::seconds(60), [&] { return done == tasks; }),
                 qPrintable(QString("%1 of %2 tasks finished").arg(done).arg(tasks)));
        QCOMPARE(wrongSums.load(), 0);
    }

    void openCvLoopsRunOnOurThreads() {
        const auto caller = std::this_thread::get_id();
        std::atomic<int> foreign{0}, badIndex{0};
        cv::parallel_for_(cv::Range(0, 64), [&](const cv::Range&) {
            if (std::this_thread::get_id() != caller && !isPoolThread()) ++foreign;
            const int index = cv::getThreadNum();
            if (index < 0 || index > workerCount()) ++badIndex;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        QCOMPARE(foreign.load(), 0);
        QCOMPARE(badIndex.load(), 0);
        QCOMPARE(cv::getNumThreads(), resolveThreadCount(0));
    }

    // A kernel asked for one thread runs OpenCV's loops on that thread
    // too, and so does a band of a call spread over several.
    void loopsInsideABandStayOnItsThread_data() {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("every core") << 0;
    }
    void loopsInsideABandStayOnItsThread() {
        QFETCH(int, threads);
        std::atomic<int> moved{0}, bands{0};
        parallelRows(64, threads, [&](int, int) {
            ++bands;
            const auto bandThread = std::this_thread::get_id();
            cv::parallel_for_(cv::Range(0, 32), [&](const cv::Range&) {
                if (std::this_thread::get_id() != bandThread) ++moved;
            });
        });
        QVERIFY(bands.load() >= 1);
        QCOMPARE(moved.load(), 0);
    }
};

QTEST_MAIN(TestParallel)
#include "test_parallel.moc"
