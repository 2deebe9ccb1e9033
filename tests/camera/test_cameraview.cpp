// The camera screen driven by the test source: live frames in the preview,
// the shutter and its still (crop, circle, overlay), results and their
// actions (edit, save, a refused save), the failure pages and a camera that
// arrives while one shows, the panels, the torch, the home button and
// quick cover/uncover storms.
#include "camera/CameraPanels.h"
#include "camera/CameraViewController.h"
#include "camera/LiveView.h"
#include "camera/ShotController.h"
#include "kit/AppContext.h"
#include "camera/CameraWidgets.h"
#include "camera/PreviewView.h"
#include "kit/Alert.h"
#include "kit/AssetCatalog.h"
#include "kit/FilePicker.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"
#include "kit/PhotoLibrary.h"
#include "kit/Toast.h"
#include "kit/ViewController.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "support/CameraDevices.h"

#include <mutex>

using namespace glint;
using namespace glint::camera;
using media::CaptureSource;
using media::CaptureState;

namespace {

// Starting, stopping and switching a live test-pattern session takes well
// under a second on an idle machine but several on a loaded two-core one;
// waits on the live pipeline allow for that (a passing test never waits it out).
constexpr int kLiveTimeout = 30000;

// Takes the editor's place in Rig's screen factory. It has its own Q_OBJECT so that qobject_cast
// can tell it apart from the other screens when a test asks what is on top.
class StandInEditor : public kit::ViewController {
    Q_OBJECT
public:
    // The image the factory was called with; tests compare it, or just its size, with what the
    // camera or the library should have handed over.
    QImage received;
};

using glint::camera::test::Devices;

// Every device made here has the same id, so a test that lists two of them has to overwrite the
// ids before handing them to Rig. Without a second argument the torch pointer is null, which is
// how a camera with no torch is expressed.
CameraDevice testDevice(QColor colour, std::shared_ptr<TorchControl> torch = {}) {
    CameraDevice d;
    d.id = QStringLiteral("test");
    d.name = QStringLiteral("Test pattern");
    d.source = CaptureSource::testPattern(640, 480, 30, colour);
    d.torch = std::move(torch);
    return d;
}

// With works false, setOn leaves on_ alone, so isOn stays false whatever was asked. That gives the
// torch test a device whose reported state differs from the requested one.
class FakeTorch : public TorchControl {
public:
    explicit FakeTorch(bool works) : works_(works) {}
    bool isOn() const override { return on_; }
    // The result says whether the request was carried out, not what the new state is: a working
    // torch returns true for setOn(false) too.
    bool setOn(bool on) override {
        if (works_) on_ = on;
        return works_;
    }

private:
    bool works_;
    bool on_ = false;
};

// The camera pushed over a home screen in a 390 x 844 window.
struct Rig {
    // Members are destroyed in reverse order, so nav goes first, and the context and the device
    // list that the camera was built from outlive it. Keep devices and ctx above nav.
    Devices devices;
    kit::AppContext ctx;
    kit::Navigator nav;
    kit::ViewController* home = nullptr;
    CameraViewController* camera = nullptr;

    // The device list and the editor factory are in place before the camera is built, and the
    // window is shown only once the camera is on the stack. With push false the camera is
    // presented instead of pushed, the other way a screen can cover home.
    explicit Rig(QList<CameraDevice> list, bool push = true) {
        devices.set(std::move(list));
        ctx.screens().editor = [](const QImage& image) {
            auto* e = new StandInEditor;
            e->received = image;
            return e;
        };
        nav.resize(390, 844);
        home = new kit::ViewController;
        nav.setRoot(home, true);
        camera = new CameraViewController(ctx, devices.lister());
        // noCameraPageThenACameraArrives changes the device list without calling retryCamera, so a
        // rescan has to pick the new camera up.
        camera->source().setRescanInterval(50);
        if (push) home->pushViewController(camera, false);
        else home->present(camera, false);
        nav.show();
    }
    // Polls instead of waiting on a signal; qWait keeps the event loop turning, without which
    // nothing would be painted. On a timeout it returns false and does not fail the test itself,
    // so callers wrap it in QVERIFY.
    bool waitForFrames(int ms = kLiveTimeout) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            // Both halves are needed: a frame can have left the pipeline before the preview has
            // had a paint event for it.
            if (camera->live().pipeline().latest().serial > 0 && camera->live().preview()->paintedFrames() > 0) return true;
            QTest::qWait(10);
        }
        return false;
    }
    // Takes a still and waits for its end; returns whether it was stored.
    bool shoot() {
        // The spy's wait() counts only signals that arrive while it waits. The shot must therefore
        // finish through the event loop; a shotFinished emitted inside captureClick would be
        // recorded but would still let the wait time out.
        QSignalSpy done(&camera->shots(), &ShotController::shotFinished);
        camera->captureClick();
        if (!done.wait(kLiveTimeout)) return false;
        // The signal's first argument tells whether the still was stored. A timeout also gives
        // false, so a caller that must tell the two apart uses its own spy, as
        // shotOfAnOldLayoutIsDropped does.
        return done.first().first().toBool();
    }
};

