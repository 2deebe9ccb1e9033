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
#include "editor/FilterGroupTool.h"
#include "editor/GifTool.h"
#include "kit/RenderQueue.h"

#include <functional>

namespace glint::editor {

EditorTool::EditorTool(EditViewController* editor) : QObject(editor), editor_(editor) {}

namespace {

// A tool whose steps are still carried out by the editor screen itself.
class ScreenTool : public EditorTool {
public:
    struct Steps {
        std::function<void()> open, done, cancel;
        std::function<bool()> isOpen;
        std::function<QList<kit::Strip*>()> strips;
        std::function<void(kit::Strip*, kit::StripIndex)> select;
        std::function<void()> dropPendingWork;
    };
    ScreenTool(EditViewController* editor, Steps steps) : EditorTool(editor), steps_(std::move(steps)) {}
    bool open() override {
        steps_.open();
        return true;
    }
    void done() override { steps_.done(); }
    void cancel() override { steps_.cancel(); }
    bool isOpen() const override { return steps_.isOpen(); }
    QList<kit::Strip*> strips() const override { return steps_.strips ? steps_.strips() : QList<kit::Strip*>{}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override {
        if (steps_.select) steps_.select(strip, index);
    }
    void dropPendingWork() override {
        if (steps_.dropPendingWork) steps_.dropPendingWork();
    }

private:
    Steps steps_;
};

}  // namespace

std::vector<EditorTool*> makeEditorTools(EditViewController* e) {
    auto screenTool = [e](ScreenTool::Steps steps) -> EditorTool* { return new ScreenTool(e, std::move(steps)); };
    const auto at0 = [](kit::Panel* p) { return p->bottomConstant() == 0; };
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
        screenTool({[e] { e->openFaceTool(); }, [e] { e->facedoneAction(); }, [e] { e->faceCrossAction(); },
                    [e, at0] { return at0(e->slimView_); }, [e] { return QList<kit::Strip*>{e->faceCollectionView_}; },
                    [e](kit::Strip*, kit::StripIndex i) { e->selectFaceItem(i.item); },
                    [e] { e->faceSearch()->cancel(); }}),
    };
}

}  // namespace glint::editor
