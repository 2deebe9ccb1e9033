// The editor's tools in tool-strip order: adding a tool is its own files and
// one line here.
#include "editor/EditViewController.h"
#include "editor/AdjustTool.h"
#include "editor/BlurTool.h"
#include "editor/BorderTool.h"
#include "editor/BrushTool.h"
#include "editor/ColorLookupTool.h"
#include "editor/CropTool.h"
#include "editor/EffectsTool.h"
#include "editor/FaceTool.h"
#include "editor/FilterGroupTool.h"
#include "editor/GifTool.h"

namespace glint::editor {

EditorTool::EditorTool(EditViewController* editor) : QObject(editor), editor_(editor) {}

std::vector<EditorTool*> makeEditorTools(EditViewController* e) {
    return {
        new CropTool(e),
        new FilterGroupTool(e),
        new ColorLookupTool(e),
        new GifTool(e),
        new BrushTool(e),
        new BorderTool(e),
        new AdjustTool(e),
        new BlurTool(e),
        new EffectsTool(e),
        new FaceTool(e),
    };
}

}  // namespace glint::editor
