#include "app/AppDelegate.h"

namespace glint::app {

bool finishLaunchSetup() {
    return true;
}

bool AppDelegate::didFinishLaunching() { return finishLaunchSetup(); }

}  // namespace glint::app
