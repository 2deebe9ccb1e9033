// The sticker: handle sizes, the rotate-and-scale drag with its minimum size,
// flips, the move drag kept on the stage, the callbacks in order, and the
// turn and the size scale kept apart.
#include "text/StickerView.h"
#include "text/TextLabel.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace glint::text;
using GS = StickerView::GestureState;

namespace {

// Records the callbacks by name, in order.
struct Recorder : StickerViewDelegate {
    // Tests clear this between steps so that a check covers only the calls made since then.
    QStringList calls;
    void stickerViewDidBeginMoving(StickerView*) override { calls << "beginMove"; }
    void stickerViewDidChangeMoving(StickerView*) override { calls << "changeMove"; }
    void stickerViewDidEndMoving(StickerView*) override { calls << "endMove"; }
    void stickerViewDidBeginRotating(StickerView*) override { calls << "beginRotate"; }
    void stickerViewDidChangeRotating(StickerView*) override { calls << "changeRotate"; }
    void stickerViewDidEndRotating(StickerView*) override { calls << "endRotate"; }
    void stickerViewDidClose(StickerView*) override { calls << "close"; }
    void stickerViewDidTap(StickerView*) override { calls << "tap"; }
};

// A 300 x 300 stage with one sticker around a 100 x 40 label at (150, 150).
struct Fixture {
    // The content size is a parameter so a test can start from a degenerate label, such as one of
    // zero height.
    Fixture(QSizeF content = QSizeF(100, 40)) {
        scene.setSceneRect(0, 0, 300, 300);
        auto* label = new TextLabel;
        label->setText("Hi");
        label->setSize(content);
        sticker = new StickerView(label);
        sticker->setDelegate(&recorder);
        // The scene takes ownership of the sticker here and deletes whatever it still holds when
        // the fixture goes.
        scene.addItem(sticker);
        sticker->setCenter(QPointF(150, 150));
    }
    QGraphicsScene scene;
    Recorder recorder;
    // Not owned here. After a close the sticker leaves the scene and deletes itself, so this
    // pointer must not be used once events have run.
    StickerView* sticker;
};

// For values that come out of trigonometry or division, where an exact QCOMPARE would be too
// strict.
bool near(double a, double b, double eps = 1e-6) { return std::abs(a - b) < eps; }

}  // namespace

// Each test, or each data row, builds its own Fixture. Most call the gesture handlers directly
// with scene points, in the order Began, Changed, Ended, then read the geometry and the recorded
// calls. The last one sends real mouse events through a view to show that they reach the same
// handlers.
class StickerViewTest : public QObject {
    Q_OBJECT
private slots:
    void construction() {
        Fixture f;
        // The frame is the content plus the inset on both sides: 100 + 2 * 11 by 40 + 2 * 11.
        QCOMPARE(f.sticker->boundsSize(), QSizeF(122, 62));
        QCOMPARE(f.sticker->defaultInset(), 11);
        QCOMPARE(f.sticker->minimumSize(), 44);
        QCOMPARE(f.sticker->outlineBorderColor(), QColor(Qt::white));
        // Handles are up, the outline is not drawn until visibility is applied.
        QVERIFY(f.sticker->isHandleActive(StickerView::Handle::Close));
        QCOMPARE(f.sticker->outlineWidth(), 0.0);
        f.sticker->updateHandleVisibility();
        QCOMPARE(f.sticker->outlineWidth(), 1.0);
    }

    void handleSize_data() {
        // The sizes are applied one after another to the same sticker, so a row can show what an
        // earlier size leaves behind.
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("minimum");
        // The inset is half the handle size, 15.5 rounded to 16, and the minimum rises to four
        // times the inset, 64.
        QTest::newRow("31 rounds half up") << QList<int>{31} << 16 << 64;
        QTest::newRow("30") << QList<int>{30} << 15 << 60;
        // Half of 1 rounds up to 1. Four times that is below the starting minimum of 44, which
        // therefore stays.
        QTest::newRow("1") << QList<int>{1} << 1 << 44;
        QTest::newRow("0 changes nothing") << QList<int>{0} << 11 << 44;
        QTest::newRow("negative changes nothing") << QList<int>{-8} << 11 << 44;
        // The inset follows the later size down to 5, but the minimum is only ever raised, so the
        // 60 from size 30 remains.
        QTest::newRow("smaller later keeps the minimum") << QList<int>{30, 10} << 5 << 60;
    }
    void handleSize() {
        QFETCH(QList<int>, sizes);
        QFETCH(int, inset);
        QFETCH(int, minimum);
        Fixture f;
        // Set before the handle size so that the resize has a turn and a scale to preserve.
        f.sticker->setRotationAngle(0.5);
        f.sticker->setScale(1.5);
        for (int s : sizes) f.sticker->setHandleSize(s);
        QCOMPARE(f.sticker->defaultInset(), inset);
        QCOMPARE(f.sticker->minimumSize(), minimum);
        // The bounds are in the sticker's own coordinates, so the scale of 1.5 does not show in
        // them. The frame grows around the content, whose size stays as it was.
        QCOMPARE(f.sticker->boundsSize(), QSizeF(100 + 2 * inset, 40 + 2 * inset));
        QCOMPARE(f.sticker->contentView()->size(), QSizeF(100, 40));
        auto* rotate = f.sticker->handleItem(StickerView::Handle::Rotate);
        // The handle's side is twice the rounded inset, so a requested size of 31 gives 32.
        QCOMPARE(rotate->boundingRect().size(), QSizeF(2 * inset, 2 * inset));
        QCOMPARE(rotate->pos(), QPointF(50, 20));  // on the content's corner
        // Centre, turn and scale are kept.
        QCOMPARE(f.sticker->center(), QPointF(150, 150));
        QVERIFY(near(f.sticker->rotationAngle(), 0.5));
        QCOMPARE(f.sticker->scale(), 1.5);
    }

