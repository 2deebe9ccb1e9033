#pragma once
// Registers the camera screen in a context.

namespace glint::kit { class AppContext; }

namespace glint::camera {
void registerScreens(kit::AppContext& ctx);
}
