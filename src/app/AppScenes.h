#pragma once
// Registers the app shell's screens (home, share) with the scene registry.

namespace glint::app {
void registerScenes();
}
