// The Brush tool: stamps turned along the stroke and spaced by the brush
// width, strokes landing under the mouse in the picture's coordinates, the
// eraser, the stroke history, the mode buttons and slider, Done and Cancel,
// the closed tool ignoring the mouse, and the touch indicator.
#include "editor/BrushTool.h"
#include "editor/EditViewController.h"
#include "editor/FloatSlider.h"
#include "editor/TouchIndicator.h"
#include "editor/support/EditorFixture.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Snapshot.h"
#include "support/TestSupport.h"

#include <QToolButton>
#include <QtTest>

using namespace glint;
using namespace glint::editor;

namespace {

// One flat, opaque colour, so that painted pixels stand out against it and no photo detail can be
// mistaken for a stamp.
const QColor kBase(30, 60, 110);

// An editor on a plain photo with the Brush tool open and settled.
struct BrushHost : test::EditorHost {
    // The order matters: selecting the tool starts the panel's slide, finishSliding() ends it, and
    // settle() lets the layout catch up. The canvas then has its final size, which the tests need
    // because they compute mouse positions and scale factors from it.
    explicit BrushHost(const QImage& photo = test::solidImage(600, 800, kBase)) : test::EditorHost(photo) {
        editor->selectEditTool<BrushTool>();
        brush()->panel()->finishSliding();
        test::settle();
    }
    BrushTool* brush() const { return editor->tool<BrushTool>(); }
    // The paint layer is the view that receives the mouse. It holds the strokes alone;
    // canvasImage() gives them together with the photo.
    kit::ImageView* canvas() const { return brush()->paintView(); }
    // Paint-layer points per canvas point.
    double layerPerView() const {
        // Multiplying by this takes a canvas position to the paint layer, dividing goes back: a
        // layer 600 points wide shown 300 wide gives 2. The width alone is measured and the factor
        // is used for both axes, so the canvas must keep the layer's proportions.
        return kit::pointSize(canvas()->image()).width() / canvas()->width();
    }
    // A mouse stroke through canvas points.
    void stroke(const QList<QPoint>& points) {
        // The list must not be empty. With a single point the loop does not run, so press and
        // release meet at the same spot without a move, which is how the tests make a tap.
        QTest::mousePress(canvas(), Qt::LeftButton, {}, points.first());
        for (int i = 1; i < points.size(); ++i) QTest::mouseMove(canvas(), points[i]);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, points.last());
    }
    // One stamp: a single move longer than the brush width.
    void stampAt(QPoint target) { stroke({target - QPoint(45, 0), target}); }
    // Searches the whole editor by object name and returns null when no tool button carries it.
    QToolButton* button(const char* name) const { return editor->findChild<QToolButton*>(name); }
};

// Pixels of `image` that differ from `base` (by more than rounding).
QRect changedArea(const QImage& image, const QImage& base) {
    // Both images are brought to one format before reading, so a difference in storage does not
    // count as a change. The loops run over the first image's size, so the second must be at least
    // as large.
    const QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Starts as a null rectangle and grows to the bounding box of the differing pixels: (4, 5) and
    // (9, 7) give a box at (4, 5) of 6 x 3. An empty result therefore means no visible change. The
    // box is in image pixels, not points.
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A channel may differ by up to 2 before the pixel counts, which absorbs rounding from
            // blending and scaling.
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                r |= QRect(x, y, 1, 1);
        }
    return r;
}

// A 20 x 10 pattern whose top two rows are red and the rest blue.
QImage markedPattern() {
    QImage p(20, 10, QImage::Format_ARGB32_Premultiplied);
    p.fill(Qt::blue);
    // The red band marks the top edge, so a probe can tell which way the pattern was turned; a
    // plain or symmetric pattern would look the same after a half turn.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 20; ++x) p.setPixel(x, y, qRgb(255, 0, 0));
    return p;
}

}  // namespace

