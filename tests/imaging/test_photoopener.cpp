// Opening photos off the UI thread: where the decode runs, where the result
// arrives, the busy display while it runs, and an open called off midway
// (by Escape on the busy display, by abandon(), or by its screen closing)
// leaving nothing behind.
#include "imaging/PhotoOpener.h"
#include "fx/Parallel.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace glint::imaging;

namespace {

// A decode held back until the test lets it go; its pixels say when they
// are freed.
struct HeldDecode {
    QSemaphore started, release;
    std::atomic_bool sawAbandon{false};
    std::atomic_bool pixelsFreed{false};

    PhotoOpener::Decoder decoder() {
        return [this](const QString&, int, const std::atomic_bool& abandon) {
            started.release();
            release.acquire();
            sawAbandon = abandon.load();
            struct Pixels {
                HeldDecode* held;
                uchar data[64 * 64 * 4];
            };
            auto* pixels = new Pixels{this, {}};
            DecodedPhoto photo;
            photo.image = QImage(pixels->data, 64, 64, 64 * 4, QImage::Format_ARGB32_Premultiplied,
                                 [](void* info) {
                                     auto* p = static_cast<Pixels*>(info);
                                     p->held->pixelsFreed = true;
                                     delete p;
                                 },
                                 pixels);
            return photo;
        };
    }
};

}  // namespace

class PhotoOpenerTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString photo_;

private slots:
    void initTestCase() {
        photo_ = dir_.filePath("photo.jpg");
        QVERIFY(glint::test::naturalImage(640, 480).save(photo_, "jpeg"));
    }

    // The decode runs on a pool thread; the result arrives on the UI thread.
    void theDecodeRunsOffTheUiThread() {
        QWidget screen;
        PhotoOpener opener(&screen);
        std::atomic<QThread*> decodedOn{nullptr};
        std::atomic_bool onPool{false};
        opener.setDecoder([&](const QString& path, int maxSide, const std::atomic_bool& abandon) {
            decodedOn = QThread::currentThread();
            onPool = glint::fx::isPoolThread();
            return decodePhoto(path, maxSide, &abandon);
        });
        QThread* deliveredOn = nullptr;
        QSize size;
        opener.open(photo_, [&](const DecodedPhoto& photo) {
            deliveredOn = QThread::currentThread();
            size = photo.image.size();
        });
        QVERIFY(opener.isOpening());
        QTRY_VERIFY(deliveredOn);
        QVERIFY(decodedOn.load() != qApp->thread());
        QVERIFY(onPool);
        QCOMPARE(deliveredOn, qApp->thread());
        QCOMPARE(size, QSize(640, 480));
        QVERIFY(!opener.isOpening());
    }

    // The screen shows the busy display while the photo decodes, and the
    // display goes when the photo arrives.
    void theBusyDisplayShowsWhileOpening() {
        QWidget screen;
        screen.resize(390, 844);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        HeldDecode held;
        PhotoOpener opener(&screen);
        opener.setDecoder(held.decoder());
        bool delivered = false;
        opener.open(photo_, [&](const DecodedPhoto&) { delivered = true; });
        QVERIFY(held.started.tryAcquire(1, 30000));
        QVERIFY(opener.busyDisplay());
        QVERIFY(opener.busyDisplay()->isVisible());
        QVERIFY(opener.busyDisplay()->isSpinning());
        QCOMPARE(opener.busyDisplay()->geometry(), screen.rect());
        held.release.release();
        QTRY_VERIFY(delivered);
        QTRY_VERIFY(!opener.busyDisplay());
    }

    // Called off while the decode runs: no result arrives, the decode was
    // told to stop, its pixels are freed, and the busy display is gone.
    void anOpenCalledOffMidwayLeavesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape on the busy display") << "escape";
        QTest::newRow("abandon()") << "abandon";
        QTest::newRow("the screen closes") << "close";
    }
    void anOpenCalledOffMidwayLeavesNothing() {
        QFETCH(QString, how);
        auto screen = std::make_unique<QWidget>();
        screen->resize(390, 844);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        auto held = std::make_shared<HeldDecode>();
        PhotoOpener& opener = PhotoOpener::of(screen.get());
        QCOMPARE(&PhotoOpener::of(screen.get()), &opener);
        opener.setDecoder(held->decoder());
        bool delivered = false;
        auto captured = std::make_shared<int>(0);
        opener.open(photo_, [&delivered, captured](const DecodedPhoto&) { delivered = true; });
        QVERIFY(held->started.tryAcquire(1, 30000));
        if (how == "escape") {
            QTRY_VERIFY(opener.busyDisplay() && opener.busyDisplay()->hasFocus());
            QTest::keyClick(opener.busyDisplay(), Qt::Key_Escape);
        } else if (how == "abandon") {
            opener.abandon();
        } else {
            screen.reset();
        }
        if (screen) {
            QVERIFY(!opener.isOpening());
            QTRY_VERIFY(!opener.busyDisplay());
        }
        // The callback (and all it holds) is let go at once.
        QCOMPARE(captured.use_count(), 1L);
        held->release.release();
        QTRY_VERIFY(held->pixelsFreed);
        QVERIFY(held->sawAbandon);
        QTest::qWait(50);
        QVERIFY(!delivered);
    }

    // A newer open after one called off is delivered as usual.
    void anOpenAfterOneCalledOffArrives() {
        QWidget screen;
        HeldDecode held;
        PhotoOpener opener(&screen);
        opener.setDecoder(held.decoder());
        int deliveries = 0;
        opener.open(photo_, [&](const DecodedPhoto&) { ++deliveries; });
        QVERIFY(held.started.tryAcquire(1, 30000));
        opener.abandon();
        held.release.release();
        opener.open(photo_, [&](const DecodedPhoto& photo) { deliveries += photo.image.isNull() ? 100 : 10; });
        QVERIFY(held.started.tryAcquire(1, 30000));
        held.release.release();
        QTRY_COMPARE(deliveries, 10);
        QTest::qWait(50);
        QCOMPARE(deliveries, 10);
    }
};

QTEST_MAIN(PhotoOpenerTest)
#include "test_photoopener.moc"
