// Glint: a selfie camera and photo editor.
#include "app/AppDelegate.h"
#include "app/AppScreens.h"
#include "camera/CameraScreens.h"
#include "editor/EditorScreens.h"
#include "editor/FaceLandmarksDetector.h"
#include "fx/Allocator.h"
#include "fx/Parallel.h"
#include "text/TextScreens.h"
#include "kit/AppContext.h"
#include "kit/MainWindow.h"
#include "kit/ViewController.h"
#include "BuildConfig.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    glint::fx::configureAllocator();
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

    int status = 0;
    {
        glint::kit::AppContext context;
        glint::app::AppDelegate delegate(context);
        glint::app::registerScreens(context);
        glint::editor::registerScreens(context);
        glint::editor::installFaceLandmarksDetector(context);
        glint::camera::registerScreens(context);
        glint::text::registerScreens(context);

        glint::kit::MainWindow window;
        window.navigator()->setRoot(context.makeHome(), true);
        delegate.didFinishLaunching();
        window.show();
        status = app.exec();
    }
    // Every screen and service is gone. What still runs on the worker pool
    // (a render, a face search, the landmark model's read, which gives up at
    // its next block) ends here, while the application object and the
    // program's statics it may use still exist.
    glint::fx::stopPool(std::chrono::seconds(1));
    return status;
}
