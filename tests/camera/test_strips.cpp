// The camera's pickers: the layout popover (items, where it opens, a click,
// Escape), the filter strips (counts, cell and category choices, the swipe
// order, the title, thumbnails made once off the UI thread) and the overlay
// strips (titles, choices, one selection border for the active overlay).
#include "camera/CameraFilterStrips.h"
#include "kit/AppContext.h"
#include "camera/CameraLayouts.h"
#include "camera/CameraThumbnails.h"
#include "camera/LayoutPopover.h"
#include "camera/OverlayStrips.h"
#include "imaging/Categories.h"
#include "imaging/ModuleState.h"
#include "kit/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace glint;
using namespace glint::camera;
using kit::StripIndex;


namespace {
// The tests operate the pickers by taps, drags, keys and swipes, then read the outcome from the
// selection, the signals and the strips' data source. Asking the source for a cell gives its
// title, image and border, and for filter cells also starts the thumbnail, so some calls are made
// for that effect alone. In the filter and category strips a section is a category, while the
// overlay strips have a single section. Strips built on one AppContext share its current lookup
// and its thumbnails, so tests that build strips make their own context.
QList<int> itemCounts(const kit::Strip* s) {
    QList<int> out;
    for (int i = 0; i < s->numberOfSections(); ++i) out << s->numberOfItems(i);
    return out;
}

// Runs the event loop between looks and gives up after 30 s. The count is also zero before any
// work was asked for, so cells have to be requested first.
bool waitForThumbnails(CameraThumbnails& thumbnails) {
    return QTest::qWaitFor([&] { return thumbnails.pendingCount() == 0; }, 30000);
}
}  // namespace

