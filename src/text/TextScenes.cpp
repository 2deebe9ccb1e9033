#include "text/TextScenes.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"
#include "kit/UnavailableScreen.h"

#include <QObject>

namespace glint::text {

// The text-on-photo screen is not part of this build yet; its scene shows so.
void registerScenes() {
    kit::SceneRegistry::registerScene(QStringLiteral("TextViewController"), [] {
        return new kit::UnavailableScreen(
            QObject::tr("Text on Photo"),
            QObject::tr("Writing text on photos is not available in this version of Glint yet. "
                        "Use the Photo Editor instead."));
    });
    kit::screens::registerTextScreen([](const QImage& picked) {
        auto* screen = new kit::UnavailableScreen(
            QObject::tr("Text on Photo"),
            QObject::tr("Writing text on photos is not available in this version of Glint yet. "
                        "Use the Photo Editor instead."));
        screen->setImage(picked);
        return screen;
    });
}

}  // namespace glint::text
