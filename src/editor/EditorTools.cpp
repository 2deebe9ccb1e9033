// The editor's tools in tool-strip order: adding a tool is its own files and
// one line here.
#include "editor/EditorTool.h"
#include "editor/ToolHost.h"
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
#include "editor/EditorGeometry.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"
#include "kit/RenderQueue.h"
#include "kit/Screen.h"

namespace glint::editor {

// The host's screen becomes the QObject parent and deletes the tool with itself, so the plain
// pointers from makeEditorTools need no other owner.
EditorTool::EditorTool(ToolHost* host) : QObject(host->screen()), host_(host) {}

const kit::AssetCatalog& EditorTool::assets() const { return host_->context().service<kit::AssetCatalog>(); }

// Each call takes a new ticket, which makes an earlier waiting finish void. If the counter goes
// from 4 to 5, the callback holds 5; an abandonFinish() moves the counter to 6 and the callback
// then does nothing.
void EditorTool::finishWhenIdle(kit::RenderQueue* queue, std::function<void()> finish) {
    const quint64 ticket = ++finishTicket_;
    queue->whenIdle([this, ticket, finish = std::move(finish)] {
        if (ticket == finishTicket_ && isOpen()) finish();
    });
}

QImage ToolHost::aspectFitImage(const QImage& image, QSizeF size) const {
    // Without the `editor::` qualifier the name would find this member, which takes no scale.
    return editor::aspectFitImage(image, size, kit::screenMetrics().scale);
}

// The position in this list is the item number on the tool strip.
std::vector<EditorTool*> makeEditorTools(ToolHost* e) {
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
