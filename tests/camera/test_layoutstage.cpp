// A layout applied to a screen's views: the preview's frame, the cover, the
// track in the middle with its marks as shots come in, the stored choice,
// the blur that hides the change, layout 23's circle after its first shot,
// shots from before a layout change kept out of the new collage, and the
// swipes over the preview.
#include "camera/CollageView.h"
#include "camera/PreviewSwipes.h"
#include "camera/LayoutStage.h"
#include "kit/UserDefaults.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace glint;
using namespace glint::camera;

namespace {
struct Screen {
    Screen() {
        root.resize(390, 844);
        preview = new QWidget(&root);
        title = new QLabel(&root);
        button = new QPushButton(&root);
        stage = std::make_unique<LayoutStage>(&root, preview, shots, [this] { return shown >= 0 ? shown : shots.shotsTaken(); });
        stage->setTitleLabel(title);
        stage->setLayoutButton(button, kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()));
        root.show();
    }
    // What the screen does around the stage: a layout change starts the
    // shot list afresh; a complete collage is taken out as the result.
    void apply(int layout) {
        shots.begin(layout);
        shown = -1;
        stage->apply(layout);
    }
    QList<QImage> add(const ShotTicket& ticket, const QImage& shot, bool* stale = nullptr) {
        const CollageSession::Added added = shots.add(ticket, shot);
        if (stale) *stale = added == CollageSession::Added::Stale;
        QList<QImage> out;
        if (added == CollageSession::Added::Complete) {
            out = shots.takeShots();
            shown = int(out.size());
        }
        stage->showShots();
        return out;
    }
    void resetShots() {
        shown = -1;
        stage->showShots();
    }
    CollageSession shots;
    int shown = -1;  // the shots of a shown result, -1: none shown
    QWidget root;
    QWidget* preview;
    QLabel* title;
    QPushButton* button;
    std::unique_ptr<LayoutStage> stage;
};

QString marks(const CollageTrack* t) {
    QString s;
    for (CellMark m : t->marks()) s += m == CellMark::Open ? 'o' : m == CellMark::Next ? 'n' : 't';
    return s;
}
}  // namespace

