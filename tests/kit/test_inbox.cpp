// Work handed to a UI object from other threads: it runs on the owner's
// thread, in the order each thread posted it, and is dropped unrun when the
// inbox goes first.
#include "kit/Inbox.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using glint::kit::Inbox;

class InboxTest : public QObject {
    Q_OBJECT
private slots:
    void runsOnTheOwnersThreadInOrder() {
        QObject owner;
        Inbox inbox(&owner);
        constexpr int kThreads = 4, kEach = 500;
        std::vector<std::vector<int>> seen(kThreads);
        std::atomic<int> offThread{0};
        QThread* ui = QThread::currentThread();
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t)
            posters.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i)
                    inbox.post([&, t, i] {
                        if (QThread::currentThread() != ui) ++offThread;
                        seen[size_t(t)].push_back(i);
                    });
            });
        for (auto& p : posters) p.join();
        QTRY_VERIFY([&] {
            for (const auto& s : seen)
                if (int(s.size()) != kEach) return false;
            return true;
        }());
        QCOMPARE(offThread.load(), 0);
        for (const auto& s : seen)
            for (int i = 0; i < kEach; ++i) QCOMPARE(s[size_t(i)], i);
    }

    void whatIsStillQueuedIsDroppedWithTheInbox() {
        auto alive = std::make_shared<int>(0);
        std::weak_ptr<int> watch = alive;
        bool ran = false;
        {
            Inbox inbox(nullptr);
            inbox.post([alive, &ran] { ran = true; });
            alive.reset();
            QVERIFY(!watch.expired());  // held by the queued function
        }
        QVERIFY(watch.expired());
        QCoreApplication::processEvents();
        QVERIFY(!ran);
    }

    // The owner closed by one of the functions: the rest of the batch, which
    // may point into it, does not run.
    void aFunctionThatDestroysTheOwnerEndsTheBatch() {
        auto* owner = new QObject;
        auto* inbox = new Inbox(owner);
        int ran = 0;
        inbox->post([&] { ++ran; });
        inbox->post([&] {
            ++ran;
            delete owner;
        });
        inbox->post([&] { ++ran; });
        QTRY_COMPARE(ran, 2);
        QCoreApplication::processEvents();
        QCOMPARE(ran, 2);
    }
};

QTEST_GUILESS_MAIN(InboxTest)
#include "test_inbox.moc"
