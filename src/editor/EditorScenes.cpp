#include "editor/EditorScenes.h"
#include "editor/EditViewController.h"
#include "kit/AppContext.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"

namespace glint::editor {

void registerScreens(kit::AppContext& ctx) {
    ctx.screens().editor = [&ctx](const QImage& received) {
        auto* editor = new EditViewController(ctx);
        editor->setReceivedImage(received);
        return editor;
    };
    // The older registries make the editor through the context too, while
    // screens still ask them.
    kit::SceneRegistry::registerScene(QStringLiteral("EditViewController"),
                                      [&ctx] { return new EditViewController(ctx); });
    kit::screens::registerEditor([&ctx](const QImage& received) { return ctx.makeEditor(received); });
}

}  // namespace glint::editor
