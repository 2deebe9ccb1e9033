// Screenshots of the camera's layouts, picker, collages and panels for
// review: run under a real X display (xvfb-run) with GLINT_CAMERA=test and
// an output folder; writes one PNG per state.
//   camerashots OUT_DIR
#include "support/Screenshots.h"
#include "camera/CameraExtras.h"
#include "camera/CameraScenes.h"
#include "camera/CameraThumbnails.h"
#include "camera/CameraViewController.h"
#include "app/AppScenes.h"
#include "imaging/Categories.h"
#include "kit/FontRegistry.h"
#include "kit/MainWindow.h"
#include "kit/SceneRegistry.h"
#include "kit/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

using namespace glint;
using bench::settle;
using bench::shoot;
using namespace glint::camera;

namespace {
bool takeStill(CameraViewController* camera) {
    QEventLoop loop;
    bool stored = false;
    auto c = QObject::connect(camera, &CameraViewController::shotFinished, &loop, [&](bool ok, const QString&) {
        stored = ok;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    camera->captureClick();
    loop.exec();
    QObject::disconnect(c);
    return stored;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = bench::outputFolder(argc, argv, "camerashots OUT_DIR");
    if (out.isEmpty()) return 2;
    kit::FontRegistry::loadBundleFonts();
    imaging::setFilterCategories(imaging::makeFilterCategories());
    imaging::setFilterModelCategories(imaging::makeFilterModelCategories());
    app::registerScenes();
    camera::registerScenes();

    kit::MainWindow window;
    auto* home = new kit::ViewController;
    window.navigator()->setRoot(home, true);
    window.show();
    auto* camera = kit::SceneRegistry::instantiateAs<CameraViewController>(QStringLiteral("CameraViewController"));
    CameraExtras* extras = CameraExtras::of(camera);
    home->pushViewController(camera, false);
    settle(1500);

    extras->selectLayout(2);
    shoot(&window, out + "/camera-layout-2.png");
    extras->selectLayout(17);
    shoot(&window, out + "/camera-layout-17-hole.png");
    extras->selectLayout(5);
    shoot(&window, out + "/camera-layout-5-circle.png");
    extras->selectLayout(23);
    settle(500);
    takeStill(camera);
    shoot(&window, out + "/camera-layout-23-after-first-shot.png");

    extras->selectLayout(9);
    settle(500);
    for (int i = 0; i < 9; ++i) {
        takeStill(camera);
        settle(120);
    }
    shoot(&window, out + "/camera-collage-3x3.png", 1500);
    camera->captureBack();
    settle(700);

    extras->selectLayout(2);
    settle(500);
    camera->layoutButton()->click();
    shoot(&window, out + "/camera-popover.png");
    if (extras->popover()) {
        // The popup is a window of its own: grab the screen around it.
        const QRect area = extras->popover()->geometry().united(window.geometry());
        QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(out + "/camera-popover-screen.png");
        extras->popover()->close();
    }

    for (int tag : {kSubToolFilters, kSubToolGlitter, kSubToolFrames}) {
        camera->toolClicked(tag);
        settle(700);
        if (tag == kSubToolFilters) {
            extras->filterStrips()->swipeLeft();
            extras->filterStrips()->swipeLeft();
            extras->filterStrips()->swipeLeft();
        }
        if (tag == kSubToolGlitter) extras->overlayStrips()->glitterStrip()->tapItem({0, 4});
        if (tag == kSubToolFrames) extras->overlayStrips()->frameStrip()->tapItem({0, 7});
        for (int i = 0; i < 100 && CameraThumbnails::instance().pendingCount() > 0; ++i) settle(50);
        shoot(&window, out + QStringLiteral("/camera-panel-%1.png").arg(tag), 600);
        camera->toolBackAction();
        settle(700);
    }
    return 0;
}
