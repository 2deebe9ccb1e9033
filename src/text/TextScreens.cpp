/*
 * Installs the text tools and a factory that gives each picked image to a new TextViewController;
 * the context must outlive that factory.
 */
#include "text/TextScreens.h"
#include "kit/AppContext.h"
#include "text/TextToolsScreen.h"
#include "text/TextViewController.h"

namespace glint::text {

void registerScreens(kit::AppContext& context) {
    context.service<TextToolsInstaller>().install = &installTextTools;
    context.screens().textScreen = [&context](const QImage& picked) {
        auto* screen = new TextViewController(context);
        screen->setPhoto(picked);
        return screen;
    };
}

}  // namespace glint::text
