#include "camera/CameraScenes.h"
#include "camera/CameraExtras.h"
#include "camera/CameraViewController.h"
#include "kit/SceneRegistry.h"

namespace glint::camera {

void registerScenes() {
    kit::SceneRegistry::registerScene(QStringLiteral("CameraViewController"),
                                      [] {
                                          auto* screen = new CameraViewController();
                                          CameraExtras::attach(screen);
                                          return screen;
                                      });
}

}  // namespace glint::camera
