#include "editor/EditorScenes.h"
#include "editor/EditViewController.h"
#include "editor/EditorGeometry.h"
#include "kit/Alert.h"
#include "kit/SceneRegistry.h"

namespace glint::editor {

void registerScenes() {
    kit::SceneRegistry::registerScene(QStringLiteral("EditViewController"),
                                      [] { return new EditViewController; });
}

kit::ViewController* presentEditor(kit::ViewController* presenter, const QImage& image) {
    if (!presenter) return nullptr;
    if (!isEditableImage(image)) {
        kit::showAlert(presenter, QObject::tr("Alert"), QObject::tr("This photo cannot be opened."));
        return nullptr;
    }
    kit::ViewController* editor = kit::SceneRegistry::instantiate(QStringLiteral("EditViewController"));
    kit::handOffImage(editor, "receivedImage", image);
    presenter->present(editor, true);
    return editor;
}

}  // namespace glint::editor
