// Content-mode geometry of the image view and widget snapshots.
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Screen.h"
#include "kit/Snapshot.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace glint::kit;
using glint::test::solidImage;

// Checks where a point of an image lands in a view for each content mode, and what a widget
// snapshot contains. The geometry is tried through the free functions and again through an
// ImageView, which must agree with them. Snapshots are read back pixel by pixel from widgets of
// plain colours. The declaration lets Qt Test carry a ContentMode in a data column, since columns
// hold their values by meta type.
Q_DECLARE_METATYPE(glint::kit::ContentMode)

namespace {
// The parent owns the child and deletes it. Without autoFillBackground a plain child widget would
// not paint its palette's Window colour, and the snapshot would show nothing of it.
QWidget* colouredChild(QWidget* parent, QRect geometry, QColor colour) {
    auto* w = new QWidget(parent);
    w->setGeometry(geometry);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    return w;
}

// Takes points, so the tests hold at any screen scale: at scale 2 the point (25, 30) reads pixel
// (50, 60).
QRgb pixelAtPoint(const QImage& img, double x, double y) {
    const double s = img.devicePixelRatio();
    return img.pixel(int(x * s), int(y * s));
}
}  // namespace

class ImageViewTest : public QObject {
    Q_OBJECT
private slots:
    // A 200 x 100 image in a 300 x 400 view; the image point (50, 20).
    void imagePointToViewPoint_data() {
        QTest::addColumn<ContentMode>("mode");
        QTest::addColumn<QPointF>("viewPoint");
        // Each axis stretches on its own: 300/200 = 1.5 and 400/100 = 4, so (50, 20) goes to (75,
        // 80).
        QTest::newRow("scale to fill") << ContentMode::ScaleToFill << QPointF(75, 80);
        QTest::newRow("redraw") << ContentMode::Redraw << QPointF(75, 80);
        // The smaller factor, 1.5, makes the image 300 x 150 with (400 - 150) / 2 = 125 above it:
        // y = 20 x 1.5 + 125 = 155.
        QTest::newRow("aspect fit") << ContentMode::ScaleAspectFit << QPointF(75, 155);
        // The larger factor, 4, makes it 800 x 400, so it starts at (300 - 800) / 2 = -250 and x =
        // 50 x 4 - 250 = -50, outside the view.
        QTest::newRow("aspect fill") << ContentMode::ScaleAspectFill << QPointF(-50, 80);
        // From here on the image keeps its size and only moves. The spare room is 100 x 300:
        // centring adds half of it, the right and bottom edges add all of it, the left and top
        // edges none.
        QTest::newRow("center") << ContentMode::Center << QPointF(100, 170);
        QTest::newRow("top") << ContentMode::Top << QPointF(100, 20);
        QTest::newRow("bottom") << ContentMode::Bottom << QPointF(100, 320);
        QTest::newRow("left") << ContentMode::Left << QPointF(50, 170);
        QTest::newRow("right") << ContentMode::Right << QPointF(150, 170);
        QTest::newRow("top left") << ContentMode::TopLeft << QPointF(50, 20);
        QTest::newRow("top right") << ContentMode::TopRight << QPointF(150, 20);
        QTest::newRow("bottom left") << ContentMode::BottomLeft << QPointF(50, 320);
        QTest::newRow("bottom right") << ContentMode::BottomRight << QPointF(150, 320);
    }

    void imagePointToViewPoint() {
        QFETCH(ContentMode, mode);
        QFETCH(QPointF, viewPoint);
        QCOMPARE(viewPointForImagePoint(QPointF(50, 20), QSizeF(200, 100), QSizeF(300, 400), mode),
                 viewPoint);
        // The view uses its image's size in points (a 2x image of 400 x 200 pixels).
        ImageView view;
        view.resize(300, 400);
        QImage img = solidImage(400, 200, Qt::red);
        // Makes the image 200 x 100 points. Measured in pixels, the centred row would give (0,
        // 120) instead of (100, 170).
        img.setDevicePixelRatio(2);
        view.setImage(img);
        view.setContentMode(mode);
        QCOMPARE(view.viewPointForImagePoint(QPointF(50, 20)), viewPoint);
    }

    void aspectFitCorner() {
        // The far corner of the image: at scale 0.5 it is 300 x 150 with 75 above it, so the
        // corner lands at (300, 75 + 150).
        QCOMPARE(viewPointForImagePoint(QPointF(600, 300), QSizeF(600, 300), QSizeF(300, 300),
                                        ContentMode::ScaleAspectFit),
                 QPointF(300, 225));
        QCOMPARE(imageRectForContentMode(QSizeF(600, 300), QSizeF(300, 300), ContentMode::ScaleAspectFit),
                 QRectF(0, 75, 300, 150));
    }

    void noImageMapsToOrigin() {
        ImageView view;
        view.resize(300, 300);
        QVERIFY(!view.hasImage());
        QCOMPARE(view.viewPointForImagePoint(QPointF(120, 80)), QPointF(0, 0));
        // A default QSizeF is -1 x -1, and plain centring would turn it into (270.5, 230.5); an
        // image without a size must give the origin.
        QCOMPARE(viewPointForImagePoint(QPointF(120, 80), QSizeF(), QSizeF(300, 300),
                                        ContentMode::Center),
                 QPointF(0, 0));
    }

    void snapshotLeavesOutHiddenChildren() {
        QWidget root;
        root.resize(100, 60);
        colouredChild(&root, QRect(0, 0, 50, 60), Qt::red);
        colouredChild(&root, QRect(50, 0, 50, 60), Qt::blue)->hide();
        const QImage shot = snapshotImage(&root);
        QCOMPARE(shot.devicePixelRatio(), screenMetrics().scale);
        QCOMPARE(pointSize(shot), QSizeF(100, 60));
        QCOMPARE(pixelAtPoint(shot, 25, 30), qRgb(255, 0, 0));
        // The hidden child's half stays transparent, so the root's own background is not painted
        // in either.
        QCOMPARE(qAlpha(pixelAtPoint(shot, 75, 30)), 0);
    }

    // A snapshot taken mid-dissolve shows the new image only.
    void snapshotCapturesDissolveEndState() {
        ImageView view;
        view.resize(80, 40);
        view.setContentMode(ContentMode::ScaleToFill);
        view.setImage(solidImage(8, 4, Qt::red));
        // The duration is long enough for the dissolve to be still running when the snapshot is
        // taken, which the checks before and after confirm.
        view.transitionToImage(solidImage(8, 4, Qt::green), 10.0);
        QVERIFY(view.isTransitioning());
        // Scale 1 makes pixels and points the same, so the pixels can be read directly.
        const QImage shot = snapshotImage(&view, 1.0);
        QCOMPARE(shot.size(), QSize(80, 40));
        QCOMPARE(shot.pixel(40, 20), qRgb(0, 255, 0));
        QCOMPARE(shot.pixel(2, 2), qRgb(0, 255, 0));
        // Taking the snapshot must not end the dissolve on screen.
        QVERIFY(view.isTransitioning());
    }

    void emptyWidgetGivesNullSnapshot() {
        QWidget empty;
        empty.resize(0, 0);
        QVERIFY(snapshotImage(&empty).isNull());
        QVERIFY(snapshotImage(nullptr).isNull());
    }
};

// Widgets need a QApplication, which this main creates before any test runs.
QTEST_MAIN(ImageViewTest)
#include "test_imageview.moc"
