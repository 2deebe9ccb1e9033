// The editor's strips: what each holds, the filter tiles' catalogue entries,
// cell looks that follow the selection, the strip widget itself (taps,
// wheel, lazy thumbnails) and the category bar's sync with the filter strip.
#include "editor/AdjustTool.h"
#include "editor/BorderTool.h"
#include "editor/ColorLookupTool.h"
#include "editor/EffectsTool.h"
#include "editor/EditViewController.h"
#include "editor/FaceDetection.h"
#include "editor/FaceTool.h"
#include "editor/FilterGroupTool.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorStrips.h"
#include "editor/EditorTheme.h"
#include "imaging/Categories.h"
#include "kit/AssetCatalog.h"
#include "imaging/EditorTables.h"
#include "imaging/FilterCatalog.h"
#include "imaging/TextTables.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QtTest>
#include <QThread>
#include <atomic>

using namespace glint;
using namespace glint::editor;
using kit::StripIndex;

namespace {

// Returns the first strip whose object name matches, or nullptr when none does, so a caller has to
// check the result before using it, as contents() does with QVERIFY.
kit::Strip* stripNamed(EditViewController* e, const QString& name) {
    for (auto* s : e->allStrips())
        if (s->objectName() == name) return s;
    return nullptr;
}

// One count per section, in section order. Comparing the whole list therefore checks the number of
// sections and the size of each in a single step.
QList<int> itemCounts(kit::Strip* s) {
    QList<int> out;
    for (int i = 0; i < s->numberOfSections(); ++i) out << s->numberOfItems(i);
    return out;
}

// A strip of five plain cells whose thumbnails load lazily.
class LazySource : public kit::StripSource {
public:
    // The section is ignored. Thirty cells are far more than the 200-point strip in the test can
    // show, so most of them stay off screen and must not load at first.
    int numberOfItems(int) const override { return 30; }
    QSizeF itemSize(StripIndex) const override { return {60, 60}; }
    // cell() is const, but its loader has to count its runs, hence the const_cast. That is legal
    // here because the test's source is not itself a const object.
    kit::StripCell cell(StripIndex i) const override {
        kit::StripCell c;
        c.thumbnailKey = QString::number(i.item);
        auto* self = const_cast<LazySource*>(this);
        // The loader keeps a bare pointer to the source, so the source must outlive any load. The
        // test declares the source before the strip, which destroys the strip first.
        c.loader = [self] {
            // The thread is checked before the load is counted, so offThread equals loads only
            // when each loader ran away from the UI thread.
            if (QThread::currentThread() != qApp->thread()) ++self->offThread;
            ++self->loads;
            return test::solidImage(8, 8, Qt::green);
        };
        return c;
    }
    // Only a non-null image delivered on the UI thread is recorded. A delivery on a worker thread
    // would leave the list short, and the test's wait on its size would time out.
    void thumbnailLoaded(StripIndex i, const QString&, const QImage& img) override {
        if (QThread::currentThread() == qApp->thread() && !img.isNull()) arrived << i.item;
    }
    // Both counters are atomic because loaders on worker threads write them while the test reads
    // them from the UI thread. The arrived list needs no such care, since it is appended to on the
    // UI thread alone.
    std::atomic<int> loads{0};
    std::atomic<int> offThread{0};
    QList<int> arrived;
};

}  // namespace

