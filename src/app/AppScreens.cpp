/*
 * Installs two factories in the context; both capture it by reference, so it must outlive their
 * use, and a call returns a newly allocated screen.
 */
#include "app/AppScreens.h"
#include "app/ShareScreen.h"
#include "app/HomeScreen.h"
#include "kit/AppContext.h"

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

}  // namespace glint::app
