#include "camera/CameraScenes.h"
#include "kit/SceneRegistry.h"
#include "kit/UnavailableScreen.h"

#include <QObject>

namespace glint::camera {

// The live camera screen is not part of this build yet; its scene shows so.
void registerScenes() {
    kit::SceneRegistry::registerScene(QStringLiteral("CameraViewController"), [] {
        return new kit::UnavailableScreen(
            QObject::tr("Camera"),
            QObject::tr("The live camera is not available in this version of Glint yet. "
                        "Pick a photo from Gallery or Files instead."));
    });
}

}  // namespace glint::camera
