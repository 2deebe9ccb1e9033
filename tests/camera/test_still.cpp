// Stills: the processed frame cut to the crop as the preview shows it
// (mirrored like the preview), the round still of the circle layout, the
// overlay blended in, and the JPEG; a press before the first frame stores
// nothing.
#include "camera/StillProcessor.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

using namespace glint::camera;

namespace {
// A frame whose left half is red and right half blue, all of it processed.
ProcessedFrame halves(QSize size, bool mirrored) {
    ProcessedFrame f;
    f.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    f.image.fill(Qt::blue);
    QPainter(&f.image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    f.region = QRect(QPoint(), size);
    f.frameSize = size;
    f.orientation.mirrored = mirrored;
    return f;
}

bool near(QColor a, QColor b, int tol = 12) {
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}
}  // namespace

class StillTest : public QObject {
    Q_OBJECT
private slots:
    // The still is what the preview showed: a mirrored preview gives a
    // mirrored still, and only the part under the crop.
    void cutFollowsPreview_data() {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        QTest::newRow("mirrored, whole view") << true << QRectF() << QSize(540, 720) << QColor(Qt::blue)
                                              << QColor(Qt::red);
        QTest::newRow("plain, whole view") << false << QRectF() << QSize(540, 720) << QColor(Qt::red)
                                           << QColor(Qt::blue);
        QTest::newRow("mirrored, left half of the view") << true << QRectF(0, 0, 195, 520) << QSize(270, 720)
                                                         << QColor(Qt::blue) << QColor(Qt::blue);
    }
    void cutFollowsPreview() {
        QFETCH(bool, mirrored);
        QFETCH(QRectF, crop);
        QFETCH(QSize, size);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        // The preview (390 x 520) shows the centre 540 x 720 of a 720p frame;
        // the pipeline processed only that part.
        ProcessedFrame f = halves(QSize(1280, 720), mirrored);
        f.region = QRect(370, 0, 540, 720);
        f.image = f.image.copy(f.region);
        const QImage still = cutStill(f, QSizeF(390, 520), crop);
        QCOMPARE(still.size(), size);
        QCOMPARE(still.pixelColor(2, size.height() / 2), left);
        QCOMPARE(still.pixelColor(size.width() - 3, size.height() / 2), right);
    }

    void roundStillIsBlackOutsideTheCircle() {
        StillRequest r;
        r.frame = halves(QSize(400, 400), false);
        r.frame.image.fill(QColor(200, 120, 80));
        r.previewBounds = QSizeF(390, 390);
        r.circle = true;
        r.beauty = false;
        const StillResult s = makeStill(r);
        QVERIFY(s.ok());
        QVERIFY(near(s.image.pixelColor(3, 3), Qt::black));
        QVERIFY(near(s.image.pixelColor(396, 396), Qt::black));
        QVERIFY(near(s.image.pixelColor(200, 200), QColor(200, 120, 80)));
    }

    // Blend mode overlay: a white overlay lifts mid grey to white, a black
    // one takes it to black; a light grey base stays lighter than the grey
    // one under the same 50 % grey overlay (overlay keeps the base's tone).
    void overlayBlendsInOverlayMode_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("overlay");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("white over grey") << QColor(128, 128, 128) << QColor(Qt::white) << QColor(255, 255, 255);
        QTest::newRow("black over grey") << QColor(128, 128, 128) << QColor(Qt::black) << QColor(0, 0, 0);
        QTest::newRow("grey over dark") << QColor(64, 64, 64) << QColor(128, 128, 128) << QColor(64, 64, 64);
        QTest::newRow("transparent overlay") << QColor(64, 90, 200) << QColor(0, 0, 0, 0) << QColor(64, 90, 200);
    }
    void overlayBlendsInOverlayMode() {
        QFETCH(QColor, base);
        QFETCH(QColor, overlay);
        QFETCH(QColor, expected);
        StillRequest r;
        r.frame = halves(QSize(64, 64), false);
        r.frame.image.fill(base);
        r.previewBounds = QSizeF(64, 64);
        r.beauty = false;
        QImage o(16, 16, QImage::Format_ARGB32_Premultiplied);  // stretched to the still
        o.fill(overlay);
        r.overlay = o;
        const StillResult s = makeStill(r);
        QVERIFY(s.ok());
        QCOMPARE(s.image.size(), QSize(64, 64));
        const QColor got = s.image.pixelColor(32, 32);
        QVERIFY2(near(got, expected, 6), qPrintable(got.name()));
    }

    void stillIsJpegAtQuality90() {
        StillRequest r;
        r.frame = halves(QSize(320, 240), true);
        r.previewBounds = QSizeF(240, 320);
        const StillResult s = makeStill(r);
        QVERIFY(s.ok());
        QVERIFY(s.jpeg.startsWith("\xff\xd8"));
        QCOMPARE(QImage::fromData(s.jpeg).size(), s.image.size());
        // Quality 90 lies between the sizes at 80 and 98.
        auto sizeAt = [&](int q) {
            QByteArray b;
            QBuffer buf(&b);
            buf.open(QIODevice::WriteOnly);
            QImageWriter w(&buf, "jpg");
            w.setQuality(q);
            w.write(s.image.convertToFormat(QImage::Format_RGB32));
            return b.size();
        };
        QVERIFY(sizeAt(80) <= s.jpeg.size() + 64);
        QVERIFY(sizeAt(98) >= s.jpeg.size());
    }

    void noFrameStoresNothing() {
        StillRequest r;
        r.previewBounds = QSizeF(390, 520);
        const StillResult s = makeStill(r);
        QVERIFY(!s.ok());
        QVERIFY(s.jpeg.isEmpty());
        QVERIFY(!s.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(StillTest)
#include "test_still.moc"
