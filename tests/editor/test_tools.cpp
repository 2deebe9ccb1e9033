// The filter-group and colour-lookup tools.
#include "editor/AdjustTool.h"
#include "editor/BorderTool.h"
#include "editor/ColorLookupTool.h"
#include "editor/EditViewController.h"
#include "editor/FilterGroupTool.h"
#include "imaging/Categories.h"
#include "imaging/FilterCatalog.h"
#include "imaging/LookupFilter.h"
#include "kit/AppContext.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"
#include "kit/Snapshot.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace glint;
using namespace glint::editor;

// Most tests open a tool, apply something, let the previews finish and compare pictures. Two kinds
// of comparison are used: equal cache keys mean the very same shared QImage, while a channel
// difference of 0 means equal pixels, possibly in separate images. Entries in undoImages() include
// the current picture, so a size of 1 means that nothing has been kept yet.
class EditorToolsTest : public QObject {
    Q_OBJECT
    // A filter applied with Done in an editor opened in a window of
    // `opened` points, resized to `resized` (when valid) before the tool
    // opens: the kept picture's size.
    static void keptAfterDone(QSize photo, QSize opened, QSize resized, QSize* kept) {
        // The result goes out through a pointer because QVERIFY and the QTRY macros contain a
        // plain return and so need a void function. If one fails, only this helper ends and *kept
        // stays an invalid size, which the caller's checks then reject.
        kit::AppContext context;
        kit::MainWindow window;
        window.resize(opened);
        auto* e = new EditViewController(context);
        // The photo is handed over before the window shows the editor, so the first layout already
        // has a picture to fit.
        e->setReceivedImage(test::naturalImage(photo.width(), photo.height()));
        window.navigator()->setRoot(e, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::settle();
        // A default QSize() is -1 by -1 and therefore invalid, which is how the caller asks for a
        // run without a resize.
        if (resized.isValid()) {
            window.resize(resized);
            // The editor gets its new size through layout events, so the tool must not open until
            // that size has arrived.
            QTRY_COMPARE(e->size(), resized);
            test::settle();
        }
        auto* tool = e->tool<FilterGroupTool>();
        e->selectEditTool<FilterGroupTool>();
        tool->applyFilterTile(0, 2);
        // With the preview landed, Done has a finished picture to keep.
        test::waitForPreviews(e);
        tool->done();
        // The opened photo is the first entry and the picture kept by Done is the second.
        QTRY_COMPARE(e->document()->undoImages().size(), 2);
        *kept = e->committedImage().size();
    }

private slots:
    void filterTapProcessesTheSampleNotThePreview() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        const QImage sample = host.context.service<imaging::CatalogueImages>().sampleImage();
        // The catalogue's sample and the committed picture are one shared image, so filtering the
        // sample means filtering the committed picture.
        QCOMPARE(sample.cacheKey(), e->committedImage().cacheKey());
        e->selectEditTool<FilterGroupTool>();
        tool->applyFilterTile(1, 3);  // FilterGroup7
        test::waitForPreviews(e);
        const QImage first = tool->updateImage();
        // The first filter must visibly change the picture. If it did not, filtering its result
        // and filtering the sample would give the same pixels, and the stacking check below would
        // prove nothing.
        QVERIFY(test::maxChannelDifference(first, sample) > 0);
        // Section 3 starts after 4 + 8 + 6 = 18 tiles, which is why the expected picture is made
        // with entry 18.
        tool->applyFilterTile(3, 0);  // FilterGroup18
        test::waitForPreviews(e);
        // The entry comes from a newly made list, so the expected pixels do not depend on any
        // state held by the tool's own filters.
        auto entry = imaging::makeFilterList()[18];
        const QImage fromSample = entry->process(sample);
        QCOMPARE(test::maxChannelDifference(tool->updateImage(), fromSample), 0);
        // This is the other half of the proof: the shown picture matches the filter on the sample
        // and differs from the same filter on the first preview.
        QVERIFY(test::maxChannelDifference(tool->updateImage(), entry->process(first)) > 0);
        QCOMPARE(e->frontImageView()->image().cacheKey(), tool->updateImage().cacheKey());
        // Nothing is committed by a tap.
        QCOMPARE(e->document()->undoImages().size(), 1);
        QVERIFY(e->busyIndicator() && !e->busyIndicator()->isVisible());
    }

