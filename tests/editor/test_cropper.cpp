// The cropper: cutting a picture by a crop state (pixels, scale, clipping,
// round cuts), the frame's mouse handling (corners, edges, moving, limits,
// locked ratios) and how Done and Cancel reach the delegate.
#include "editor/Cropper.h"
#include "kit/MainWindow.h"
#include "kit/Snapshot.h"
#include "kit/ViewController.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace glint::kit;
using namespace glint::editor;

namespace {

// Every pixel names its own position: red = x, green = y.
QImage coordinateImage(int w, int h, double dpr) {
    // Width and height are device pixels. qRgb sets alpha to 255, so premultiplied storage leaves
    // the colours as written and pixels can be compared exactly. Values wrap at 256: x = 256 has
    // the same red as x = 0.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, 100));
    img.setDevicePixelRatio(dpr);
    return img;
}

// Confirming leaves the closing to the delegate, so dismiss is called here. Cancelling just
// counts, yet the cancel test expects the cropper to go, so there the cropper closes itself.
struct RecordingDelegate : CropperDelegate {
    int confirms = 0, cancels = 0;
    // Empty both before any confirm and after confirming an untouched frame; the confirms count
    // tells the two apart.
    std::optional<CropState> last;
    void cropperDidConfirm(Cropper* cropper, std::optional<CropState> state) override {
        ++confirms;
        last = state;
        cropper->dismiss(true);
    }
    void cropperDidCancel(Cropper*) override { ++cancels; }
};

// A window whose root screen presents the cropper, as the editor does.
struct Host {
    // The window gets its size and is shown before the cropper is presented, and the delegate is
    // set before any input can arrive. Canvas positions depend on this layout, so tests read them
    // from the cropper instead of assuming numbers.
    explicit Host(const QImage& source, std::optional<CropState> initial = std::nullopt, bool circular = false) {
        window.resize(390, 844);
        root = new ViewController;
        window.navigator()->setRoot(root, false);
        window.show();
        cropper = new Cropper(source, initial, circular);
        cropper->setDelegate(&delegate);
        root->present(cropper, false);
        // Lets pending resize and layout events run before a test asks where the frame lies on the
        // canvas.
        QCoreApplication::processEvents();
    }
    QPoint canvasPoint(QPointF p) const { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }
    // Drags on the canvas from `from` by `delta` in small steps.
    void drag(QPointF from, QPoint delta) {
        QWidget* c = cropper->canvas();
        const QPoint start = canvasPoint(from);
        QTest::mousePress(c, Qt::LeftButton, {}, start);
        // The last step, i = 4, already reaches the full travel, so the release happens without
        // further movement. A delta of (-80, -60) passes through (-20, -15), (-40, -30) and (-60,
        // -45).
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(c, start + delta * i / 4);
        QTest::mouseRelease(c, Qt::LeftButton, {}, start + delta);
    }
    // Canvas points per picture point. The source width is divided by its pixel ratio first, as
    // the crop rectangle is in points too: 400 points drawn 300 wide would give 0.75. Divide a
    // mouse travel by this to get the change in the crop rectangle.
    double scale() const { return cropper->imageRectInCanvas().width() / (cropper->sourceImage().width() / cropper->sourceImage().devicePixelRatio()); }
    MainWindow window;
    ViewController* root = nullptr;
    // Dismissing can delete the cropper while the host lives on, so tests that use it after
    // closing check this pointer first or wait for it to clear.
    QPointer<Cropper> cropper;
    RecordingDelegate delegate;
};

// Positions pass through the display scale and back, which costs a little floating-point
// precision, hence the tolerance. A failure returns from this helper alone; the calling test
// carries on to its next line.
void compareRects(const QRectF& actual, const QRectF& expected) {
    const double tol = 1e-6;
    if (std::abs(actual.x() - expected.x()) > tol || std::abs(actual.y() - expected.y()) > tol ||
        std::abs(actual.width() - expected.width()) > tol || std::abs(actual.height() - expected.height()) > tol) {
        qWarning() << "actual" << actual << "expected" << expected;
        QFAIL("rectangles differ");
    }
}

}  // namespace

