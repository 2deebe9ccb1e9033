// Screenshots of the camera's layouts, picker, collages and panels for
// review: run under a real X display (xvfb-run) with GLINT_CAMERA=test and
// an output folder; writes one PNG per state.
//   camerashots OUT_DIR
#include "support/Screenshots.h"
#include "camera/CameraFilterStrips.h"
#include "camera/CameraPanels.h"
#include "camera/OverlayStrips.h"
#include "camera/ShotController.h"
#include "kit/AppContext.h"
#include "camera/CameraScreens.h"
#include "camera/CameraThumbnails.h"
#include "camera/CameraViewController.h"
#include "app/AppScreens.h"
#include "kit/FontRegistry.h"
#include "kit/MainWindow.h"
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
// Turns the asynchronous capture into a blocking call: a local event loop runs until shotFinished
// reports a result. Returns the reported ok, or false if nothing arrives within ten seconds.
bool takeStill(CameraViewController* camera) {
    QEventLoop loop;
    bool stored = false;
    auto c = QObject::connect(&camera->shots(), &ShotController::shotFinished, &loop, [&](bool ok, const QString&) {
        stored = ok;
        loop.quit();
    });
    // The loop is the timer's receiver, so a timer still pending when a shot finishes early dies
    // with it.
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
    // Exit code 2 means no usable output folder was given; nothing has been built yet.
    if (out.isEmpty()) return 2;
    kit::FontRegistry::loadBundleFonts();
    kit::AppContext context;
    app::registerScreens(context);
    camera::registerScreens(context);

    kit::MainWindow window;
    auto* home = new kit::ViewController;
    window.navigator()->setRoot(home, true);
    window.show();
    // The steps below need the concrete class for its layouts, panels and shots, hence the cast
    // from what the context makes.
    auto* camera = qobject_cast<CameraViewController*>(context.makeCamera());
    home->pushViewController(camera, false);
    settle(1500);

    camera->selectLayout(2);
    shoot(&window, out + "/camera-layout-2.png");
    camera->selectLayout(17);
    shoot(&window, out + "/camera-layout-17-hole.png");
    camera->selectLayout(5);
    shoot(&window, out + "/camera-layout-5-circle.png");
    camera->selectLayout(23);
    settle(500);
    // The result is ignored on purpose of the flow: a failed or timed-out shot still leads to a
    // picture of whatever is on screen.
    takeStill(camera);
    shoot(&window, out + "/camera-layout-23-after-first-shot.png");

    camera->selectLayout(9);
    settle(500);
    // Each still is waited for before the next click, so the nine captures never overlap.
    for (int i = 0; i < 9; ++i) {
        takeStill(camera);
        settle(120);
    }
    shoot(&window, out + "/camera-collage-3x3.png", 1500);
    camera->shots().back();
    settle(700);

    camera->selectLayout(2);
    settle(500);
    camera->panels().layoutButton()->click();
    shoot(&window, out + "/camera-popover.png");
    if (camera->popover()) {
        // The popup is a window of its own: grab the screen around it.
        const QRect area = camera->popover()->geometry().united(window.geometry());
        // Window id 0 stands for the whole screen, so the rectangle is in screen coordinates. A
        // window at (0,0) of 400 x 700 and a popup at (50,600) of 300 x 200 unite to 400 x 800,
        // which holds both.
        QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(out + "/camera-popover-screen.png");
        camera->popover()->close();
    }

    // Each round opens one panel, picks something in it, takes the picture and closes it with
    // open(0), so the next tag starts without a panel.
    for (int tag : {kSubToolFilters, kSubToolGlitter, kSubToolFrames}) {
        camera->panels().open(tag);
        settle(700);
        if (tag == kSubToolFilters) {
            camera->panels().filterStrips().swipeLeft();
            camera->panels().filterStrips().swipeLeft();
            camera->panels().filterStrips().swipeLeft();
        }
        if (tag == kSubToolGlitter) camera->panels().overlayStrips().glitterStrip()->tapItem({0, 4});
        if (tag == kSubToolFrames) camera->panels().overlayStrips().frameStrip()->tapItem({0, 7});
        // Polls until no thumbnail is pending, for at most 100 rounds; after that the picture is
        // taken with whatever has been drawn.
        for (int i = 0; i < 100 && context.service<CameraThumbnails>().pendingCount() > 0; ++i) settle(50);
        shoot(&window, out + QStringLiteral("/camera-panel-%1.png").arg(tag), 600);
        camera->panels().open(0);
        settle(700);
    }
    return 0;
}
