// The Crop tool: the cropper over the editor and the crop's commit.
#include "editor/CropTool.h"
#include "editor/EditViewController.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Screen.h"

#include <QPainter>
#include <cmath>

namespace glint::editor {


CropTool::CropTool(EditViewController* editor) : EditorTool(editor) { setObjectName("cropTool"); }

CropTool::~CropTool() {
    if (cropper_) cropper_->setDelegate(nullptr);
}

QImage CropTool::cropperSourceImage(const QImage& snapshot, QSizeF viewSize, double scale) {
    if (snapshot.isNull() || viewSize.isEmpty()) return {};
    const QSizeF s = kit::pointSize(snapshot);
    // A landscape picture fills the view's height less 200 points, anything
    // else the view's width.
    const double f = s.height() < s.width() ? (viewSize.height() - 200) / s.height() : viewSize.width() / s.width();
    if (!(f > 0) || !std::isfinite(f)) return {};
    const QSizeF target(s.width() * f, s.height() * f);
    QImage out = kit::makeImageContext(target, scale, false);
    if (out.isNull()) return {};
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), target), snapshot);
    p.end();
    return out;
}

bool CropTool::open() {
    editor_->putAwayFloatingControls();
    const QImage snapshot = editor_->containerSnapshot();
    if (snapshot.isNull()) return false;  // nothing to crop: the tool does not open
    const QImage source = cropperSourceImage(snapshot, QSizeF(editor_->size()), kit::screenMetrics().scale);
    if (source.isNull()) return false;
    auto* cropper = new Cropper(source, std::nullopt, false);
    cropper->setDelegate(this);
    cropper_ = cropper;
    editor_->present(cropper, true, {});
    editor_->animateForHalfSecond([](EditViewController* vc) { vc->showToolStripOnly(); });
    return true;
}

void CropTool::cropperDidConfirm(Cropper* cropper, std::optional<CropState> state) {
    applyCropResult(cropper, state);
}

void CropTool::cropperDidCancel(Cropper*) {
    // The cropper closes itself; the editor keeps its picture and layout.
    cropper_ = nullptr;
}

void CropTool::applyCropResult(Cropper* cropper, std::optional<CropState> state) {
    const QImage source = cropper ? cropper->sourceImage() : QImage();
    if (cropper) cropper->dismiss(true);
    cropper_ = nullptr;
    // Every ending closes the same way, at once, with the tool strip alone,
    // whether a crop was kept or not.
    const auto closeLayout = [this] { editor_->animate(0, [](EditViewController* vc) { vc->showToolStripOnly(); }); };
    const QImage cropped = state ? cropImage(source, *state) : QImage();
    if (cropped.isNull()) {
        closeLayout();
        return;
    }
    cropperState_ = state;
    editor_->frontImageView()->setImage(cropped);
    editor_->backUpimageView()->setImage(cropped);
    editor_->commitImage(cropped);
    editor_->restartPreviews();
    closeLayout();
}

}  // namespace glint::editor