    void minimumSizeOnDrag() {
        Fixture f;
        f.sticker->setHandleSize(30);  // bounds 130 x 70, minimum 60
        const QPointF c = f.sticker->center();
        // The grab point fixes the reference distance and angle; later points are measured against
        // it. (65, 35) is the corner of the 130 x 70 bounds.
        f.sticker->handleRotateGesture(GS::Began, c + QPointF(65, 35));
        // Halfway in: the scale would be 0.5, but the shorter side stops at 60.
        f.sticker->handleRotateGesture(GS::Changed, c + QPointF(32.5, 17.5));
        QVERIFY(near(f.sticker->boundsSize().height(), 60));
        // Both sides take the same factor. Halving would give 65 x 35, so the factor is raised
        // from 0.5 to 60 / 70, which keeps the proportions and makes the width about 111.4.
        QVERIFY(near(f.sticker->boundsSize().width(), 130 * 60.0 / 70));
        // Twice as far: twice the size, and the content keeps the inset.
        f.sticker->handleRotateGesture(GS::Changed, c + QPointF(130, 70));
        // The factor applies to the size at Began, not to the clamped size from the last change:
        // 130 * 2 = 260. Clamping therefore leaves no trace once the pointer moves out again.
        QVERIFY(near(f.sticker->boundsSize().width(), 260));
        QVERIFY(near(f.sticker->contentView()->size().height(), 140 - 30));
    }

    void emptyContentGrowsToTheMinimum() {
        Fixture f(QSizeF(100, 0));
        f.sticker->setHandleSize(30);  // 130 x 30: below the minimum of 60
        const QPointF c = f.sticker->center();
        f.sticker->handleRotateGesture(GS::Began, c + QPointF(65, 15));
        // The same point as at Began, so the drag's own factor is 1 and the growth from 30 to 60
        // comes from the minimum alone.
        f.sticker->handleRotateGesture(GS::Changed, c + QPointF(65, 15));
        QVERIFY(near(f.sticker->boundsSize().height(), 60));
    }

    void dragThroughTheCentreIsIgnored() {
        Fixture f;
        const QPointF c = f.sticker->center();
        f.sticker->handleRotateGesture(GS::Began, c);  // no angle yet: does not begin
        QVERIFY(!f.sticker->isDragging());
        f.sticker->handleRotateGesture(GS::Began, c + QPointF(60, 0));
        const QSizeF before = f.sticker->boundsSize();
        // About 0.36 from the centre, where the angle is unreliable and the factor would be near
        // 0.006. The change is dropped whole: no resize, no turn and no callback.
        f.sticker->handleRotateGesture(GS::Changed, c + QPointF(0.3, 0.2));
        QCOMPARE(f.sticker->boundsSize(), before);
        QVERIFY(std::isfinite(f.sticker->rotation()));
        QCOMPARE(f.recorder.calls, QStringList{"beginRotate"});
    }

    void turnAndScaleAreKeptApart() {
        Fixture f;
        const QPointF c = f.sticker->center();
        // The size scale first, then a quarter turn by the handle.
        f.sticker->setScale(2);
        f.sticker->handleRotateGesture(GS::Began, c + QPointF(100, 0));
        // The distance stays 100, so the size factor is 1 and only the angle changes. With y
        // pointing down, going from +x to +y is a turn of +90 degrees.
        f.sticker->handleRotateGesture(GS::Changed, c + QPointF(0, 100));
        f.sticker->handleRotateGesture(GS::Ended, c + QPointF(0, 100));
        QCOMPARE(f.sticker->scale(), 2.0);
        QVERIFY(near(f.sticker->rotation(), 90, 1e-6));
        // Then the scale again: the turn stays.
        f.sticker->setScale(0.5);
        QVERIFY(near(f.sticker->rotation(), 90, 1e-6));
        const QTransform t = f.sticker->sceneTransform();
        // A quarter turn at half size maps (10, 0) to (0, 5) from the centre.
        const QPointF mapped = t.map(QPointF(10, 0)) - c;
        QVERIFY(near(mapped.x(), 0, 1e-6) && near(mapped.y(), 5, 1e-6));
    }

