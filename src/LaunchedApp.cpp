/*
 * Builds the app in a fixed order: the context gets its screens and services, then the window is
 * made and shows home, and only then does the delegate hear that launching is done.
 */
#include "LaunchedApp.h"

#include "app/AppScreens.h"
#include "camera/CameraScreens.h"
#include "editor/EditorScreens.h"
#include "editor/FaceLandmarksDetector.h"
#include "kit/ViewController.h"
#include "text/TextScreens.h"

namespace glint {

LaunchedApp::LaunchedApp() : delegate_(context_) {
    app::registerScreens(context_);
    editor::registerScreens(context_);
    editor::installFaceLandmarksDetector(context_);
    camera::registerScreens(context_);
    text::registerScreens(context_);

    window_.emplace();
    window_->navigator()->setRoot(context_.makeHome(), true);
    delegate_.didFinishLaunching();
}

}  // namespace glint
