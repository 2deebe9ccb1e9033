#include "camera/CameraScenes.h"

namespace glint::camera {

void registerScenes() {}

}  // namespace glint::camera
