// The Crop tool: the snapshot's scale for the cropper, the cropper over the
// editor, a confirmed crop becoming the picture and one history entry,
// and the ways a crop ends without changing anything.
#include "editor/CropTool.h"
#include "editor/EditViewController.h"
#include "editor/FilterGroupTool.h"
#include "editor/support/EditorFixture.h"
#include "editor/Cropper.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Snapshot.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QtTest>

using namespace glint;
using namespace glint::editor;

namespace {

// Drags the cropper's bottom-right grip by `delta` canvas points.
void dragCorner(Cropper* cropper, QPoint delta) {
    // Events go straight to the canvas widget in its own coordinates, so the grip is read from
    // cropRectInCanvas and not from the crop rectangle in picture points.
    QWidget* c = cropper->canvas();
    const QPointF corner = cropper->cropRectInCanvas().bottomRight();
    // Mouse positions are whole pixels while the corner may be fractional; after rounding, the
    // press lands at most half a point away on each axis.
    const QPoint start(int(std::lround(corner.x())), int(std::lround(corner.y())));
    QTest::mousePress(c, Qt::LeftButton, {}, start);
    QTest::mouseMove(c, start + delta / 2);
    QTest::mouseMove(c, start + delta);
    QTest::mouseRelease(c, Qt::LeftButton, {}, start + delta);
}

void click(Cropper* cropper, const char* button) {
    auto* b = cropper->findChild<QPushButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class EditorCropTest : public QObject {
    Q_OBJECT
private slots:
    // Sizes are in points. Landscape: the height is 844 - 200 = 644 and the width 390 x 644 / 260
    // = 966, so the result may be wider than the view.
    void cropperSourceScale_data() {
        QTest::addColumn<QSizeF>("snapshot");
        QTest::addColumn<QSizeF>("expected");
        // In a 390 x 844 view.
        QTest::newRow("landscape fills the height less 200") << QSizeF(390, 260) << QSizeF(966, 644);
        // The scale is 390 / 300 = 1.3, so the height becomes 400 x 1.3 = 520.
        QTest::newRow("portrait fills the width") << QSizeF(300, 400) << QSizeF(390, 520);
        // Equal sides take the width rule, giving 390 x 390; the landscape rule would give 644 x
        // 644.
        QTest::newRow("square counts as portrait") << QSizeF(300, 300) << QSizeF(390, 390);
    }
    void cropperSourceScale() {
        QFETCH(QSizeF, snapshot);
        QFETCH(QSizeF, expected);
        QImage snap = kit::makeImageContext(snapshot, 2, false);
        // A flat colour survives resampling unchanged, so the centre pixel of the scaled image can
        // be compared exactly.
        snap.fill(QColor(200, 100, 50));
        const QImage out = CropTool::cropperSourceImage(snap, QSizeF(390, 844), 2);
        QCOMPARE(kit::pointSize(out), expected);
        QCOMPARE(out.devicePixelRatio(), 2.0);
        QCOMPARE(out.pixel(out.width() / 2, out.height() / 2), snap.pixel(0, 0));
        QVERIFY(CropTool::cropperSourceImage(QImage(), QSizeF(390, 844), 2).isNull());
    }

    void openingPresentsTheCropperOverTheEditor() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        // Taken before the tool opens, so the expected size below is worked out from the picture
        // as it stood, independently of the cropper.
        const QImage snapshot = e->pictureSnapshot();
        e->selectEditTool<CropTool>();
        Cropper* cropper = e->tool<CropTool>()->cropper();
        QVERIFY(cropper);
        QCOMPARE(host.window->navigator()->top(), cropper);
        QVERIFY(!cropper->isCircular());
        QVERIFY(!cropper->cropState());  // no initial state: the whole picture
        QCOMPARE(kit::pointSize(cropper->sourceImage()),
                 kit::pointSize(CropTool::cropperSourceImage(snapshot, QSizeF(e->size()), 2)));
        QCOMPARE(e->toolStripBottomConstant(), 0.0);
        QCOMPARE(e->tool<FilterGroupTool>()->panel()->bottomConstant(), -300.0);
    }

    void confirmedCropBecomesThePicture() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const QImage before = e->committedImage();
        const qsizetype entries = e->document()->undoImages().size();
        e->selectEditTool<CropTool>();
        // Closing ends in the cropper's deletion, which clears this pointer; the wait further down
        // relies on that, since the deletion may come only after the event loop has run.
        QPointer<Cropper> cropper = e->tool<CropTool>()->cropper();
        // Held by value, so the pixels remain available for the comparison after the cropper is
        // gone.
        const QImage source = cropper->sourceImage();
        // Both sides must shrink: an untouched frame reports no state, and then there would be
        // nothing to apply.
        dragCorner(cropper, QPoint(-120, -200));
        click(cropper, "cropDone");

        QVERIFY(e->tool<CropTool>()->cropperState());
        // The expected picture is cut with the same function from the state the tool kept. This
        // checks how the tool passes the result on; the cutting itself is tested with the cropper.
        const QImage expected = cropImage(source, *e->tool<CropTool>()->cropperState());
        QVERIFY(!expected.isNull());
        QVERIFY(expected.width() < source.width() && expected.height() < source.height());
        QCOMPARE(e->committedImage().size(), expected.size());
        QCOMPARE(test::maxChannelDifference(e->committedImage(), expected), 0);
        QCOMPARE(e->frontImageView()->image().size(), expected.size());
        QCOMPARE(e->document()->undoImages().size(), entries + 1);
        // Equal cache keys mean the history entry and the committed picture share one image, not
        // two copies with the same pixels.
        QCOMPARE(e->document()->undoImages().last().cacheKey(), e->committedImage().cacheKey());
        QCOMPARE(e->document()->allImages().size(), e->document()->undoImages().size());
        QCOMPARE(e->tool<FilterGroupTool>()->panel()->bottomConstant(), -300.0);
        QCOMPARE(host.window->navigator()->top(), e);
        QTRY_VERIFY(cropper.isNull());

        // Undo returns to the picture from before the crop.
        e->undo();
        // Compared by size and pixels instead of cache key, so an equal picture held in other
        // storage also counts as restored.
        QCOMPARE(e->committedImage().size(), before.size());
        QCOMPARE(test::maxChannelDifference(e->committedImage(), before), 0);
    }

