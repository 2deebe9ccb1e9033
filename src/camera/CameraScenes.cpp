#include "camera/CameraScenes.h"
#include "camera/CameraViewController.h"
#include "kit/AppContext.h"
#include "kit/SceneRegistry.h"

namespace glint::camera {

void registerScreens(kit::AppContext& ctx) {
    ctx.screens().camera = [&ctx] { return new CameraViewController(ctx); };
    // The home screen still asks the registry by name.
    kit::SceneRegistry::registerScene(QStringLiteral("CameraViewController"), [&ctx] { return ctx.makeCamera(); });
}

}  // namespace glint::camera
