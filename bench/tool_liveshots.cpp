// Screenshots of the live camera screen for review: run under a real X
// display (xvfb-run) with GLINT_CAMERA=test and an output folder; writes one
// PNG per state: live, a panel open, the result, the no-camera page.
//   liveshots OUT_DIR
#include "support/Screenshots.h"
#include "app/AppScenes.h"
#include "camera/CameraScenes.h"
#include "camera/CameraViewController.h"
#include "editor/EditorScenes.h"
#include "imaging/ModuleState.h"
#include "kit/AppContext.h"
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
    app::registerScenes();
    kit::AppContext context;
    editor::registerScreens(context);
    camera::registerScenes();

    kit::MainWindow window;
    auto* home = new kit::ViewController;
    window.navigator()->setRoot(home, true);
    window.show();
    auto* screen = new camera::CameraViewController();
    home->pushViewController(screen, false);
    screen->setLutFilter(true);
    imaging::setCurrentFilterName(QStringLiteral("Analog"));
    screen->showFilterTitle(QStringLiteral("Analog"), false);
    shoot(&window, out + "/camera-1-live.png", 2500);

    screen->toolClicked(camera::kSubToolFilters);
    shoot(&window, out + "/camera-2-filter-panel.png");
    screen->toolBackAction();
    screen->toolClicked(camera::kSubToolGlitter);
    shoot(&window, out + "/camera-3-glitter-panel.png");
    screen->toolBackAction();
    settle(600);

    screen->captureClick();
    shoot(&window, out + "/camera-4-result.png", 2000);
    screen->captureBack();
    settle(800);

    // The no-camera page: a camera list with nothing in it.
    home->popViewController(false);
    auto* none = new camera::CameraViewController([] { return QList<camera::CameraDevice>{}; });
    home->pushViewController(none, false);
    shoot(&window, out + "/camera-5-no-camera.png", 1500);
    return 0;
}
