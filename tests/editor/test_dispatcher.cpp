// The tool dispatcher: the fixed panel layouts each tool opens with, the
// panels that jump, undo's layout, the face tool's alert, tools whose
// snapshot fails, and the keyboard.
#include "editor/AdjustTool.h"
#include "editor/BorderTool.h"
#include "editor/BrushTool.h"
#include "editor/ColorLookupTool.h"
#include "editor/EffectsTool.h"
#include "editor/EditViewController.h"
#include "editor/BlurTool.h"
#include "editor/FaceTool.h"
#include "editor/FilterGroupTool.h"
#include "editor/GifTool.h"
#include "editor/FloatSlider.h"
#include "kit/Alert.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/MainWindow.h"
#include "kit/Panel.h"
#include "kit/AppContext.h"
#include "kit/ViewController.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QToolButton>
#include <QVariantAnimation>
#include <QtTest>

#include <algorithm>

using namespace glint;
using namespace glint::editor;
using Consts = QList<double>;

namespace {

// btnView, filterView, colorView, adjustView, brushView, effectView,
// then the three that jump: colour lookup, effects, face.
Consts constants(const EditViewController* e) {
    // The order matters: kClosed and every expected row are compared by position, so a panel added
    // here needs a value at the same place in all of them.
    return {e->toolStripBottomConstant(), e->tool<FilterGroupTool>()->panel()->bottomConstant(), e->tool<BorderTool>()->panel()->bottomConstant(),
            e->tool<AdjustTool>()->panel()->bottomConstant(), e->tool<BrushTool>()->panel()->bottomConstant(), e->tool<GifTool>()->panel()->bottomConstant(),
            e->tool<ColorLookupTool>()->panel()->bottomConstant(), e->tool<EffectsTool>()->panel()->bottomConstant(), e->tool<FaceTool>()->panel()->bottomConstant()};
}

// Zero means the panel sits on the editor's bottom edge; negative values push it below. Panels
// rest at different depths, so a test can tell which closed position a panel was sent to.
const Consts kClosed{0, -1000, -1000, -300, -1000, -1000, -900, -900, -900};

using FakeDetector = test::FakeFaceDetector;

}  // namespace

class EditorDispatcherTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row. Alerts are
    // listed for the whole program and not per editor, so one left up would be counted by the next
    // case.
    void init() {
        // Alerts from an earlier case are closed.
        for (auto* a : kit::Alert::visibleAlerts()) a->trigger("OK");
        test::settle();
    }

    // The tool number is the index passed to selectEditTool, 0 to 9. Zero in a column marks a
    // panel that is up, so most rows differ from kClosed in few places.
    void panelsAfterOpening_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<Consts>("expected");
        QTest::addColumn<bool>("toolStripVisible");
        QTest::addColumn<bool>("blurSliderVisible");
        // The cropper covers the editor, so no panel comes up, but the filter panel moves from
        // -1000 to its nearer resting place at -300.
        QTest::newRow("Crop") << 0 << Consts{0, -300, -1000, -300, -1000, -1000, -900, -900, -900} << true << false;
        // The filter panel takes the strip's place: the strip drops to -300 as the panel rises to
        // 0. Adjust trades places with the strip in the same way.
        QTest::newRow("Dreamy") << 1 << Consts{-300, 0, -1000, -300, -1000, -1000, -900, -900, -900} << true << false;
        QTest::newRow("Color") << 2 << Consts{0, -1000, -1000, -300, -1000, -1000, 0, -900, -900} << true << false;
        QTest::newRow("Gif") << 3 << Consts{0, -1000, -1000, -300, -1000, 0, -900, -900, -900} << true << false;
        QTest::newRow("Brush") << 4 << Consts{0, -1000, -1000, -300, 0, -1000, -900, -900, -900} << true << false;
        QTest::newRow("Border") << 5 << Consts{0, -1000, 0, -300, -1000, -1000, -900, -900, -900} << true << false;
        QTest::newRow("Adjust") << 6 << Consts{-300, -1000, -1000, 0, -1000, -1000, -900, -900, -900} << true << false;
        // Blur has no panel among the nine constants. What shows that it opened is its slider,
        // which is why the slider has a column of its own.
        QTest::newRow("Blur") << 7 << Consts{0, -300, -1000, -300, -1000, -1000, -900, -900, -900} << true << true;
        // The strip is hidden as a widget while its constant stays 0, so the constants alone would
        // report it as showing; the visibility column covers that.
        QTest::newRow("Effects") << 8 << Consts{0, -1000, -1000, -300, -1000, -1000, -900, 0, -900} << false << false;
        // The tool does run, but finding no face leaves each panel where it was.
        QTest::newRow("Slim without a face") << 9 << kClosed << true << false;
        // One past the last tool; together with the negative row this checks both ends of the
        // range.
        QTest::newRow("index 10 does nothing") << 10 << kClosed << true << false;
        QTest::newRow("negative index does nothing") << -1 << kClosed << true << false;
    }
    void panelsAfterOpening() {
        QFETCH(int, tool);
        QFETCH(Consts, expected);
        QFETCH(bool, toolStripVisible);
        QFETCH(bool, blurSliderVisible);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        // Confirms the starting layout, so that a row expecting kClosed really proves that nothing
        // moved.
        QCOMPARE(constants(e), kClosed);
        e->selectEditTool(tool);
        QCOMPARE(constants(e), expected);
        // Visibility relative to the editor reflects whether the panel itself was hidden, apart
        // from whether the window is on screen.
        QCOMPARE(e->toolStripPanel()->isVisibleTo(e), toolStripVisible);
        QCOMPARE(e->tool<BlurTool>()->sliderView()->isVisibleTo(e), blurSliderVisible);

        // Undo closes the sliding panels at once (and cancels a previewing
        // tool); the filter panel rests at -300 as after Crop and Blur.
        for (auto* a : kit::Alert::visibleAlerts()) a->trigger("OK");
        e->undo();
        // The same layout is expected for every row, including those that opened nothing: undo
        // sets the panels to fixed places instead of putting back what was there.
        QCOMPARE(constants(e), (Consts{0, -300, -1000, -300, -1000, -1000, -900, -900, -900}));
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        QVERIFY(!e->tool<FilterGroupTool>()->panel()->isSliding());
        QVERIFY(!e->tool<BrushTool>()->isActive());
    }

    void layoutsSlideOverHalfASecond() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* tool = e->tool<FilterGroupTool>();
        // The running slide's length, and the panel's way up or down: it
        // moves one way only, through the places between.
        const auto slideMs = [](kit::Panel* panel) {
            // Only animations owned directly by the panel are searched, so one belonging to a
            // control inside it cannot be mistaken for the slide. With none running the result is
            // -1, which cannot match 500.
            for (auto* a : panel->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly))
                if (a->state() == QAbstractAnimation::Running) return a->duration();
            return -1;
        };
        const auto slideTrack = [](kit::Panel* panel) {
            // Starts with the current place and adds a value whenever a poll finds a new one. The
            // place is read before the check for the end, so the final position is recorded too.
            QList<double> track{panel->presentedConstant()};
            const bool ended = QTest::qWaitFor(
                [&] {
                    if (panel->presentedConstant() != track.last()) track << panel->presentedConstant();
                    return !panel->isSliding();
                },
                30000);
            // An empty list stands for a slide that did not end within 30 seconds. A finished one
            // has at least its starting place, so callers can test for emptiness.
            return ended ? track : QList<double>();
        };
        e->selectEditTool<FilterGroupTool>();
        // bottomConstant holds the target as soon as the tool opens, while presentedConstant
        // follows the animation. Layout tests can therefore compare targets without waiting for a
        // slide.
        QCOMPARE(tool->panel()->bottomConstant(), 0.0);
        QVERIFY(tool->panel()->isSliding());
        QVERIFY(tool->panel()->presentedConstant() < 0);
        QCOMPARE(slideMs(tool->panel()), 500);
        const QList<double> up = slideTrack(tool->panel());
        QVERIFY(!up.isEmpty());
        // Repeated values are allowed, but one step backwards fails, which catches a slide that
        // overshoots or restarts.
        QVERIFY(std::is_sorted(up.begin(), up.end()));
        QCOMPARE(tool->panel()->presentedConstant(), 0.0);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so one is added
        // to compare it with a height.
        QCOMPARE(tool->panel()->geometry().bottom() + 1, e->height());
        // The lookup panel jumps: no slide.
        e->selectEditTool<ColorLookupTool>();
        QVERIFY(!e->tool<ColorLookupTool>()->panel()->isSliding());
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->geometry().bottom() + 1, e->height());
        // Hiding slides the other way.
        tool->cancel();
        QVERIFY(tool->panel()->isSliding());
        QCOMPARE(slideMs(tool->panel()), 500);
        const QList<double> down = slideTrack(tool->panel());
        QVERIFY(!down.isEmpty());
        // Sorted when read from the end means falling from start to finish, the reverse of the
        // opening slide.
        QVERIFY(std::is_sorted(down.rbegin(), down.rend()));
        // The top edge is at or below the editor's bottom, so no part of the panel remains in
        // view.
        QVERIFY(tool->panel()->geometry().top() >= e->height());
    }

    void blurAfterColourKeepsTheLookupPanel() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<ColorLookupTool>();
        e->selectEditTool<BlurTool>();
        QVERIFY(e->tool<BlurTool>()->sliderView()->isVisibleTo(e));
        // Opening Blur does not lower the lookup panel, so two tools are up together; the Escape
        // order tested next depends on this.
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->bottomConstant(), 0.0);
    }

    // The lookup panel stays up under a tool opened after it: Escape closes
    // the tool on top first, then the one under it.
    void escapeClosesTheToolOnTopFirst() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<ColorLookupTool>();
        e->selectEditTool<BlurTool>();
        // With two tools up, the one opened last is reported as open and is the first to be
        // cancelled.
        QCOMPARE(e->openTool(), e->toolIndex<BlurTool>());
        QVERIFY(e->cancelOpenTool());
        QVERIFY(!e->tool<BlurTool>()->sliderView()->isVisibleTo(e));
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->bottomConstant(), 0.0);
        // The tool underneath becomes the open one again, so a second cancel has something to act
        // on.
        QCOMPARE(e->openTool(), e->toolIndex<ColorLookupTool>());
        QVERIFY(e->cancelOpenTool());
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->bottomConstant(), -900.0);
        QCOMPARE(e->openTool(), -1);
        // False tells the caller that no tool was there to close, so the key is free to mean
        // something else, such as going back.
        QVERIFY(!e->cancelOpenTool());
    }

    void effectsOpenOnTheFirstCategory() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<EffectsTool>();
        // Moves away from category 0 first; otherwise the check after reopening would pass even if
        // the choice were remembered.
        e->tool<EffectsTool>()->chooseCategory(3);
        e->tool<EffectsTool>()->cancel();
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        e->selectEditTool<EffectsTool>();
        QCOMPARE(e->tool<EffectsTool>()->category(), 0);
        QVERIFY(!e->tool<EffectsTool>()->snapshot().isNull());
        // The preview shows the snapshot fitted to the preview's size.
        QCOMPARE(kit::pointSize(e->frontImageView()->image()), QSizeF(e->frontImageView()->size()));
    }

    void slimWithoutAFaceShowsTheAlert() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        e->selectEditTool<FaceTool>();
        // The result of the face search arrives later, so the alert is not expected until the
        // pending work has finished.
        test::waitForPreviews(e);
        const auto alerts = kit::Alert::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first()->title(), QString("Alert"));
        QCOMPARE(alerts.first()->message(), QString("No Face Found"));
        QCOMPARE(alerts.first()->actionTitles(), QStringList{"OK"});
        QCOMPARE(f->panel()->bottomConstant(), -900.0);
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        // The snapshot comes before the search, so it exists even though no face was found and the
        // panel stayed down.
        QVERIFY(!f->snapshot().isNull());
        QVERIFY(alerts.first()->trigger("OK"));
    }

    void slimWithAFace_data() {
        QTest::addColumn<int>("contourPoints");
        QTest::addColumn<double>("scale");
        // The slimming scale is 0.1 with all 17 contour points and 0 with fewer, so a partial
        // contour still opens the panel.
        QTest::newRow("full contour") << 17 << 0.1;
        QTest::newRow("partial contour") << 12 << 0.0;
    }
    void slimWithAFace() {
        QFETCH(int, contourPoints);
        QFETCH(double, scale);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        auto* f = e->tool<FaceTool>();
        // The detector must be in place before the tool opens, since opening starts the search.
        // Ownership passes to the tool.
        f->setFaceDetector(std::make_unique<FakeDetector>(contourPoints));
        e->selectEditTool<FaceTool>();
        test::waitForPreviews(e);
        QVERIFY(kit::Alert::visibleAlerts().isEmpty());
        QCOMPARE(f->panel()->bottomConstant(), 0.0);
        QVERIFY(!e->toolStripPanel()->isVisibleTo(e));
        QVERIFY(f->faceSlider()->isVisibleTo(e));
        QCOMPARE(f->contourPoints().size(), contourPoints);
        // The detector reports image positions, and the tool keeps them converted to the preview's
        // view coordinates. The fake's first point is (100, 300) in the image.
        QCOMPARE(f->contourPoints().first(), e->frontImageView()->viewPointForImagePoint(QPointF(100, 300)));
        // The slider reaches as far as the distance between points 3 and 14. A contour of 12
        // points has no index 14, so the limit is then a fixed 10.
        const double expectedMax = contourPoints == 17
                                       ? QLineF(f->contourPoints()[3], f->contourPoints()[14]).length()
                                       : 10.0;
        QCOMPARE(f->faceSlider()->maximumValue(), expectedMax);
        QCOMPARE(f->faceSlider()->floatValue(), 0.0);
        QCOMPARE(f->slimScale(), scale);
        // An undo with the face panel up cancels the face tool first.
        e->undo();
        QCOMPARE(f->panel()->bottomConstant(), -900.0);
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        // The editor starts with one history entry. That it is gone shows the undo went on to do
        // its own work after cancelling the tool.
        QVERIFY(e->document()->undoImages().isEmpty());
    }

    void aToolWhoseSnapshotFailsDoesNotOpen_data() {
        QTest::addColumn<int>("tool");
        QTest::newRow("Crop") << 0;
        QTest::newRow("Color") << 2;
        QTest::newRow("Brush") << 4;
        QTest::newRow("Effects") << 8;
        QTest::newRow("Slim") << 9;
    }
    void aToolWhoseSnapshotFailsDoesNotOpen() {
        QFETCH(int, tool);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const QImage before = e->frontImageView()->image();
        // With an area of zero size the snapshot comes out empty, which makes the tool's first
        // step fail while the editor itself stays usable.
        e->pictureArea()->resize(0, 0);  // nothing to render
        e->selectEditTool(tool);
        QCOMPARE(constants(e), kClosed);
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        // The same key means the preview still holds the very image from before, not one the tool
        // drew again.
        QCOMPARE(e->frontImageView()->image().cacheKey(), before.cacheKey());
        // This matters for Slim: a failed snapshot stops it before the search, so it must not
        // claim that no face was found.
        QVERIFY(kit::Alert::visibleAlerts().isEmpty());
        QVERIFY(!e->tool<BrushTool>()->isActive());
    }

    // With no tool open, Escape does what the back button does, with edits
    // or without; with a tool open it closes the tool and the editor stays.
    void escapeGoesBackAsTheBackButtonDoes_data() {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("toolOpen");
        QTest::newRow("no tool, no edits") << false << false;
        QTest::newRow("no tool, edits") << true << false;
        QTest::newRow("a tool open") << true << true;
    }
    void escapeGoesBackAsTheBackButtonDoes() {
        QFETCH(bool, edited);
        QFETCH(bool, toolOpen);
        // What a click on back, then Escape, leave: the screen on top and
        // the alerts up.
        QList<QStringList> outcomes;
        // The first pass clicks the back button and the second presses Escape, each in a fresh
        // window, so the recorded outcomes can be compared directly.
        for (bool byKey : {false, true}) {
            // Clicking back with a tool open is a different case, so that row runs the key pass
            // alone and records one outcome.
            if (toolOpen && !byKey) continue;
            // Declared before the window, so it is destroyed after it; the editor shown in the
            // window is built with this context.
            kit::AppContext ctx;
            kit::MainWindow window;
            window.resize(390, 844);
            auto* home = new kit::ViewController;
            // The name identifies this screen in the outcomes, as each pass makes its own objects
            // and pointers could not be compared between passes.
            home->setObjectName("home");
            window.navigator()->setRoot(home, false);
            window.show();
            auto* e = new EditViewController(ctx);
            e->setReceivedImage(test::naturalImage(600, 800));
            home->present(e, false);
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            test::settle();
            if (edited) e->commitImage(test::solidImage(300, 400, QColor(200, 40, 40)));
            if (toolOpen) e->selectEditTool<FilterGroupTool>();
            if (byKey) QTest::keyClick(&window, Qt::Key_Escape);
            else QTest::mouseClick(e->findChild<QToolButton*>("cancelButton"), Qt::LeftButton);
            test::settle();
            QStringList alerts;
            for (auto* a : kit::Alert::visibleAlerts()) alerts << a->title();
            // An outcome is the top screen's name followed by the alert titles joined into one
            // string, so an extra alert on either path makes the two differ.
            outcomes << QStringList{window.navigator()->top()->objectName(), alerts.join(',')};
            if (toolOpen) {
                QCOMPARE(window.navigator()->top(), e);
                QCOMPARE(e->openTool(), -1);
                QCOMPARE(e->tool<FilterGroupTool>()->panel()->bottomConstant(), -1000.0);
            }
            // Closes the alerts before the next pass, whose list would otherwise include them.
            for (auto* a : kit::Alert::visibleAlerts()) a->trigger("OK");
            test::settle();
        }
        if (toolOpen) return;
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes[1], outcomes[0]);
        // Equality alone would also hold if neither way did anything, so this checks that both
        // really left the editor.
        QCOMPARE(outcomes[0].first(), QString("home"));
    }

    void keyboard() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        host.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        e->selectEditTool<FilterGroupTool>();
        QTest::keyClick(host.window.get(), Qt::Key_Escape);
        QCOMPARE(e->tool<FilterGroupTool>()->panel()->bottomConstant(), -1000.0);
        QCOMPARE(e->openTool(), -1);
        QTest::keyClick(host.window.get(), Qt::Key_Z, Qt::ControlModifier);
        // The single starting entry is taken by the undo, and the redo below brings the count back
        // to 1.
        QVERIFY(e->document()->undoImages().isEmpty());
        QTest::keyClick(host.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(e->document()->undoImages().size(), 1);
        // Escape with the lookup panel up restores the snapshot.
        e->selectEditTool<ColorLookupTool>();
        // Changes the preview first, so that finding the snapshot there after Escape shows a real
        // restoration.
        e->tool<ColorLookupTool>()->applyLookup(1, 1);
        QTest::keyClick(host.window.get(), Qt::Key_Escape);
        QCOMPARE(e->tool<ColorLookupTool>()->panel()->bottomConstant(), -900.0);
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->tool<ColorLookupTool>()->snapshot().cacheKey());

        // Ctrl+S saves: the share screen comes up with the picture. The
        // editor's keys then rest until it is back on top.
        QImage shared;
        // Stands in for the share screen: it keeps the picture it was given and returns an empty
        // screen for the editor to present.
        host.context.screens().shareScreen = [&shared](const QImage& image) {
            shared = image;
            return new kit::ViewController;
        };
        QTest::keyClick(host.window.get(), Qt::Key_S, Qt::ControlModifier);
        // Saving may finish after the key press returns, so the test waits for the picture before
        // looking at the screens.
        QTRY_VERIFY(!shared.isNull());
        QVERIFY(e->presentedViewController());
        QCOMPARE(host.window->navigator()->top(), e->presentedViewController());
        QTest::keyClick(host.window.get(), Qt::Key_Z, Qt::ControlModifier);
        // Had the editor still taken the key, the undo would have emptied the history; the count
        // of 1 shows that it was ignored beneath the share screen.
        QCOMPARE(e->document()->undoImages().size(), 1);
    }
};

QTEST_MAIN(EditorDispatcherTest)
#include "test_dispatcher.moc"
