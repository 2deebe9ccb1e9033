#include "editor/EditorScenes.h"
#include "editor/EditViewController.h"
#include "kit/SceneRegistry.h"
#include "kit/Screens.h"

namespace glint::editor {

void registerScenes() {
    kit::SceneRegistry::registerScene(QStringLiteral("EditViewController"),
                                      [] { return new EditViewController; });
    kit::screens::registerEditor([](const QImage& received) {
        auto* editor = new EditViewController;
        editor->setReceivedImage(received);
        return editor;
    });
}

}  // namespace glint::editor
