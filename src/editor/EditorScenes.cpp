#include "editor/EditorScenes.h"
#include "editor/EditViewController.h"
#include "kit/SceneRegistry.h"

namespace glint::editor {

void registerScenes() {
    kit::SceneRegistry::registerScene(QStringLiteral("EditViewController"),
                                      [] { return new EditViewController; });
}

}  // namespace glint::editor
