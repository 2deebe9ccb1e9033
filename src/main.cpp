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

    glint::app::AppDelegate delegate;
    glint::app::registerScenes();
    glint::kit::AppContext context;
    context.screens().shareScreen = [](const QImage& image) { return glint::kit::screens::shareScreen(image); };
    glint::editor::registerScreens(context);
    glint::editor::installFaceLandmarksDetector(context);
    glint::camera::registerScenes();
    glint::text::registerScenes();

    glint::kit::MainWindow window;
    auto* home = glint::kit::SceneRegistry::instantiate(QStringLiteral("ViewController"));
    window.navigator()->setRoot(home, true);
    delegate.didFinishLaunching();
    window.show();
    return app.exec();
}
