#include "app/AppScenes.h"
#include "app/RateShareController.h"
#include "app/ViewController.h"
#include "kit/SceneRegistry.h"

namespace glint::app {

void registerScenes() {
    kit::SceneRegistry::registerScene("ViewController", [] { return new ViewController; });
    kit::SceneRegistry::registerScene("RateShareController", [] { return new RateShareController; });
}

}  // namespace glint::app
