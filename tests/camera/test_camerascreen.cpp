// The layouts, the layout picker, the strips and the swipes on the live
// camera screen, driven by the test source: a layout shapes the preview,
// crop, cover and track; the picker opens under the layout button and
// applies a click; collages come out of the stills; swipes and strip
// choices reach the live filter; an overlay chosen in its strip lands in
// the still.
#include "camera/CameraFilterStrips.h"
#include "camera/CameraPanels.h"
#include "kit/Panel.h"
#include "kit/Strip.h"
#include "camera/LayoutStage.h"
#include "camera/LiveView.h"
#include "camera/OverlayStrips.h"
#include "camera/ShotController.h"
#include "kit/AppContext.h"
#include "camera/CameraRunner.h"
#include "camera/CameraViewController.h"
#include "camera/CameraWidgets.h"
#include "camera/CollageView.h"
#include "camera/PreviewView.h"
#include "imaging/ModuleState.h"
#include "kit/AssetCatalog.h"
#include "kit/PhotoLibrary.h"
#include "kit/Toast.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace glint;
using namespace glint::camera;

namespace {

CameraDevice testDevice(QColor colour) {
    CameraDevice d;
    d.id = QStringLiteral("test");
    d.name = QStringLiteral("Test pattern");
    d.source = media::CaptureSource::testPattern(640, 480, 30, colour);
    return d;
}

// The camera pushed over a home screen in a 390 x 844 window.
struct Rig {
    kit::AppContext ctx;
    kit::Navigator nav;
    CameraViewController* camera = nullptr;

