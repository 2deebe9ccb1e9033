#pragma once
// Registers the editor screen with an app context.

namespace glint::kit {
class AppContext;
}

namespace glint::editor {
// ctx.screens().editor makes an editor of `ctx` for a received photo.
void registerScreens(kit::AppContext& ctx);
}  // namespace glint::editor