// The tests work on the tool from two sides: some send real mouse and key events through the
// window, others call beginStroke(), drawStroke() or setWidth() directly. A new BrushHost in each
// keeps stroke history, widths and mode from leaking into the next.
class EditorBrushTest : public QObject {
    Q_OBJECT
private slots:
    // ---- Stamps -----------------------------------------------------------------

    void patternTurnsCounterClockwise_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redProbe");   // where the pattern's top ends up
        QTest::addColumn<QPoint>("blueProbe");
        // The red band fills rows 0 and 1. A quarter turn counter-clockwise carries it to columns
        // 0 and 1, a half turn to rows 8 and 9, and a quarter turn back to columns 8 and 9; the
        // probes below sit in those places.
        QTest::newRow("upright") << 0.0 << QSize(20, 10) << QPoint(10, 0) << QPoint(10, 8);
        QTest::newRow("quarter turn: top faces left") << 90.0 << QSize(10, 20) << QPoint(0, 10) << QPoint(8, 10);
        QTest::newRow("half turn: top at the bottom") << 180.0 << QSize(20, 10) << QPoint(10, 9) << QPoint(10, 1);
        QTest::newRow("quarter turn back: top faces right") << -90.0 << QSize(10, 20) << QPoint(9, 10) << QPoint(1, 10);
    }
    void patternTurnsCounterClockwise() {
        QFETCH(double, degrees);
        QFETCH(QSize, size);
        QFETCH(QPoint, redProbe);
        QFETCH(QPoint, blueProbe);
        const QImage turned = rotatedPatternImage(degrees, markedPattern());
        QCOMPARE(turned.size(), size);
        const QRgb red = turned.pixel(redProbe), blue = turned.pixel(blueProbe);
        // The limits of 200 and 60 leave room for some blending at the edges but still tell red
        // from blue.
        QVERIFY2(qRed(red) > 200 && qBlue(red) < 60, qPrintable(QString::number(red, 16)));
        QVERIFY2(qBlue(blue) > 200 && qRed(blue) < 60, qPrintable(QString::number(blue, 16)));
    }

    void turnedCanvasHoldsTheWholePattern() {
        // 45 degrees: the bounding box of the turned rectangle, whole pixels.
        QCOMPARE(rotatedPatternImage(45, markedPattern()).size(), QSize(21, 21));
        // A missing pattern gives a null image back rather than an empty canvas of some size.
        QVERIFY(rotatedPatternImage(30, QImage()).isNull());
    }

    void stampFacesTheWayTheStrokeGoes_data() {
        // The movement from the previous point to the next, with y growing downwards, so up is
        // negative. Zero degrees is up and the angle grows clockwise. That is the opposite sense
        // to rotatedPatternImage(), where 90 turns the top to the left.
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<double>("degrees");
        QTest::newRow("up") << QPointF(0, -40) << 0.0;
        QTest::newRow("right") << QPointF(40, 0) << 90.0;
        QTest::newRow("left") << QPointF(-40, 0) << -90.0;
        QTest::newRow("up and right") << QPointF(40, -40) << 45.0;
    }
    void stampFacesTheWayTheStrokeGoes() {
        QFETCH(QPointF, delta);
        QFETCH(double, degrees);
        QCOMPARE(brushStrokeAngle(QPointF(100, 100), QPointF(100, 100) + delta), degrees);
        // Straight down is both 180 and -180 degrees. They mean the same direction, so the sign is
        // left open.
        QCOMPARE(std::abs(brushStrokeAngle(QPointF(100, 100), QPointF(100, 140))), 180.0);
    }

    // ---- Strokes ------------------------------------------------------------------

    void strokeLandsUnderTheMouse_data() {
        QTest::addColumn<QImage>("photo");
        QTest::addColumn<QPointF>("target");  // in canvas points, as fractions of its size
        QTest::newRow("portrait, middle") << test::solidImage(600, 800, kBase) << QPointF(0.5, 0.5);
        QTest::newRow("portrait, near the top right") << test::solidImage(600, 800, kBase) << QPointF(0.85, 0.12);
        QTest::newRow("landscape, lower left") << test::solidImage(900, 500, kBase) << QPointF(0.3, 0.7);
    }
    void strokeLandsUnderTheMouse() {
        QFETCH(QImage, photo);
        QFETCH(QPointF, target);
        BrushHost host(photo);
        auto* e = host.editor;
        auto* b = host.brush();
        // Taken before Done, because the tool lets go of its photo once it has closed. The same
        // holds for the factor px below, which is worked out from the canvas image.
        const QImage base = b->photo();
        const QPoint at(int(host.canvas()->width() * target.x()), int(host.canvas()->height() * target.y()));
        host.stampAt(at);
        // Two steps in one factor: canvas points to layer points, then layer points to pixels.
        // With 1.5 layer points per canvas point and a ratio of 2, one canvas point covers 3
        // pixels.
        const double px = base.devicePixelRatio() * host.layerPerView();  // image pixels per canvas point
        QTest::mouseClick(host.button("brushViewDone"), Qt::LeftButton);

        // The committed picture keeps the photo's size; the stamp sits in the
        // brush-width square centred where the mouse stopped.
        const QImage done = e->committedImage();
        QCOMPARE(done.size(), base.size());
        const QPointF centre = QPointF(at) * px;
        // The brush width counts in layer points, so it takes the pixel ratio but not
        // layerPerView(): a width of 30 at ratio 2 gives a half side of 30 pixels.
        const double half = b->brushWidth() / 2.0 * base.devicePixelRatio();
        const QRect changed = changedArea(done, base);
        QVERIFY(!changed.isEmpty());
        const QRectF square(centre - QPointF(half + 1, half + 1), centre + QPointF(half + 1, half + 1));
        QVERIFY2(square.contains(QRectF(changed)),
                 qPrintable(QString("changed %1,%2 %3x%4 outside the square at %5,%6")
                                .arg(changed.x()).arg(changed.y()).arg(changed.width()).arg(changed.height())
                                .arg(centre.x()).arg(centre.y())));
        // Being inside the square is not enough, as a small mark in one corner would pass too. The
        // middle of the painted area must also lie within a quarter of the brush width of the
        // target, on both axes.
        QVERIFY(QPointF(changed.center()).x() > centre.x() - half / 2 && QPointF(changed.center()).x() < centre.x() + half / 2);
        QVERIFY(QPointF(changed.center()).y() > centre.y() - half / 2 && QPointF(changed.center()).y() < centre.y() + half / 2);
    }

    void stampsAreSpacedByTheBrushWidth() {
        BrushHost host;
        auto* b = host.brush();
        const QImage base = b->photo();
        // 95 points to the right in 5-point steps: stamps at 30, 60 and 90.
        const double y = 200, x0 = 100;
        // x0 and y are layer points, but the stroke calls take canvas points as the mouse would
        // deliver them, hence the division.
        b->beginStroke(QPointF(x0, y) / host.layerPerView());
        // The spacing is counted from the last stamp and not from move to move: single steps of 5
        // are far below 30, yet the 6th, 12th and 18th reach it. The 19th stops 5 points past the
        // last stamp and adds nothing.
        for (int i = 1; i <= 19; ++i) b->drawStroke(QPointF(x0 + 5 * i, y) / host.layerPerView());
        b->endStroke();
        const double dpr = base.devicePixelRatio();
        const QRect changed = changedArea(b->canvasImage(), base);
        // Three stamps 30 wide centred at 130, 160, 190: nothing before 115
        // or after 205, and the last one is there.
        QVERIFY(changed.left() >= (x0 + 15) * dpr - 2);
        QVERIFY(changed.right() <= (x0 + 105) * dpr + 2);
        // The upper bound alone would pass with the third stamp missing, as two stamps end at 175;
        // paint has to reach at least 190.
        QVERIFY(changed.right() >= (x0 + 90) * dpr);
        // The whole stroke is one undo step, however many stamps it laid down.
        QCOMPARE(b->strokes()->undoImages().size(), 1);
    }

    void shortStrokeAndTapPaintNothingButCount() {
        BrushHost host;
        auto* b = host.brush();
        const qint64 base = b->paintView()->image().cacheKey();
        host.stroke({QPoint(100, 100), QPoint(105, 102), QPoint(110, 104)});  // shorter than 30
        // An unchanged cache key is stricter than equal pixels: the layer was not even replaced by
        // an identical copy.
        QCOMPARE(b->paintView()->image().cacheKey(), base);
        host.stroke({QPoint(150, 150)});  // a tap
        QCOMPARE(b->strokes()->undoImages().size(), 2);
        // The entry for the tap holds the very picture that was there before it, so undoing it
        // changes nothing on screen but still uses up a step.
        QCOMPARE(b->strokes()->undoImages().at(1).cacheKey(), base);
        // Undo after the tap shows the same picture.
        b->undoStroke();
        QCOMPARE(b->paintView()->image().cacheKey(), base);
    }

    void eraserWipesPaintBackToThePhoto() {
        BrushHost host;
        auto* b = host.brush();
        // The bare photo is the reference, since canvasImage() shows the photo with the paint
        // layer over it and equals it when nothing is painted.
        const QImage base = b->photo();
        const QPoint at(150, 200);
        host.stampAt(at);
        QVERIFY(!changedArea(b->canvasImage(), base).isEmpty());
        QTest::mouseClick(host.button("eraserButton"), Qt::LeftButton);
        QVERIFY(b->isErasing());
        // One pass through the stamp; the start lies on unpainted photo.
        host.stroke({at - QPoint(60, 0), at - QPoint(20, 0), at, at + QPoint(25, 0)});
        QVERIFY(changedArea(b->canvasImage(), base).isEmpty());
        // The wiped stretch of the paint layer is clear; the base shows.
        const QImage layer = b->paintView()->image();
        const QPointF p = QPointF(at) * host.layerPerView() * layer.devicePixelRatio();
        // Alpha 0 shows that the eraser clears the layer instead of painting a copy of the photo
        // over the stamp, which would look the same in the check above.
        QCOMPARE(qAlpha(layer.pixel(p.toPoint())), 0);
    }

    void closedToolIgnoresTheMouse() {
        BrushHost host;
        auto* e = host.editor;
        auto* b = host.brush();
        b->cancel();
        QVERIFY(!b->isActive());
        // Read after cancel(), so the comparison covers just what the mouse does to a closed tool
        // and not what closing did.
        const qint64 layer = b->paintView()->image().cacheKey();
        host.stroke({QPoint(100, 100), QPoint(150, 100), QPoint(200, 100)});
        QCOMPARE(b->paintView()->image().cacheKey(), layer);
        QVERIFY(b->strokes()->undoImages().isEmpty());
        QVERIFY(b->touchIndicator()->activeTouches().isEmpty());
        // Picking a pattern while the tool is closed does not wake it.
        e->didSelectItem(b->patternStrip(), {0, 4});
        QCOMPARE(b->patternIndex(), 4);
        QVERIFY(!b->isActive());
        // Rows count from 0 and the pattern assets from 1, so row 4 loads the asset named "5".
        QCOMPARE(b->pattern().size(), host.context.service<kit::AssetCatalog>().requiredImage("5").size());
    }

    // ---- Stroke history --------------------------------------------------------------

    void undoAndRedoWalkTheStrokes() {
        BrushHost host;
        auto* b = host.brush();
        // The cache key stands for the picture on screen. Undo and redo are expected to show the
        // stored images themselves, so keys can be compared instead of pixels.
        const auto shown = [b] { return b->paintView()->image().cacheKey(); };
        QList<qint64> s;
        for (QPoint at : {QPoint(100, 120), QPoint(200, 220), QPoint(150, 320)}) {
            host.stampAt(at);
            s << shown();
        }
        // Three strokes make three entries: the unpainted start is not one of them, though undoing
        // the first stroke still leads back to it.
        QCOMPARE(b->strokes()->undoImages().size(), 3);
        b->undoStroke();
        QCOMPARE(shown(), s[1]);
        b->undoStroke();
        QCOMPARE(shown(), s[0]);
        b->undoStroke();  // down to the unpainted picture
        QVERIFY(changedArea(b->canvasImage(), b->photo()).isEmpty());
        const qint64 unpainted = shown();
        b->undoStroke();  // nothing left
        QCOMPARE(shown(), unpainted);
        // Four undo calls were made but three strokes undone, so the one without a stroke left
        // must not add a redo step.
        QCOMPARE(b->strokes()->redoImages().size(), 3);
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(host.button("brushViewRedo"), Qt::LeftButton);
            QCOMPARE(shown(), s[i]);
        }
        QCOMPARE(b->strokes()->undoImages().size(), 3);
        QVERIFY(b->strokes()->redoImages().isEmpty());
    }

    void newStrokeAfterUndoDropsTheRedoSteps() {
        BrushHost host;
        auto* b = host.brush();
        const auto shown = [b] { return b->paintView()->image().cacheKey(); };
        // After the two undos below, the second and third strokes wait in the redo list. The
        // fourth stroke starts a new branch from the first and has to empty that list.
        host.stampAt(QPoint(100, 120));
        const qint64 s1 = shown();
        host.stampAt(QPoint(200, 220));
        host.stampAt(QPoint(150, 320));
        QTest::mouseClick(host.button("brushViewUndo"), Qt::LeftButton);
        QTest::mouseClick(host.button("brushViewUndo"), Qt::LeftButton);
        QCOMPARE(shown(), s1);
        host.stampAt(QPoint(250, 400));
        const qint64 s4 = shown();
        // Redo cannot bring back a picture from the abandoned branch.
        b->redoStroke();
        QCOMPARE(shown(), s4);
        b->undoStroke();
        QCOMPARE(shown(), s1);
        // Redo still works on the new branch: dropping the old steps must not stop later undos
        // from filling the list again.
        b->redoStroke();
        QCOMPARE(shown(), s4);
    }

    void keyboardUndoStepsThroughStrokesWhileOpen() {
        BrushHost host;
        auto* b = host.brush();
        host.window->activateWindow();
        // Key shortcuts act in the active window, so the test waits for activation; without it the
        // key presses could go nowhere.
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        host.stampAt(QPoint(120, 150));
        const qint64 painted = b->paintView()->image().cacheKey();
        QTest::keyClick(host.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(changedArea(b->canvasImage(), b->photo()).isEmpty());
        QVERIFY(b->isActive());
        QTest::keyClick(host.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(b->paintView()->image().cacheKey(), painted);

        // With no stroke left the key still stays with the brush: the
        // photo's history is not touched while the tool works.
        auto* e = host.editor;
        const qsizetype entries = e->document()->undoImages().size();
        // The redo above left one stroke, so the first press removes it and the second finds
        // nothing. It is this second one that must not fall through to the photo's own undo.
        for (int i = 0; i < 2; ++i) QTest::keyClick(host.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(b->isActive());
        QCOMPARE(e->document()->undoImages().size(), entries);
        // Once the tool is done the keys step through the photo's history.
        QTest::keyClick(host.window.get(), Qt::Key_Y, Qt::ControlModifier);
        // Strokes stay in the tool until done(), so this is still the photo as it was before any
        // painting.
        const QImage before = e->committedImage();
        b->done();
        QCOMPARE(e->document()->undoImages().size(), entries + 1);
        // The same keys that undid a stroke while the tool was open now take back the whole
        // commit.
        QTest::keyClick(host.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e->document()->undoImages().size(), entries);
        QCOMPARE(e->committedImage().cacheKey(), before.cacheKey());
    }

    // ---- Modes and size ------------------------------------------------------------

    void modesKeepTheirOwnWidths() {
        BrushHost host;
        auto* b = host.brush();
        QTest::mouseClick(host.button("eraserButton"), Qt::LeftButton);
        QVERIFY(host.button("eraserButton")->isChecked());
        QVERIFY(!host.button("brushButton")->isChecked());
        // Changing the mode moves the slider to that mode's own width: 20 for the eraser and 30
        // for the brush to start with.
        QCOMPARE(b->slider()->floatValue(), 20.0);
        // Widths are whole numbers and the fraction is cut off, so 42.7 becomes 42 and not 43. The
        // eraser is active, so the brush width must stay at 30.
        b->setWidth(42.7);
        QCOMPARE(b->eraserWidth(), 42);
        QCOMPARE(b->brushWidth(), 30);
        QTest::mouseClick(host.button("brushButton"), Qt::LeftButton);
        QVERIFY(!b->isErasing());
        QCOMPARE(b->slider()->floatValue(), 30.0);
        b->setWidth(12);
        QCOMPARE(b->brushWidth(), 12);
        QCOMPARE(b->eraserWidth(), 42);
        b->cancel();
        // 70 differs from both stored widths, so a change that got through to the brush would be
        // seen.
        b->setWidth(70);  // closed: ignored
        QCOMPARE(b->brushWidth(), 12);
    }

    // ---- Leaving -------------------------------------------------------------------

    void doneCommitsOneEntry() {
        BrushHost host;
        auto* e = host.editor;
        auto* b = host.brush();
        const QImage before = e->committedImage();
        const qsizetype entries = e->document()->undoImages().size();
        host.stampAt(QPoint(150, 200));
        host.stampAt(QPoint(220, 300));
        // Taken before Done, since closing the tool clears the strokes and later lets the canvas
        // images go.
        const QImage painted = b->canvasImage();
        QTest::mouseClick(host.button("brushViewDone"), Qt::LeftButton);
        QCOMPARE(e->document()->undoImages().size(), entries + 1);
        // The commit must match what was on screen exactly, with no tolerance, so a further
        // scaling or recompression on the way would fail here.
        QCOMPARE(test::maxChannelDifference(e->committedImage(), painted), 0);
        QCOMPARE(e->document()->undoImages().last().cacheKey(), e->committedImage().cacheKey());
        QVERIFY(!b->isActive());
        // Leaving the tool empties the undo, redo and full lists, so the next opening cannot step
        // back into strokes that are already part of the photo.
        QVERIFY(b->strokes()->undoImages().isEmpty() && b->strokes()->redoImages().isEmpty() && b->strokes()->allImages().isEmpty());
        // -1000 puts the panel out of sight, and the strip of tools returns to its resting
        // position of 0.
        QCOMPARE(b->panel()->bottomConstant(), -1000.0);
        QCOMPARE(e->toolStripBottomConstant(), 0.0);
        e->undo();
        QCOMPARE(test::maxChannelDifference(e->committedImage(), before), 0);
    }

    void cancelKeepsThePicture() {
        BrushHost host;
        auto* e = host.editor;
        auto* b = host.brush();
        const qint64 key = e->committedImage().cacheKey();
        const qsizetype entries = e->document()->undoImages().size();
        host.stampAt(QPoint(150, 200));
        QTest::mouseClick(host.button("brushViewCancel"), Qt::LeftButton);
        QCOMPARE(e->committedImage().cacheKey(), key);
        // The view behind the tool must show the committed image again as well, otherwise the
        // picture on screen and the one in the document would differ.
        QCOMPARE(e->frontImageView()->image().cacheKey(), key);
        QCOMPARE(e->document()->undoImages().size(), entries);
        QVERIFY(!b->isActive());
        QVERIFY(b->strokes()->undoImages().isEmpty());
        QCOMPARE(b->panel()->bottomConstant(), -1000.0);
        // Opening again starts from the committed picture, unpainted.
        e->selectEditTool<BrushTool>();
        QVERIFY(changedArea(b->canvasImage(), b->photo()).isEmpty());
    }

    // Once the panel is away the photo painted on and the paint layer (each
    // a picture-sized image) are let go; opening again paints as before.
    void closedBrushLetsItsCanvasGo_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("done") << "brushViewDone";
        QTest::newRow("cancel") << "brushViewCancel";
    }
    void closedBrushLetsItsCanvasGo() {
        QFETCH(QString, button);
        BrushHost host;
        auto* e = host.editor;
        auto* b = host.brush();
        host.stampAt(QPoint(150, 200));
        QTest::mouseClick(host.button(qPrintable(button)), Qt::LeftButton);
        b->panel()->finishSliding();
        // The images go some time after the panel is away and not inside the click, so the
        // condition is polled. The long limit matters on a slow machine alone; the wait ends as
        // soon as it holds.
        QTRY_VERIFY_WITH_TIMEOUT(b->photo().isNull(), 30000);
        QVERIFY(b->photoView()->image().isNull());
        QVERIFY(b->paintView()->image().isNull());
        e->selectEditTool<BrushTool>();
        b->panel()->finishSliding();
        test::settle();
        // The paint layer is made anew at the photo's size; if the two differed, strokes would
        // land beside the mouse.
        QCOMPARE(b->photo().size(), b->paintView()->image().size());
        QCOMPARE(b->photoView()->image().cacheKey(), b->photo().cacheKey());
        host.stampAt(QPoint(150, 200));
        QVERIFY(!changedArea(b->canvasImage(), b->photo()).isEmpty());
        // Open again, nothing is let go.
        QTest::qWait(700);
        QVERIFY(!b->photo().isNull());
    }

    // ---- Touch indicator -------------------------------------------------------------

    void indicatorFollowsThePressedMouse() {
        BrushHost host;
        auto* b = host.brush();
        auto* indicator = b->touchIndicator();
        // QCOMPARE needs both sides to be of the same type, hence the cast to the base class.
        QCOMPARE(indicator->view(), static_cast<QWidget*>(host.canvas()));
        const QPoint at(120, 140);
        QTest::mousePress(host.canvas(), Qt::LeftButton, {}, at);
        QCOMPARE(indicator->state(), TouchIndicatorGestureRecognizer::State::Began);
        QCOMPARE(indicator->activeTouches().size(), 1);
        QWidget* circle = indicator->pressedCircle();
        QVERIFY(circle);
        QCOMPARE(circle->size(), QSize(40, 40));
        // QRect::center() works in whole pixels and falls short for an even size: a circle at 100,
        // 40 wide, gives 119. QRectF gives the true middle, 120.
        QCOMPARE(QRectF(circle->geometry()).center(), QPointF(at));
        QTest::mouseMove(host.canvas(), at + QPoint(50, 20));
        QCOMPARE(indicator->state(), TouchIndicatorGestureRecognizer::State::Changed);
        // The circle fetched at the press is checked again here, so a move must shift the same
        // widget and not make a new one.
        QCOMPARE(QRectF(circle->geometry()).center(), QPointF(at + QPoint(50, 20)));
        QTest::mouseRelease(host.canvas(), Qt::LeftButton, {}, at + QPoint(50, 20));
        // It shrinks away before it goes; only then is the gesture over.
        QCOMPARE(indicator->activeTouches().size(), 1);
        QVERIFY(indicator->state() != TouchIndicatorGestureRecognizer::State::Ended);
        // From the release on, no circle counts as pressed, although the one shrinking is still in
        // the list of active touches.
        QVERIFY(!indicator->pressedCircle());
        QTRY_VERIFY_WITH_TIMEOUT(indicator->activeTouches().isEmpty(), 30000);
        QCOMPARE(indicator->state(), TouchIndicatorGestureRecognizer::State::Ended);
        // The mouse still painted underneath.
        QCOMPARE(b->strokes()->undoImages().size(), 1);
    }

    // The canvas's watchers call back into the editor, so they must be gone
    // before the canvas goes with the rest of a closing editor.
    void closingEditorDetachesTheCanvasWatchersFirst() {
        auto host = std::make_unique<BrushHost>();
        // A QPointer turns null by itself when its object is destroyed, which lets the handler
        // below ask whether the indicator is still alive.
        QPointer<TouchIndicatorGestureRecognizer> indicator = host->brush()->touchIndicator();
        QVERIFY(indicator);
        bool indicatorGoneFirst = false;
        // The order has to be recorded while the canvas is being destroyed. After the window is
        // gone both objects are gone too, and nothing would tell which went first.
        connect(host->canvas(), &QObject::destroyed, this, [&] { indicatorGoneFirst = indicator.isNull(); });
        host->window.reset();  // the editor closes with its window
        QVERIFY(indicatorGoneFirst);
    }

    void quickSecondPressEndsAfterBothCircles() {
        BrushHost host;
        auto* indicator = host.brush()->touchIndicator();
        QTest::mouseClick(host.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mousePress(host.canvas(), Qt::LeftButton, {}, QPoint(200, 200));
        // The click's circle is still shrinking when the second press arrives, so two touches are
        // active at once. The gesture may end when the list is empty, not when the first circle
        // has gone.
        QCOMPARE(indicator->activeTouches().size(), 2);
        QTest::mouseRelease(host.canvas(), Qt::LeftButton, {}, QPoint(200, 200));
        QTRY_VERIFY_WITH_TIMEOUT(indicator->activeTouches().isEmpty(), 30000);
        QCOMPARE(indicator->state(), TouchIndicatorGestureRecognizer::State::Ended);
    }

    void indicatorStaysOutOfThePicture() {
        BrushHost host;
        auto* b = host.brush();
        QTest::mousePress(host.canvas(), Qt::LeftButton, {}, QPoint(150, 150));
        QVERIFY(b->touchIndicator()->pressedCircle());
        // The press has made a circle but, without a move, no paint. Any difference from the bare
        // photo would therefore come from the circle.
        const QImage shot = kit::snapshotImage(b->canvasView());
        QVERIFY(changedArea(shot, kit::snapshotImage(b->photoView())).isEmpty());
        QTest::mouseRelease(host.canvas(), Qt::LeftButton, {}, QPoint(150, 150));
    }

    void screenshot() {
        // Written only when asked for (GLINT_SHOT_DIR), for reviewing the look.
        const QString dir = qEnvironmentVariable("GLINT_SHOT_DIR");
        // QSKIP leaves the test here and reports it as skipped. When the variable is set, it must
        // name an existing directory, since saving does not create one and a failed save fails the
        // test.
        if (dir.isEmpty()) QSKIP("GLINT_SHOT_DIR not set");
        BrushHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* b = host.brush();
        QList<QPoint> path;
        // 61 points from x = 60 to 300 along a sine of 60 points around y = 140, a little over one
        // full wave, so the stamps are seen in many directions.
        for (int i = 0; i <= 60; ++i) path << QPoint(60 + i * 4, 140 + int(60 * std::sin(i / 9.0)));
        host.stroke(path);
        // Another pattern for the second stroke shows that the first keeps the stamps it was
        // painted with.
        e->didSelectItem(b->patternStrip(), {0, 6});
        path.clear();
        for (int i = 0; i <= 50; ++i) path << QPoint(80 + i * 4, 330 + int(40 * std::cos(i / 7.0)));
        host.stroke(path);
        QTest::mousePress(host.canvas(), Qt::LeftButton, {}, QPoint(250, 420));
        // The mouse stays down during the first picture, and the wait gives the touch circle time
        // to appear.
        QTest::qWait(300);
        QVERIFY(kit::snapshotImage(host.window.get()).save(dir + "/brush-tool.png"));
        QTest::mouseRelease(host.canvas(), Qt::LeftButton, {}, QPoint(250, 420));
        QTest::mouseClick(host.button("eraserButton"), Qt::LeftButton);
        // This eraser path runs across the first wave and leaves the second one alone, so the
        // picture shows wiped and untouched paint together.
        host.stroke({QPoint(60, 130), QPoint(120, 150), QPoint(200, 170), QPoint(300, 170)});
        QVERIFY(kit::snapshotImage(host.window.get()).save(dir + "/brush-erased.png"));
    }
};

QTEST_MAIN(EditorBrushTest)
#include "test_brush.moc"
