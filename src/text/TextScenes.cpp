/*
 * Connects the text screen to the kit through one shared context: the installed factory builds a
 * TextViewController and gives it the picked image, while the registered scene starts with a null
 * image.
 */
#include "text/TextScenes.h"
#include "kit/AppContext.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"
#include "text/TextToolsScreen.h"
#include "text/TextViewController.h"

namespace glint::text {

void registerScreens(kit::AppContext& context) {
    context.service<TextToolsInstaller>().install = &installTextTools;
    // The factory holds the context by reference, so the context must outlive it.
    context.screens().textScreen = [&context](const QImage& picked) {
        auto* screen = new TextViewController(context);
        screen->setPhoto(picked);
        return screen;
    };
}

void registerScenes() {
    // Static, so the captureless lambdas below can still use the context after this function
    // returns.
    static kit::AppContext context;
    context.screens().shareScreen = [](const QImage& image) { return kit::screens::shareScreen(image); };
    registerScreens(context);
    kit::SceneRegistry::registerScene(QStringLiteral("TextViewController"),
                                      [] { return context.makeTextScreen(QImage()); });
    kit::screens::registerTextScreen([](const QImage& picked) { return context.makeTextScreen(picked); });
}

}  // namespace glint::text
