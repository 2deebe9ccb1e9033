#pragma once
// Registers the text screen with the app context, and its styling tools.

namespace glint::kit {
class AppContext;
}

namespace glint::text {

// Sets the context's text-screen factory and the TextToolsInstaller its
// screens add their tools with.
void registerScreens(kit::AppContext& context);

}  // namespace glint::text
