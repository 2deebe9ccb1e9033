#include "app/AppScenes.h"
#include "app/RateShareController.h"
#include "app/ViewController.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"

namespace glint::app {

void registerScenes() {
    kit::SceneRegistry::registerScene("ViewController", [] { return new ViewController; });
    kit::SceneRegistry::registerScene("RateShareController", [] { return new RateShareController; });
    kit::screens::registerShareScreen([](const QImage& image) {
        auto* share = new RateShareController;
        share->setShareImage(image);
        return share;
    });
}

}  // namespace glint::app