// Compares channel by channel and ignores alpha. With b = (200, 120, 90) and tol 24, red may lie
// in 176 to 224, green in 96 to 144 and blue in 66 to 114; one channel outside its range is enough
// to fail.
bool near(QColor a, QColor b, int tol) {
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

}  // namespace

// Qt Test runs the private slots in order of declaration, and a slot ending in _data supplies the
// rows for the test of the same name. Where a test uses a Rig it is a local, so its window is gone
// by the time cleanup runs.
class CameraViewTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. Pointing XDG_CONFIG_HOME at a temporary directory keeps
    // settings that are looked up through it away from the user's own.
    void initTestCase() {
        QVERIFY(settingsDir_.isValid());
        qputenv("XDG_CONFIG_HOME", settingsDir_.path().toLocal8Bit());
    }
    // Runs after every test and every data row. Capture sessions wind down asynchronously, so the
    // count is polled; one that lingered would fail here instead of upsetting a later test that
    // expects exactly one session.
    void cleanup() {
        // Open alerts are visible to the whole process, and several tests compare their number, so
        // none may carry over into the next test.
        for (kit::Alert* a : kit::Alert::visibleAlerts()) a->close();
        QTRY_COMPARE_WITH_TIMEOUT(CameraRunner::liveSessionCount(), 0, kLiveTimeout);
    }

    void liveFramesReachThePreview() {
        Rig rig({testDevice(QColor(40, 160, 220))});
        QVERIFY(rig.waitForFrames());
        QCOMPARE(rig.camera->source().state(), CaptureState::Running);
        // Only the part the 390 x 520 preview shows is processed.
        const ProcessedFrame f = rig.camera->live().preview()->currentFrame();
        QCOMPARE(f.frameSize, QSize(640, 480));
        // The preview is 390 wide and 520 high, a 3:4 shape. At the full frame height of 480 that
        // shape is 480 * 390 / 520 = 360 wide, and centring it leaves (640 - 360) / 2 = 140 on the
        // left.
        QCOMPARE(f.region, QRect(140, 0, 360, 480));
        QVERIFY(f.orientation.mirrored);
        QVERIFY(rig.camera->cameraProblem().isEmpty());
        QVERIFY(!rig.camera->live().pipeline().lutEnabled());
    }

    void stillIsWhatThePreviewShows() {
        const QColor colour(200, 120, 90);
        Rig rig({testDevice(colour)});
        QVERIFY(rig.waitForFrames());
        QVERIFY(rig.shoot());
        QVERIFY(rig.camera->shots().resultContainer()->isVisible());
        const QImage still = rig.camera->shots().resultImage();
        QCOMPARE(still.size(), QSize(360, 480));  // 3:4, the preview's part of the frame
        // (180, 240) is the middle of the 360 x 480 still. The tolerance is there because the
        // colour need not survive the trip through capture and processing exactly.
        QVERIFY2(near(still.pixelColor(180, 240), colour, 24), qPrintable(still.pixelColor(180, 240).name()));
        // FF D8 is the start-of-image marker that every JPEG file begins with.
        QVERIFY(rig.camera->shots().lastJpeg().startsWith("\xff\xd8"));
        QVERIFY(!rig.camera->shots().isCapturing());
        QVERIFY(rig.camera->panels().shutter()->isEnabled());
    }

    void overlayIsBlendedIntoTheStill() {
        const QString name = QStringLiteral("glitter3");
        // The overlay pictures come from the asset bundle. Where it lacks this one the test is
        // skipped, since there would be nothing to blend.
        if (kit::AssetCatalog(kit::AssetCatalog::defaultBundleDir()).image(name).isNull()) QSKIP("bundle without overlays");
        Rig rig({testDevice(QColor(128, 128, 128))});
        QVERIFY(rig.waitForFrames());
        QVERIFY(rig.shoot());
        // The reference still: the same flat grey without an overlay. Because the source colour is
        // the same for both shots, differences beyond the tolerance are put down to the overlay.
        const QImage plain = rig.camera->shots().resultImage();
        rig.camera->shots().back();
        rig.camera->live().setOverlay(name);
        QVERIFY(rig.camera->live().isOverlay());
        QCOMPARE(rig.camera->live().overlayName(), name);
        QVERIFY(rig.camera->findChild<QWidget*>("PreviewOverlay")->isVisible());
        QVERIFY(rig.shoot());
        const QImage covered = rig.camera->shots().resultImage();
        QCOMPARE(covered.size(), plain.size());
        int changed = 0;
        // Samples every eighth pixel both ways, so a 360 x 480 still gives 45 * 60 = 2700 samples.
        // More than 20 of them must differ by over 10 in some channel, which a sparse overlay can
        // still reach.
        for (int y = 0; y < covered.height(); y += 8)
            for (int x = 0; x < covered.width(); x += 8)
                if (!near(covered.pixelColor(x, y), plain.pixelColor(x, y), 10)) ++changed;
        QVERIFY2(changed > 20, qPrintable(QString::number(changed)));
        // "No overlay" hides it and keeps the name.
        rig.camera->live().setOverlay({});
        QVERIFY(!rig.camera->live().isOverlay());
        QCOMPARE(rig.camera->live().overlayName(), name);
    }

    void circleLayoutStoresARoundStill() {
        Rig rig({testDevice(QColor(230, 230, 230))});
        CameraLayoutState circle;
        circle.layout = 22;
        circle.previewSize = QSizeF(390, 390);
        // (195, 422) is the middle of the 390 x 844 window.
        circle.previewCentre = QPointF(195, 422);
        circle.cropRect = QRectF(0, 0, 390, 390);
        circle.ratio = 1;
        circle.shotCount = 1;
        rig.camera->applyLayoutState(circle);
        QVERIFY(rig.waitForFrames());
        // Frames cut for the earlier layout may still be the latest ones when waitForFrames
        // returns. Shooting before the region has become square could give a still of the old
        // shape, so the test waits for the largest square in a 640 x 480 frame, 480 x 480.
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->live().pipeline().latest().region.size(), QSize(480, 480), kLiveTimeout);
        QVERIFY(rig.shoot());
        const QImage still = rig.camera->shots().resultImage();
        QCOMPARE(still.size(), QSize(480, 480));
        // The circle has radius 240 around (240, 240). The point (4, 4) is about 334 away from the
        // centre and (475, 475) about 332, so both lie outside it and must be black, while the
        // centre keeps the camera's colour.
        QVERIFY(near(still.pixelColor(4, 4), Qt::black, 8));
        QVERIFY(near(still.pixelColor(475, 475), Qt::black, 8));
        QVERIFY(near(still.pixelColor(240, 240), QColor(230, 230, 230), 24));
    }

    // A shot still being made when the layout changes belongs to the old
    // layout: it is dropped.
    void shotOfAnOldLayoutIsDropped() {
        Rig rig({testDevice(Qt::gray)});
        QVERIFY(rig.waitForFrames());
        QSignalSpy done(&rig.camera->shots(), &ShotController::shotFinished);
        rig.camera->captureClick();
        // Follows captureClick with no turn of the event loop between them, so the shot is still
        // unfinished when the layout changes. The dropped shot still reports its end, with false,
        // so whoever waits on shotFinished is not left hanging.
        rig.camera->selectLayout(2);
        QVERIFY(done.wait(kLiveTimeout));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(rig.camera->shots().resultContainer()->isHidden());
        QVERIFY(rig.camera->shots().shotList().shotsTaken() == 0);
    }

    // Uses no Rig: the camera is never shown or put on a navigator, only its view is built. Unlike
    // the click in noCameraPageThenACameraArrives, which is ignored, this one must report a
    // finished shot that stored nothing and leave the shutter usable.
    void shutterBeforeTheFirstFrameStoresNothing() {
        Devices devices;
        kit::AppContext ctx;
        CameraViewController camera(ctx, devices.lister());
        camera.resize(390, 844);
        camera.loadViewIfNeeded();
        QSignalSpy done(&camera.shots(), &ShotController::shotFinished);
        camera.captureClick();
        QVERIFY(done.wait(kLiveTimeout));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(camera.shots().lastJpeg().isEmpty());
        // The window is never shown, so isVisible would be false for any child and prove nothing;
        // isHidden is true only for a widget that was itself hidden.
        QVERIFY(camera.shots().resultContainer()->isHidden());
        QVERIFY(!camera.live().isShotSpinning());
        QVERIFY(camera.panels().shutter()->isEnabled());
    }

    void saveWritesANewFileAndARefusalSaysSo() {
        Rig rig({testDevice(QColor(90, 200, 120))});
        // The folder is read from the context's service at saving time, which lets the test
        // redirect it here and again further down on the same Rig.
        rig.ctx.service<kit::AlbumFolder>().dir = album_.path();
        QVERIFY(rig.waitForFrames());
        QVERIFY(rig.shoot());
        rig.camera->shots().save();
        const QStringList files = QDir(album_.path()).entryList({"*.jpg"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile saved(QDir(album_.path()).filePath(files.first()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file must match the kept JPEG byte for byte, so saving may not encode the picture a
        // second time.
        QCOMPARE(saved.readAll(), rig.camera->shots().lastJpeg());
        QVERIFY(kit::lastToastMessage().contains("saved", Qt::CaseInsensitive));
        QTRY_VERIFY(rig.camera->shots().resultContainer()->isHidden());

        // A folder that cannot be made (its parent is a file): the save fails,
        // the user is told, and the result stays shown.
        QVERIFY(rig.shoot());
        // A plain file in the parent's place makes creating the folder fail even for root, which a
        // read-only directory would not.
        QFile blocker(QDir(album_.path()).filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.ctx.service<kit::AlbumFolder>().dir = QDir(album_.path()).filePath("blocker/Glint");
        rig.camera->shots().save();
        QTRY_COMPARE(kit::Alert::visibleAlerts().size(), 1);
        QCOMPARE(kit::Alert::visibleAlerts().first()->title(), QStringLiteral("Could Not Save Photo"));
        QVERIFY(rig.camera->shots().resultContainer()->isVisible());
        // The count is still the one from the first save. The blocker file has no .jpg ending, so
        // it does not disturb it.
        QCOMPARE(QDir(album_.path()).entryList({"*.jpg"}, QDir::Files).size(), 1);
    }

    void editHandsTheStillToTheEditorAndComesBackLive() {
        Rig rig({testDevice(QColor(50, 60, 200))});
        QVERIFY(rig.waitForFrames());
        QVERIFY(rig.shoot());
        const QImage still = rig.camera->shots().resultImage();
        rig.camera->shots().edit();
        // The top screen is examined straight after edit(), without polling, so the editor has to
        // be on the stack by the time that call returns.
        auto* editor = qobject_cast<StandInEditor*>(rig.nav.top());
        QVERIFY(editor);
        QCOMPARE(editor->received, still);
        // Covered: the session stops.
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().state(), CaptureState::Stopped, kLiveTimeout);
        // Waited for separately from the state: the controller reporting Stopped and the last live
        // session ending are two different facts.
        QTRY_COMPARE_WITH_TIMEOUT(CameraRunner::liveSessionCount(), 0, kLiveTimeout);
        editor->dismiss(false);
        // Uncovered: a new session and live frames again.
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().state(), CaptureState::Running, kLiveTimeout);
        // Exactly one, so coming back neither shares the screen with a leftover session nor starts
        // two.
        QCOMPARE(CameraRunner::liveSessionCount(), 1);
    }

    void libraryHandsAPictureToTheEditor() {
        QTemporaryDir dir;
        const QString photo = dir.filePath("photo.png");
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(photo));
        // Text under a .png name: it gets past a filter on file names and fails only when the
        // content is decoded.
        const QString text = dir.filePath("notes.png");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        auto picker = std::make_shared<kit::ScriptedFilePicker>();
        // One answer for each opening of the picker, in order: the first libAction gets the
        // unreadable file and must stay on the camera with an alert, the second gets the real
        // picture.
        picker->answers = {{text}, {photo}};

        Rig rig({testDevice(Qt::gray)});
        rig.ctx.provide<kit::FilePicker>(picker);
        rig.camera->libAction();
        QTRY_COMPARE(kit::Alert::visibleAlerts().size(), 1);
        QVERIFY(kit::Alert::visibleAlerts().first()->message().contains("notes.png"));
        QCOMPARE(rig.nav.top(), rig.camera);
        rig.camera->libAction();
        QTRY_VERIFY(qobject_cast<StandInEditor*>(rig.nav.top()));
        // The picture is much smaller than the preview and must arrive at its own 30 x 20, neither
        // enlarged nor cropped to the layout.
        QCOMPARE(qobject_cast<StandInEditor*>(rig.nav.top())->received.size(), QSize(30, 20));
        QVERIFY(picker->requests.first().nameFilters.first().startsWith("Images"));
    }

    // The Gallery opens what the home screen's Gallery opens: a 48-megapixel
    // JPEG decoded straight to the working side, and a JPEG cut short with a
    // word that it is damaged.
    void galleryOpensBigAndDamagedPhotos_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("alert");
        // 8000 x 6000 is 48 million pixels. Bringing the long side to 4096 is a factor of 0.512,
        // and 6000 * 0.512 = 3072.
        QTest::newRow("48 MP") << "big.jpg" << QSize(4096, 3072) << "";
        QTest::newRow("cut short") << "cut.jpg" << QSize(600, 400) << "Damaged Photo";
    }
    void galleryOpensBigAndDamagedPhotos() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QString, alert);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // The file name also decides how the file is made: any name but big.jpg takes the branch
        // that writes a truncated JPEG, so a new row with an intact photo needs a branch of its
        // own.
        if (file == "big.jpg") {
            QImage big(8000, 6000, QImage::Format_RGB32);
            big.fill(QColor(90, 140, 200));
            QVERIFY(big.save(path, "jpeg", 80));
        } else {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(glint::test::naturalImage(600, 400).save(&buffer, "jpeg", 90));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first third still holds the header with the picture's size but not all of the
            // image data. The editor is therefore expected to get a full 600 x 400 picture along
            // with the alert.
            f.write(jpeg.left(jpeg.size() / 3));
        }
        auto picker = std::make_shared<kit::ScriptedFilePicker>();
        picker->answers = {{path}};

        Rig rig({testDevice(Qt::gray)});
        rig.ctx.provide<kit::FilePicker>(picker);
        rig.camera->libAction();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<StandInEditor*>(rig.nav.top()), 30000);
        QCOMPARE(qobject_cast<StandInEditor*>(rig.nav.top())->received.size(), size);
        const auto alerts = kit::Alert::visibleAlerts();
        QCOMPARE(alerts.size(), alert.isEmpty() ? 0 : 1);
        if (!alert.isEmpty()) {
            QCOMPARE(alerts[0]->title(), alert);
            QVERIFY(alerts[0]->message().contains(file));
        }
    }

    // No camera: a page over the preview, the shutter does nothing; a
    // camera plugged in meanwhile starts the preview without Retry.
    void noCameraPageThenACameraArrives() {
        Rig rig({});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.camera->cameraProblem().isEmpty(), kLiveTimeout);
        QVERIFY(!rig.camera->cameraProblem().isEmpty());
        QSignalSpy done(&rig.camera->shots(), &ShotController::shotFinished);
        rig.camera->captureClick();
        // Absence of a signal cannot be waited for, so a shot started by mistake gets 100 ms in
        // which to report itself.
        QTest::qWait(100);
        QCOMPARE(done.size(), 0);
        QVERIFY(!rig.camera->shots().isCapturing());
        // The rest of the screen works.
        rig.camera->panels().open(kSubToolFilters);
        QCOMPARE(rig.camera->panels().openPanelTag(), int(kSubToolFilters));
        rig.camera->panels().open(0);

        rig.devices.set({testDevice(Qt::green)});
        QTRY_VERIFY_WITH_TIMEOUT(rig.camera->cameraProblem().isEmpty(), kLiveTimeout);
        // The problem text going away shows only that the page is gone; this shows that pictures
        // really arrive.
        QVERIFY(rig.waitForFrames());
    }

    void failedCameraShowsItsMessageAndRetries() {
        CameraDevice broken;
        // A path with no device behind it, so opening fails and the page must carry the message
        // for NoDevice.
        broken.id = broken.name = QStringLiteral("/dev/video-glint-missing");
        broken.source = CaptureSource::device(broken.id);
        Rig rig({broken});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.camera->cameraProblem().isEmpty(), kLiveTimeout);
        QCOMPARE(rig.camera->cameraProblem(), media::captureStateMessage(CaptureState::NoDevice));
        rig.devices.set({testDevice(Qt::green)});
        rig.camera->retryCamera();
        QTRY_VERIFY_WITH_TIMEOUT(rig.camera->cameraProblem().isEmpty(), kLiveTimeout);
    }

    void panels_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<double>("offset");
        // Offset is how far the shutter moves while that panel is open. Filters shifts it by 48
        // instead of 42, while the sub-tool offset checked in the test is 42 for all three rows.
        QTest::newRow("frames") << int(kSubToolFrames) << 42.0;
        QTest::newRow("glitter") << int(kSubToolGlitter) << 42.0;
        QTest::newRow("filters") << int(kSubToolFilters) << 48.0;
    }
    void panels() {
        QFETCH(int, tag);
        QFETCH(double, offset);
        Rig rig({testDevice(Qt::gray)});
        rig.camera->panels().open(tag);
        // A bottom constant of 0 is the open position. The loop after it checks that opening one
        // panel leaves the other two at the closed constant.
        QCOMPARE(rig.camera->panels().panel(tag)->bottomConstant(), 0.0);
        for (int other : {21, 22, 23})
            if (other != tag) QCOMPARE(rig.camera->panels().panel(other)->bottomConstant(), kPanelClosedConstant);
        QCOMPARE(rig.camera->panels().shutterOffset(), offset);
        QCOMPARE(rig.camera->panels().shutterScale(), 0.8);
        QCOMPARE(rig.camera->panels().subToolOffset(), 42.0);
        QVERIFY(rig.camera->panels().subToolsHidden());
        QVERIFY(rig.camera->findChild<QPushButton*>("PanelBack")->isVisible());
        // shutterScale is the target and changes at once, while the scale the button draws with
        // gets there over time, hence a plain compare above and a polled one here.
        QTRY_COMPARE(rig.camera->panels().shutter()->drawScale(), 0.8);
        rig.camera->panels().open(0);
        for (int t : {21, 22, 23}) QCOMPARE(rig.camera->panels().panel(t)->bottomConstant(), kPanelClosedConstant);
        QCOMPARE(rig.camera->panels().shutterOffset(), 0.0);
        QCOMPARE(rig.camera->panels().shutterScale(), 1.0);
        QVERIFY(!rig.camera->panels().subToolsHidden());
        QVERIFY(rig.camera->findChild<QToolButton*>(QString("SubTool%1").arg(tag))->isVisible());
        QTRY_COMPARE(rig.camera->panels().shutter()->drawScale(), 1.0);
    }

    // The torch button shows what the device reports, never a guess, and a
    // press that cannot light anything says so on screen.
    void torch_data() {
        QTest::addColumn<int>("torch");  // 0 none, 1 working, 2 refusing
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("note");
        QTest::newRow("no torch") << 0 << "flash-off" << "Torch is not available" << "This camera has no torch.";
        QTest::newRow("working torch") << 1 << "torch" << "" << "";
        QTest::newRow("refusing torch") << 2 << "torch-off" << "Torch could not be used"
                                        << "The torch could not be switched.";
    }
    void torch() {
        QFETCH(int, torch);
        QFETCH(QString, image);
        QFETCH(QString, console);
        QFETCH(QString, note);
        std::shared_ptr<TorchControl> control;
        // Row value 0 leaves the pointer null, 1 makes a torch that obeys and 2 one that refuses.
        if (torch) control = std::make_shared<FakeTorch>(torch == 1);
        Rig rig({testDevice(Qt::gray, control)});
        QVERIFY(QTest::qWaitForWindowExposed(&rig.nav));
        // The button acts on the current device, so the click has to wait until the source has
        // settled on one.
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().currentDevice().id, QStringLiteral("test"), kLiveTimeout);
        // Has to be registered before the click. Qt Test also fails the test if an announced
        // message never appears, so this checks the console line as well as silencing it.
        if (!console.isEmpty()) QTest::ignoreMessage(QtInfoMsg, qPrintable(console));
        QToolButton* button = rig.camera->findChild<QToolButton*>("CameraTorch");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(rig.camera->panels().torchImage(), image);
        if (control) QCOMPARE(control->isOn(), torch == 1);
        QStringList shown;
        // Searches the whole window, since a toast need not be a child of the camera, and skips
        // labels that exist but are hidden. The exact list compare then allows one note or none.
        for (QLabel* l : rig.nav.window()->findChildren<QLabel*>("Toast"))
            if (l->isVisible()) shown << l->text();
        QCOMPARE(shown, note.isEmpty() ? QStringList() : QStringList{note});
    }

    // The top bar is even: the home button and the rightmost button keep
    // the same margin, the layout button stays centred, with one camera
    // (no switch button) or two.
    void topBarIsEven_data() {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<int>("width");
        for (int cameras : {1, 2})
            for (int width : {390, 1280}) QTest::addRow("%d camera(s), %d wide", cameras, width) << cameras << width;
    }
    void topBarIsEven() {
        QFETCH(int, cameras);
        QFETCH(int, width);
        CameraDevice a = testDevice(Qt::red), b = testDevice(Qt::blue);
        a.id = "a";
        b.id = "b";
        Rig rig(cameras == 1 ? QList<CameraDevice>{a} : QList<CameraDevice>{a, b});
        rig.nav.resize(width, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().state(), CaptureState::Running, kLiveTimeout);
        QToolButton* sw = rig.camera->findChild<QToolButton*>("CameraSwitch");
        QTRY_COMPARE(sw->isVisible(), cameras == 2);
        QTRY_COMPARE(rig.camera->width(), width);
        const QRect home = rig.camera->findChild<QToolButton*>("CameraHome")->geometry();
        const QRect torch = rig.camera->findChild<QToolButton*>("CameraTorch")->geometry();
        const QRect layout = rig.camera->findChild<QToolButton*>("CameraLayout")->geometry();
        const QRect right = cameras == 2 ? sw->geometry() : torch;
        // QRect::right() is left + width - 1, so width - 1 - right() is the free space after the
        // button. In a 390 wide bar, a home button starting at 10 needs the last button to end at
        // pixel 379: 390 - 1 - 379 = 10.
        QCOMPARE(width - 1 - right.right(), home.left());
        // One pixel of slack for halving widths in whole numbers.
        QVERIFY(std::abs(layout.center().x() - width / 2) <= 1);
        // With one camera the second check gets an empty rectangle, which intersects nothing, so
        // it passes by itself.
        QVERIFY(!torch.intersects(layout) && !torch.intersects(sw->isVisible() ? sw->geometry() : QRect()));
    }

    // A device that answers but is not a camera: the page says so in plain
    // words, whole, at any width.
    void aDeviceThatIsNotACameraIsToldInPlainWords_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("phone") << QSize(390, 844);
        QTest::newRow("narrow") << QSize(200, 600);
    }
    void aDeviceThatIsNotACameraIsToldInPlainWords() {
        QFETCH(QSize, window);
        CameraDevice notACamera;
        // /dev/null exists and can be opened, so the failure comes from what the device answers
        // and not from a missing path.
        notACamera.id = notACamera.name = QStringLiteral("/dev/null");
        notACamera.source = CaptureSource::device(notACamera.id);
        Rig rig({notACamera});
        rig.nav.resize(window);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.camera->cameraProblem().isEmpty(), kLiveTimeout);
        const QString message = rig.camera->cameraProblem();
        QVERIFY2(message.contains("not a camera"), qPrintable(message));
        // None of these may reach the user; the lone quote mark catches a message that quotes a
        // path or a system error.
        for (const char* technical : {"/dev", "v4l", "ioctl", "driver", "capabilities", "'"})
            QVERIFY2(!message.contains(QLatin1String(technical), Qt::CaseInsensitive), qPrintable(message));
        // The label is as tall as its lines, and Retry lies below them.
        QTRY_COMPARE(rig.camera->width(), window.width());
        const QLabel* text = rig.camera->findChild<QLabel*>("ErrorText");
        const QWidget* retry = rig.camera->findChild<QPushButton*>("CameraRetry");
        // heightForWidth gives the height the wrapped text needs at the label's actual width. At
        // 200 pixels the message wraps into more lines, and a label that kept its old height would
        // cut them off.
        QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                 qPrintable(QString("%1 < %2").arg(text->height()).arg(text->heightForWidth(text->width()))));
        QVERIFY(retry->geometry().top() > text->geometry().bottom());
    }

    void switchButtonNeedsTwoCameras() {
        CameraDevice a = testDevice(Qt::red), b = testDevice(Qt::blue);
        a.id = "a";
        b.id = "b";
        Rig rig({a});
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().state(), CaptureState::Running, kLiveTimeout);
        QVERIFY(rig.camera->findChild<QToolButton*>("CameraSwitch")->isHidden());
        rig.devices.set({a, b});
        // Has the source read the new list, after which the second camera makes the switch button
        // appear.
        rig.camera->retryCamera();
        QTRY_VERIFY_WITH_TIMEOUT(rig.camera->findChild<QToolButton*>("CameraSwitch")->isVisible(), kLiveTimeout);
        rig.camera->toggleCamera();
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().currentDevice().id, QStringLiteral("b"), kLiveTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().state(), CaptureState::Running, kLiveTimeout);
        // Running again is not enough: the button must also be usable for the next switch.
        QTRY_VERIFY_WITH_TIMEOUT(rig.camera->findChild<QToolButton*>("CameraSwitch")->isEnabled(), kLiveTimeout);
    }

    void homeButtonAlwaysReturnsHome_data() {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("pushed") << true;
        QTest::newRow("presented") << false;
    }
    void homeButtonAlwaysReturnsHome() {
        QFETCH(bool, pushed);
        Rig rig({testDevice(Qt::gray)}, pushed);
        QCOMPARE(rig.nav.top(), rig.camera);
        rig.camera->findChild<QToolButton*>("CameraHome")->click();
        // Compared right after the click, so the return to home has to be complete when click()
        // returns, for a pushed camera and a presented one alike.
        QCOMPARE(rig.nav.top(), rig.home);
    }

    void spaceKeyTakesAPhoto() {
        Rig rig({testDevice(Qt::gray)});
        QVERIFY(rig.waitForFrames());
        QSignalSpy done(&rig.camera->shots(), &ShotController::shotFinished);
        QTest::keyClick(rig.camera, Qt::Key_Space);
        QVERIFY(done.wait(kLiveTimeout));
        QVERIFY(done.first().first().toBool());
        // Escape on a shown result puts it away and leaves the camera on screen.
        QTest::keyClick(rig.camera, Qt::Key_Escape);
        QTRY_VERIFY(rig.camera->shots().resultContainer()->isHidden());
    }

    // The screen covered and uncovered a hundred times in a hurry: no crash,
    // no session left over, and the camera runs again at the end.
    void coverUncoverStorm() {
        Rig rig({testDevice(Qt::gray)});
        QVERIFY(rig.waitForFrames());
        for (int i = 0; i < 100; ++i) {
            auto* over = new kit::ViewController;
            rig.camera->present(over, false);
            // Events run on only ten of the hundred rounds, so most covers and uncovers pile up
            // before the camera can react, while a few get far enough to start stopping or
            // starting a session.
            if (i % 10 == 0) QCoreApplication::processEvents();
            over->dismiss(false);
        }
        QVERIFY(rig.camera->source().waitUntilSettled(30000));
        QTRY_COMPARE_WITH_TIMEOUT(rig.camera->source().state(), CaptureState::Running, kLiveTimeout);
        QCOMPARE(CameraRunner::liveSessionCount(), 1);
        const auto before = rig.camera->live().pipeline().processedCount();
        // At least three frames beyond the earlier count, since a session can claim to be Running
        // without delivering anything.
        QTRY_VERIFY_WITH_TIMEOUT(rig.camera->live().pipeline().processedCount() > before + 2, kLiveTimeout);
    }

private:
    QTemporaryDir album_;
    // A member and not a local of initTestCase, because the environment variable names this
    // directory for the whole run and it is deleted with the object.
    QTemporaryDir settingsDir_;
};

// Creates the QApplication and runs the slots. The .moc include after it is needed because classes
// with Q_OBJECT are defined in a .cpp file; without it their meta-object code would be missing at
// link time.
QTEST_MAIN(CameraViewTest)
#include "test_cameraview.moc"