    void callbacksInOrder() {
        Fixture f;
        const QPointF c = f.sticker->center();
        f.sticker->handleMoveGesture(GS::Began, QPointF(100, 100));
        f.sticker->handleMoveGesture(GS::Changed, QPointF(110, 105));
        f.sticker->handleMoveGesture(GS::Ended, QPointF(120, 110));
        // The centre moves by the pointer's travel since Began, (20, 10), and does not jump to the
        // pointer. The last Changed stood at (10, 5), so Ended applies its own point as well.
        QCOMPARE(f.sticker->center(), c + QPointF(20, 10));
        // Takes the centre afresh, because the move has shifted it away from c.
        f.sticker->handleRotateGesture(GS::Began, f.sticker->center() + QPointF(50, 0));
        f.sticker->handleRotateGesture(GS::Changed, f.sticker->center() + QPointF(0, 50));
        f.sticker->handleRotateGesture(GS::Ended, f.sticker->center() + QPointF(0, 50));
        f.sticker->handleTapGesture();
        QCOMPARE(f.recorder.calls, (QStringList{"beginMove", "changeMove", "endMove", "beginRotate",
                                                "changeRotate", "endRotate", "tap"}));
    }

    void cancelledDragSendsNothing() {
        Fixture f;
        f.sticker->handleMoveGesture(GS::Began, QPointF(100, 100));
        f.sticker->handleMoveGesture(GS::Changed, QPointF(130, 100));
        // Drops the begin and change calls, so that what follows shows only what cancelling sends.
        f.recorder.calls.clear();
        f.sticker->cancelActiveGesture();
        QVERIFY(f.recorder.calls.isEmpty());
        // Cancelling does not roll the move back: 150 + 30 = 180.
        QCOMPARE(f.sticker->center(), QPointF(180, 150));  // where the last change put it
        QVERIFY(!f.sticker->isDragging());
    }

    void moveKeepsTheCentreOnTheStage() {
        Fixture f;
        f.sticker->handleMoveGesture(GS::Began, QPointF(150, 150));
        // The travel of (750, -550) would put the centre at (900, -400); each coordinate is
        // clamped to the stage's 0 to 300. Ended alone has to clamp, since no Changed came before
        // it. The limit is on the centre, so part of the sticker may still hang over the edge.
        f.sticker->handleMoveGesture(GS::Ended, QPointF(900, -400));
        QCOMPARE(f.sticker->center(), QPointF(300, 0));
    }

    void twoFlipsRestore() {
        Fixture f;
        auto* content = f.sticker->contentView();
        f.sticker->handleFlipGesture();
        // The flag changes at once, while the content's transform arrives there through the
        // animation.
        QVERIFY(f.sticker->isFlipped());
        QVERIFY(f.sticker->isFlipAnimating());
        // The macro runs the event loop, which the animation needs in order to advance. It returns
        // as soon as the condition holds, so the long timeout is just a ceiling for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(!f.sticker->isFlipAnimating(), 30000);
        QCOMPARE(content->transform(), QTransform::fromScale(-1, 1));
        // The handles do not flip.
        QCOMPARE(f.sticker->handleItem(StickerView::Handle::Close)->pos(), QPointF(-50, -20));
        f.sticker->handleFlipGesture();
        QTRY_VERIFY_WITH_TIMEOUT(!f.sticker->isFlipAnimating(), 30000);
        QVERIFY(!f.sticker->isFlipped());
        // Back to the exact identity, so repeated flips leave no residue in the transform.
        QCOMPARE(content->transform(), QTransform());
    }

    void closeRemovesItselfWithOrWithoutDelegate_data() {
        QTest::addColumn<bool>("withDelegate");
        QTest::newRow("delegate") << true;
        QTest::newRow("no delegate") << false;
    }
    void closeRemovesItselfWithOrWithoutDelegate() {
        QFETCH(bool, withDelegate);
        Fixture f;
        if (!withDelegate) f.sticker->setDelegate(nullptr);
        // Becomes null when the sticker is destroyed, which makes the deletion observable without
        // touching a dead object.
        QPointer<StickerView> guard(f.sticker);
        f.sticker->handleCloseGesture();
        // Removal from the scene is immediate, whereas the deletion below is waited for with the
        // event loop running.
        QVERIFY(f.scene.items().isEmpty());
        QCOMPARE(f.recorder.calls, withDelegate ? QStringList{"close"} : QStringList{});
        QTRY_VERIFY(guard.isNull());
    }