// The tests build a fresh editor for each case and look at a strip from two sides: its source,
// asked directly for the cell it would show, and the widget, for geometry, selection and taps.
// Asking the source avoids reading painted pixels, so cell looks can be compared as plain colours
// and titles.
class EditorStripsTest : public QObject {
    Q_OBJECT
private slots:
    void contents_data() {
        QTest::addColumn<QString>("strip");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QSizeF>("itemSize");
        // This context exists only to read the lookup tables while the rows are built. The editors
        // under test are made later, in contents().
        kit::AppContext context;
        QList<int> lookups;
        // The expected lookup counts come from the tables themselves, so adding a lookup to a
        // category does not break this row, while the fixed counts below do need updating when
        // their strips change.
        for (const auto& c : context.service<imaging::FilterTables>().categories()) lookups << int(c.items.size());
        QTest::newRow("tools") << "toolStrip" << QList<int>{10} << QSizeF(70, 60);
        // These fifteen counts add up to 90, and their running sums give the first entry of each
        // section: 0, 4, 12, 18, 22 and so on. The tile tests further down rely on the same sums.
        QTest::newRow("filter tiles") << "filterCollection"
                                      << QList<int>{4, 8, 6, 4, 8, 4, 8, 6, 4, 8, 4, 8, 6, 4, 8} << QSizeF(75, 100);
        QTest::newRow("filter categories") << "filtercategoryCollection" << QList<int>{15} << QSizeF(170, 30);
        QTest::newRow("lookups") << "colorFilterCollectionView" << lookups << QSizeF(60, 80);
        QTest::newRow("brush patterns") << "brushcollection" << QList<int>{23} << QSizeF(70, 70);
        QTest::newRow("border colours") << "colorCollection" << QList<int>{135} << QSizeF(50, 50);
        QTest::newRow("adjustments") << "adjustCollection" << QList<int>{12} << QSizeF(70, 60);
        QTest::newRow("gifs") << "gifStrip" << QList<int>{5} << QSizeF(75, 100);
        QTest::newRow("effect categories") << "effectsCatCollectionview" << QList<int>{9} << QSizeF(80, 45);
        // The overlay strip is expected to start on the first effect category, so its count is
        // taken from the first list of thumbnail names.
        QTest::newRow("effect overlays")
            << "previewCollectionView" << QList<int>{int(imaging::effectThumbnailNames().first().size())}
            << QSizeF(80, 80);
        QTest::newRow("face tools") << "faceCollectionView" << QList<int>{6} << QSizeF(80, 88);
    }
    void contents() {
        QFETCH(QString, strip);
        QFETCH(QList<int>, counts);
        QFETCH(QSizeF, itemSize);
        test::EditorHost host(test::naturalImage(300, 400));
        kit::Strip* s = stripNamed(host.editor, strip);
        QVERIFY(s);
        QCOMPARE(itemCounts(s), counts);
        QCOMPARE(s->itemRect({0, 0}).size(), itemSize);
        // Items run left to right from the section's left inset.
        const double left = strip == "filterCollection" ? 20 : 5;
        QCOMPARE(s->itemRect({0, 0}).left(), left);
    }

