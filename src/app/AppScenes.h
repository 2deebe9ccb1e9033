#pragma once
// Registers every screen of the app with the scene registry.

namespace glint::app {
void registerAllScenes();
}