class TestLayoutStage : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }

    void applyShapesTheScreen_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QRect>("preview");
        QTest::addColumn<CoverKind>("cover");
        QTest::addColumn<QRect>("track");
        QTest::addColumn<int>("titleY");
        QTest::newRow("full screen") << 0 << QRect(0, 0, 390, 844) << CoverKind::None << QRect() << 120;
        QTest::newRow("3:4, 40 up") << 2 << QRect(0, 122, 390, 520) << CoverKind::None << QRect() << 40;
        QTest::newRow("9:16, 20 down") << 3 << QRect(0, 95, 390, 694) << CoverKind::None << QRect() << 40;
        QTest::newRow("circle") << 5 << QRect(0, 227, 390, 390) << CoverKind::Circle << QRect() << 40;
        QTest::newRow("3 x 3") << 9 << QRect(0, 162, 390, 520) << CoverKind::None << QRect(175, 396, 40, 53) << 40;
        QTest::newRow("hole") << 16 << QRect(0, 162, 390, 520) << CoverKind::Hole << QRect(180, 407, 30, 30) << 40;
        QTest::newRow("pip") << 23 << QRect(0, 227, 390, 390) << CoverKind::None << QRect(175, 402, 40, 40) << 40;
    }
    void applyShapesTheScreen() {
        QFETCH(int, layout);
        Screen s;
        s.apply(layout);
        QTEST(s.preview->geometry(), "preview");
        QTEST(s.stage->currentCover(), "cover");
        QCOMPARE(s.stage->cover()->isVisible(), s.stage->currentCover() != CoverKind::None);
        QFETCH(QRect, track);
        QCOMPARE(s.stage->track()->isVisible(), !track.isNull());
        if (!track.isNull()) {
            QCOMPARE(s.stage->track()->geometry(), track);
            QCOMPARE(marks(s.stage->track())[0], QChar('n'));  // the first shot is next
        }
        QFETCH(int, titleY);
        QCOMPARE(s.title->geometry(), QRect(20, titleY, 350, 40));
        QVERIFY(!s.button->icon().isNull());
        QCOMPARE(kit::UserDefaults::value("popselect").toInt(), layout);
        QCOMPARE(kit::UserDefaults::value("MtkHeight").toDouble(), s.stage->geometry().preview.height());
        // The change hides under a blur for 0.3 s.
        QVERIFY(s.stage->isBlurShown());
        QTRY_VERIFY_WITH_TIMEOUT(!s.stage->isBlurShown(), 30000);
    }

    // A window wider than a phone: every preview stays inside it, its crop
    // ratio unchanged, and it follows the window when it is resized.
    void previewsFitALargerWindow() {
        Screen s;
        s.root.resize(900, 1000);
        for (int layout : {0, 2, 3, 9, 19, 23}) {
            s.apply(layout);
            QVERIFY2(s.root.rect().contains(s.preview->geometry()), qPrintable(QString("layout %1").arg(layout)));
            const LayoutGeometry table = layoutGeometry(layout, 900, 1000);
            QVERIFY(std::abs(s.stage->aspectRatio() - table.ratio) < 1e-9);
            const double shown = double(s.preview->height()) / s.preview->width();
            QVERIFY(std::abs(shown - table.preview.height() / table.preview.width()) < 0.01);
        }
        s.apply(2);
        s.root.resize(390, 844);
        QCOMPARE(s.preview->geometry(), QRect(0, 122, 390, 520));
    }

    void trackFollowsTheShots() {
        Screen s;
        s.apply(13);
        const QImage shot = test::solidImage(30, 30, Qt::red);
        QCOMPARE(marks(s.stage->track()), QString("nooo"));
        QVERIFY(s.add(s.shots.ticket(), shot).isEmpty());
        QVERIFY(s.add(s.shots.ticket(), shot).isEmpty());
        QCOMPARE(marks(s.stage->track()), QString("ttno"));
        // A change in the middle of a collage drops its shots.
        s.apply(13);
        QCOMPARE(marks(s.stage->track()), QString("nooo"));
        QCOMPARE(s.shots.shotsTaken(), 0);
        for (int i = 0; i < 3; ++i) s.add(s.shots.ticket(), shot);
        const QList<QImage> all = s.add(s.shots.ticket(), shot);
        QCOMPARE(all.size(), 4);
        QCOMPARE(marks(s.stage->track()), QString("tttt"));
        s.resetShots();
        QCOMPARE(marks(s.stage->track()), QString("nooo"));
    }

    void aShotFinishedAfterALayoutChangeIsDropped() {
        Screen s;
        s.apply(8);
        const ShotTicket pressed = s.shots.ticket();  // shutter pressed under layout 8
        s.apply(6);                              // the user switches before it is processed
        bool stale = false;
        QVERIFY(s.add(pressed, test::solidImage(30, 40, Qt::blue), &stale).isEmpty());
        QVERIFY(stale);
        QCOMPARE(s.shots.shotsTaken(), 0);
        QCOMPARE(marks(s.stage->track()), QString("no"));
        // A single-photo layout would otherwise have shown the old shot as its result.
        s.apply(1);
        const ShotTicket old = s.shots.ticket();
        s.apply(1);
        QVERIFY(s.add(old, test::solidImage(30, 30, Qt::blue), &stale).isEmpty());
        QVERIFY(stale);
    }

    void pictureInPictureShootsItsInsetThroughTheCircle() {
        Screen s;
        s.apply(23);
        QCOMPARE(s.stage->currentCover(), CoverKind::None);
        s.add(s.shots.ticket(), test::solidImage(30, 30, Qt::red));
        QCOMPARE(s.stage->currentCover(), CoverKind::Circle);
        QVERIFY(s.stage->cover()->isVisible());
        const QList<QImage> shots = s.add(s.shots.ticket(), test::solidImage(30, 30, Qt::green));
        QCOMPARE(shots.size(), 2);
        QCOMPARE(s.stage->currentCover(), CoverKind::None);
        // The composed result: the first shot whole, the second in the round inset.
        CollageView view(collageFrame(collageSize(23, 390), {390, 844}), 23, shots);
        QCOMPARE(view.geometry(), QRect(0, 177, 390, 390));
        const QImage snap = view.snapshot(1);
        QCOMPARE(snap.pixel(290, 290), QColor(Qt::green).rgb());
        QCOMPARE(snap.pixel(200, 200), QColor(Qt::red).rgb());
    }

    void dragsAndArrowKeysAreSwipes_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("leftwards") << QPoint(300, 400) << QPoint(150, 420) << 1 << 0;
        QTest::newRow("rightwards") << QPoint(100, 400) << QPoint(250, 380) << 0 << 1;
        QTest::newRow("too short") << QPoint(200, 400) << QPoint(170, 400) << 0 << 0;
        QTest::newRow("mostly down") << QPoint(200, 200) << QPoint(150, 500) << 0 << 0;
    }
    void dragsAndArrowKeysAreSwipes() {
        QWidget screen;
        screen.resize(390, 844);
        auto* preview = new QWidget(&screen);
        preview->setGeometry(0, 0, 390, 700);
        auto* button = new QPushButton("x", &screen);
        button->setGeometry(0, 760, 80, 40);
        PreviewSwipes swipes(preview, &screen);
        QSignalSpy left(&swipes, &PreviewSwipes::swipedLeft), right(&swipes, &PreviewSwipes::swipedRight);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QTest::mousePress(preview, Qt::LeftButton, {}, from);
        QTest::mouseMove(preview, (from + to) / 2);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, to);
        QTEST(int(left.size()), "left");
        QTEST(int(right.size()), "right");
        // The arrow keys, with the focus anywhere on the screen.
        left.clear();
        right.clear();
        screen.activateWindow();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Left);
        QTest::keyClick(button, Qt::Key_Right);
        QCOMPARE(left.size(), 1);
        QCOMPARE(right.size(), 1);
    }
};

QTEST_MAIN(TestLayoutStage)
#include "test_layoutstage.moc"