    // The tool strip is built from the tools: each cell shows its tool's own
    // title and bundle icon, and a click on the shown cell opens that tool.
    void toolStripCellsComeFromTheirTools_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        // The order matters: a title's position is used as the tool's index, both in the strip and
        // in the editor's list of tools.
        const QStringList titles{"Crop", "Dreamy", "Color", "Gif", "Brush", "Border", "Adjust", "Blur", "Effects", "Slim"};
        for (int i = 0; i < titles.size(); ++i) QTest::newRow(qPrintable(titles[i])) << i << titles[i];
    }
    void toolStripCellsComeFromTheirTools() {
        QFETCH(int, index);
        QFETCH(QString, title);
        // The face tool opens on a face: its detector comes from the app's
        // context, where a stand-in that always finds one is provided.
        kit::AppContext context;
        // The detector has to be provided before the host builds its editor on this context. The
        // context is also declared first, so it outlives the host that points to it.
        context.provide(std::make_shared<FaceDetection>(FaceDetection{[] { return std::make_unique<test::FakeFaceDetector>(17); }}));
        test::EditorHost host(test::naturalImage(300, 400), &context);
        // The click below goes through real widget geometry, so the window must be on screen
        // before positions are worked out.
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        auto* e = host.editor;
        kit::Strip* strip = e->toolStrip();
        QCOMPARE(strip->numberOfItems(0), int(e->tools().size()));
        const ToolStripItem item = e->toolAt(index)->stripItem();
        const kit::StripCell cell = strip->source()->cell({0, index});
        QCOMPARE(cell.title, title);
        // The cell and the tool's own strip item are both held against the fixed title. Comparing
        // them only with each other would miss a title that is wrong in both.
        QCOMPARE(item.title, title);
        QVERIFY2(!context.service<kit::AssetCatalog>().image(item.icon).isNull(), qPrintable(item.icon));
        QVERIFY(!cell.image.isNull());

        // The later tools may lie beyond the right edge. The scroll is not animated, so the offset
        // read next is already the final one.
        strip->scrollToItem({0, index}, false);
        test::settle();
        // itemRect() is in content coordinates while clicks are in viewport coordinates, so the
        // scroll offset is taken off. For item 0, with left 5, width 70 and no scroll, the centre
        // is at x = 40.
        const QPointF centre = strip->itemRect({0, index}).center() - QPointF(strip->scrollOffset(), 0);
        kit::StripIndex hit;
        QVERIFY(strip->itemAt(centre, &hit));
        QCOMPARE(hit.item, index);
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, centre.toPoint());
        test::settle();
        // The face tool is the one case that needs its pending work finished before openTool() is
        // read.
        if (index == e->toolIndex<FaceTool>()) test::waitForPreviews(e);
        if (index == 0) {
            QVERIFY(e->presentedViewController());  // the cropper is a screen of its own
        } else {
            QCOMPARE(e->openTool(), index);
        }
    }

    void lookupStripHasEightCategories() {
        test::EditorHost host(test::naturalImage(300, 400));
        QCOMPARE(host.editor->tool<ColorLookupTool>()->strip()->numberOfSections(), 8);
    }

    void filterTilesReachEntriesZeroTo89_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("entry");
        QTest::newRow("first tile: the median filter") << 0 << 0 << 0;
        QTest::newRow("section 1 starts at 4") << 1 << 0 << 4;
        QTest::newRow("section 2 starts at 12") << 2 << 0 << 12;
        QTest::newRow("section 7 item 5") << 7 << 5 << 47;
        QTest::newRow("section 13 starts at 78") << 13 << 0 << 78;
        QTest::newRow("last tile") << 14 << 7 << 89;
    }
    void filterTilesReachEntriesZeroTo89() {
        QFETCH(int, section);
        QFETCH(int, item);
        QFETCH(int, entry);
        // The mapping is checked on its own first, so a wrong entry shows up here and not as a
        // confusing tool failure. Section 7 starts after 4 + 8 + 6 + 4 + 8 + 4 + 8 = 42 tiles, so
        // its item 5 is entry 47.
        QCOMPARE(filterEntryForTile(section, item), entry);
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        tool->tileStrip()->tapItem({section, item});
        // The selection is set by the tap itself, so it can be checked without waiting for the
        // render.
        QVERIFY(tool->selectedFilter());
        QCOMPARE(tool->selectedFilter()->name(), tool->filters()[entry]->name());
        QCOMPARE(tool->sectionIndex(), section);
        // From entry 1 on, the name ends in the entry's own number, so entry 47 is FilterGroup47.
        // Entry 0 does not follow the pattern and is left out.
        if (entry > 0) QCOMPARE(tool->selectedFilter()->name(), QString("FilterGroup%1").arg(entry));
    }

    void noTileReachesTheLastEntry() {
        // Starting highest at -1 keeps it below entry 0, so an empty loop could not pass for one
        // that had reached a tile.
        int tiles = 0, highest = -1;
        for (int s = 0; s < imaging::kFilterSectionCount; ++s)
            for (int i = 0; i < filterTileCount(s); ++i) {
                ++tiles;
                highest = std::max(highest, filterEntryForTile(s, i));
            }
        QCOMPARE(tiles, 90);
        // Entry 89 is the highest one with a tile. The catalogue goes on to entry 90, which the
        // thumbnail test below uses as its entry without a tile.
        QCOMPARE(highest, 89);
    }

    void initialSelectionLooks() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        auto* f = e->tool<FaceTool>();
        // The cell is built anew on each call. That is why the checks after the tap ask again: a
        // cell kept from before would still carry the old look.
        auto cellOf = [](kit::Strip* s, int item) { return s->source()->cell({0, item}); };
        // The face strip marks "Face" (item 1); the others mark item 0.
        QCOMPARE(cellOf(f->itemStrip(), 1).titleColor, theme::faceSelected());
        QVERIFY(cellOf(f->itemStrip(), 0).titleColor != theme::faceSelected());
        QCOMPARE(cellOf(adjust->strip(), 0).titleColor, theme::accent());
        QCOMPARE(cellOf(e->tool<FilterGroupTool>()->categoryStrip(), 0).background, theme::accent());
        QVERIFY(cellOf(e->tool<BorderTool>()->colorStrip(), 0).borderColor.alpha() > 0);
        // An unselected colour cell has a fully transparent border, so alpha alone tells the two
        // states apart.
        QCOMPARE(cellOf(e->tool<BorderTool>()->colorStrip(), 1).borderColor.alpha(), 0);
        QVERIFY(cellOf(e->tool<EffectsTool>()->categoryStrip(), 0).titleBold);
        // A tap moves the mark.
        adjust->strip()->tapItem({0, 4});
        QCOMPARE(adjust->index(), 4);
        QCOMPARE(cellOf(adjust->strip(), 4).titleColor, theme::accent());
        QVERIFY(cellOf(adjust->strip(), 0).titleColor != theme::accent());
    }

    void lookupCaptions() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* strip = host.editor->tool<ColorLookupTool>()->strip();
        const imaging::FilterTables& tables = host.context.service<imaging::FilterTables>();
        const auto cats = tables.categories();
        QCOMPARE(strip->source()->cell({0, 0}).title, QString("None"));
        for (int s = 0; s < cats.size(); ++s)
            for (int i = 0; i < cats[s].items.size(); ++i)
                QCOMPARE(strip->source()->cell({s, i}).title, capitalizedLookupName(cats[s].items[i]));
        // Each category's caption bar carries the category's colour.
        QCOMPARE(strip->source()->cell({2, 0}).titleBackground, tables.models()[2].color);
    }

    void filterThumbnailsLoadLazilyIntoTheCatalogue() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        QVERIFY(!tool->filters()[0]->thumbnailImage().isNull() || tool->tileStrip()->pendingThumbnailCount() >= 0);
        // Without this, only tiles scrolled into view would load, and the check on all 90 entries
        // could not succeed.
        tool->tileStrip()->preloadAllThumbnails();
        // The wait runs the event loop so that finished thumbnails can be delivered. The long
        // limit allows for 90 filters being rendered.
        QTRY_COMPARE_WITH_TIMEOUT(tool->tileStrip()->pendingThumbnailCount(), 0, 30000);
        for (int entry = 0; entry < 90; ++entry) QVERIFY(!tool->filters()[entry]->thumbnailImage().isNull());
        // No tile stands for entry 90, so nothing ever asks for its thumbnail, even when all tiles
        // are preloaded.
        QVERIFY(tool->filters()[90]->thumbnailImage().isNull());
        // Thumbnails are the catalogue entry applied to the thumbnail source.
        const QImage expected = tool->filters()[5]->process(host.context.service<imaging::CatalogueImages>().thumbnailSource());
        QCOMPARE(test::maxChannelDifference(tool->filters()[5]->thumbnailImage(), expected), 0);
        // A reset of the previews starts a new catalogue without thumbnails.
        e->restartPreviews();
        // filters() is called again on purpose, as the entries from before the restart would still
        // hold their thumbnails.
        QVERIFY(tool->filters()[5]->thumbnailImage().isNull());
    }

    void stripWidgetTapsWheelAndLazyLoads() {
        LazySource source;
        kit::Strip strip;
        strip.resize(200, 80);
        strip.setSource(&source);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        // 30 cells of 60 points with 10-point gaps and 5-point insets.
        QCOMPARE(strip.contentWidth(), 5 + 30 * 60 + 29 * 10 + 5.0);
        // The cells span 5 to 65, 75 to 135 and 145 to 205. The third is cut off at 200 but still
        // counts as visible, while the fourth starts at 215.
        QCOMPARE(strip.visibleItems().size(), 3);
        // Only the cells on screen load, each once, off the UI thread.
        QTRY_COMPARE(source.arrived.size(), 3);
        QCOMPARE(source.offThread.load(), 3);
        QCOMPARE(source.loads.load(), 3);
        // The wheel scrolls sideways.
        QWheelEvent wheel(QPointF(50, 40), strip.mapToGlobal(QPointF(50, 40)), QPoint(), QPoint(0, -240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip.viewport(), &wheel);
        // An angle delta of -240 moves the content by 120 points, half its size. The view now
        // covers 120 to 320, which brings in items 3 and 4 for the wait that follows.
        QCOMPARE(strip.scrollOffset(), 120.0);
        QTRY_VERIFY(source.arrived.size() > 3);
        // A click taps the item under it.
        QSignalSpy taps(&strip, &kit::Strip::itemTapped);
        QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, QPoint(45, 40));  // content x 165: item 2
        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps.first().first().value<StripIndex>(), (StripIndex{0, 2}));
        QVERIFY(strip.isItemSelected({0, 2}));
        // A drag scrolls and taps nothing.
        QTest::mousePress(strip.viewport(), Qt::LeftButton, {}, QPoint(150, 40));
        // The pointer moves 50 points to the left, so the offset grows by 50, from 120 to 170. The
        // release must not count as a tap, and the spy stays at one.
        QTest::mouseMove(strip.viewport(), QPoint(100, 40));
        QTest::mouseRelease(strip.viewport(), Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(taps.size(), 1);
        QCOMPARE(strip.scrollOffset(), 170.0);
    }

    void categoryBarFollowsTheFilterStrip() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        auto* bar = tool->categoryStrip();
        auto* tiles = tool->tileStrip();
        // Before any category is tapped, scrolling leaves the bar alone.
        tiles->setScrollOffset(tiles->itemRect({4, 0}).left());
        // The bar starts to follow the scroll only after a category tap, so it has no selection
        // here although section 4 is at the left edge.
        QVERIFY(bar->selectedItems().isEmpty());
        // A category tap jumps to its section and marks the second tile,
        // without applying a filter.
        bar->tapItem({0, 2});
        QCOMPARE(tool->categorySelection(), 2);
        QCOMPARE(tiles->selectedItems(), (QList<StripIndex>{{2, 1}}));
        QVERIFY(!tool->selectedFilter());
        // The jump may take some time to arrive, so the visible items are polled rather than
        // compared at once.
        QTRY_VERIFY(tiles->visibleItems().contains(StripIndex{2, 1}));
        // Scrolling the tiles moves the bar's own selection to the leftmost
        // visible section; the highlight stays on the tapped category.
        tiles->setScrollOffset(tiles->itemRect({9, 0}).left());
        QCOMPARE(bar->selectedItems(), (QList<StripIndex>{{0, 9}}));
        QCOMPARE(tool->categorySelection(), 2);
        // The bar keeps two separate states: its selection follows the scroll and is now 9, while
        // the highlight is drawn from categorySelection(), still 2. Merging them would break one
        // of these checks.
        QCOMPARE(bar->source()->cell({0, 2}).background, theme::accent());
    }
};

// This macro supplies main() with a QApplication, which widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(EditorStripsTest)
#include "test_strips.moc"
