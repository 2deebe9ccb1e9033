// The Border tool: the photo on a coloured square, its placement by drag,
// pinch, rotation and the size slider, and the commit of the square.
#include "editor/BorderTool.h"
#include "editor/EditViewController.h"
#include "editor/FloatSlider.h"
#include "kit/Screen.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QtTest>

using namespace glint;
using namespace glint::editor;

namespace {

// The tool hands out its photo view under a more general type, so this casts it down to reach
// scale(), offset() and the gesture calls. The assertion stops a debug build when the cast fails;
// with assertions compiled out, the null would reach the caller.
BorderPhotoView* photoOf(EditViewController* e) {
    auto* p = qobject_cast<BorderPhotoView*>(e->tool<BorderTool>()->photoView());
    Q_ASSERT(p);
    return p;
}

// Found by object name below the panel. findChild() returns null when no FloatSlider there has
// that name, and the tests use the result unchecked, so a rename has to be made here and in the
// panel together.
FloatSlider* sizeSlider(EditViewController* e) { return e->tool<BorderTool>()->panel()->findChild<FloatSlider*>("borderScaleSlider"); }

// Takes a position in points, while QImage::pixel() counts device pixels, so both coordinates are
// multiplied by the image's ratio: at ratio 2 the point (2, 2) reads pixel (4, 4). The product is
// cut to a whole number, and the position has to lie inside the image.
QRgb pixelAtPoint(const QImage& image, QPointF point) {
    const double s = image.devicePixelRatio();
    return image.convertToFormat(QImage::Format_ARGB32).pixel(int(point.x() * s), int(point.y() * s));
}

}  // namespace

