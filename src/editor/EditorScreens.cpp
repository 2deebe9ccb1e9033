/*
 * Installs a factory that keeps a reference to the context and returns a new editor already given
 * its photo.
 */
#include "editor/EditorScreens.h"
#include "editor/EditViewController.h"
#include "kit/AppContext.h"

namespace glint::editor {

void registerScreens(kit::AppContext& ctx) {
    ctx.screens().editor = [&ctx](const QImage& received) {
        auto* editor = new EditViewController(ctx);
        editor->setReceivedImage(received);
        return editor;
    };
}

}  // namespace glint::editor
