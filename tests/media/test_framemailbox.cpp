// The newest-frame mailbox between one producer and one consumer.
#include "media/FrameMailbox.h"

#include <QtTest>

#include <atomic>
#include <thread>

using glint::media::FrameMailbox;
using namespace std::chrono_literals;

class FrameMailboxTest : public QObject {
    Q_OBJECT
private slots:
    void aPostReplacesTheWaitingFrame() {
        FrameMailbox<int> box;
        QVERIFY(box.post(1));   // empty -> full: tell the consumer
        QVERIFY(!box.post(2));  // replaced: the consumer was told already
        QVERIFY(!box.post(3));
        QCOMPARE(box.replacedCount(), 2ull);
        QCOMPARE(box.take(), std::optional<int>(3));
        QCOMPARE(box.take(), std::nullopt);
        QVERIFY(box.post(4));
    }

    void closeWakesABlockedConsumerAndDropsLaterPosts() {
        FrameMailbox<int> box;
        std::optional<int> got = 99;
        std::atomic<bool> returned{false};
        // Its own time-out lies far beyond the test's: only the close can
        // end the wait.
        std::thread consumer([&] {
            got = box.waitAndTake(24h);
            returned = true;
        });
        std::this_thread::sleep_for(30ms);
        QVERIFY(!returned);
        box.close();
        consumer.join();
        QCOMPARE(got, std::nullopt);
        QVERIFY(!box.post(5));
        QCOMPARE(box.waitAndTake(0ms), std::nullopt);
        box.reopen();
        QVERIFY(box.post(6));
        QCOMPARE(box.waitAndTake(0ms), std::optional<int>(6));
    }

    // An empty mailbox gives nothing when the wait runs out; a frame posted
    // while a consumer waits reaches it.
    void waitAndTakeGetsAPostOrTimesOutEmpty() {
        FrameMailbox<int> box;
        QCOMPARE(box.waitAndTake(40ms), std::nullopt);
        std::optional<int> got;
        std::thread consumer([&] { got = box.waitAndTake(24h); });
        std::this_thread::sleep_for(30ms);
        box.post(7);
        consumer.join();
        QCOMPARE(got, std::optional<int>(7));
        QCOMPARE(box.take(), std::nullopt);
    }

    void aSlowConsumerSeesEachFrameOnceAndNeverGoesBack() {
        // A fast producer and a consumer that takes its time: the consumer
        // sees strictly increasing numbers, and what it skipped was replaced,
        // not queued.
        FrameMailbox<int> box;
        constexpr int kFrames = 20000;
        std::vector<int> seen;
        std::thread consumer([&] {
            while (auto v = box.waitAndTake(24h)) {
                seen.push_back(*v);
                if (*v == kFrames) break;
                std::this_thread::sleep_for(50us);
            }
        });
        for (int i = 1; i <= kFrames; ++i) box.post(i);
        consumer.join();
        QVERIFY(!seen.empty());
        QCOMPARE(seen.back(), kFrames);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
        QCOMPARE(seen.size() + box.replacedCount(), size_t(kFrames));
    }
};

QTEST_GUILESS_MAIN(FrameMailboxTest)
#include "test_framemailbox.moc"
