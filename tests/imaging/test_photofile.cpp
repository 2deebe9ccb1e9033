// Decoding picked photos: the size a photo opens at (the longest side held
// to the working side, rounded as before), its look against the toolkit's
// own reader, EXIF orientation, and a decode called off before it starts.
#include "imaging/PhotoFile.h"
#include "fx/AreaReduce.h"
#include "fx/Parallel.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <cstdlib>

using namespace glint::imaging;

Q_DECLARE_METATYPE(QImageIOHandler::Transformations)

namespace {

QByteArray encode(const QImage& image, const char* format, QImageIOHandler::Transformations orientation = {}) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    if (orientation != QImageIOHandler::TransformationNone) writer.setTransformation(orientation);
    writer.write(image);
    return out;
}

DecodedPhoto decode(const QByteArray& data, int maxSide, const std::atomic_bool* abandon = nullptr) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decodePhoto(&buffer, QStringLiteral("photo"), maxSide, abandon);
}

// What the toolkit's reader makes of the data, upright, scaled to fit a
// square of `maxSide` (0: not scaled).
QImage readerImage(const QByteArray& data, int maxSide) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize upright = reader.size();
    if (maxSide > 0 && std::max(upright.width(), upright.height()) > maxSide)
        reader.setScaledSize(upright.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

double meanChannelDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(ra[x]) - qRed(rb[x])) + std::abs(qGreen(ra[x]) - qGreen(rb[x])) +
                   std::abs(qBlue(ra[x]) - qBlue(rb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

// While it lives, every thread of the pool holds a task that ends only
// when it goes.
class BusyPool {
public:
    BusyPool() {
        const int blockers = std::max(1, glint::fx::workerCount());
        for (int i = 0; i < blockers; ++i)
            glint::fx::runOnPool([started = started_, released = released_] {
                ++*started;
                while (!released->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        QTRY_COMPARE_WITH_TIMEOUT(started_->load(), blockers, 30000);
    }
    ~BusyPool() { *released_ = true; }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;

private:
    std::shared_ptr<std::atomic<int>> started_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
};

// Four quadrants of distinct colours: any turn or mirror moves them.
QImage quadrants(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? (y < h / 2 ? qRgb(230, 30, 30) : qRgb(30, 200, 40))
                                         : (y < h / 2 ? qRgb(30, 40, 220) : qRgb(240, 230, 40)));
    return img;
}

}  // namespace

class PhotoFileTest : public QObject {
    Q_OBJECT
private slots:
    // The size a photo opens at is the size it opened at before the JPEG
    // library decoded it straight to the working side: the longest side
    // held to the limit, the other rounded down, nothing enlarged.
    void openedSizeIsUnchanged_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<QSize>("opened");
        for (const char* format : {"jpeg", "png"}) {
            QTest::addRow("%s: landscape, 4:3", format) << QByteArray(format) << QSize(1000, 750) << 512 << QSize(512, 384);
            QTest::addRow("%s: landscape, odd ratio", format) << QByteArray(format) << QSize(1001, 667) << 512 << QSize(512, 341);
            QTest::addRow("%s: portrait", format) << QByteArray(format) << QSize(700, 2000) << 512 << QSize(179, 512);
            QTest::addRow("%s: one pixel over", format) << QByteArray(format) << QSize(513, 257) << 512 << QSize(512, 256);
            QTest::addRow("%s: within the side", format) << QByteArray(format) << QSize(512, 300) << 512 << QSize(512, 300);
            QTest::addRow("%s: small", format) << QByteArray(format) << QSize(37, 23) << 512 << QSize(37, 23);
        }
        QTest::newRow("jpeg: 24 MP at the working side")
            << QByteArray("jpeg") << QSize(6000, 4000) << kPickedPhotoMaxSide << QSize(4096, 2730);
        QTest::newRow("jpeg: 8/8 would be needed") << QByteArray("jpeg") << QSize(4200, 3000) << kPickedPhotoMaxSide
                                                    << QSize(4096, 2925);
    }
    void openedSizeIsUnchanged() {
        QFETCH(QByteArray, format);
        QFETCH(QSize, stored);
        QFETCH(int, maxSide);
        QFETCH(QSize, opened);
        const QByteArray data = encode(glint::test::naturalImage(stored.width(), stored.height()), format.constData());
        const DecodedPhoto photo = decode(data, maxSide);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.image.size(), opened);
        QCOMPARE(photo.image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(photo.image.devicePixelRatio(), 1.0);
        QVERIFY(!photo.incomplete);
        // It looks as the toolkit's reader made it (no channels swapped, no
        // rows shifted, a fair downscale).
        const QImage reference = readerImage(data, maxSide);
        QVERIFY2(meanChannelDifference(photo.image, reference) < 3.0,
                 qPrintable(QString::number(meanChannelDifference(photo.image, reference))));
    }

    // A reduced JPEG is the library's reduced decode averaged down to the
    // working size: pixel for pixel the same whether the decode is shrunk a
    // band of rows at a time (heights with a short common period) or whole,
    // and whether the pool that shrinks the bands is free or has every
    // thread taken (the decode then shrinks them itself, and never waits on
    // the pool).
    void reducedJpegIsTheAreaAverageOfTheReducedDecode_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<int>("reducedSide");  // the library's reduced size, the longest side
        QTest::addColumn<bool>("poolBusy");
        QTest::newRow("bands of 50 rows to 41") << QSize(1600, 1200) << 820 << 1000 << false;
        QTest::newRow("bands, every pool thread taken") << QSize(1600, 1200) << 820 << 1000 << true;
        QTest::newRow("portrait, bands") << QSize(1200, 1600) << 820 << 1000 << false;
        QTest::newRow("no short period: whole") << QSize(1000, 750) << 999 << 1000 << false;
    }
    void reducedJpegIsTheAreaAverageOfTheReducedDecode() {
        QFETCH(QSize, stored);
        QFETCH(int, maxSide);
        QFETCH(int, reducedSide);
        QFETCH(bool, poolBusy);
        const QByteArray data = encode(glint::test::naturalImage(stored.width(), stored.height()), "jpeg");
        const QImage reduced = decodeJpegToSize(data, reducedSide);
        QCOMPARE(std::max(reduced.width(), reduced.height()), reducedSide);
        QImage opened;
        {
            std::optional<BusyPool> busy;
            if (poolBusy) busy.emplace();
            opened = decodeJpegToSize(data, maxSide);
        }
        QCOMPARE(std::max(opened.width(), opened.height()), maxSide);
        const QImage reference = glint::fx::areaReduced(reduced, opened.size());
        QCOMPARE(opened.size(), reference.size());
        int worst = 0;
        for (int y = 0; y < opened.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(opened.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
            for (int x = 0; x < opened.width(); ++x)
                worst = std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                  std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
        }
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
    }

    // Every EXIF orientation turns the picture upright, also when it is
    // reduced on the way.
    void exifOrientationIsApplied_data() {
        QTest::addColumn<QImageIOHandler::Transformations>("orientation");
        QTest::addColumn<int>("maxSide");
        using T = QImageIOHandler;
        const QList<QPair<const char*, T::Transformations>> all = {
            {"none", T::TransformationNone},         {"mirror", T::TransformationMirror},
            {"flip", T::TransformationFlip},         {"rotate 180", T::TransformationRotate180},
            {"rotate 90", T::TransformationRotate90}, {"mirror, rotate 90", T::TransformationMirrorAndRotate90},
            {"flip, rotate 90", T::TransformationFlipAndRotate90}, {"rotate 270", T::TransformationRotate270}};
        for (const auto& [name, t] : all) {
            QTest::addRow("%s, full size", name) << t << 0;
            QTest::addRow("%s, reduced", name) << t << 120;
        }
    }
    void exifOrientationIsApplied() {
        QFETCH(QImageIOHandler::Transformations, orientation);
        QFETCH(int, maxSide);
        const QByteArray data = encode(quadrants(320, 160), "jpeg", orientation);
        const QImage fast = decodeJpegToSize(data, maxSide);
        QVERIFY(!fast.isNull());
        const QImage reference = readerImage(data, maxSide);
        QCOMPARE(fast.size(), reference.size());
        // Each quadrant's centre has the reader's colour.
        for (const QPoint p : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
            const QPoint at(fast.width() * p.x() / 4, fast.height() * p.y() / 4);
            const QRgb got = fast.pixel(at), want = reference.pixel(at);
            QVERIFY2(std::abs(qRed(got) - qRed(want)) < 24 && std::abs(qGreen(got) - qGreen(want)) < 24 &&
                         std::abs(qBlue(got) - qBlue(want)) < 24,
                     qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
        }
    }

    // Called off before it starts, a decode gives no image and no error.
    void anAbandonedDecodeGivesNothing_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << QByteArray("jpeg");
        QTest::newRow("png") << QByteArray("png");
    }
    void anAbandonedDecodeGivesNothing() {
        QFETCH(QByteArray, format);
        const QByteArray data = encode(glint::test::naturalImage(300, 200), format.constData());
        const std::atomic_bool abandon{true};
        const DecodedPhoto photo = decode(data, 512, &abandon);
        QVERIFY(photo.abandoned);
        QVERIFY(photo.image.isNull());
        QVERIFY(photo.error.isEmpty());
    }

    // A JPEG whose data stops early opens with what there is, marked
    // incomplete; whole data is not. The check runs beside the decode,
    // on the pool or, when every pool thread is taken, on the decode's own.
    void aCutShortPhotoIsMarkedIncomplete_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("poolBusy");
        for (bool busy : {false, true}) {
            const char* pool = busy ? "busy" : "free";
            QTest::addRow("jpeg, whole, pool %s", pool) << QByteArray("jpeg") << false << busy;
            QTest::addRow("jpeg, cut short, pool %s", pool) << QByteArray("jpeg") << true << busy;
            QTest::addRow("png, whole, pool %s", pool) << QByteArray("png") << false << busy;
        }
    }
    void aCutShortPhotoIsMarkedIncomplete() {
        QFETCH(QByteArray, format);
        QFETCH(bool, cut);
        QFETCH(bool, poolBusy);
        QByteArray data = encode(glint::test::naturalImage(640, 480), format.constData());
        if (cut) data.truncate(data.size() * 2 / 3);
        std::optional<BusyPool> busy;
        if (poolBusy) busy.emplace();
        const DecodedPhoto photo = decode(data, 512);
        QVERIFY2(!photo.image.isNull(), qPrintable(photo.error));
        QCOMPARE(photo.incomplete, cut);
    }

    // A JPEG the library cannot start on is still named in the message the
    // toolkit's reader gives.
    void aDamagedJpegIsTold() {
        const DecodedPhoto photo = decode(QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 22), 512);
        QVERIFY(photo.image.isNull());
        QVERIFY(photo.error.contains("photo"));
        QVERIFY(!photo.abandoned);
    }
};

QTEST_MAIN(PhotoFileTest)
#include "test_photofile.moc"