class TestCameraStrips : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        // The popover tests write the stored layout, so settings go to a directory that is removed
        // with this object.
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }

    // ---- layout popover ----

    void popoverOpensOnTheStoredLayout_data() {
        // An invalid QVariant stands for no stored value. With 24 layouts 0 to 23 are valid, so
        // both the missing value and 40 lead to layout 2.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("start");
        QTest::newRow("nothing stored") << QVariant() << 2;
        QTest::newRow("full screen") << QVariant(0) << 0;
        QTest::newRow("17") << QVariant(17) << 17;
        QTest::newRow("last") << QVariant(23) << 23;
        QTest::newRow("out of range") << QVariant(40) << 2;
    }
    void popoverOpensOnTheStoredLayout() {
        QFETCH(QVariant, stored);
        QFETCH(int, start);
        if (stored.isValid())
            kit::UserDefaults::setValue("popselect", stored);
        else
            kit::UserDefaults::remove("popselect");
        QWidget window;
        window.resize(390, 844);
        window.show();
        // Not deleted here: a popover deletes itself after closing, as the next test checks.
        auto* pop = new LayoutPopover(kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()), &window);
        pop->popUp(&window);
        QCOMPARE(pop->itemCount(), 24);
        QCOMPARE(pop->startLayout(), start);
        // The start item is in the middle of the strip, unless the strip is at an end.
        kit::Strip* strip = pop->strip();
        const QRectF item = strip->itemRect({0, start});
        // Item rectangles are in content coordinates, so the scroll offset is taken off to get the
        // place in the view. Items are 28 wide with gaps of 15, so layout 17 has its centre at 15
        // + 17 * 43 + 14 = 760 in the content. Layout 0 has it at 29, too near the edge to reach
        // the middle.
        const double centre = item.center().x() - strip->scrollOffset();
        // The right end allows one pixel for rounding. At either end the item need not be centred,
        // but its centre must still be in view.
        const bool atEnd = strip->scrollOffset() == 0 || strip->scrollOffset() >= strip->contentWidth() - strip->viewport()->width() - 1;
        QVERIFY2(std::abs(centre - strip->viewport()->width() / 2.0) <= 1 || (atEnd && centre >= 0 &&
                 centre <= strip->viewport()->width()), qPrintable(QString("centre at %1").arg(centre)));
        QCOMPARE(item.size(), QSizeF(28, 28));
        // QRectF::right() is left plus width, unlike QRect::right(), so the difference is the
        // exact gap.
        QCOMPARE(strip->itemRect({0, 1}).left() - strip->itemRect({0, 0}).right(), 15.0);
        QCOMPARE(strip->itemRect({0, 0}).left(), 15.0);
        pop->close();
    }

    void popoverClickAppliesAndEscapeCancels() {
        QWidget window;
        window.resize(390, 844);
        window.show();
        // Turns null when the popover is deleted, which lets the test see that it is gone and not
        // merely hidden.
        QPointer<LayoutPopover> pop = new LayoutPopover(kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()), &window);
        QSignalSpy chosen(pop.data(), &LayoutPopover::layoutChosen);
        pop->popUp(&window);
        pop->strip()->tapItem({0, 9});
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toInt(), 9);
        QTRY_VERIFY(pop.isNull());  // closed and gone

        pop = new LayoutPopover(kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()), &window);
        QSignalSpy none(pop.data(), &LayoutPopover::layoutChosen);
        pop->popUp(&window);
        QTest::keyClick(pop.data(), Qt::Key_Escape);
        QTRY_VERIFY(pop.isNull());
        // Read after the popover is gone, so a choice sent while closing would be counted too.
        QCOMPARE(none.size(), 0);

        // A click outside closes it without a choice.
        pop = new LayoutPopover(kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()), &window);
        QSignalSpy outside(pop.data(), &LayoutPopover::layoutChosen);
        pop->popUp(&window);
        // The event goes to the popover itself, with a point 200 below its lower edge. The
        // position alone tells it that the click was outside.
        QTest::mouseClick(pop.data(), Qt::LeftButton, {}, QPoint(pop->width() / 2, pop->height() + 200));
        QTRY_VERIFY(pop.isNull());
        QCOMPARE(outside.size(), 0);
    }

    void popoverIconsArriveOffTheUiThreadOnTheirOwnItems() {
        QWidget window;
        window.resize(390, 844);
        window.show();
        auto* pop = new LayoutPopover(kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()), &window);
        pop->popUp(&window);
        // Asks for the icons of items out of view as well, which scrolling would otherwise bring
        // in later.
        pop->strip()->preloadAllThumbnails();
        QTRY_COMPARE_WITH_TIMEOUT(pop->strip()->pendingThumbnailCount(), 0, 30000);
        // Every item's loader reads the highlighted icon of its own row.
        for (int i = 0; i < 24; ++i) {
            // The key ties item i to layout row i, so an icon on the wrong item shows as a wrong
            // name. The loader is then run directly, which catches an icon that cannot be read.
            const kit::StripCell c = pop->strip()->source()->cell({0, i});
            QCOMPARE(c.thumbnailKey, "layout-icon:" + QString(layoutRow(i).pickedIcon));
            QVERIFY2(!c.loader().isNull(), qPrintable(c.thumbnailKey));
        }
        pop->close();
    }

    // ---- filter strips ----

    void filterStripsHoldEveryCategory() {
        kit::AppContext ctx;
        CameraFilterStrips strips(ctx);
        // The first count includes the None cell. The counts add up to 80, which matters for the
        // swipe limit further down.
        QCOMPARE(itemCounts(strips.filterStrip()), (QList<int>{7, 10, 8, 8, 5, 10, 15, 17}));
        // Round brackets make a list of eight ones; braces would make the two elements 8 and 1.
        QCOMPARE(itemCounts(strips.categoryStrip()), QList<int>(8, 1));
        QCOMPARE(strips.filterStrip()->itemRect({3, 2}).size(), QSizeF(60, 80));
        QCOMPARE(strips.categoryStrip()->itemRect({5, 0}).size(), QSizeF(90, 25));
        QCOMPARE(strips.filterStrip()->source()->cell({0, 0}).title, QString("None"));
        // Category 5 has no None cell in front, so item 2 is the third lookup and carries the
        // number 03.
        QCOMPARE(strips.filterStrip()->source()->cell({5, 2}).title, QString("B&W 03"));
        QCOMPARE(strips.filterStrip()->source()->cell({7, 15}).title, QString("Lo-Fi"));
        QCOMPARE(strips.categoryStrip()->source()->cell({1, 0}).title, QString("Antique"));
        QVERIFY(!strips.isLutFilter());
    }

    void filterAndCategoryChoices_data() {
        QTest::addColumn<bool>("category");
        QTest::addColumn<StripIndex>("index");
        QTest::addColumn<bool>("lut");
        QTest::addColumn<QString>("name");   // current filter name afterwards
        QTest::addColumn<QString>("title");  // title shown, empty: none
        QTest::addColumn<int>("categoryShown");
        // None switches the filter off without choosing another lookup, so the name stays at
        // Analog, the one a fresh context starts with, and no title is announced.
        QTest::newRow("None cell keeps the name") << false << StripIndex{0, 0} << false << "Analog" << "" << 0;
        QTest::newRow("a cell") << false << StripIndex{2, 3} << true << "Hyper" << "Hyper" << 2;
        QTest::newRow("Antique") << true << StripIndex{1, 0} << true << "OLD 01" << "OLD 01" << 1;
        // Tapping the category differs from tapping its None cell: it applies the lookup named
        // "none", so a lookup is active and a title appears.
        QTest::newRow("Intensity") << true << StripIndex{0, 0} << true << "none" << "none" << 0;
        QTest::newRow("Insta") << true << StripIndex{7, 0} << true << "Boyz" << "Boyz" << 7;
    }
    void filterAndCategoryChoices() {
        QFETCH(bool, category);
        QFETCH(StripIndex, index);
        kit::AppContext ctx;
        CameraFilterStrips strips(ctx);
        strips.resize(390, 140);
        QSignalSpy titles(&strips, &CameraFilterStrips::titleChanged);
        if (category)
            strips.categoryStrip()->tapItem({index.section, 0});
        else
            strips.filterStrip()->tapItem(index);
        // QTEST compares with the named column of the current row, which is why "lut" and "name"
        // are not fetched.
        QTEST(strips.isLutFilter(), "lut");
        QTEST(ctx.lookup().name(), "name");
        QFETCH(QString, title);
        if (title.isEmpty()) {
            QCOMPARE(titles.size(), 0);
        } else {
            // Exactly one signal, although a choice moves the selection in both strips: the strip
            // that follows must not announce the title again.
            QCOMPARE(titles.size(), 1);
            QCOMPARE(titles[0][0].toString(), title);
            QVERIFY(titles[0][1].toBool());  // fades
        }
        QFETCH(int, categoryShown);
        QCOMPARE(strips.categoryStrip()->selectedItems(), (QList<StripIndex>{{categoryShown, 0}}));
        // A tapped category also selects its first cell in the filter strip.
        if (category) QCOMPARE(strips.filterStrip()->selectedItems(), (QList<StripIndex>{{index.section, 0}}));
    }

    // Dragging one strip moves the other to the same category once it settles.
    void stripsFollowEachOther() {
        kit::AppContext ctx;
        CameraFilterStrips strips(ctx);
        strips.resize(390, 140);
        strips.show();
        // Dragging needs a window that is laid out and on screen, since the points below are
        // viewport positions.
        QVERIFY(QTest::qWaitForWindowExposed(&strips));
        kit::Strip* filters = strips.filterStrip();
        QWidget* vp = filters->viewport();
        // Drag the filter strip left until the middle shows category 2 or later.
        for (int i = 0; i < 5; ++i) {
            // Each drag covers 310 pixels in two moves, so five make about 1550. Categories 0 and
            // 1 hold 17 cells of 60, which is 1020 before gaps, so the middle ends up beyond them.
            QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(350, 40));
            QTest::mouseMove(vp, QPoint(200, 40));
            QTest::mouseMove(vp, QPoint(40, 40));
            QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(40, 40));
        }
        const QList<StripIndex> visible = filters->visibleItems();
        // Starts from the middle one of the visible cells, because the exact centre asked for next
        // may fall in a gap between cells.
        kit::StripIndex middle = visible.value(visible.size() / 2);
        filters->itemAt(QPointF(vp->width() / 2.0, 40), &middle);
        QVERIFY(middle.section >= 2);
        QTRY_COMPARE(strips.categoryStrip()->selectedItems(), (QList<StripIndex>{{middle.section, 0}}));
        // The filter strip's choice and the live filter are not touched.
        QVERIFY(!strips.isLutFilter());

        // And the other way: the category strip dragged to its end.
        QWidget* cvp = strips.categoryStrip()->viewport();
        // Eight cells of 90 make 720 before gaps, so three drags of 375 are more than enough to
        // reach the end.
        for (int i = 0; i < 3; ++i) {
            QTest::mousePress(cvp, Qt::LeftButton, {}, QPoint(380, 12));
            QTest::mouseMove(cvp, QPoint(200, 12));
            QTest::mouseMove(cvp, QPoint(5, 12));
            QTest::mouseRelease(cvp, Qt::LeftButton, {}, QPoint(5, 12));
        }
        // At the end the middle of the 390 wide view lies 195 from the right edge. With cells of
        // 90 that falls in category 5 before gaps, so the last category, 7, cannot be expected
        // here.
        QTRY_VERIFY(!filters->selectedItems().isEmpty() && filters->selectedItems().first().section >= 5);
        QCOMPARE(filters->selectedItems().first().item, 0);
    }

    void swipesWalkTheStripOrder() {
        kit::AppContext ctx;
        CameraFilterStrips strips(ctx);
        QStringList shown;
        // From no filter, the first swipe lands on the lookup "none". Seven swipes use up category
        // 0 and the eighth crosses into category 1.
        for (int i = 0; i < 8; ++i) {
            strips.swipeLeft();
            shown << strips.titleText();
            QVERIFY(strips.isLutFilter());
        }
        QCOMPARE(shown, (QStringList{"none", "Dreamy", "Charm", "Analog", "Fade", "Floral", "Milky", "OLD 01"}));
        QCOMPARE(ctx.lookup().name(), QString("OLD 01"));
        QCOMPARE(strips.swipedIndex(), (StripIndex{1, 0}));
        QCOMPARE(strips.categoryStrip()->selectedItems(), (QList<StripIndex>{{1, 0}}));
        QVERIFY(strips.doneMarkerShown());
        QSignalSpy titles(&strips, &CameraFilterStrips::titleChanged);
        strips.swipeRight();
        // Swiping right shows the picture without a lookup but keeps the place in the order. The
        // next swipe left therefore goes on to OLD 02 and does not repeat OLD 01.
        QCOMPARE(strips.titleText(), QString("Original"));
        QVERIFY(!titles[0][1].toBool());  // stays
        QVERIFY(!strips.isLutFilter());
        QVERIFY(!strips.doneMarkerShown());
        strips.swipeLeft();
        QCOMPARE(strips.titleText(), QString("OLD 02"));
        QVERIFY(strips.isLutFilter());
        // After the last lookup of the last category: "none" again.
        int guard = 0;
        while (strips.titleText() != "Ludwig" && ++guard < 200) strips.swipeLeft();
        // Item 16 is the last of the 17 in category 7. The guard of 200 is well above the 80 cells
        // there are, so a title that never comes ends in a failure here and not in an endless
        // loop.
        QCOMPARE(strips.swipedIndex(), (StripIndex{7, 16}));
        strips.swipeLeft();
        QCOMPARE(strips.titleText(), QString("none"));
        QCOMPARE(strips.swipedIndex(), (StripIndex{0, 0}));
    }

    void thumbnailsAreGradedOnceOffTheUiThread() {
        kit::AppContext ctx;
        CameraFilterStrips strips(ctx);
        strips.resize(390, 140);
        // Ask for every cell: the first ask starts the work, later asks find it.
        auto askAll = [&] {
            // The returned cells are dropped: the calls are made to request the thumbnails.
            for (int s = 0; s < 8; ++s)
                for (int i = 0; i < strips.filterStrip()->numberOfItems(s); ++i) strips.filterStrip()->source()->cell({s, i});
        };
        askAll();
        CameraThumbnails& thumbnails = ctx.service<CameraThumbnails>();
        QVERIFY(waitForThumbnails(thumbnails));
        // Taken once nothing is pending. That the count is the same after two more rounds of
        // asking proves that no thumbnail was made twice.
        const int made = thumbnails.madeCount();
        askAll();
        CameraFilterStrips again(ctx);  // a new screen reuses them
        for (int s = 0; s < 8; ++s)
            for (int i = 0; i < again.filterStrip()->numberOfItems(s); ++i) {
                // No wait comes before this, so the image has to be there on the first ask from
                // the new strips.
                const QImage img = again.filterStrip()->source()->cell({s, i}).image;
                QVERIFY2(!img.isNull(), qPrintable(QString("%1/%2").arg(s).arg(i)));
            }
        QCOMPARE(thumbnails.pendingCount(), 0);
        QCOMPARE(thumbnails.madeCount(), made);
        // Another context makes its own.
        kit::AppContext other;
        CameraFilterStrips elsewhere(other);
        // A first ask only starts the work, so the image is still null. An image here would mean
        // that the contexts share their thumbnails.
        QVERIFY(elsewhere.filterStrip()->source()->cell({1, 0}).image.isNull());
        // A graded cell differs from the ungraded sample; two lookups differ.
        const QImage a = again.filterStrip()->source()->cell({1, 0}).image;
        const QImage b = again.filterStrip()->source()->cell({5, 0}).image;
        // Thumbnails are made in device pixels: at a screen scale of 2 the 60 x 80 cell needs 120
        // x 160.
        QCOMPARE(a.size(), QSize(qRound(60 * imaging::screenScale()), qRound(80 * imaging::screenScale())));
        // The sample is scaled to the cell's size first. Images of different sizes compare as
        // unequal anyway, which would hide a cell that was not graded.
        QVERIFY(a != CameraThumbnails::coverScaled(ctx.service<imaging::FilterTables>().models()[1].image, {60, 80},
                                                    imaging::screenScale()));
        QVERIFY(a != b);
    }

    // ---- overlay strips ----

    void overlayTitlesAndNames_data() {
        QTest::addColumn<OverlayKind>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<QString>("overlay");
        // Row 0 has no overlay image, so its name is empty. In the other rows titles are padded to
        // two digits while image names are not: row 9 is FM09 but bframe9.
        QTest::newRow("glitter none") << OverlayKind::Glitter << 0 << "None" << "none" << "";
        QTest::newRow("glitter 1") << OverlayKind::Glitter << 1 << "GL01" << "glthumb1" << "glitter1";
        QTest::newRow("glitter 20") << OverlayKind::Glitter << 20 << "GL20" << "glthumb20" << "glitter20";
        QTest::newRow("frame 9") << OverlayKind::Frame << 9 << "FM09" << "pre_bframe9" << "bframe9";
        QTest::newRow("frame 35") << OverlayKind::Frame << 35 << "FM35" << "pre_bframe35" << "bframe35";
    }
    void overlayTitlesAndNames() {
        QFETCH(OverlayKind, kind);
        QFETCH(int, row);
        QTEST(overlayTitle(kind, row), "title");
        QTEST(overlayThumbnailName(kind, row), "thumbnail");
        QTEST(overlayImageName(kind, row), "overlay");
    }

    void overlayStripsHoldTheirItems() {
        kit::AppContext ctx;
        OverlayStrips strips(ctx);
        // One None cell and 20 glitters; the frame strip below has None and 35 frames, so a row
        // number equals the number in the image name.
        QCOMPARE(itemCounts(strips.glitterStrip()), QList<int>{21});
        QCOMPARE(itemCounts(strips.frameStrip()), QList<int>{36});
        QCOMPARE(strips.glitterStrip()->itemRect({0, 4}).size(), QSizeF(60, 80));
        QCOMPARE(strips.frameStrip()->source()->cell({0, 12}).title, QString("FM12"));
    }

    void overlayChoicesMarkOnlyTheActiveOverlay() {
        kit::AppContext ctx;
        OverlayStrips strips(ctx);
        QSignalSpy changed(&strips, &OverlayStrips::overlayChanged);
        // Asks the source for a new cell at each call, so it sees the border as it is after the
        // latest choice.
        auto border = [](kit::Strip* s, int row) { return s->source()->cell({0, row}).borderWidth > 0; };

        strips.glitterStrip()->tapItem({0, 3});
        QVERIFY(strips.isOverlay());
        QCOMPARE(strips.frameName(), QString("glitter3"));
        // The signal carries the on/off flag first and the image name second.
        QCOMPARE(changed.last()[1].toString(), QString("glitter3"));
        QVERIFY(border(strips.glitterStrip(), 3));
        QVERIFY(!border(strips.frameStrip(), 3));  // the other strip's same row stays plain

        strips.frameStrip()->tapItem({0, 12});
        QCOMPARE(strips.frameName(), QString("bframe12"));
        QVERIFY(changed.last()[0].toBool());
        QVERIFY(border(strips.frameStrip(), 12));
        QVERIFY(!border(strips.glitterStrip(), 3));
        QVERIFY(!border(strips.glitterStrip(), 12));

        strips.frameStrip()->tapItem({0, 0});
        QVERIFY(!strips.isOverlay());
        QCOMPARE(strips.frameName(), QString("bframe12"));  // the name stays, the overlay is off
        QVERIFY(!changed.last()[0].toBool());
        // None counts as the choice while no overlay is active, so it takes the border. The name
        // is still bframe12, so the border cannot be worked out from the name alone.
        QVERIFY(border(strips.frameStrip(), 0));
        QVERIFY(!border(strips.frameStrip(), 12));
    }
};

QTEST_MAIN(TestCameraStrips)
#include "test_strips.moc"
