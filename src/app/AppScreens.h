#pragma once
// The app shell's screens (home, share) in an app context.

namespace glint::kit { class AppContext; }

namespace glint::app {

void registerScreens(kit::AppContext& context);

}  // namespace glint::app