    void sameTileTwiceDoesNothing() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        tool->applyFilterTile(2, 2);
        test::waitForPreviews(e);
        // The key identifies this one render. A repeated render would have equal pixels but a new
        // key, so comparing pixels could not reveal it.
        const qint64 shown = tool->updateImage().cacheKey();
        tool->applyFilterTile(2, 2);
        QCOMPARE(tool->updateImage().cacheKey(), shown);
        // Checked without running events: an ignored tap must not even start the busy indicator.
        QVERIFY(!e->busyIndicator()->isVisible());
        // Another tile, then the first again, applies it anew.
        tool->applyFilterTile(2, 3);
        // The two taps follow each other without a wait, so the first of them may still be
        // rendering. What counts is that tile (2, 2) is no longer the current one when it is
        // tapped again.
        tool->applyFilterTile(2, 2);
        test::waitForPreviews(e);
        QVERIFY(tool->updateImage().cacheKey() != shown);
    }

    void cancelDropsThePreviewAndFreesTheTile() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        e->selectEditTool<FilterGroupTool>();
        tool->applyFilterTile(4, 1);
        // Cancel comes straight after the tap, with no events in between, so the render has had no
        // chance to be delivered.
        tool->cancel();
        // The tap's render, still under way, never lands after the cancel.
        test::waitForPreviews(e);
        // This holds only if checked after the wait. Checked earlier, it would pass even when a
        // late render went on to replace the picture.
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->committedImage().cacheKey());
        QVERIFY(!tool->selectedFilter());
        // This is the filter panel's constant when closed, and it is the same after Done. The
        // lookup panel has a different one, -900.
        QCOMPARE(tool->panel()->bottomConstant(), -1000.0);
        QCOMPARE(e->toolStripBottomConstant(), 0.0);
        // The same tile works again right away.
        e->selectEditTool<FilterGroupTool>();
        // A second tap on the current tile is ignored, so Cancel has to forget the tile. Otherwise
        // this tap would do nothing and no filter would be selected.
        tool->applyFilterTile(4, 1);
        test::waitForPreviews(e);
        QVERIFY(tool->selectedFilter());
        QVERIFY(e->frontImageView()->image().cacheKey() != e->committedImage().cacheKey());
    }

    void doneCommitsThePreview() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        e->selectEditTool<FilterGroupTool>();
        tool->applyFilterTile(0, 2);
        test::waitForPreviews(e);
        // Taken before Done, as the reference for what was on screen. Afterwards the committed
        // picture is already the new one.
        const QImage preview = e->pictureSnapshot();
        tool->done();
        // A plain compare is enough here: the preview has landed, so Done commits before it
        // returns.
        QCOMPARE(e->document()->undoImages().size(), 2);
        QCOMPARE(e->document()->undoImages().last().cacheKey(), e->committedImage().cacheKey());
        QCOMPARE(test::maxChannelDifference(e->committedImage(), preview), 0);
        // The sample has to move on to the newly committed picture, because the next filter tap
        // starts from the sample.
        QCOMPARE(host.context.service<imaging::CatalogueImages>().sampleImage().cacheKey(), e->committedImage().cacheKey());
        QVERIFY(!tool->selectedFilter());
        QCOMPARE(tool->panel()->bottomConstant(), -1000.0);
        // Done right after a tap waits for its render and keeps it.
        e->selectEditTool<FilterGroupTool>();
        tool->applyFilterTile(1, 3);
        tool->done();
        // Here Done came before the render, so the commit happens later, inside the event loop,
        // and has to be polled for.
        QTRY_COMPARE(e->document()->undoImages().size(), 3);
        // The third picture must differ from the first filter's result, or Done could have kept
        // the old preview instead of the new one.
        QVERIFY(test::maxChannelDifference(e->committedImage(), preview) > 0);
        QVERIFY(e->renderQueue()->isIdle());
    }

    // The kept picture's pixels come from the window the photo was opened
    // in: a resize in between changes the layout, not what Done keeps.
    void doneKeepsTheSizeOfTheWindowThePhotoOpenedIn_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("opened");
        QTest::addColumn<QSize>("resized");
        QTest::newRow("portrait, growing") << QSize(600, 800) << QSize(390, 844) << QSize(1280, 1000);
        QTest::newRow("landscape, growing") << QSize(800, 600) << QSize(390, 844) << QSize(1280, 1000);
        QTest::newRow("portrait, shrinking") << QSize(600, 800) << QSize(1280, 1000) << QSize(390, 844);
    }
    void doneKeepsTheSizeOfTheWindowThePhotoOpenedIn() {
        QFETCH(QSize, photo);
        QFETCH(QSize, opened);
        QFETCH(QSize, resized);
        QSize kept, keptAfterResize;
        // The baseline: the same photo and the same opening window, but no resize. Each run builds
        // its own context, window and editor, so nothing carries over.
        keptAfterDone(photo, opened, QSize(), &kept);
        keptAfterDone(photo, opened, resized, &keptAfterResize);
        QVERIFY(!kept.isEmpty());
        // Within a pixel: the area's shape in the new window rounds apart
        // from the one the photo opened in.
        QVERIFY2(std::abs(keptAfterResize.width() - kept.width()) <= 1 &&
                     std::abs(keptAfterResize.height() - kept.height()) <= 1,
                 qPrintable(QString("kept %1 x %2 after the resize, %3 x %4 without")
                                .arg(keptAfterResize.width()).arg(keptAfterResize.height())
                                .arg(kept.width()).arg(kept.height())));
    }

    // Done and Save never spin a nested event loop: they return at once and
    // finish once the newest preview has landed; a Cancel, an undo or
    // another tool in between drops the waiting Done.
    void doneFinishesOnceThePreviewLands_data() {
        QTest::addColumn<const QMetaObject*>("tool");
        QTest::addColumn<QString>("between");
        // Three tools with four kinds of interruption give twelve rows. The tools are passed as
        // meta-objects so that one test body can find and drive each of them.
        for (const QMetaObject* t : {&FilterGroupTool::staticMetaObject, &ColorLookupTool::staticMetaObject,
                                     &AdjustTool::staticMetaObject}) {
            for (const char* between : {"nothing", "cancel", "undo", "another tool"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(t->className()).arg(between)))
                    << t << QString(between);
        }
    }
    void doneFinishesOnceThePreviewLands() {
        QFETCH(const QMetaObject*, tool);
        QFETCH(QString, between);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        EditorTool* t = e->toolAt(e->toolIndex(*tool));
        e->selectEditTool(e->toolIndex(*tool));
        // Opening a tool may start work of its own. It has to finish first, so that the only
        // preview pending at Done is the one requested below.
        test::waitForPreviews(e);
        const QImage original = e->committedImage();
        // Exactly one of these three casts succeeds in each row, so one change is made, through
        // that tool's own call.
        if (auto* f = qobject_cast<FilterGroupTool*>(t)) f->applyFilterTile(1, 3);
        if (auto* l = qobject_cast<ColorLookupTool*>(t)) l->applyLookup(1, 2);
        if (auto* a = qobject_cast<AdjustTool*>(t)) {
            a->selectAdjustment(AdjustBrightness);
            a->sliderMoved(0.6);
        }
        // Counted before Done, so each outcome below can be stated relative to it: one more when
        // Done finishes, the same after a cancel or another tool, one fewer after an undo.
        const int steps = int(e->document()->undoImages().size());
        t->done();
        // No events ran yet: the preview is still on its way and nothing is kept.
        QCOMPARE(int(e->document()->undoImages().size()), steps);
        // Done must leave the tool open while it waits, because the tool closes only once the
        // picture is kept.
        QVERIFY(t->isOpen());
        // No events have run since Done, so each interruption is sure to come before the preview
        // can land.
        if (between == "cancel") t->cancel();
        if (between == "undo") e->undo();
        if (between == "another tool") e->selectEditTool<BorderTool>();
        if (between == "nothing") {
            QTRY_COMPARE(int(e->document()->undoImages().size()), steps + 1);
            QVERIFY(!t->isOpen());
            QVERIFY(test::maxChannelDifference(e->committedImage(), original) > 0);
        } else {
            test::waitForPreviews(e);
            // That something does not happen cannot be polled for. The queue is drained first, and
            // the extra 300 ms gives a Done that was wrongly kept time to show itself.
            QTest::qWait(300);
            if (between == "undo") {
                // Only the undo's own step back: the waiting Done kept nothing.
                QCOMPARE(int(e->document()->undoImages().size()), steps - 1);
                // The undo moves the original to the redo list. With one step at the start, the
                // undo list ends up empty and the redo list holds that one picture. A late Done
                // would have added to the first.
                QCOMPARE(int(e->document()->redoImages().size()), 1);
                QCOMPARE(e->document()->redoImages().first().cacheKey(), original.cacheKey());
            } else {
                QCOMPARE(int(e->document()->undoImages().size()), steps);
                QCOMPARE(e->committedImage().cacheKey(), original.cacheKey());
            }
        }
    }

    void saveSharesTheNewestPreviewOnceItLands() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        QImage shared;
        int shares = 0;
        // Replaces the share screen with a recorder, so the test sees the picture handed over and
        // counts the calls. It still returns a new view controller, since the caller expects a
        // screen.
        host.context.screens().shareScreen = [&](const QImage& image) {
            shared = image;
            ++shares;
            return new kit::ViewController;
        };
        e->selectEditTool<ColorLookupTool>();
        e->tool<ColorLookupTool>()->applyLookup(1, 2);
        e->save();
        e->save();  // a second click while the first waits adds nothing
        // Neither save has shared yet, as the lookup's preview is still on its way and no events
        // have run.
        QCOMPARE(shares, 0);
        QTRY_COMPARE(shares, 1);
        // The expected picture is built independently, from the tool's snapshot and item 2 of
        // category 1 at full strength, the same pair that was passed to applyLookup().
        const QImage graded = imaging::applyLookupFilter(
            host.context.service<kit::AssetCatalog>(), e->tool<ColorLookupTool>()->snapshot(),
            host.context.service<imaging::FilterTables>().categories()[1].items[2], 1.0f);
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), graded), 0);
        // What is shared is the picture snapshot, not the front view's image, so its size and
        // pixels are held against a snapshot taken now.
        QCOMPARE(shared.size(), e->pictureSnapshot().size());
        QCOMPARE(test::maxChannelDifference(shared, e->pictureSnapshot()), 0);
        // Leaves time for the second save to share as well, in case it had been queued instead of
        // dropped.
        QTest::qWait(100);
        QCOMPARE(shares, 1);
    }

    void lookupsDoNotStack() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const auto cats = host.context.service<imaging::FilterTables>().categories();
        e->selectEditTool<ColorLookupTool>();
        // The tool's snapshot is the base of each lookup. It is read before the first lookup, so
        // the expected picture cannot contain one.
        const QImage snapshot = e->tool<ColorLookupTool>()->snapshot();
        QVERIFY(!snapshot.isNull());
        e->tool<ColorLookupTool>()->applyLookup(1, 2);
        // Issued without a wait, so the first lookup may still be rendering. Only the later one
        // may decide the final picture and the name.
        e->tool<ColorLookupTool>()->applyLookup(3, 1);
        test::waitForPreviews(e);
        const QString second = cats[3].items[1];
        QCOMPARE(host.context.lookup().name(), second);
        const QImage expected = imaging::applyLookupFilter(host.context.service<kit::AssetCatalog>(), snapshot, second, 1.0f);
        // If the second lookup had been applied to the first one's result, the pixels would differ
        // from this single pass over the snapshot.
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), expected), 0);
        // "none" restores the snapshot at once and keeps the lookup name.
        e->tool<ColorLookupTool>()->applyLookup(0, 0);
        // Compared by key and without waiting: the snapshot itself must be back in the view, not a
        // picture graded anew.
        QCOMPARE(e->frontImageView()->image().cacheKey(), snapshot.cacheKey());
        QVERIFY(!e->frontImageView()->isTransitioning());
        QCOMPARE(host.context.lookup().name(), second);
    }

    void lookupCancelRestoresTheSnapshot() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<ColorLookupTool>();
        const QImage snapshot = e->tool<ColorLookupTool>()->snapshot();
        e->tool<ColorLookupTool>()->applyLookup(2, 3);
        e->tool<ColorLookupTool>()->cancel();
        // No wait is needed, as Cancel puts the snapshot back before it returns, even with the
        // lookup's render still pending.
        QCOMPARE(e->frontImageView()->image().cacheKey(), snapshot.cacheKey());
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->bottomConstant(), -900.0);
        QCOMPARE(e->document()->undoImages().size(), 1);
    }

    void snapshotDuringACrossDissolveIsItsEndState() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<ColorLookupTool>();
        // Taken the moment the dissolve begins, before any of its steps.
        QImage during;
        const auto begun = connect(e->frontImageView(), &kit::ImageView::imageChanged, e, [&] {
            // The null check keeps the first snapshot only, since the view may signal again as the
            // dissolve goes on.
            if (e->frontImageView()->isTransitioning() && during.isNull()) during = e->pictureSnapshot();
        });
        e->tool<ColorLookupTool>()->applyLookup(4, 2);
        test::waitForPreviews(e);
        QTRY_VERIFY_WITH_TIMEOUT(!during.isNull(), 30000);
        // The handler writes to a local variable, so it is disconnected once it has done its work
        // and before the test function can end normally.
        disconnect(begun);
        QTRY_VERIFY_WITH_TIMEOUT(!e->frontImageView()->isTransitioning(), 30000);
        const QImage after = e->pictureSnapshot();
        // The snapshot from the start of the dissolve must equal one from after it. A snapshot
        // that caught a blend of the two pictures would differ.
        QCOMPARE(test::maxChannelDifference(during, after), 0);
        // And it is the graded picture, not the one before.
        QVERIFY(test::maxChannelDifference(during, e->tool<ColorLookupTool>()->snapshot()) > 0);
    }
};

// Supplies a main() of its own, so these tests run as a separate program from the strip tests.
QTEST_MAIN(EditorToolsTest)
#include "test_tools.moc"
