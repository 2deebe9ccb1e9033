#pragma once
// The Crop tool: a scaled snapshot of the picture goes to the cropper screen;
// the crop the user confirms becomes the committed working image and a
// history entry. The tool has no panel of its own: the cropper is a screen
// presented over the editor.
#include "editor/Cropper.h"
#include "editor/EditorTool.h"

#include <QImage>
#include <QPointer>
#include <optional>

namespace glint::editor {

class CropTool : public EditorTool, public CropperDelegate {
    Q_OBJECT
public:
    explicit CropTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Crop"), QStringLiteral("crop")}; }
    ~CropTool() override;

    // The snapshot redrawn for the cropper: a landscape picture to the view's
    // height less 200 points, anything else to the view's width.
    static QImage cropperSourceImage(const QImage& snapshot, QSizeF viewSize, double scale);

    bool open() override;
    // The cropper ends the tool itself (confirm or cancel).
    void done() override {}
    void cancel() override {}
    bool isOpen() const override { return false; }

    // The cropper on screen (null when none).
    Cropper* cropper() const { return cropper_.data(); }
    // The crop last committed (none before the first).
    const std::optional<CropState>& cropperState() const { return cropperState_; }
    // Commits `state` cut from the cropper's picture (nothing for none or an
    // empty cut) and closes the cropper.
    void applyCropResult(Cropper* cropper, std::optional<CropState> state);

    void cropperDidConfirm(Cropper* cropper, std::optional<CropState> state) override;
    void cropperDidCancel(Cropper* cropper) override;

private:
    QPointer<Cropper> cropper_;
    std::optional<CropState> cropperState_;
};

}  // namespace glint::editor
