#pragma once
// Registers this subsystem's screens with the scene registry.

namespace glint::editor {
void registerScenes();
}