// Qt Test runs the private slots as tests and feeds a test its rows from the slot of the same name
// ending in _data, where there is one. The tests build their own EditorHost, so no scale, colour
// or history carries over between them.
class BorderTest : public QObject {
    Q_OBJECT
private slots:
    void openingPlacesThePhotoInTheSquare() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<BorderTool>();
        QCOMPARE(e->tool<BorderTool>()->panel()->bottomConstant(), 0.0);
        QCOMPARE(e->tool<BorderTool>()->containerView()->geometry(), QRect(0, 150, e->width(), e->width()));
        // The view fills the whole square, so the 0.8 checked below is a scale applied inside the
        // view and does not show in its geometry.
        QCOMPARE(e->tool<BorderTool>()->photoView()->geometry(), e->tool<BorderTool>()->containerView()->rect());
        // Equal cache keys mean both views share the same image data, so the tool has neither
        // scaled nor converted the photo for itself.
        QCOMPARE(e->tool<BorderTool>()->photoView()->image().cacheKey(), e->frontImageView()->image().cacheKey());
        QCOMPARE(photoOf(e)->scale(), 0.8);
        QCOMPARE(sizeSlider(e)->floatValue(), 0.8);
    }

    // Opening again keeps the size the user gave the photo; it does not
    // shrink it once more each time.
    void reopeningKeepsTheSizeAndTurnButRecentres() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<BorderTool>();
        // Fetched once and used across both reopenings, so the test also relies on the tool
        // keeping its photo view when it closes.
        auto* photo = photoOf(e);
        photo->pan({40, -20});
        photo->rotate(30);
        e->tool<BorderTool>()->cancel();
        e->selectEditTool<BorderTool>();
        // If opening multiplied the current size by 0.8, the photo would stand at 0.64 here and at
        // 0.512 after the second reopening below.
        QCOMPARE(photo->scale(), 0.8);
        QCOMPARE(photo->rotationDegrees(), 30.0);
        QCOMPARE(photo->offset(), QPointF());
        e->tool<BorderTool>()->cancel();
        e->selectEditTool<BorderTool>();
        QCOMPARE(photo->scale(), 0.8);
    }

    // A row's steps are words split at spaces, a verb with its number attached. They start from
    // the opening scale of 0.8: a pinch multiplies the scale, so 0.8 x 1.5 gives 1.2, while the
    // slider replaces it, so "slider0.5 pinch2" gives 1.0.
    void gesturesCombine_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("rotation");
        QTest::newRow("pinch after rotation keeps the turn") << "rotate30 pinch1.5" << 1.2 << 30.0;
        QTest::newRow("rotation after pinch keeps the size") << "pinch0.5 rotate-45" << 0.4 << -45.0;
        QTest::newRow("slider keeps the turn") << "rotate90 slider0.5" << 0.5 << 90.0;
        QTest::newRow("slider then pinch") << "slider0.5 pinch2" << 1.0 << 0.0;
        QTest::newRow("pinch to nothing stops at the smallest size") << "pinch0.001" << BorderPhotoView::kMinimumScale << 0.0;
        // Zero is not treated as a very small pinch: the row above ends at the minimum scale, this
        // one leaves 0.8 untouched.
        QTest::newRow("a pinch of zero is ignored") << "pinch0" << 0.8 << 0.0;
        QTest::newRow("pinch past the natural size") << "pinch3" << 2.4 << 0.0;
        QTest::newRow("pinch to the largest size") << "pinch100" << BorderPhotoView::kMaximumScale << 0.0;
    }
    void gesturesCombine() {
        QFETCH(QString, steps);
        QFETCH(double, scale);
        QFETCH(double, rotation);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<BorderTool>();
        auto* photo = photoOf(e);
        // The number starts right after the verb, hence mid(6) for "rotate" and "slider" and
        // mid(5) for "pinch". A word that matches no verb is passed over, so a misspelt row shows
        // up as a wrong final scale or turn.
        for (const QString& step : steps.split(' ')) {
            if (step.startsWith("rotate")) photo->rotate(step.mid(6).toDouble());
            if (step.startsWith("pinch")) photo->pinch(step.mid(5).toDouble());
            if (step.startsWith("slider")) e->tool<BorderTool>()->setPhotoScale(step.mid(6).toDouble());
        }
        // The expected values are products of rounded doubles, so they are compared with a small
        // absolute tolerance. That also suits the rows expecting a rotation of 0, where a relative
        // comparison would leave no room for rounding.
        QVERIFY(qAbs(photo->scale() - scale) < 1e-9);
        QVERIFY(qAbs(photo->rotationDegrees() - rotation) < 1e-9);
        // The size slider follows pinches over the whole range, and touching
        // it where it stands keeps the size.
        QVERIFY(qAbs(sizeSlider(e)->floatValue() - scale) < 4e-3);
        // Feeds the slider's own reading back as if the user had touched it. The reading may be
        // off by up to 4e-3, so the scale is allowed to move by the same amount.
        e->tool<BorderTool>()->setPhotoScale(sizeSlider(e)->floatValue());
        QVERIFY(qAbs(photo->scale() - scale) < 4e-3);
    }

    void mouseDragAndWheelMoveAndScaleThePhoto() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<BorderTool>();
        auto* photo = photoOf(e);
        const QPointF start(100, 100);
        QMouseEvent press(QEvent::MouseButtonPress, start, photo->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(photo, &press);
        const QPointF end(130, 90);
        // A move reports no button as its cause but the left one as held; the release further down
        // is the reverse. The events go straight to the photo view, so their positions are in its
        // own coordinates.
        QMouseEvent move(QEvent::MouseMove, end, photo->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(photo, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, photo->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(photo, &release);
        // The pointer went from (100, 100) to (130, 90), and the offset started at zero, so it
        // equals the distance dragged.
        QCOMPARE(photo->offset(), QPointF(30, -10));

        QWheelEvent wheel(QPointF(50, 50), photo->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(photo, &wheel);
        // An angle delta of 120 is one notch of an ordinary wheel. Turned up, it enlarges by a
        // tenth: 0.8 x 1.1 = 0.88. With Shift held, the same notch turns the photo by 15 degrees
        // instead.
        QVERIFY(qAbs(photo->scale() - 0.88) < 1e-9);
        QWheelEvent turn(QPointF(50, 50), photo->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(photo, &turn);
        QCOMPARE(photo->rotationDegrees(), 15.0);
    }

    void colourRowsBecomeTheBackground_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("colour");
        // "color-wheel" reads as hex like any other row: only its leading c counts.
        QTest::newRow("row 0, color-wheel") << 0 << QColor(0, 0, 12);
        QTest::newRow("row 1") << 1 << QColor(0xff, 0xcb, 0xf2);
    }
    void colourRowsBecomeTheBackground() {
        QFETCH(int, row);
        QFETCH(QColor, colour);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<BorderTool>();
        e->tool<BorderTool>()->colorStrip()->tapItem({0, row});
        QCOMPARE(e->tool<BorderTool>()->colorIndex(), row);
        QCOMPARE(e->tool<BorderTool>()->containerView()->palette().color(QPalette::Window), colour);
        // Cancel, then Border again: the colour is still there.
        e->tool<BorderTool>()->cancel();
        // The single entry is the picture the editor opened with; choosing a colour and cancelling
        // adds nothing to the history.
        QCOMPARE(e->document()->undoImages().size(), 1);
        e->selectEditTool<BorderTool>();
        QCOMPARE(e->tool<BorderTool>()->containerView()->palette().color(QPalette::Window), colour);
    }

    void doneCommitsTheSquareAsOneEntry() {
        test::EditorHost host(test::solidImage(600, 800, QColor(200, 30, 30)));
        auto* e = host.editor;
        const QImage before = e->committedImage();
        e->selectEditTool<BorderTool>();
        e->tool<BorderTool>()->colorStrip()->tapItem({0, 5});
        // Read from the square itself, so the pixel checks below hold whatever colour row 5 stands
        // for.
        const QColor background = e->tool<BorderTool>()->containerView()->palette().color(QPalette::Window);
        auto* photo = photoOf(e);
        const double side = e->width();
        // Moved well to the right: the left part of the square is bare.
        photo->pan({side * 0.3, 0});
        e->tool<BorderTool>()->done();
        QCOMPARE(e->document()->undoImages().size(), 2);
        const QImage committed = e->committedImage();
        QCOMPARE(committed.devicePixelRatio(), kit::screenMetrics().scale);
        // The committed picture takes its size from the square on screen times the screen scale,
        // not from the 600 x 800 photo.
        QCOMPARE(committed.size(), QSize(int(side * committed.devicePixelRatio()), int(side * committed.devicePixelRatio())));
        // At scale 0.8 a photo as wide as the square would begin at 0.1 of the side; moved by 0.3
        // it begins at 0.4, and a narrower one further right. So 0.15 must show the background,
        // while 0.8 lies on the photo.
        QCOMPARE(pixelAtPoint(committed, {side * 0.15, side / 2}), background.rgb());
        QCOMPARE(pixelAtPoint(committed, {side * 0.8, side / 2}), qRgb(200, 30, 30));
        QCOMPARE(pixelAtPoint(committed, {2, 2}), background.rgb());
        QCOMPARE(e->tool<BorderTool>()->panel()->bottomConstant(), -1000.0);
        e->undo();
        QCOMPARE(e->committedImage().cacheKey(), before.cacheKey());
    }

    // At any allowed window size the picture sits between the top bar and
    // the tool strip, and the border square stays above its slider and
    // colours, whole on screen.
    void layoutAtWindowSizes_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("photo");
        QTest::newRow("phone, portrait photo") << QSize(390, 844) << QSize(600, 800);
        QTest::newRow("phone, tall photo") << QSize(390, 844) << QSize(540, 1200);
        QTest::newRow("smallest window") << QSize(320, 568) << QSize(600, 800);
        QTest::newRow("900 x 700") << QSize(900, 700) << QSize(600, 800);
        QTest::newRow("1280 x 1000") << QSize(1280, 1000) << QSize(800, 600);
    }
    void layoutAtWindowSizes() {
        QFETCH(QSize, window);
        QFETCH(QSize, photo);
        test::EditorHost host(test::naturalImage(photo.width(), photo.height()));
        auto* e = host.editor;
        host.window->resize(window);
        test::settle();
        // Makes sure the window really took the requested size, since a minimum size that held it
        // larger would make the checks below measure another layout.
        QCOMPARE(e->size(), window);
        const QRect picture = e->pictureArea()->geometry();
        // QRect::bottom() is the last row inside, top + height - 1, so these bounds leave a pixel
        // or two of tolerance where the picture meets the bars.
        QVERIFY2(picture.top() >= e->topView()->geometry().bottom() &&
                     picture.bottom() <= e->height() - e->toolStripPanel()->height() + 1,
                 qPrintable(QString("picture %1,%2 %3x%4").arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height())));
        e->selectEditTool<BorderTool>();
        // Ends the slide at once; otherwise the slider and caption could be measured while the
        // panel is still on its way.
        e->tool<BorderTool>()->panel()->finishSliding();
        test::settle();
        const QRect square = e->tool<BorderTool>()->containerView()->geometry();
        QVERIFY(square.width() > 200);
        QCOMPARE(square.width(), square.height());
        QVERIFY(QRect(QPoint(0, 0), window).contains(square));
        // The slider is mapped into the panel and the square is in its parent's coordinates, so
        // comparing them relies on both sharing one origin.
        const QRect slider(sizeSlider(e)->mapTo(e->tool<BorderTool>()->panel(), QPoint(0, 0)), sizeSlider(e)->size());
        QVERIFY2(square.bottom() < slider.top(),
                 qPrintable(QString("square bottom %1, slider top %2").arg(square.bottom()).arg(slider.top())));
        QVERIFY(slider.bottom() < window.height());
        // Its caption sits just left of it, however wide the window.
        const auto* caption = e->tool<BorderTool>()->panel()->findChild<QLabel*>("sliderCaption");
        QVERIFY(caption);
        const QRect captionRect(caption->mapTo(e->tool<BorderTool>()->panel(), QPoint(0, 0)), caption->size());
        // right() is the caption's last column, so a difference of 24 means at most 23 empty
        // columns between the two.
        QVERIFY2(captionRect.right() < slider.left() && slider.left() - captionRect.right() <= 24,
                 qPrintable(QString("caption right %1, slider left %2").arg(captionRect.right()).arg(slider.left())));
    }
};

QTEST_MAIN(BorderTest)
#include "test_border.moc"
