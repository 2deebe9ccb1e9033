// The committed-image history: undo and redo over whole images, commits
// after an undo, tools that keep their edit, and Cancel.
#include "editor/FaceDetection.h"
#include "editor/BrushTool.h"
#include "editor/ImageHistory.h"
#include "editor/ColorLookupTool.h"
#include "editor/EffectsTool.h"
#include "editor/EditViewController.h"
#include "editor/FaceTool.h"
#include "editor/FilterGroupTool.h"
#include "imaging/Categories.h"
#include "imaging/FilterCatalog.h"
#include "kit/ImageView.h"
#include "kit/MainWindow.h"
#include "kit/AppContext.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QToolButton>
#include <QtTest>

using namespace glint;
using namespace glint::editor;

namespace {

// Replays a sequence of history actions on labelled images, on a history
// opened as the document opens: the received photo X beneath the first
// working image I0.
//   c: commit the next image (I1, I2, ...)   u: undo   r: redo
struct Replay {
    ImageHistory history;
    // Keyed by QImage::cacheKey(), which copies of an image share as long as none is modified. A
    // picture handed back by the history is thus recognised as the one put in.
    QHash<qint64, QString> labels;
    QImage received;
    QString shown;
    int nextCommit = 1;

    QImage labelled(const QString& label, int shade) {
        QImage img = test::solidImage(4, 4, QColor(shade, 0, 0));
        labels.insert(img.cacheKey(), label);
        return img;
    }
    // An image that was never labelled shows as "?", so a history that returned an altered or
    // foreign picture would fail the comparison visibly.
    QString label(const QImage& img) const { return labels.value(img.cacheKey(), "?"); }
    QString labels_of(const QList<QImage>& list) const {
        QStringList out;
        for (const auto& i : list) out << label(i);
        return out.join(' ');
    }
    explicit Replay(const QString& actions) {
        received = labelled("X", 250);
        const QImage first = labelled("I0", 0);
        // The received photo is only the floor beneath the entries: it can be shown by undoing far
        // enough but is not listed in undoImages(). The first entry is I0, committed next.
        history.reset(received);
        history.commit(first);
        shown = label(history.current());
        for (const QString& a : actions.split(' ', Qt::SkipEmptyParts)) {
            if (a == "c") {
                // The number keeps rising after an undo. In "c c u c" the last commit is I3, not a
                // second I2, so the table can tell new work from discarded work.
                const QString l = QString("I%1").arg(nextCommit);
                const QImage img = labelled(l, nextCommit * 10);
                ++nextCommit;
                history.commit(img);
            } else if (a == "u") {
                history.undo();
            } else if (a == "r") {
                history.redo();
            }
            // Noted after each action, so it ends as the picture on view after the last one.
            shown = label(history.current());
        }
    }
};

// One face, its landmarks near the middle of the picture.
class OneFace : public FaceDetector {
public:
    // A complete set of points, so the face tool opens without the landmark model and its nose
    // item has the median point it needs.
    FaceLandmarks detectFaceLandmarks(const QImage&) override {
        FaceLandmarks f;
        for (int i = 0; i < 17; ++i) f.faceContour << QPointF(120 + 10 * i, 300 + i);
        f.leftPupil << QPointF(150, 200);
        f.rightPupil << QPointF(230, 200);
        for (int i = 0; i < 14; ++i) f.outerLips << QPointF(160 + 5 * i, 330);
        for (int i = 0; i < 5; ++i) f.nose << QPointF(180 + 5 * i, 260);
        for (int i = 0; i < 10; ++i) f.medianLine << QPointF(190, 180 + 20 * i);
        return f;
    }
};

// Q_OBJECT gives the stub its own meta-object. Without it the qobject_cast in the save test could
// not tell this screen from another controller.
class StubShare : public kit::ViewController {
    Q_OBJECT
public:
    QImage shareImage;
};

// Grades with the lookup tool and keeps the grade.
void keepLookup(EditViewController* e, int section, int item) {
    // The three calls run without a wait in between: done() may come while the grade is still
    // being computed, and the tool closes once it has landed. Waiting for isOpen() to turn false
    // lets callers read the committed image straight away.
    e->selectEditTool<ColorLookupTool>();
    e->tool<ColorLookupTool>()->applyLookup(section, item);
    e->tool<ColorLookupTool>()->done();
    // Done finishes once the grade has landed.
    QTRY_VERIFY_WITH_TIMEOUT(!e->tool<ColorLookupTool>()->isOpen(), 30000);
}

}  // namespace

