// The chosen lookup shared by the camera and the editor: read from the
// camera's frame threads while the UI thread sets it; two contexts share
// nothing.
#include "kit/AppContext.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace glint;

class TestAppContext : public QObject {
    Q_OBJECT
private slots:
    // A reader on another thread always sees one whole name the UI thread
    // wrote, never a mix of two or a freed one.
    void aReaderOnAnotherThreadSeesWholeNames() {
        kit::AppContext ctx;
        kit::ChosenLookup& lookup = ctx.lookup();
        const QString shortName = QStringLiteral("B&W 01");
        const QString longName(4096, QChar('x'));
        const QString first = lookup.name();
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::atomic<int> reads{0};
        std::thread reader([&] {
            while (!stop.load()) {
                const QString v = lookup.name();
                if (v != shortName && v != longName && v != first) ++torn;
                ++reads;
            }
        });
        for (int i = 0; i < 20000; ++i) lookup.setName(i % 2 ? shortName : longName);
        while (reads.load() < 1000) std::this_thread::yield();
        stop = true;
        reader.join();
        QCOMPARE(torn.load(), 0);
    }

    void eachContextKeepsItsOwnChoice() {
        kit::AppContext ctx;
        ctx.lookup().setName(QStringLiteral("OLD 01"));
        ctx.lookup().setName(QStringLiteral("Juno"));
        QCOMPARE(ctx.lookup().name(), QStringLiteral("Juno"));
        // Another context keeps its own choice.
        kit::AppContext other;
        QVERIFY(other.lookup().name() != QStringLiteral("Juno"));
    }
};

QTEST_MAIN(TestAppContext)
#include "test_appcontext.moc"
