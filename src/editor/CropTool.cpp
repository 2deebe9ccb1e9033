// The Crop tool: a scaled snapshot of the picture goes to the cropper; the
// crop the user confirms becomes the committed working image and a history
// entry.
#include "editor/EditViewController.h"
#include "editor/Cropper.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Screen.h"

#include <QPainter>

namespace glint::editor {

QImage EditViewController::cropperSourceImage(const QImage& snapshot, QSizeF viewSize, double scale) {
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

void EditViewController::openCropTool() {
    blurSliderView_->hide();
    const QImage snapshot = containerSnapshot();
    if (snapshot.isNull()) return;  // nothing to crop: the tool does not open
    const QImage source = cropperSourceImage(snapshot, QSizeF(size()), kit::screenMetrics().scale);
    if (source.isNull()) return;
    auto* cropper = new Cropper(source, std::nullopt, false);
    cropper->setDelegate(this);
    cropper_ = cropper;
    present(cropper, true, {});
    animateForHalfSecond([](EditViewController* vc) { vc->applyPanelLayout(PanelLayout::Strip, -300); });
}

void EditViewController::cropperDidConfirm(Cropper* cropper, std::optional<CropState> state) {
    applyCropResult(cropper, state);
}

void EditViewController::cropperDidCancel(Cropper*) {
    // The cropper closes itself; the editor keeps its picture and layout.
    cropper_ = nullptr;
}

void EditViewController::applyCropResult(Cropper* cropper, std::optional<CropState> state) {
    const QImage source = cropper ? cropper->sourceImage() : QImage();
    if (cropper) cropper->dismiss(true);
    cropper_ = nullptr;
    // Every ending closes the same way, with the filter panel out of sight,
    // whether a crop was kept or not.
    const auto closeLayout = [this] {
        animate(0, [](EditViewController* vc) { vc->applyPanelLayout(PanelLayout::Strip, -300); });
    };
    animate(0, [](EditViewController* vc) { vc->applyPanelLayout(PanelLayout::Strip, 0); });
    const QImage cropped = state ? cropImage(source, *state) : QImage();
    if (cropped.isNull()) {
        closeLayout();
        return;
    }
    cropperState_ = state;
    frontImageView_->setImage(cropped);
    backUpimageView_->setImage(cropped);
    commitImage(cropped);
    resetFilterPreviews();
    closeLayout();
}

}  // namespace glint::editor
