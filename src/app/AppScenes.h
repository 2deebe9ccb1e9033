#pragma once
// The app shell's screens (home, share) in an app context.

namespace glint::kit { class AppContext; }

namespace glint::app {

void registerScreens(kit::AppContext& context);

// Registers the share screen with the typed screen table for the screens
// not yet handed a context, on a context of its own.
void registerScenes();

}  // namespace glint::app
