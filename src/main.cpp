// Glint: a selfie camera and photo editor.
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "camera/CameraScenes.h"
#include "editor/EditorScenes.h"
#include "editor/FaceLandmarksDetector.h"
#include "text/TextScenes.h"
#include "kit/AppContext.h"
#include "kit/MainWindow.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"
#include "kit/ViewController.h"
#include "BuildConfig.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

// The camera, editor and text screens still register with the older
// tables; the context reaches them there, and they reach the share screen
// of this context there.
void bridgeOlderTables(glint::kit::AppContext& context) {
    glint::editor::registerScenes();
    glint::camera::registerScenes();
    glint::text::registerScenes();
    glint::kit::ScreenFactories& screens = context.screens();
    screens.camera = [] { return glint::kit::SceneRegistry::instantiate(QStringLiteral("CameraViewController")); };
    screens.editor = [](const QImage& image) { return glint::kit::screens::editor(image); };
    screens.textScreen = [](const QImage& image) { return glint::kit::screens::textScreen(image); };
    glint::kit::screens::registerShareScreen(
        [&context](const QImage& image) { return context.makeShareScreen(image); });
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("glint %s\n", GLINT_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: glint [--version]\n");
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glint"));
    QApplication::setOrganizationName(QStringLiteral("Glint"));
    QApplication::setApplicationVersion(QStringLiteral(GLINT_VERSION));

    glint::kit::AppContext context;
    glint::app::AppDelegate delegate;
    glint::app::registerScreens(context);
    bridgeOlderTables(context);
    glint::editor::installFaceLandmarksDetector();

    glint::kit::MainWindow window;
    window.navigator()->setRoot(context.makeHome(), true);
    delegate.didFinishLaunching();
    window.show();
    return app.exec();
}
