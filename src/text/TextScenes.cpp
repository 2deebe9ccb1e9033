#include "text/TextScenes.h"
#include "text/TextToolsScreen.h"
#include "text/TextViewController.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"

namespace glint::text {

void registerScenes() {
    TextViewController::setToolsInstaller(&installTextTools);
    kit::SceneRegistry::registerScene(QStringLiteral("TextViewController"),
                                      [] { return new TextViewController; });
    kit::screens::registerTextScreen([](const QImage& picked) {
        auto* screen = new TextViewController;
        screen->setUserpickerImage(picked);
        return screen;
    });
}

}  // namespace glint::text
