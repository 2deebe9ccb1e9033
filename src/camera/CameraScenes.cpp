#include "camera/CameraScenes.h"
#include "camera/CameraViewController.h"
#include "kit/SceneRegistry.h"

namespace glint::camera {

void registerScenes() {
    kit::SceneRegistry::registerScene(QStringLiteral("CameraViewController"),
                                      [] { return new CameraViewController(); });
}

}  // namespace glint::camera
