// Glint: a selfie camera and photo editor.
#include "fx/Allocator.h"
#include "fx/Parallel.h"
#include "BuildConfig.h"
#include "LaunchedApp.h"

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
        glint::LaunchedApp launched;
        launched.window().show();
        status = app.exec();
    }
    // Every screen and service is gone. What still runs on the worker pool
    // (a render, a face search, the landmark model's read, which gives up at
    // its next block) ends here, while the application object and the
    // program's statics it may use still exist.
    glint::fx::stopPool(std::chrono::seconds(1));
    return status;
}
