// The Crop tool: the cropper over the editor and the crop's commit.
#include "editor/CropTool.h"
#include "editor/ToolHost.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/Screen.h"

#include <QPainter>
#include <cmath>

namespace glint::editor {


CropTool::CropTool(ToolHost* host) : EditorTool(host) { setObjectName("cropTool"); }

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
    host_->putAwayFloatingControls();
    const QImage snapshot = host_->pictureSnapshot();
    if (snapshot.isNull()) return false;  // nothing to crop: the tool does not open
    const QImage source = cropperSourceImage(snapshot, QSizeF(host_->screen()->size()), kit::screenMetrics().scale);
    if (source.isNull()) return false;
    auto* cropper = new Cropper(source, std::nullopt, false);
    cropper->setDelegate(this);
    cropper_ = cropper;
    host_->presentOver(cropper);
    host_->animateForHalfSecond([this] { host_->showToolStripOnly(); });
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
    const auto closeLayout = [this] { host_->animate(0, [this] { host_->showToolStripOnly(); }); };
    const QImage cropped = state ? cropImage(source, *state) : QImage();
    if (cropped.isNull()) {
        closeLayout();
        return;
    }
    cropperState_ = state;
    host_->frontImageView()->setImage(cropped);
    host_->commitImage(cropped);
    host_->restartPreviews();
    closeLayout();
}

}  // namespace glint::editor