    // Ends of a crop that leave the picture and history as they were, and
    // close with the filter panel out of sight over the tool strip.
    void cropEndingWithoutAPicture_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("done with the frame untouched") << "untouched";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("a state off the picture") << "offPicture";
    }
    void cropEndingWithoutAPicture() {
        QFETCH(QString, how);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        // The key changes when another image is committed, even one with identical pixels, so it
        // shows that no commit took place at all.
        const qint64 key = e->committedImage().cacheKey();
        const qsizetype entries = e->document()->undoImages().size();
        e->selectEditTool<CropTool>();
        Cropper* cropper = e->tool<CropTool>()->cropper();
        if (how == "untouched") {
            click(cropper, "cropDone");
        } else if (how == "cancel") {
            // Moves the frame first, so that Cancel has a real crop to discard; with an untouched
            // frame it could not be told from Done.
            dragCorner(cropper, QPoint(-100, -100));
            click(cropper, "cropCancel");
        } else {
            // Dragging keeps the frame on the picture, so this state is handed to the tool
            // directly. Its rectangle misses the source, the cut yields a null image, and the tool
            // must drop it.
            e->tool<CropTool>()->applyCropResult(cropper, CropState(QRectF(5000, 5000, 20, 20), false));
        }
        QCOMPARE(e->committedImage().cacheKey(), key);
        QCOMPARE(e->document()->undoImages().size(), entries);
        QVERIFY(!e->tool<CropTool>()->cropperState());
        QCOMPARE(e->toolStripBottomConstant(), 0.0);
        QCOMPARE(e->tool<FilterGroupTool>()->panel()->bottomConstant(), -300.0);
        QCOMPARE(host.window->navigator()->top(), e);
        QVERIFY(!e->tool<CropTool>()->cropper());
    }

    void screenshot() {
        // Written only when asked for (GLINT_SHOT_DIR), for reviewing the look.
        const QString dir = qEnvironmentVariable("GLINT_SHOT_DIR");
        // QSKIP leaves the test here and reports it as skipped, so ordinary runs write no images.
        if (dir.isEmpty()) QSKIP("GLINT_SHOT_DIR not set");
        test::EditorHost host(test::naturalImage(600, 800));
        host.editor->selectEditTool<CropTool>();
        Cropper* cropper = host.editor->tool<CropTool>()->cropper();
        dragCorner(cropper, QPoint(-90, -140));
        QVERIFY(kit::snapshotImage(host.window.get()).save(dir + "/crop-tool.png"));
        click(cropper, "cropDone");
        test::settle();
        QVERIFY(kit::snapshotImage(host.window.get()).save(dir + "/crop-done.png"));
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(EditorCropTest)
#include "test_crop.moc"
