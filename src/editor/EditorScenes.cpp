#include "editor/EditorScenes.h"

namespace glint::editor {

void registerScenes() {}

}  // namespace glint::editor
