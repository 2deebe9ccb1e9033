// The photo stage: the aspect fit for wide, tall and square photos, the zoom
// range and its anchor, the pan that keeps the photo covering the stage, and
// the rendered image.
#include "text/TextStage.h"
#include "support/TestSupport.h"

#include <QGraphicsRectItem>
#include <QtTest>
#include <cmath>

using namespace glint;
using namespace glint::text;

namespace {
// Compares each edge value with a small absolute tolerance, because the fit divides and
// multiplies. A NaN in either rectangle makes the result false, so a broken fit cannot pass.
bool sameRect(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6 &&
           std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
}
}  // namespace

class TextStageTest : public QObject {
    Q_OBJECT
private slots:
    void aspectFit_data() {
        // The area is 390 x 600. For the wide photo the factor is 390 / 4000 = 0.0975, giving a
        // height of 97.5 and a top of (600 - 97.5) / 2 = 251.25. For the tall one it is 600 / 4000
        // = 0.15, giving a width of 150 and a left of (390 - 150) / 2 = 120.
        QTest::addColumn<QSizeF>("photo");
        QTest::addColumn<QRectF>("expected");
        const QRectF area(0, 0, 390, 600);
        QTest::newRow("wide fills the width, centred vertically") << QSizeF(4000, 1000) << QRectF(0, 251.25, 390, 97.5);
        QTest::newRow("tall fills the height, centred horizontally") << QSizeF(1000, 4000) << QRectF(120, 0, 150, 600);
        QTest::newRow("square") << QSizeF(500, 500) << QRectF(0, 105, 390, 390);
        // A zero side or a NaN has no usable ratio, so the expected answer is an empty rectangle
        // and not an infinite or undefined one.
        QTest::newRow("zero width") << QSizeF(0, 500) << QRectF();
        QTest::newRow("zero height") << QSizeF(500, 0) << QRectF();
        QTest::newRow("not finite") << QSizeF(qQNaN(), 500) << QRectF();
    }
    void aspectFit() {
        QFETCH(QSizeF, photo);
        QFETCH(QRectF, expected);
        const QRectF got = aspectFitRect(photo, QRectF(0, 0, 390, 600));
        QVERIFY2(sameRect(got, expected), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                        .arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    // A failed setPhoto must leave the stage without a photo, and rendering such a stage gives a
    // null image. Both the photo and the stage size can be the reason for the refusal.
    void refusesEmptyPhotoOrStage() {
        TextStage stage;
        QVERIFY(!stage.setPhoto(QImage(), QSizeF(100, 100)));
        QVERIFY(!stage.setPhoto(QImage(0, 10, QImage::Format_ARGB32_Premultiplied), QSizeF(100, 100)));
        QVERIFY(!stage.setPhoto(test::solidImage(10, 10, Qt::red), QSizeF(0, 100)));
        QVERIFY(!stage.hasPhoto());
        QVERIFY(stage.renderImage(2).isNull());
    }

    void zoomRange_data() {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("zoom");
        QTest::newRow("fitted") << 1.0 << 1.0;
        QTest::newRow("below the fit") << 0.4 << 1.0;
        QTest::newRow("within") << 1.8 << 1.8;
        QTest::newRow("largest") << 2.5 << 2.5;
        QTest::newRow("beyond") << 7.0 << 2.5;
        // NaN fails every comparison, so a plain clamp could let it through. The fitted zoom is
        // the expected fallback.
        QTest::newRow("not a number") << qQNaN() << 1.0;
    }
    void zoomRange() {
        QFETCH(double, asked);
        QFETCH(double, zoom);
        TextStage stage;
        // Photo and stage are both twice as wide as high, so at zoom 1 the photo fills the stage
        // exactly and any shift would uncover an edge.
        QVERIFY(stage.setPhoto(test::solidImage(400, 200, Qt::red), QSizeF(200, 100)));
        stage.setZoomScale(asked);
        QCOMPARE(stage.zoomScale(), zoom);
        // The photo always covers the stage.
        QVERIFY(stage.photoRect().contains(stage.stageRect()));
    }

    void zoomKeepsTheAnchorAndPanStaysInside() {
        TextStage stage;
        QVERIFY(stage.setPhoto(test::solidImage(400, 200, Qt::red), QSizeF(200, 100)));
        // Zooming by 2 about (50, 25) puts the left edge at 50 - 50 x 2 = -50 and the top at 25 -
        // 25 x 2 = -25.
        stage.setZoomScale(2, QPointF(50, 25));
        // The photo point under (50, 25) is still there: (50, 25) of the fit.
        QCOMPARE(stage.photoRect(), QRectF(-50, -25, 400, 200));
        stage.setPanOffset(QPointF(40, 40));  // would uncover the top-left
        QCOMPARE(stage.panOffset(), QPointF(0, 0));
        stage.setPanOffset(QPointF(-900, -900));  // would uncover the bottom-right
        // At zoom 2 the photo is 400 x 200 on a stage of 200 x 100, so the offset may run from
        // -200 to 0 across and from -100 to 0 down.
        QCOMPARE(stage.panOffset(), QPointF(-200, -100));
        // Back at the fit there is no room to pan, so the offset of (-200, -100) has to be pulled
        // to zero.
        stage.setZoomScale(1);
        QCOMPARE(stage.photoRect(), QRectF(0, 0, 200, 100));
    }

    void wheelZoomsAboutThePointer() {
        TextStage stage;
        // The widget is given the stage's size, so a pointer position in pixels can be read as a
        // point on the stage.
        stage.resize(200, 100);
        QVERIFY(stage.setPhoto(test::solidImage(400, 200, Qt::red), QSizeF(200, 100)));
        const QPointF at(150, 50);
        // Qt reports 120 for one notch of a common wheel, so this is three notches inwards, sent
        // to the viewport, where a graphics view receives its wheel events.
        QWheelEvent up(at, stage.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * 3), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(stage.viewport(), &up);
        QVERIFY(stage.zoomScale() > 1.4);
        // The photo point under the pointer stays under it.
        const QRectF r = stage.photoRect();
        // Taking off the photo's left edge and dividing by the zoom gives the place in the fitted
        // photo. It must still be 150, the place under the pointer before the zoom.
        QVERIFY(std::abs((150 - r.x()) / stage.zoomScale() - 150) < 1e-6);
        // Twenty notches outwards go far beyond the fit, so the zoom must stop at exactly 1.
        QWheelEvent down(at, stage.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * 20), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(stage.viewport(), &down);
        QCOMPARE(stage.zoomScale(), 1.0);
    }

    void renderShowsZoomedPhotoAndItems() {
        // Left half red, right half blue.
        QImage photo = test::solidImage(200, 100, Qt::red);
        for (int y = 0; y < 100; ++y)
            for (int x = 100; x < 200; ++x) photo.setPixelColor(x, y, Qt::blue);
        TextStage stage;
        // The photo is halved to fit the stage, and rendering at 2 brings it back to 200 x 100
        // pixels.
        QVERIFY(stage.setPhoto(photo, QSizeF(100, 50)));
        // In points the box covers 10 to 20 each way, which is 20 to 40 in the rendered image, so
        // pixel (30, 30) is at its centre.
        auto* box = new QGraphicsRectItem(10, 10, 10, 10);
        box->setBrush(Qt::green);
        box->setPen(Qt::NoPen);
        // The scene takes ownership of the item, so the test does not delete it.
        stage.scene()->addItem(box);
        QImage shot = stage.renderImage(2);
        QCOMPARE(shot.size(), QSize(200, 100));
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        QCOMPARE(shot.pixelColor(5, 50), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(195, 50), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(30, 30), QColor(Qt::green));
        // Zoomed 2.5 times on the right edge: blue only, the box still there.
        stage.setZoomScale(2.5, QPointF(100, 25));
        // The photo is now 250 wide with its left edge at 100 - 250 = -150. The stage's left edge
        // therefore shows place 150 / 2.5 = 60 of the fitted photo, past the colour change at 50.
        shot = stage.renderImage(2);
        QCOMPARE(shot.pixelColor(5, 50), QColor(Qt::blue));
        // Only the photo is zoomed; the items on the stage keep their place and size.
        QCOMPARE(shot.pixelColor(30, 30), QColor(Qt::green));
    }

    // The item is added straight to the scene, without the stage being told. Clearing must remove
    // it too, together with the photo.
    void clearRemovesEverything() {
        TextStage stage;
        QVERIFY(stage.setPhoto(test::solidImage(20, 20, Qt::red), QSizeF(20, 20)));
        stage.scene()->addItem(new QGraphicsRectItem(0, 0, 5, 5));
        stage.clearStage();
        QVERIFY(stage.scene()->items().isEmpty());
        QVERIFY(!stage.hasPhoto());
    }
};

QTEST_MAIN(TextStageTest)
#include "test_textstage.moc"