    explicit Rig(QColor colour = QColor(150, 150, 150)) : Rig(QList<CameraDevice>{testDevice(colour)}) {}
    explicit Rig(const QList<CameraDevice>& devices) {
        nav.resize(390, 844);
        auto* home = new kit::ViewController;
        nav.setRoot(home, true);
        camera = new CameraViewController(ctx, [devices] { return devices; });
        camera->source().setRescanInterval(50);
        home->pushViewController(camera, false);
        nav.show();
    }
    bool waitForFrames() {
        return QTest::qWaitFor(
            [this] { return camera->live().pipeline().latest().serial > 0 && camera->live().preview()->paintedFrames() > 0; },
            30000);
    }
    bool shoot() {
        QSignalSpy done(&camera->shots(), &ShotController::shotFinished);
        camera->captureClick();
        if (!done.wait(30000)) return false;
        return done.first().first().toBool();
    }
    CollageView* collage() const { return camera->shots().resultContainer()->findChild<CollageView*>(); }
};

void openPanelByClick(Rig& rig, int tag) {
    QToolButton* opener = rig.camera->findChild<QToolButton*>(QString("SubTool%1").arg(tag));
    QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
    QTRY_COMPARE(rig.camera->panels().panel(tag)->bottomConstant(), 0.0);
    // The slide ends, however slow the machine, and the tool area's own
    // slide with it.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.camera->panels().panel(tag)->isSliding(), 30000);
    const auto sliding = [&rig] {
        for (auto* a : rig.camera->panels().findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running) return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!sliding(), 30000);
}

// Whether `upper` is drawn over `lower`: the later of their branches under
// the nearest widget holding both.
bool drawnOver(QWidget* upper, QWidget* lower) {
    for (QWidget* a = upper; a && a->parentWidget(); a = a->parentWidget()) {
        QWidget* parent = a->parentWidget();
        for (QWidget* b = lower; b && b->parentWidget(); b = b->parentWidget())
            if (b->parentWidget() == parent) {
                const QObjectList& order = parent->children();
                return order.indexOf(a) > order.indexOf(b);
            }
    }
    return false;
}

QList<kit::Strip*> panelStrips(Rig& rig, int tag) {
    CameraPanels& p = rig.camera->panels();
    if (tag == kSubToolFilters) return {p.filterStrips().categoryStrip(), p.filterStrips().filterStrip()};
    if (tag == kSubToolGlitter) return {p.overlayStrips().glitterStrip()};
    return {p.overlayStrips().frameStrip()};
}

// A wheel turn at a window point, delivered as the window delivers it: to
// the widget there, passed up while nobody takes it.
void turnWheel(QWidget* top, QPoint inWindow, int angle) {
    QWidget* hit = top->childAt(inWindow);
    QWheelEvent wheel(QPointF(hit->mapFrom(top, inWindow)), QPointF(top->mapToGlobal(inWindow)), QPoint(),
                      QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(hit, &wheel);
}

// Every cell wholly in view takes a real click at its centre and its
// caption, and the wheel there scrolls the strip (when it can scroll).
void everyCellTakesTheMouse(QWidget* top, kit::Strip* strip, int* tried) {
    const bool scrolls = strip->horizontalScrollBar()->maximum() > 0;
    for (const kit::StripIndex& index : strip->visibleItems()) {
        const QRectF cell = strip->itemRect(index).translated(-strip->scrollOffset(), 0);
        if (cell.right() > strip->viewport()->width() || cell.left() < 0) continue;
        for (double at : {0.5, 0.9}) {  // the centre, the caption
            const QPoint inViewport(int(cell.center().x()), int(cell.top() + cell.height() * at));
            const QPoint inWindow = strip->viewport()->mapTo(top, inViewport);
            QWidget* hit = top->childAt(inWindow);
            const QString where = QString("cell %1 at %2: %3").arg(index.item).arg(at)
                                      .arg(hit ? hit->objectName() : QString("nothing"));
            QVERIFY2(hit == strip->viewport() || strip->viewport()->isAncestorOf(hit), qPrintable(where));
            QSignalSpy tapped(strip, &kit::Strip::itemTapped);
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(top, inWindow));
            QVERIFY2(tapped.size() == 1, qPrintable(where));
            if (scrolls) {
                const double before = strip->scrollOffset();
                turnWheel(top, inWindow, -120);
                if (strip->scrollOffset() == before) turnWheel(top, inWindow, 120);  // at the end already
                QVERIFY2(strip->scrollOffset() != before, qPrintable("wheel, " + where));
                strip->setScrollOffset(before);
            }
            ++*tried;
        }
    }
}

// Data rows: each of the three panels at each window size.
void panelRows(std::initializer_list<QSize> sizes) {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("tag");
    for (QSize size : sizes)
        for (int tag : {int(kSubToolFilters), int(kSubToolGlitter), int(kSubToolFrames)})
            QTest::addRow("%dx%d panel %d", size.width(), size.height(), tag) << size << tag;
}


// What the user reaches on the camera screen, in window coordinates: every
// button (the shutter, the top bar's, the sub-tools', the result's), the
// sub-tools' captions and the panels' strips, as far as they show.
QList<QPair<QString, QRect>> cameraControls(Rig& rig) {
    QWidget* top = rig.nav.window();
    QList<QPair<QString, QRect>> out;
    for (QWidget* w : rig.camera->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<kit::Strip*>(w) ||
                             w->objectName().startsWith("SubToolLabel");
        if (!control || !w->isVisible()) continue;
        const QRect r = QRect(w->mapTo(top, QPoint(0, 0)), w->size()) & top->rect();
        if (!r.isEmpty()) out.append({w->objectName(), r});
    }
    return out;
}

// The newest toast lies inside the window, clear of every control, and on
// top: the window finds it at its own centre.
void newestToastStandsClear(Rig& rig, const QString& where) {
    QWidget* top = rig.nav.window();
    const QList<QLabel*> toasts = top->findChildren<QLabel*>("Toast", Qt::FindDirectChildrenOnly);
    QVERIFY2(!toasts.isEmpty() && toasts.last()->isVisible(), qPrintable(where + ": no toast"));
    QLabel* toast = toasts.last();
    const QRect box = toast->geometry();
    QVERIFY2(top->rect().contains(box), qPrintable(where));
    const QList<QPair<QString, QRect>> controls = cameraControls(rig);
    QVERIFY(controls.size() > 5);
    for (const auto& [name, r] : controls)
        QVERIFY2(!box.intersects(r), qPrintable(QString("%1: the toast (%2, %3 %4 x %5) over %6 (%7, %8 %9 x %10)")
                                                   .arg(where).arg(box.x()).arg(box.y()).arg(box.width())
                                                   .arg(box.height()).arg(name).arg(r.x()).arg(r.y())
                                                   .arg(r.width()).arg(r.height())));
    QCOMPARE(top->childAt(box.center()), toast);
}

// The strip's cells from the first to the last, in its content.
QPair<double, double> cellSpan(kit::Strip* strip) {
    const int last = strip->numberOfSections() - 1;
    const QRectF a = strip->itemRect({0, 0}), b = strip->itemRect({last, strip->numberOfItems(last) - 1});
    return {a.left(), b.right()};
}

}  // namespace

