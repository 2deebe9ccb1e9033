#include "app/AppScenes.h"
#include "app/ShareScreen.h"
#include "app/HomeScreen.h"
#include "kit/AppContext.h"
#include "kit/Screens.h"

namespace glint::app {

void registerScreens(kit::AppContext& context) {
    kit::ScreenFactories& screens = context.screens();
    screens.home = [&context] { return new HomeScreen(context); };
    screens.shareScreen = [&context](const QImage& image) {
        auto* share = new ShareScreen(context);
        share->setShareImage(image);
        return share;
    };
}

void registerScenes() {
    // Lives as long as the program: the table may be asked at any time.
    static kit::AppContext* const context = new kit::AppContext;
    registerScreens(*context);
    kit::screens::registerShareScreen([](const QImage& image) { return context->makeShareScreen(image); });
}

}  // namespace glint::app