// The first tests drive ImageHistory alone, the later ones a whole editor whose document holds
// such a history. Identity is mostly checked by cache key, since undo and redo must return the
// stored image itself and not a recomputed equal one.
class EditorHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void sequences_data() {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("undo");
        // The redo list holds the picture each undo landed on, not the one it left. After "c c u"
        // it is I1, after a second undo "I1 I0", so its length is the number of redos possible and
        // its last item is the picture on view.
        QTest::addColumn<QString>("redo");
        // Everything still stored, oldest first. Undo leaves this list alone; a commit after an
        // undo cuts it, as the last rows show.
        QTest::addColumn<QString>("last");
        QTest::newRow("set-up") << "" << "I0" << "I0" << "" << "I0";
        QTest::newRow("two commits") << "c c" << "I2" << "I0 I1 I2" << "" << "I0 I1 I2";
        QTest::newRow("undo") << "c c u" << "I1" << "I0 I1" << "I1" << "I0 I1 I2";
        QTest::newRow("undo twice") << "c c u u" << "I0" << "I0" << "I1 I0" << "I0 I1 I2";
        QTest::newRow("undo past the start shows the received photo")
            << "c c u u u" << "X" << "" << "I1 I0 X" << "I0 I1 I2";
        QTest::newRow("further undos change nothing") << "c c u u u u u" << "X" << "" << "I1 I0 X" << "I0 I1 I2";
        QTest::newRow("redo from the received photo") << "c c u u u u r" << "I0" << "I0" << "I1 I0" << "I0 I1 I2";
        QTest::newRow("redo twice") << "c c u u u r r" << "I1" << "I0 I1" << "I1" << "I0 I1 I2";
        QTest::newRow("redo back to the latest") << "c c u u u r r r" << "I2" << "I0 I1 I2" << "" << "I0 I1 I2";
        QTest::newRow("redo past the latest changes nothing")
            << "c c u u u r r r r" << "I2" << "I0 I1 I2" << "" << "I0 I1 I2";
        QTest::newRow("redo with nothing undone") << "c r" << "I1" << "I0 I1" << "" << "I0 I1";
        // The single undo goes from I0 to the received photo, and redo returns to I0, so the
        // result equals the plain set-up.
        QTest::newRow("undo right after set-up, then redo") << "u r" << "I0" << "I0" << "" << "I0";
        // New work after an undo makes the undone states unreachable.
        QTest::newRow("commit after undo clears redo") << "c c u c" << "I3" << "I0 I1 I3" << "" << "I0 I1 I3";
        QTest::newRow("redo after that brings nothing back") << "c c u c r" << "I3" << "I0 I1 I3" << "" << "I0 I1 I3";
        QTest::newRow("undo after that steps over the new work only")
            << "c c u c u" << "I1" << "I0 I1" << "I1" << "I0 I1 I3";
        QTest::newRow("and redo returns it") << "c c u c u r" << "I3" << "I0 I1 I3" << "" << "I0 I1 I3";
    }
    void sequences() {
        QFETCH(QString, actions);
        QFETCH(QString, shown);
        QFETCH(QString, undo);
        QFETCH(QString, redo);
        QFETCH(QString, last);
        // The constructor has already run the whole sequence; what follows only reads the final
        // state.
        Replay r(actions);
        QCOMPARE(r.shown, shown);
        QCOMPARE(r.labels_of(r.history.undoImages()), undo);
        QCOMPARE(r.labels_of(r.history.redoImages()), redo);
        QCOMPARE(r.labels_of(r.history.allImages()), last);
    }

    // A long session keeps the newest steps within the memory budget, but
    // never fewer than the minimum, and undo stops at the oldest kept step.
    void budgetDropsTheOldestSteps_data() {
        QTest::addColumn<int>("budgetImages");
        QTest::addColumn<int>("minimumSteps");
        QTest::addColumn<int>("commits");
        QTest::addColumn<int>("keptSteps");
        // Ten steps and the picture beneath them are 11 images, well under the budget of 100, so
        // nothing is dropped.
        QTest::newRow("within budget") << 100 << 3 << 10 << 10;
        // Six images fit the budget: five steps and the picture beneath the oldest one.
        QTest::newRow("over budget") << 6 << 3 << 10 << 5;
        // Two images would leave a single step, but the minimum of four wins, so five images are
        // held.
        QTest::newRow("minimum beats the budget") << 2 << 4 << 10 << 4;
    }
    void budgetDropsTheOldestSteps() {
        QFETCH(int, budgetImages);
        QFETCH(int, minimumSteps);
        QFETCH(int, commits);
        QFETCH(int, keptSteps);
        ImageHistory h;
        QList<QImage> images;
        // One more image than commits, because images[0] goes beneath the history and is not a
        // step.
        for (int i = 0; i <= commits; ++i) images << test::solidImage(64, 64, QColor(i * 20, 0, 0));
        // The images are equal in size, so the byte budget is simply a number of images.
        h.setBudget(images[0].sizeInBytes() * budgetImages, minimumSteps);
        h.reset(images[0]);
        for (int i = 1; i <= commits; ++i) h.commit(images[i]);
        QCOMPARE(h.undoImages().size(), keptSteps);
        // The limit counts one image more than the minimum steps, for the picture beneath them.
        // The row with budget 2 and minimum 4 may hold 5, the row with 6 and 3 may hold 6.
        QVERIFY(h.heldBytes() <= images[0].sizeInBytes() * std::max(budgetImages, minimumSteps + 1));
        QCOMPARE(h.current().cacheKey(), images[commits].cacheKey());
        // undo() returns false once nothing is left to step back to, which ends the loop. With 10
        // commits and 5 kept steps it stops at images[5], the picture beneath the oldest step.
        while (h.undo()) {}
        // The oldest reachable picture is the one before the oldest kept step.
        QCOMPARE(h.current().cacheKey(), images[commits - keptSteps].cacheKey());
        while (h.redo()) {}
        QCOMPARE(h.current().cacheKey(), images[commits].cacheKey());
    }

    // Undo past the first entry shows the photo as it came, at the working
    // size (a huge original would otherwise slow every later preview).
    void undoAfterSetUpShowsTheReceivedPhotoAtWorkingSize() {
        QImage photo(3000, 4000, QImage::Format_ARGB32_Premultiplied);
        {
            // The block ends the painter before the photo is handed to the editor.
            QPainter p(&photo);
            QLinearGradient g(0, 0, 3000, 4000);
            g.setColorAt(0, QColor(200, 40, 10));
            g.setColorAt(1, QColor(10, 90, 220));
            p.fillRect(photo.rect(), g);
        }
        test::EditorHost host(photo);
        auto* e = host.editor;
        const QImage working = e->committedImage();
        // The photo has to be larger than the working size, or the size check after the undo would
        // prove nothing.
        QVERIFY(working.width() < photo.width());
        e->undo();
        QCOMPARE(e->committedImage().size(), working.size());
        // The view and the document hold the same image data, so the undo did not make a separate
        // copy for display.
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->committedImage().cacheKey());
        const QImage photoAtWorkingSize =
            photo.scaled(working.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Both are brought to one format before comparing. Four levels are allowed because the
        // editor need not scale in exactly the same way as this line.
        QVERIFY(test::maxChannelDifference(e->committedImage().convertToFormat(photoAtWorkingSize.format()),
                                           photoAtWorkingSize) <= 4);
        // The set-up entry was the only one, so undoing it leaves the list empty while the
        // received photo is on view. The redo below puts that entry back.
        QVERIFY(e->document()->undoImages().isEmpty());
        e->redo();
        QCOMPARE(e->frontImageView()->image().cacheKey(), working.cacheKey());
        QCOMPARE(e->document()->undoImages().size(), 1);
    }

    void keptLookupHasItsOwnEntry() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const QImage first = e->committedImage();
        keepLookup(e, 1, 0);
        const QImage graded = e->committedImage();
        QVERIFY(graded.cacheKey() != first.cacheKey());
        // The working picture and the grade. The tool's Done adds a single step, however the grade
        // was computed.
        QCOMPARE(e->document()->undoImages().size(), 2);
        QCOMPARE(e->document()->undoImages().last().cacheKey(), graded.cacheKey());
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->bottomConstant(), -900.0);
        // Undo returns to the picture before the grade; redo brings it back.
        e->undo();
        QCOMPARE(e->committedImage().cacheKey(), first.cacheKey());
        e->redo();
        QCOMPARE(e->committedImage().cacheKey(), graded.cacheKey());
        QCOMPARE(e->frontImageView()->image().cacheKey(), graded.cacheKey());
    }

    // The lookup panel's Done, clicked, keeps a grade as an entry of its own;
    // with no grade chosen (or "none" last) it records nothing, so the next
    // undo steps over real work.
    void lookupDoneRecordsOnlyAGrade_data() {
        // A flat list read two at a time: {1, 2, 0, 0} applies section 1 item 2 and then section 0
        // item 0, which is "none".
        QTest::addColumn<QList<int>>("taps");  // section, item pairs
        QTest::addColumn<int>("steps");
        QTest::newRow("nothing chosen") << QList<int>{} << 1;
        QTest::newRow("none chosen") << QList<int>{0, 0} << 1;
        QTest::newRow("graded, then none") << QList<int>{1, 2, 0, 0} << 1;
        QTest::newRow("graded") << QList<int>{1, 2} << 2;
    }
    void lookupDoneRecordsOnlyAGrade() {
        QFETCH(QList<int>, taps);
        QFETCH(int, steps);
        test::EditorHost host(test::naturalImage(600, 800));
        // The click below is a real mouse event on a button, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        auto* e = host.editor;
        auto* lookup = e->tool<ColorLookupTool>();
        const qint64 committed = e->committedImage().cacheKey();
        e->selectEditTool<ColorLookupTool>();
        // Stops when no full pair is left, and an empty list applies nothing. The wait lets each
        // grade land before the next is chosen, as it would for a user who watches the result.
        for (int i = 0; i + 1 < taps.size(); i += 2) {
            lookup->applyLookup(taps[i], taps[i + 1]);
            test::waitForPreviews(e);
        }
        auto* done = lookup->panel()->findChild<QToolButton*>("colorFilterDone");
        QVERIFY(done && done->isVisible());
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        QTRY_VERIFY(!lookup->isOpen());
        QCOMPARE(int(e->document()->undoImages().size()), steps);
        // Checks both directions at once: with one step the committed image must be untouched,
        // with two it must have changed.
        QCOMPARE(e->committedImage().cacheKey() == committed, steps == 1);
    }

    void commitAfterUndoClearsRedoOnScreen() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        keepLookup(e, 1, 0);
        keepLookup(e, 2, 1);
        e->undo();
        QCOMPARE(e->document()->redoImages().size(), 1);
        // Counted through: the working picture and two grades make 3 entries, the undo leaves 2,
        // and this grade makes 3 again. The second grade is gone from the history.
        keepLookup(e, 3, 1);
        const QImage latest = e->committedImage();
        QVERIFY(e->document()->redoImages().isEmpty());
        e->redo();  // nothing to redo: the discarded grade does not come back
        QCOMPARE(e->committedImage().cacheKey(), latest.cacheKey());
        QCOMPARE(e->document()->undoImages().size(), 3);
    }

    void undoAndRedoResetTheFilterPreviews() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        keepLookup(e, 1, 0);
        tool->applyFilterTile(1, 0);
        QVERIFY(tool->selectedFilter());
        // Keeps the first filter of the old list, so the check after the undo can tell a rebuilt
        // list from the same one.
        const auto oldCatalogue = tool->filters().front();
        e->undo();
        // The filter tiles are drawn from the catalogue's sample image. It has to follow the undo,
        // or the tiles would show a picture that is no longer the current one.
        QCOMPARE(host.context.service<imaging::CatalogueImages>().sampleImage().cacheKey(), e->committedImage().cacheKey());
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->committedImage().cacheKey());
        QVERIFY(!tool->selectedFilter());
        QVERIFY(tool->filters().front() != oldCatalogue);
        e->redo();
        QCOMPARE(host.context.service<imaging::CatalogueImages>().sampleImage().cacheKey(), e->committedImage().cacheKey());
    }

    void undoWhileAPreviewToolIsOpenCancelsItFirst_data() {
        QTest::addColumn<const QMetaObject*>("tool");
        // Rows name a tool by its meta-object, which toolIndex() turns into the tool's position.
        // That lets one test body open any of the four.
        QTest::newRow("colour lookup") << &ColorLookupTool::staticMetaObject;
        QTest::newRow("effects") << &EffectsTool::staticMetaObject;
        QTest::newRow("face") << &FaceTool::staticMetaObject;
        QTest::newRow("brush") << &BrushTool::staticMetaObject;
    }
    void undoWhileAPreviewToolIsOpenCancelsItFirst() {
        QFETCH(const QMetaObject*, tool);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        // Set for every row, although only the face row opens the tool.
        f->setFaceDetector(std::make_unique<OneFace>());
        // Gives the undo a real step to go back over, so that closing the tool and undoing can be
        // told apart.
        keepLookup(e, 1, 0);
        const QImage committed = e->committedImage();
        e->selectEditTool(e->toolIndex(*tool));
        test::waitForPreviews(e);
        // Three of the tools get unkept work of their own before the undo: a grade, a reshaped
        // nose or a brush stroke. None of it may survive.
        if (tool == &ColorLookupTool::staticMetaObject) e->tool<ColorLookupTool>()->applyLookup(2, 0);
        if (tool == &FaceTool::staticMetaObject) f->noseSliderAction(30);
        if (tool == &BrushTool::staticMetaObject) e->tool<BrushTool>()->strokes()->commit(test::solidImage(4, 4, Qt::red));
        // The work above must not have closed the tool, or the undo would have nothing to cancel.
        QCOMPARE(e->openTool(), e->toolIndex(*tool));
        e->undo();
        test::waitForPreviews(e);  // nothing of the closed tool lands afterwards
        // -1 means that no tool is open.
        QCOMPARE(e->openTool(), -1);
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->bottomConstant(), -900.0);
        QCOMPARE(e->tool<EffectsTool>()->panel()->bottomConstant(), -900.0);
        QCOMPARE(f->panel()->bottomConstant(), -900.0);
        // The brush panel is put away at -1000, not at -900 like the others.
        QCOMPARE(e->tool<BrushTool>()->panel()->bottomConstant(), -1000.0);
        QVERIFY(!e->tool<BrushTool>()->isActive());
        // The brush has a stroke history apart from the document's. Closing must empty it, or old
        // strokes could be undone the next time the tool opens.
        QVERIFY(e->tool<BrushTool>()->strokes()->undoImages().isEmpty());
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->committedImage().cacheKey());
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        // The undo itself stepped back over the last commit.
        QCOMPARE(e->document()->undoImages().size(), 1);
        // The newest redo entry is the picture the undo landed on, here the working picture. Redo
        // then returns the kept grade and nothing of the cancelled tool.
        QCOMPARE(e->document()->redoImages().last().cacheKey(), e->committedImage().cacheKey());
        e->redo();
        QCOMPARE(e->committedImage().cacheKey(), committed.cacheKey());
    }

    void saveHandsTheShownPictureToTheShareScreen() {
        test::EditorHost host(test::naturalImage(600, 800));
        // Replaces the real share screen with a stub that just keeps the picture it is given.
        host.context.screens().shareScreen = [](const QImage& image) {
            auto* share = new StubShare;
            share->shareImage = image;
            return share;
        };
        auto* e = host.editor;
        // An uncommitted preview is what the user sees, so it is what is shared.
        e->selectEditTool<ColorLookupTool>();
        e->tool<ColorLookupTool>()->applyLookup(1, 2);
        test::waitForPreviews(e);
        // Taken before save(), while the uncommitted grade is still on view.
        const QImage expected = e->pictureSnapshot();
        e->save();
        // Gives null if the top screen is anything but the stub, so the next check also shows that
        // the share screen was really put on top.
        auto* share = qobject_cast<StubShare*>(host.window->navigator()->top());
        QVERIFY(share);
        QCOMPARE(share->presentingViewController(), e);
        QCOMPARE(share->shareImage.size(), expected.size());
        QCOMPARE(test::maxChannelDifference(share->shareImage, expected), 0);
        // The editor keeps its state beneath the share screen.
        QCOMPARE(e->document()->undoImages().size(), 1);
    }

    void cancelEmptiesEverythingAndLeaves() {
        // Built by hand instead of with EditorHost, because the editor needs a root screen beneath
        // it to return to and is expected to be deleted during the test.
        kit::AppContext context;
        kit::MainWindow window;
        auto* root = new kit::ViewController;
        window.navigator()->setRoot(root, false);
        window.show();
        auto* e = new EditViewController(context);
        e->setReceivedImage(test::naturalImage(600, 800));
        root->present(e, true);
        keepLookup(e, 1, 0);
        // Leaves one entry to undo and one to redo, so emptying both lists is a real change.
        e->undo();
        QPointer<EditViewController> alive(e);
        e->cancel();
        // The editor can still be read here because it is deleted later, from the event loop, and
        // not inside cancel().
        QVERIFY(e->document()->undoImages().isEmpty());
        QVERIFY(e->document()->redoImages().isEmpty());
        QVERIFY(e->document()->allImages().isEmpty());
        QCOMPARE(window.navigator()->top(), root);
        // The QPointer turns null when the editor is destroyed. The check is retried because that
        // takes some turns of the event loop after the screen has gone.
        QTRY_VERIFY(!alive);
    }
};

QTEST_MAIN(EditorHistoryTest)
#include "test_history.moc"
