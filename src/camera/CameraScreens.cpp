/*
 * Installs the context's camera factory, which holds a reference to the context and builds a new
 * screen per call.
 */
#include "camera/CameraScreens.h"
#include "camera/CameraViewController.h"
#include "kit/AppContext.h"

namespace glint::camera {

void registerScreens(kit::AppContext& ctx) {
    ctx.screens().camera = [&ctx] { return new CameraViewController(ctx); };
}

}  // namespace glint::camera