// The cutting tests call cropImage directly and need no window. The others build a Host each, so
// every frame test starts with a fresh cropper and zeroed delegate counts.
class CropperTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Cutting -------------------------------------------------------------

    void cropByState_data() {
        // The rectangle is in points and the expected result in source pixels. The source measures
        // 200 x 150 points in every row, whatever its pixel ratio.
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRect>("expectedPixels");  // null: no image
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("inside") << 1.0 << QRectF(10, 20, 50, 40) << QRect(10, 20, 50, 40);
        // Each number doubles: origin (10, 20) becomes pixel (20, 40), and 50 x 30 points become
        // 100 x 60 pixels.
        QTest::newRow("points at scale 2") << 2.0 << QRectF(10, 20, 50, 30) << QRect(20, 40, 100, 60);
        // Left 10.4 goes to 10 and top 19.6 to 20; right 60.2 goes to 60 and bottom 59.8 to 60,
        // leaving 50 x 40.
        QTest::newRow("edges round to the nearest pixel") << 1.0 << QRectF(10.4, 19.6, 49.8, 40.2) << QRect(10, 20, 50, 40);
        // The left edge moves from -30 to 0 while the right stays at 50; the bottom moves from 200
        // to 150 while the top stays at 100. What remains is 50 x 50.
        QTest::newRow("clipped to the picture") << 1.0 << QRectF(-30, 100, 80, 100) << QRect(0, 100, 50, 50);
        QTest::newRow("whole picture") << 1.0 << QRectF(0, 0, 200, 150) << QRect(0, 0, 200, 150);
        QTest::newRow("off the picture") << 1.0 << QRectF(300, 0, 10, 10) << QRect();
        QTest::newRow("empty") << 1.0 << QRectF(10, 10, 0, 10) << QRect();
        // Comparisons with NaN are false, so it can slip through a plain range check; the expected
        // outcome is a null image, as for an empty rectangle.
        QTest::newRow("not a number") << 1.0 << QRectF(nan, 0, 10, 10) << QRect();
        // The edges at 10.1 and 10.4 both round to 10, so no pixel is left between them.
        QTest::newRow("less than half a pixel") << 1.0 << QRectF(10.1, 10.1, 0.3, 0.3) << QRect();
    }
    void cropByState() {
        QFETCH(double, dpr);
        QFETCH(QRectF, rect);
        QFETCH(QRect, expectedPixels);
        // The pixel size grows with the ratio, 400 x 300 at scale 2, which keeps the size in
        // points fixed.
        const QImage source = coordinateImage(int(200 * dpr), int(150 * dpr), dpr);
        const QImage out = cropImage(source, CropState(rect, false));
        if (expectedPixels.isNull()) {
            QVERIFY(out.isNull());
            return;
        }
        QCOMPARE(out.size(), expectedPixels.size());
        QCOMPARE(out.devicePixelRatio(), dpr);
        // Since colour encodes position, a cut shifted by a single pixel changes red or green and
        // is caught here, where a size check would pass.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (out.pixel(x, y) != source.pixel(expectedPixels.x() + x, expectedPixels.y() + y))
                    QFAIL(qPrintable(QString("pixel %1,%2 is not the source's").arg(x).arg(y)));
    }

    // The cut is a circle of radius 50 about (50, 50). Point (10, 10) is about 56.6 from the
    // centre and must be clear; (80, 80) is about 42.4 away and must keep its colour.
    void roundCropKeepsTheEllipse() {
        const QImage source = coordinateImage(200, 150, 1);
        const QImage out = cropImage(source, CropState(QRectF(20, 10, 100, 100), true));
        QCOMPARE(out.size(), QSize(100, 100));
        for (QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99), QPoint(10, 10)})
            QCOMPARE(qAlpha(out.pixel(corner)), 0);
        // Adding the crop's origin, (20, 10), turns a position in the result into one in the
        // source.
        for (QPoint inside : {QPoint(50, 50), QPoint(3, 50), QPoint(50, 96), QPoint(80, 80)})
            QCOMPARE(out.pixel(inside), source.pixel(inside + QPoint(20, 10)));
        QVERIFY(cropImage(QImage(), CropState(QRectF(0, 0, 10, 10), true)).isNull());
    }

    // ---- The frame -------------------------------------------------------------

    void untouchedFrameCropsNothing() {
        Host host(coordinateImage(400, 300, 1));
        compareRects(host.cropper->cropRect(), QRectF(0, 0, 400, 300));
        QVERIFY(!host.cropper->cropState());
        // Done is still reported once, but without a state, which tells the delegate that there is
        // nothing to cut.
        host.cropper->confirm();
        QCOMPARE(host.delegate.confirms, 1);
        QVERIFY(!host.delegate.last);
    }

    void initialStatePlacesTheFrame_data() {
        QTest::addColumn<QRectF>("initial");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("inside") << QRectF(40, 30, 200, 100) << QRectF(40, 30, 200, 100);
        // Horizontally 300 to 500 is cut to 300 to 400, vertically -50 to 100 becomes 0 to 100, so
        // a 100 x 100 frame remains.
        QTest::newRow("partly outside is clipped") << QRectF(300, -50, 200, 150) << QRectF(300, 0, 100, 100);
        // With no overlap there is nothing to clip to, so the frame falls back to the full picture
        // instead of becoming empty.
        QTest::newRow("wholly outside covers the picture") << QRectF(900, 900, 50, 50) << QRectF(0, 0, 400, 300);
    }
    void initialStatePlacesTheFrame() {
        QFETCH(QRectF, initial);
        QFETCH(QRectF, expected);
        Host host(coordinateImage(400, 300, 1), CropState(initial, false));
        compareRects(host.cropper->cropRect(), expected);
    }

    void dragFrame_data() {
        QTest::addColumn<QString>("grip");
        QTest::addColumn<QPoint>("delta");
        // QRectF serves here as a carrier for four numbers: its width and height hold the right
        // and bottom offsets, so negative values are normal.
        QTest::addColumn<QRectF>("expectedInScreenPoints");  // offsets from the whole picture, in canvas points
        // Each expected rectangle is (dLeft, dTop, dRight, dBottom) in canvas
        // points; the test divides by the display scale.
        QTest::newRow("bottom-right corner in") << "bottomRight" << QPoint(-80, -60) << QRectF(0, 0, -80, -60);
        QTest::newRow("top-left corner in") << "topLeft" << QPoint(50, 40) << QRectF(50, 40, 0, 0);
        QTest::newRow("right edge in, vertical travel ignored") << "right" << QPoint(-100, 30) << QRectF(0, 0, -100, 0);
        // An edge moves along one axis: the 70 down counts and the 17 across is dropped.
        QTest::newRow("top edge down") << "top" << QPoint(17, 70) << QRectF(0, 70, 0, 0);
        QTest::newRow("corner pulled off the picture stays on it") << "bottomRight" << QPoint(120, 90) << QRectF(0, 0, 0, 0);
        // The press lands 40 canvas points below the frame, where there is no grip to take and no
        // inside to move.
        QTest::newRow("a drag outside the frame does nothing") << "outside" << QPoint(-60, -60) << QRectF(0, 0, 0, 0);
    }
    void dragFrame() {
        QFETCH(QString, grip);
        QFETCH(QPoint, delta);
        QFETCH(QRectF, expectedInScreenPoints);
        Host host(coordinateImage(400, 300, 1));
        const QRectF c = host.cropper->cropRectInCanvas();
        const QPointF from = grip == "bottomRight" ? c.bottomRight()
                             : grip == "topLeft"   ? c.topLeft()
                             : grip == "right"     ? QPointF(c.right(), c.center().y())
                             : grip == "top"       ? QPointF(c.center().x(), c.top())
                                                   : QPointF(c.center().x(), c.bottom() + 40);
        // Start from the integer pixel the mouse lands on.
        const QPointF start = host.canvasPoint(from);
        const double s = host.scale();
        host.drag(start, delta);
        const QRectF& e = expectedInScreenPoints;
        // Built from two corners, so the offsets apply to the edges and not to the size. At a
        // scale of 0.8, a right offset of -80 puts the right edge at 400 - 100 = 300.
        const QRectF expected(QPointF(e.x() / s, e.y() / s), QPointF(400 + e.width() / s, 300 + e.height() / s));
        // The grip follows the pointer's travel, not its exact spot.
        compareRects(host.cropper->cropRect(), expected);
        QVERIFY(!host.cropper->isDragging());
    }

    void frameNeverShrinksBelowItsGrip() {
        Host host(coordinateImage(400, 300, 1));
        // The travel is far larger than the frame, so without a lower limit the corner would cross
        // the opposite one and turn the frame inside out.
        host.drag(host.cropper->cropRectInCanvas().bottomRight(), QPoint(-1000, -1000));
        const QRectF r = host.cropper->cropRectInCanvas();
        // The minimum is in canvas points, which keeps the grips reachable at any display scale;
        // the matching size in picture points varies with that scale.
        QVERIFY(std::abs(r.width() - Cropper::kMinimumSidePoints) < 1e-6);
        QVERIFY(std::abs(r.height() - Cropper::kMinimumSidePoints) < 1e-6);
        QCOMPARE(host.cropper->cropRect().topLeft(), QPointF(0, 0));
    }

    void movingTheFrameStopsAtThePicturesEdges() {
        Host host(coordinateImage(400, 300, 1), CropState(QRectF(100, 100, 100, 80), false));
        const double s = host.scale();
        host.drag(host.cropper->cropRectInCanvas().center(), QPoint(40, -20));
        compareRects(host.cropper->cropRect(), QRectF(100 + 40 / s, 100 - 20 / s, 100, 80));
        // The pointer asks for far more than there is room for. The frame keeps its size, so its
        // origin stops at 400 - 100 = 300 and 300 - 80 = 220.
        host.drag(host.cropper->cropRectInCanvas().center(), QPoint(500, 500));
        compareRects(host.cropper->cropRect(), QRectF(300, 220, 100, 80));
    }

    void lockedRatioHoldsWhileDragging() {
        Host host(coordinateImage(400, 300, 1));
        auto* square = host.cropper->findChild<QToolButton*>("aspect Square");
        QVERIFY(square);
        QTest::mouseClick(square, Qt::LeftButton);
        QVERIFY(square->isChecked());
        // The largest square in 400 x 300 has sides of 300 and is centred, which puts its left
        // edge at (400 - 300) / 2 = 50.
        compareRects(host.cropper->cropRect(), QRectF(50, 0, 300, 300));
        const double s = host.scale();
        // A corner keeps the larger of the two extents the pointer asks
        // for; the opposite corner stays put.
        host.drag(host.cropper->cropRectInCanvas().bottomRight(), QPoint(-20, -50));
        // The pointer asks for a width of 300 - 20 / s and a height of 300 - 50 / s. The width is
        // larger, so both sides take it.
        compareRects(host.cropper->cropRect(), QRectF(50, 0, 300 - 20 / s, 300 - 20 / s));
        // An edge drags the other side along about the centre line.
        const QRectF before = host.cropper->cropRect();
        host.drag(QPointF(host.cropper->cropRectInCanvas().left(), host.cropper->cropRectInCanvas().center().y()),
                  QPoint(30, 0));
        const QRectF after = host.cropper->cropRect();
        // Four conditions pin the result: still square, right edge fixed, vertical centre fixed,
        // and a width smaller by the pointer's travel. The height loses half of that travel at the
        // top and half at the bottom.
        QVERIFY(std::abs(after.width() - after.height()) < 1e-6);
        QVERIFY(std::abs(after.right() - before.right()) < 1e-6);
        QVERIFY(std::abs(after.center().y() - before.center().y()) < 1e-6);
        QVERIFY(std::abs(after.width() - (before.width() - 30 / s)) < 1e-6);
        // Reset frees the ratio and covers the picture again.
        QTest::mouseClick(host.cropper->findChild<QPushButton*>("cropReset"), Qt::LeftButton);
        // Zero stands for a free ratio, so later drags may change width and height separately.
        QCOMPARE(host.cropper->aspectRatio(), 0.0);
        QVERIFY(!host.cropper->cropState());
    }

    void circularCropperCutsASquaresCircle() {
        Host host(coordinateImage(400, 300, 1), std::nullopt, true);
        // A round cut needs equal sides, so the choice of ratio is hidden. The visibility is asked
        // relative to the cropper, so it does not depend on the window's own state.
        QVERIFY(!host.cropper->findChild<QToolButton*>("aspect Free")->isVisibleTo(host.cropper));
        compareRects(host.cropper->cropRect(), QRectF(50, 0, 300, 300));
        host.drag(host.cropper->cropRectInCanvas().topLeft(), QPoint(40, 10));
        const QRectF r = host.cropper->cropRect();
        QVERIFY(std::abs(r.width() - r.height()) < 1e-6);
        QTest::mouseClick(host.cropper->findChild<QPushButton*>("cropDone"), Qt::LeftButton);
        QCOMPARE(host.delegate.confirms, 1);
        QVERIFY(host.delegate.last);
        QVERIFY(host.delegate.last->isCircular());
        // Done may already have deleted the cropper. The fallback builds the same picture again,
        // so the state still refers to matching pixels.
        const QImage out = cropImage(host.cropper ? host.cropper->sourceImage() : coordinateImage(400, 300, 1),
                                     *host.delegate.last);
        QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(out.pixel(out.width() / 2, out.height() / 2)), 255);
    }

    // ---- Done and Cancel --------------------------------------------------------

    void doneReportsTheFrameOnce() {
        Host host(coordinateImage(400, 300, 1), CropState(QRectF(10, 20, 100, 50), false));
        QTest::mouseClick(host.cropper->findChild<QPushButton*>("cropDone"), Qt::LeftButton);
        QCOMPARE(host.delegate.confirms, 1);
        QVERIFY(host.delegate.last);
        // The frame was not dragged, yet a state is reported: what counts is that it differs from
        // the whole picture, not whether the user touched it.
        compareRects(host.delegate.last->rect(), QRectF(10, 20, 100, 50));
        QVERIFY(!host.delegate.last->isCircular());
        // Guarded because the first press may have deleted the cropper by now. If it is still
        // closing, a second confirm must not reach the delegate.
        if (host.cropper) host.cropper->confirm();  // a second press while closing
        QCOMPARE(host.delegate.confirms, 1);
        QCOMPARE(host.window.navigator()->top(), host.root);
    }

    void cancelTellsTheDelegateAndCloses() {
        Host host(coordinateImage(400, 300, 1));
        // Gives Cancel a changed frame, so a crop that leaked through would show up in the
        // confirms count.
        host.drag(host.cropper->cropRectInCanvas().bottomRight(), QPoint(-80, -60));
        QTest::mouseClick(host.cropper->findChild<QPushButton*>("cropCancel"), Qt::LeftButton);
        QCOMPARE(host.delegate.cancels, 1);
        QCOMPARE(host.delegate.confirms, 0);
        QCOMPARE(host.window.navigator()->top(), host.root);
        // The screen below is on top at once, while the cropper's deletion may need further turns
        // of the event loop, hence the wait.
        QTRY_VERIFY(host.cropper.isNull());
    }

    void keyboardConfirmsAndCancels_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("confirms");
        QTest::addColumn<int>("cancels");
        // Both counts are checked in each row, so a key that triggered the wrong action, or the
        // right one twice, fails.
        QTest::newRow("Return") << int(Qt::Key_Return) << 1 << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 1;
    }
    void keyboardConfirmsAndCancels() {
        QFETCH(int, key);
        QFETCH(int, confirms);
        QFETCH(int, cancels);
        Host host(coordinateImage(400, 300, 1));
        host.window.activateWindow();
        // Key handling can depend on the window being active, and activation is asynchronous, so
        // typing before this wait could go unheard.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        QTest::keyClick(&host.window, Qt::Key(key));
        QCOMPARE(host.delegate.confirms, confirms);
        QCOMPARE(host.delegate.cancels, cancels);
    }

    void screenshot() {
        // Written only when asked for (GLINT_SHOT_DIR), for reviewing the look.
        const QString dir = qEnvironmentVariable("GLINT_SHOT_DIR");
        if (dir.isEmpty()) QSKIP("GLINT_SHOT_DIR not set");
        Host host(glint::test::naturalImage(800, 600));
        host.cropper->setCropRect(QRectF(120, 80, 520, 400));
        QVERIFY(snapshotImage(host.cropper).save(dir + "/cropper.png"));
        // Mid-drag: thirds and the size badge.
        const QPoint grip = host.canvasPoint(host.cropper->cropRectInCanvas().bottomRight());
        // Pressed and moved by hand because Host::drag also releases, and the dragging look lasts
        // only while the button is down.
        QTest::mousePress(host.cropper->canvas(), Qt::LeftButton, {}, grip);
        QTest::mouseMove(host.cropper->canvas(), grip - QPoint(30, 20));
        QVERIFY(host.cropper->isDragging());
        QVERIFY(snapshotImage(host.cropper).save(dir + "/cropper-drag.png"));
        // Released where the last move ended, so the drag closes without changing the frame again.
        QTest::mouseRelease(host.cropper->canvas(), Qt::LeftButton, {}, grip - QPoint(30, 20));
        Host round(glint::test::naturalImage(800, 600), std::nullopt, true);
        QVERIFY(snapshotImage(round.cropper).save(dir + "/cropper-round.png"));
    }
};

QTEST_MAIN(CropperTest)
#include "test_cropper.moc"