class TestCameraScreen : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(CameraRunner::liveSessionCount(), 0, 30000); }

    void theStoredLayoutOpensTheScreen() {
        kit::UserDefaults::setValue("popselect", 0);
        Rig rig;
        QCOMPARE(rig.camera->layoutState().layout, 0);  // full screen kept, not read as "nothing stored"
        QCOMPARE(rig.camera->live().preview()->geometry(), QRect(0, 0, 390, 844));
        QCOMPARE(rig.camera->findChild<QLabel*>("FilterTitle")->y(), 120);
    }

    void layoutsShapeTheLiveScreen_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<CoverKind>("cover");
        QTest::addColumn<bool>("track");
        QTest::newRow("3:4") << 2 << QRectF(0, 0, 390, 520) << CoverKind::None << false;
        QTest::newRow("hole") << 16 << QRectF(0, 162.5, 390, 195) << CoverKind::Hole << true;
        QTest::newRow("circle") << 5 << QRectF(0, 0, 390, 390) << CoverKind::Circle << false;
        QTest::newRow("3 x 3") << 14 << QRectF(0, 0, 390, 390) << CoverKind::None << true;
    }
    void layoutsShapeTheLiveScreen() {
        QFETCH(int, layout);
        Rig rig;
        QVERIFY(rig.waitForFrames());
        rig.camera->selectLayout(layout);
        const CameraLayoutState& s = rig.camera->layoutState();
        QCOMPARE(s.layout, layout);
        QTEST(s.cropRect, "crop");
        QCOMPARE(rig.camera->stage().currentCover(), s.cover);
        QTEST(s.cover, "cover");
        // The cover lies over the whole preview.
        QCOMPARE(rig.camera->stage().cover()->size(), rig.camera->live().preview()->size());
        QTEST(rig.camera->stage().track()->isVisible(), "track");
        QCOMPARE(kit::UserDefaults::value("popselect").toInt(), layout);
        // The frames are cut to what the preview shows.
        const double shown = double(rig.camera->live().preview()->height()) / rig.camera->live().preview()->width();
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(double(rig.camera->live().pipeline().latest().region.height()) /
                                 rig.camera->live().pipeline().latest().region.width() - shown) < 0.02, 30000);
    }

    void pickerOpensUnderTheButtonAndAppliesAClick() {
        kit::UserDefaults::setValue("popselect", 11);
        Rig rig;
        rig.camera->panels().layoutButton()->click();
        QPointer<LayoutPopover> pop = rig.camera->popover();
        QVERIFY(pop && pop->isVisible());
        QCOMPARE(pop->startLayout(), 11);
        const QPoint buttonBottom = rig.camera->panels().layoutButton()->mapToGlobal(QPoint(0, rig.camera->panels().layoutButton()->height()));
        QVERIFY(pop->geometry().top() >= buttonBottom.y());
        pop->strip()->tapItem({0, 21});
        QTRY_VERIFY(pop.isNull());
        QCOMPARE(rig.camera->layoutState().layout, 21);
        QCOMPARE(rig.camera->layoutState().shotCount, 4);
        // Escape leaves the layout alone.
        rig.camera->panels().layoutButton()->click();
        pop = rig.camera->popover();
        QTest::keyClick(pop.data(), Qt::Key_Escape);
        QTRY_VERIFY(pop.isNull());
        QCOMPARE(rig.camera->layoutState().layout, 21);
    }

    void fourStillsMakeTheCollage() {
        Rig rig(QColor(60, 140, 200));
        rig.camera->selectLayout(8);
        QVERIFY(rig.waitForFrames());
        CollageTrack* track = rig.camera->stage().track();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(rig.shoot());
            QCOMPARE(track->marks()[i], CellMark::Taken);
            QCOMPARE(track->marks()[i + 1], CellMark::Next);
            QVERIFY(rig.camera->shots().resultContainer()->isHidden());
        }
        QVERIFY(rig.shoot());
        QVERIFY(rig.camera->shots().resultContainer()->isVisible());
        // The result covers the live stage: its track never shows over the collage.
        QVERIFY(track->isVisible());
        QVERIFY(drawnOver(rig.camera->shots().resultContainer(), track));
        QVERIFY(rig.collage());
        QCOMPARE(rig.collage()->layoutNumber(), 8);
        QCOMPARE(rig.collage()->shots().size(), 4);
        // The result the actions use is the collage, 2 x 2 shots of 3:4.
        const QImage result = rig.camera->shots().resultImage();
        QVERIFY(!result.isNull());
        const double aspect = double(result.height()) / result.width();
        QVERIFY2(std::abs(aspect - 4.0 / 3) < 0.02, qPrintable(QString::number(aspect)));
        const QColor mid = result.pixelColor(result.width() / 4, result.height() / 4);
        QVERIFY2(std::abs(mid.blue() - 200) < 40 && std::abs(mid.red() - 60) < 40, qPrintable(mid.name()));
        // Back: a new collage starts with its first cell next.
        rig.camera->shots().back();
        QCOMPARE(track->marks()[0], CellMark::Next);
    }

    void pictureInPictureShootsItsInsetThroughTheCircle() {
        Rig rig;
        rig.camera->selectLayout(23);
        QVERIFY(rig.waitForFrames());
        QCOMPARE(rig.camera->stage().currentCover(), CoverKind::None);
        QVERIFY(rig.shoot());
        QCOMPARE(rig.camera->stage().currentCover(), CoverKind::Circle);
        QVERIFY(rig.camera->stage().cover()->isVisible());
        QVERIFY(rig.shoot());
        QVERIFY(rig.collage());
        QCOMPARE(rig.collage()->layoutNumber(), 23);
        QCOMPARE(rig.camera->stage().currentCover(), CoverKind::None);
    }

    void swipesAndKeysWalkTheFilters() {
        Rig rig;
        QVERIFY(rig.waitForFrames());
        QVERIFY(!rig.camera->live().pipeline().lutEnabled());
        // A drag to the left over the preview: the first lookup, live.
        QWidget* preview = rig.camera->live().preview();
        QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(preview, QPoint(200, 205));
        QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(100, 210));
        QCOMPARE(rig.ctx.lookup().name(), QString("none"));
        QVERIFY(rig.camera->live().pipeline().lutEnabled());
        for (int i = 0; i < 7; ++i) QTest::keyClick(rig.camera, Qt::Key_Left);
        QCOMPARE(rig.ctx.lookup().name(), QString("OLD 01"));
        QCOMPARE(rig.camera->findChild<QLabel*>("FilterTitle")->text(), QString("OLD 01"));
        QTest::keyClick(rig.camera, Qt::Key_Right);
        QVERIFY(!rig.camera->live().pipeline().lutEnabled());
        QCOMPARE(rig.camera->findChild<QLabel*>("FilterTitle")->text(), QString("Original"));
        QTest::keyClick(rig.camera, Qt::Key_Left);
        QCOMPARE(rig.camera->findChild<QLabel*>("FilterTitle")->text(), QString("OLD 02"));
        QVERIFY(rig.camera->live().pipeline().lutEnabled());
    }

    void stripsSitInTheirPanels() {
        Rig rig;
        QVERIFY(rig.camera->panels().panel(kSubToolFilters)->isAncestorOf(&rig.camera->panels().filterStrips()));
        QVERIFY(rig.camera->panels().panel(kSubToolGlitter)->isAncestorOf(rig.camera->panels().overlayStrips().glitterStrip()));
        QVERIFY(rig.camera->panels().panel(kSubToolFrames)->isAncestorOf(rig.camera->panels().overlayStrips().frameStrip()));
        // A category tap turns the live lookup on with its first lookup.
        rig.camera->panels().filterStrips().categoryStrip()->tapItem({1, 0});
        QVERIFY(rig.camera->live().pipeline().lutEnabled());
        QCOMPARE(rig.ctx.lookup().name(), QString("OLD 01"));
        rig.camera->panels().filterStrips().filterStrip()->tapItem({0, 0});
        QVERIFY(!rig.camera->live().pipeline().lutEnabled());
    }


    // Every visible cell of an open panel's strips takes a real click and the
    // wheel at its centre and at its caption, at a phone size and a large one.
    void openPanelCellsTakeTheMouse_data() { panelRows({QSize(390, 844), QSize(900, 1000)}); }
    void openPanelCellsTakeTheMouse() {
        QFETCH(QSize, window);
        QFETCH(int, tag);
        Rig rig;
        rig.nav.resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.nav));
        openPanelByClick(rig, tag);
        for (kit::Strip* strip : panelStrips(rig, tag)) {
            int tried = 0;
            everyCellTakesTheMouse(rig.nav.window(), strip, &tried);
            if (QTest::currentTestFailed()) return;
            QVERIFY(tried >= 4);
        }
    }

    // Over an open panel the shade under the controls stays whole: the
    // tool area takes the mouse only at the shutter and Back, yet the
    // corners of their boxes look like the panel beside them, with no dark
    // square drawn around either.
    void openPanelShadeHasNoBoxesAroundTheControls_data() { panelRows({QSize(390, 844), QSize(1280, 1000)}); }
    void openPanelShadeHasNoBoxesAroundTheControls() {
        QFETCH(QSize, window);
        QFETCH(int, tag);
        Rig rig;
        rig.nav.resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.nav));
        openPanelByClick(rig, tag);
        QWidget* top = rig.nav.window();
        const QImage shot = top->grab().toImage();
        const double dpr = shot.devicePixelRatio();
        auto colourAt = [&](QPoint p) { return shot.pixelColor(int(p.x() * dpr), int(p.y() * dpr)); };
        QWidget* back = rig.camera->findChild<QPushButton*>("PanelBack");
        for (QWidget* control : {static_cast<QWidget*>(rig.camera->panels().shutter()), back}) {
            QVERIFY(control->isVisible());
            const QRect box(control->mapTo(top, QPoint(0, 0)), control->size());
            // Just inside the box's top-left and bottom-left corners (outside
            // the round shutter and the rounded Back), and just left of the box.
            for (int y : {box.top() + 1, box.bottom() - 1}) {
                const QColor inside = colourAt(QPoint(box.left() + 1, y));
                const QColor beside = colourAt(QPoint(box.left() - 3, y));
                const QString where = QString("%1 at y %2: %3 inside, %4 beside").arg(control->objectName()).arg(y)
                                          .arg(inside.name(), beside.name());
                QVERIFY2(qAbs(inside.red() - beside.red()) <= 2 && qAbs(inside.green() - beside.green()) <= 2 &&
                             qAbs(inside.blue() - beside.blue()) <= 2,
                         qPrintable(where));
            }
        }
    }

    // A named camera that cannot open: its page and the retries stay under
    // an open panel, whose category strip and cells keep taking the mouse.
    void aCameraThatCannotOpenLeavesThePanelsUsable_data() {
        QTest::addColumn<int>("tag");
        QTest::newRow("filters") << int(kSubToolFilters);
        QTest::newRow("frames") << int(kSubToolFrames);
    }
    void aCameraThatCannotOpenLeavesThePanelsUsable() {
        QFETCH(int, tag);
        CameraDevice broken;
        broken.id = broken.name = QStringLiteral("/dev/video-glint-missing");
        broken.source = media::CaptureSource::device(broken.id);
        Rig rig(QList<CameraDevice>{broken});
        CameraViewController* camera = rig.camera;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.nav));
        QTRY_VERIFY_WITH_TIMEOUT(!camera->cameraProblem().isEmpty(), 30000);
        openPanelByClick(rig, tag);
        const QList<kit::Strip*> strips = panelStrips(rig, tag);
        for (int round = 0; round < 3; ++round) {
            // The retries of a camera that still cannot open, and time for
            // any retry of the source's own.
            camera->retryCamera();
            QVERIFY(camera->source().waitUntilSettled(30000));
            QTest::qWait(1200);
            QTRY_VERIFY_WITH_TIMEOUT(!camera->cameraProblem().isEmpty(), 30000);
            QCOMPARE(camera->panels().openPanelTag(), tag);
            for (kit::Strip* strip : strips) {
                QVERIFY(strip->isVisible());
                int tried = 0;
                everyCellTakesTheMouse(rig.nav.window(), strip, &tried);
                if (QTest::currentTestFailed()) return;
                QVERIFY2(tried >= 2, qPrintable(QString("round %1: %2 cells").arg(round).arg(tried)));
            }
        }
    }

    // In a large window the preview of every layout but the full-screen one
    // lies below the top bar and inside the window, and a result covers the
    // whole live picture.
    void largeWindowsKeepThePreviewBelowTheTopBar_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("layout");
        for (QSize size : {QSize(1280, 1000), QSize(900, 1000), QSize(390, 844)})
            for (int layout = 1; layout < layoutCount(); ++layout)
                QTest::addRow("%dx%d layout %d", size.width(), size.height(), layout) << size << layout;
    }
    void largeWindowsKeepThePreviewBelowTheTopBar() {
        QFETCH(QSize, window);
        QFETCH(int, layout);
        Rig rig;
        rig.nav.resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.nav));
        QTRY_COMPARE(rig.camera->size(), window);
        rig.camera->selectLayout(layout);
        const QRect preview = rig.camera->live().preview()->geometry();
        QVERIFY2(preview.top() >= kTopBarHeight && preview.bottom() < window.height(),
                 qPrintable(QString("preview %1..%2").arg(preview.top()).arg(preview.bottom())));
        if (rig.camera->layoutState().shotCount > 2) return;
        QVERIFY(rig.waitForFrames());
        for (int i = 0; i < rig.camera->layoutState().shotCount; ++i) QVERIFY(rig.shoot());
        QVERIFY(rig.camera->shots().isResultShown());
        QWidget* top = rig.nav.window();
        const QRect r = preview.adjusted(2, 2, -2, -2);
        for (QPoint p : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            QWidget* hit = top->childAt(rig.camera->mapTo(top, p));
            QVERIFY2(hit && (hit == rig.camera->shots().resultContainer() ||
                             rig.camera->shots().resultContainer()->isAncestorOf(hit) ||
                             rig.camera->findChild<QWidget*>("CameraTopBar")->isAncestorOf(hit)),
                     qPrintable(QString("(%1, %2): %3").arg(p.x()).arg(p.y()).arg(hit ? hit->objectName() : "nothing")));
        }
    }

    // A collage keeps its shots and its guides when the window is resized
    // in the middle of it.
    void resizingMidCollageKeepsTheTrackAndTheInset() {
        Rig rig(QColor(60, 140, 200));
        rig.camera->selectLayout(13);
        QVERIFY(rig.waitForFrames());
        QVERIFY(rig.shoot());
        QVERIFY(rig.shoot());
        rig.nav.resize(900, 1000);
        QTRY_COMPARE(rig.camera->width(), 900);
        CollageTrack* track = rig.camera->stage().track();
        QCOMPARE(track->marks(), (QList<CellMark>{CellMark::Taken, CellMark::Taken, CellMark::Next, CellMark::Open}));
        QVERIFY(rig.shoot());
        QCOMPARE(track->marks()[2], CellMark::Taken);
        QCOMPARE(track->marks()[3], CellMark::Next);

        rig.camera->selectLayout(23);
        QVERIFY(rig.shoot());
        rig.nav.resize(390, 844);
        QTRY_COMPARE(rig.camera->width(), 390);
        QCOMPARE(rig.camera->stage().currentCover(), CoverKind::Circle);
    }

    // A collage result is drawn at its exact size: no transparent strip on
    // its right or bottom edge.
    void collageResultsHaveNoTransparentEdge_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("layout");
        for (QSize size : {QSize(390, 844), QSize(900, 1000)})
            for (int layout = 0; layout < layoutCount(); ++layout)
                if (!layoutRow(layout).collage.isNone())
                    QTest::addRow("%dx%d layout %d", size.width(), size.height(), layout) << size << layout;
    }
    void collageResultsHaveNoTransparentEdge() {
        QFETCH(QSize, window);
        QFETCH(int, layout);
        Rig rig(QColor(200, 90, 60));
        rig.nav.resize(window);
        rig.camera->selectLayout(layout);
        QVERIFY(rig.waitForFrames());
        for (int i = 0; i < rig.camera->layoutState().shotCount; ++i) QVERIFY(rig.shoot());
        QVERIFY(rig.collage());
        const QImage result = rig.camera->shots().resultImage();
        const bool round = layoutRow(layout).roundStills || layoutRow(layout).cells == CellArrangement::OneCircle;
        const int W = result.width(), H = result.height();
        // Right against left, bottom against top: a round layout is symmetric
        // (to the smoothing of its rim, a level or two of alpha), every other
        // one opaque to the edge.
        for (int y = 0; y < H; ++y) {
            if (round) QVERIFY2(qAbs(qAlpha(result.pixel(W - 1, y)) - qAlpha(result.pixel(0, y))) <= 2, qPrintable(QString("rim, row %1").arg(y)));
            else QVERIFY2(qAlpha(result.pixel(W - 1, y)) == 255, qPrintable(QString("right edge, row %1").arg(y)));
        }
        for (int x = 0; x < W; ++x) {
            if (round) QVERIFY2(qAbs(qAlpha(result.pixel(x, H - 1)) - qAlpha(result.pixel(x, 0))) <= 2, qPrintable(QString("rim, column %1").arg(x)));
            else QVERIFY2(qAlpha(result.pixel(x, H - 1)) == 255, qPrintable(QString("bottom edge, column %1").arg(x)));
        }
    }

    // The notes of the live screen (the torch's, a save's) stand clear of
    // every control and over everything else at every window size, an open
    // panel's strips included, and stay clear when the window changes size
    // under them.
    void toastsStandClearOfTheControls_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("note");
        for (QSize size : {QSize(390, 844), QSize(360, 640), QSize(1280, 1000), QSize(1366, 768)})
            for (const char* note : {"torch", "torch over a panel", "saved"})
                QTest::addRow("%dx%d %s", size.width(), size.height(), note) << size << QString(note);
    }
    void toastsStandClearOfTheControls() {
        QFETCH(QSize, window);
        QFETCH(QString, note);
        QTemporaryDir album;
        Rig rig;
        rig.ctx.service<kit::AlbumFolder>().dir = album.path();
        rig.nav.resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.nav));
        QTRY_COMPARE(rig.camera->size(), window);
        if (note == "saved") {
            QVERIFY(rig.waitForFrames());
            QVERIFY(rig.shoot());
            QPushButton* save = rig.camera->findChild<QPushButton*>("ResultSave");
            QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
            QVERIFY(kit::lastToastMessage().startsWith("Photo saved"));
            newestToastStandsClear(rig, "over the fading result");
            if (QTest::currentTestFailed()) return;
            QTRY_VERIFY(!rig.camera->shots().isResultShown());
            newestToastStandsClear(rig, "over the live screen");
            return;
        }
        if (note == "torch over a panel") openPanelByClick(rig, kSubToolFilters);
        QToolButton* torch = rig.camera->findChild<QToolButton*>("CameraTorch");
        QTest::mouseClick(torch, Qt::LeftButton, {}, torch->rect().center());
        QCOMPARE(kit::lastToastMessage(), QString("This camera has no torch."));
        newestToastStandsClear(rig, "shown");
        if (QTest::currentTestFailed() || note != "torch") return;
        const QSize other = window.width() < 600 ? QSize(1280, 1000) : QSize(390, 844);
        rig.nav.resize(other);
        QTRY_COMPARE(rig.camera->size(), other);
        newestToastStandsClear(rig, "after a resize");
    }

    // Strips whose cells fit a wide window stand centred; in a phone-sized
    // window, or with more cells than the window holds, the first cell
    // starts at the strip's inset. The result's buttons keep a sensible
    // width, their row centred.
    void wideWindowsCentreTheStripsAndKeepTheButtons_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QStringList>("centred");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<int>("firstButtonX");
        QTest::newRow("390x844") << QSize(390, 844) << QStringList() << 83 << 16;
        QTest::newRow("1280x1000") << QSize(1280, 1000) << QStringList{"sectionCollectionView"} << 120 << 388;
        QTest::newRow("1600x1200") << QSize(1600, 1200)
                                   << QStringList{"sectionCollectionView", "glittercollectionView"} << 120 << 548;
    }
    void wideWindowsCentreTheStripsAndKeepTheButtons() {
        QFETCH(QSize, window);
        QFETCH(QStringList, centred);
        QFETCH(int, buttonWidth);
        QFETCH(int, firstButtonX);
        Rig rig;
        rig.nav.resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(&rig.nav));
        QTRY_COMPARE(rig.camera->size(), window);
        CameraPanels& p = rig.camera->panels();
        for (kit::Strip* strip : {p.filterStrips().categoryStrip(), p.filterStrips().filterStrip(),
                                  p.overlayStrips().glitterStrip(), p.overlayStrips().frameStrip()}) {
            QCOMPARE(strip->width(), window.width());
            const auto [left, right] = cellSpan(strip);
            const QString where = QString("%1: cells %2..%3").arg(strip->objectName()).arg(left).arg(right);
            if (centred.contains(strip->objectName()))
                QVERIFY2(strip->scrollOffset() == 0 && std::abs(left - (strip->viewport()->width() - right)) <= 1,
                         qPrintable(where));
            else
                QVERIFY2(left == strip->source()->sectionInsets(0).left(), qPrintable(where));
        }
        QVERIFY(rig.waitForFrames());
        QVERIFY(rig.shoot());
        int x = firstButtonX;
        for (const char* name : {"ResultBack", "ResultEdit", "ResultShare", "ResultSave"}) {
            QPushButton* b = rig.camera->findChild<QPushButton*>(name);
            QCOMPARE(b->width(), buttonWidth);
            QCOMPARE(b->x(), x);
            x += buttonWidth + 8;
        }
    }

    // A single photo (layouts 0 to 4) shows in the largest box of its shape
    // that fits centred in the result area, at every window size.
    void aSinglePhotoFillsTheFittingBoxOfTheResultArea_data() {
        QTest::addColumn<int>("layout");
        for (int layout = 0; layout <= 4; ++layout) QTest::addRow("layout %d", layout) << layout;
    }
    void aSinglePhotoFillsTheFittingBoxOfTheResultArea() {
        QFETCH(int, layout);
        Rig rig;
        rig.camera->selectLayout(layout);
        QVERIFY(rig.waitForFrames());
        QVERIFY(rig.shoot());
        QVERIFY(rig.camera->shots().isResultShown());
        QVERIFY(!rig.collage());
        const QSizeF photo = rig.camera->shots().resultImage().size();
        QWidget* area = rig.camera->findChild<QWidget*>("ResultStage");
        QWidget* shown = rig.camera->findChild<QWidget*>("ResultImage");
        QCOMPARE(shown->parentWidget(), area);
        for (QSize window : {QSize(390, 844), QSize(1280, 1000), QSize(740, 1000), QSize(1366, 768)}) {
            rig.nav.resize(window);
            QTRY_COMPARE(rig.camera->size(), window);
            QVERIFY(shown->isVisible());
            const double w = area->width(), h = area->height();
            const double scale = std::min(w / photo.width(), h / photo.height());
            const QRectF fit((w - photo.width() * scale) / 2, (h - photo.height() * scale) / 2,
                             photo.width() * scale, photo.height() * scale);
            const QRect got = shown->geometry();
            const QString where = QString("%1x%2: shown (%3, %4 %5 x %6), fitting box (%7, %8 %9 x %10)")
                                      .arg(window.width()).arg(window.height()).arg(got.x()).arg(got.y())
                                      .arg(got.width()).arg(got.height()).arg(fit.x()).arg(fit.y())
                                      .arg(fit.width()).arg(fit.height());
            QVERIFY2(std::abs(got.left() - fit.left()) <= 1 && std::abs(got.top() - fit.top()) <= 1 &&
                         std::abs(got.x() + got.width() - fit.right()) <= 1 &&
                         std::abs(got.y() + got.height() - fit.bottom()) <= 1,
                     qPrintable(where));
        }
    }

    // No camera, then Retry: the failure page comes back.
    void retryWithoutACameraEndsInTheFailurePage() {
        kit::AppContext ctx;
        kit::Navigator nav;
        nav.resize(390, 844);
        auto* home = new kit::ViewController;
        nav.setRoot(home, true);
        auto* camera = new CameraViewController(ctx, [] { return QList<CameraDevice>{}; });
        home->pushViewController(camera, false);
        nav.show();
        const QString noCamera = media::captureStateMessage(media::CaptureState::NoDevice);
        QTRY_COMPARE_WITH_TIMEOUT(camera->cameraProblem(), noCamera, 30000);
        QPushButton* retry = camera->findChild<QPushButton*>("CameraRetry");
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(camera->cameraProblem(), noCamera, 30000);
    }

    void anOverlayFromItsStripLandsInTheStill() {
        if (kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()).image("bframe12").isNull()) QSKIP("bundle without overlays");
        Rig rig(QColor(128, 128, 128));
        rig.camera->selectLayout(1);
        QVERIFY(rig.waitForFrames());
        rig.camera->panels().overlayStrips().glitterStrip()->tapItem({0, 3});
        rig.camera->panels().overlayStrips().frameStrip()->tapItem({0, 12});
        QVERIFY(rig.camera->live().isOverlay());
        QCOMPARE(rig.camera->live().overlayName(), QString("bframe12"));
        QVERIFY(rig.camera->findChild<QWidget*>("PreviewOverlay")->isVisible());
        QCOMPARE(rig.camera->findChild<QWidget*>("PreviewOverlay")->geometry(), QRect(QPoint(), rig.camera->live().preview()->size()));
        QVERIFY(rig.shoot());
        // The still of a plain grey source now carries the frame.
        const QImage framed = rig.camera->shots().resultImage();
        int marked = 0;
        for (int y = 0; y < framed.height(); y += 6)
            for (int x = 0; x < framed.width(); x += 6) {
                const QColor c = framed.pixelColor(x, y);
                if (std::abs(c.red() - 128) + std::abs(c.green() - 128) + std::abs(c.blue() - 128) > 45) ++marked;
            }
        QVERIFY2(marked > 100, qPrintable(QString::number(marked)));
        // "None" takes it off the preview and the next stills.
        rig.camera->panels().overlayStrips().frameStrip()->tapItem({0, 0});
        QVERIFY(!rig.camera->live().isOverlay());
        QVERIFY(rig.camera->findChild<QWidget*>("PreviewOverlay")->isHidden());
    }
};

QTEST_MAIN(TestCameraScreen)
#include "test_camerascreen.moc"
