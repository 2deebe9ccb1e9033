// Screenshots of the live camera screen for review: run under a real X
// display (xvfb-run) with GLINT_CAMERA=test and an output folder; writes one
// PNG per state: live, a panel open, the result, the no-camera page.
//   liveshots OUT_DIR
#include "support/Screenshots.h"
#include "app/AppScreens.h"
#include "camera/CameraScreens.h"
#include "camera/CameraPanels.h"
#include "camera/CameraViewController.h"
#include "camera/LiveGrade.h"
#include "camera/LiveView.h"
#include "camera/ShotController.h"
#include "kit/AppContext.h"
#include "editor/EditorScreens.h"
#include "imaging/ModuleState.h"
#include "kit/FontRegistry.h"
#include "kit/MainWindow.h"
#include "kit/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

using namespace glint;
using bench::settle;
using bench::shoot;

int main(int argc, char** argv) {
    qputenv("XDG_PICTURES_DIR", QByteArray("/tmp/liveshots-pictures"));
    QApplication app(argc, argv);
    const QString out = bench::outputFolder(argc, argv, "liveshots OUT_DIR");
    if (out.isEmpty()) return 2;
    kit::FontRegistry::loadBundleFonts();
    kit::AppContext context;
    app::registerScreens(context);
    editor::registerScreens(context);
    camera::registerScreens(context);

    kit::MainWindow window;
    auto* home = new kit::ViewController;
    window.navigator()->setRoot(home, true);
    window.show();
    auto* screen = new camera::CameraViewController(context);
    home->pushViewController(screen, false);
    camera::LiveGrade(context).choose(QStringLiteral("Analog"));
    screen->live().showFilterTitle(QStringLiteral("Analog"), false);
    shoot(&window, out + "/camera-1-live.png", 2500);

    screen->panels().open(camera::kSubToolFilters);
    shoot(&window, out + "/camera-2-filter-panel.png");
    screen->panels().open(0);
    screen->panels().open(camera::kSubToolGlitter);
    shoot(&window, out + "/camera-3-glitter-panel.png");
    screen->panels().open(0);
    settle(600);

    screen->captureClick();
    shoot(&window, out + "/camera-4-result.png", 2000);
    screen->shots().back();
    settle(800);

    // The no-camera page: a camera list with nothing in it.
    home->popViewController(false);
    auto* none = new camera::CameraViewController(context, [] { return QList<camera::CameraDevice>{}; });
    home->pushViewController(none, false);
    shoot(&window, out + "/camera-5-no-camera.png", 1500);
    return 0;
}