    void handleVisibility_data() {
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("rotate");
        QTest::addColumn<bool>("flip");
        QTest::newRow("shown, all enabled") << true << true << true << true;
        QTest::newRow("shown, close off") << true << false << true << true;
        QTest::newRow("shown, rotate and flip off") << true << true << false << false;
        QTest::newRow("hidden") << false << true << true << true;
    }
    void handleVisibility() {
        QFETCH(bool, show);
        QFETCH(bool, close);
        QFETCH(bool, rotate);
        QFETCH(bool, flip);
        Fixture f;
        f.sticker->setEnableClose(close);
        f.sticker->setEnableRotate(rotate);
        f.sticker->setEnableFlip(flip);
        // Applies the visibility itself: the outline checked below is right without the
        // updateHandleVisibility() call that construction() needs.
        f.sticker->setShowEditingHandlers(show);
        QCOMPARE(f.sticker->isHandleActive(StickerView::Handle::Close), show && close);
        QCOMPARE(f.sticker->isHandleActive(StickerView::Handle::Rotate), show && rotate);
        QCOMPARE(f.sticker->isHandleActive(StickerView::Handle::Flip), show && flip);
        // The outline follows the show flag alone; switching single handles off leaves it drawn.
        QCOMPARE(f.sticker->outlineWidth(), show ? 1.0 : 0.0);
    }

    // The mouse drives the gestures: a drag of the body moves, a click taps,
    // a drag of the rotate handle turns, a click on the close handle closes.
    void mouseGestures() {
        Fixture f;
        // Gives bounds of 130 x 70 and handles 30 across, centred on the content's corners.
        f.sticker->setHandleSize(30);
        QGraphicsView view(&f.scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With no frame, no scroll bars and a 300 x 300 size, this lines viewport pixels up with
        // scene coordinates, so QPoint(150, 150) below is the sticker's centre.
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(300, 300);
        view.show();
        // Mouse events are sent only once the window is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget* vp = view.viewport();

        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(150, 150));
        // A press and release without travel gives a tap and no move callbacks at all.
        QCOMPARE(f.recorder.calls, QStringList{"tap"});
        f.recorder.calls.clear();

        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(150, 150));
        QTest::mouseMove(vp, QPoint(170, 150));
        QTest::mouseMove(vp, QPoint(190, 160));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(190, 160));
        // Only the first and last calls are fixed; how many changes come between depends on the
        // mouse events delivered.
        QCOMPARE(f.recorder.calls.first(), QString("beginMove"));
        QCOMPARE(f.recorder.calls.last(), QString("endMove"));
        QVERIFY(!f.recorder.calls.contains("tap"));
        // The pointer travelled (40, 10) from the press, and so did the centre.
        QCOMPARE(f.sticker->center(), QPointF(190, 160));
        f.recorder.calls.clear();

        // The rotate handle sits on the content's bottom-right corner.
        const QPoint corner = view.mapFromScene(f.sticker->mapToScene(QPointF(50, 20)));
        QTest::mousePress(vp, Qt::LeftButton, {}, corner);
        QTest::mouseMove(vp, corner + QPoint(10, 10));
        QTest::mouseMove(vp, corner + QPoint(30, 30));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, corner + QPoint(30, 30));
        QCOMPARE(f.recorder.calls.first(), QString("beginRotate"));
        QCOMPARE(f.recorder.calls.last(), QString("endRotate"));
        // The grab is (50, 20) from the centre and the release (80, 50), so the distance grows
        // from about 53.9 to 94.3 and the width from 130 to about 228.
        QVERIFY(f.sticker->boundsSize().width() > 130);
        f.recorder.calls.clear();

        // The handle's position is in the sticker's coordinates. Mapping it now takes in the move,
        // the turn and the new size from the drags above; a point worked out earlier would miss
        // the handle.
        const QPoint closeCorner = view.mapFromScene(f.sticker->mapToScene(
            f.sticker->handleItem(StickerView::Handle::Close)->pos()));
        QTest::mouseClick(vp, Qt::LeftButton, {}, closeCorner);
        QCOMPARE(f.recorder.calls, QStringList{"close"});
        QVERIFY(f.scene.items().isEmpty());
    }
};

// Creates a full QApplication, which the QGraphicsView in mouseGestures() requires.
QTEST_MAIN(StickerViewTest)
#include "test_stickerview.moc"
