// The face tool's items and sliders: slim face, eyes, jawline, nose and lips
// reshape the picture with bump and pinch distortions centred on face
// landmarks; "Orignal" shows the picture the tool opened with. The tool's
// opening, done and cancel are with the other panels (ToolPanels.cpp).
//
// Geometry. The distortions run on `faceSliderCopyImage`, the picture as the
// preview shows it (aspect-fitted to the preview at the screen's scale), so
// a landmark in preview coordinates times the screen scale is a pixel of it.
// Radii are the sliders' values, in pixels of that picture.
#include "editor/EditViewController.h"
#include "editor/FaceLandmarksDetector.h"
#include "editor/FloatSlider.h"
#include "fx/filters/FilterKinds.h"
#include "kit/ImageView.h"
#include "kit/Screen.h"

#include <QLineF>

namespace glint::editor {
namespace {

enum FaceItem { FaceItemOriginal = 0, FaceItemFace, FaceItemEye, FaceItemJawline, FaceItemNose, FaceItemLips };

struct Distortion {
    bool pinch;
    QPointF centre;  // pixels
    double scale;
};

// Runs the distortions one after another on `base`, each with `radius`;
// a null image when one of them fails.
QImage distort(const QImage& base, const QList<Distortion>& steps, double radius) {
    QImage out = base;
    for (const Distortion& d : steps) {
        auto kind = fx::makeFilterKind(d.pinch ? fx::FilterKindId::PinchDistortion : fx::FilterKindId::BumpDistortion);
        if (!kind) return {};
        kind->setVector(QStringLiteral("center"), {d.centre.x(), d.centre.y()});
        kind->setScalar(QStringLiteral("radius"), std::max(0.0, radius));
        kind->setScalar(QStringLiteral("scale"), d.scale);
        out = kind->apply(out);
        if (out.isNull()) return {};
    }
    return out;
}

bool has(const QList<QPointF>& points, int index) { return index >= 0 && index < points.size(); }

}  // namespace

void EditViewController::connectFaceSliders() {
    connect(faceSlider_, &FloatSlider::floatValueChanged, this, [this](double v) { faceSliderAction(v); });
    connect(eyeSlider_, &FloatSlider::floatValueChanged, this, [this](double v) { eyeSliderAction(v); });
    connect(jawSlider_, &FloatSlider::floatValueChanged, this, [this](double v) { jawSliderAction(v); });
    connect(noseSlider_, &FloatSlider::floatValueChanged, this, [this](double v) { noseSliderAction(v); });
    connect(lipsSlider_, &FloatSlider::floatValueChanged, this, [this](double v) { lipsSliderAction(v); });
}

void EditViewController::convertFaceLandmarks(const FaceLandmarks& found) {
    const auto convert = [this](const QList<QPointF>& in, QList<QPointF>& out) {
        for (const QPointF& p : in) out.append(frontImageView_->viewPointForImagePoint(p));
    };
    convert(found.faceContour, convertedPoint_);
    convert(found.leftPupil, leftEyeConvertedPoint_);
    convert(found.rightPupil, rightEyeConvertedPoint_);
    convert(found.outerLips, lipsConvertedPoint_);
    convert(found.nose, noseConvertedPoint_);
    convert(found.medianLine, medianConvertedPoint_);
}

void EditViewController::setupFaceSlider() {
    // One face with a full contour: the slider reaches across the cheeks.
    const bool fullContour = convertedPoint_.size() == 17;
    faceSlider_->setMinimumValue(0);
    faceSlider_->setMaximumValue(fullContour ? QLineF(convertedPoint_[3], convertedPoint_[14]).length() : 10);
    faceSlider_->setFloatValue(0);
    scaleValue_ = fullContour ? 0.1 : 0;
    // The slimming is centred on the nose tip: without it the slider rests.
    faceSlider_->setEnabled(has(medianConvertedPoint_, 3));
}

void EditViewController::selectFaceItem(int index) {
    if (index < FaceItemOriginal || index > FaceItemLips) return;
    getindex_ = index;
    resetFaceTools();
    if (index == FaceItemOriginal) {
        frontImageView_->setImage(faceCopiedImage_);
        faceCollectionView_->reloadData();
        return;
    }

    // The items build on one another: start from the picture as it is now.
    const QImage snapshot = containerSnapshot();
    if (!snapshot.isNull()) {
        frontImageView_->setImage(aspectFitImage(snapshot, QSizeF(frontImageView_->size())));
        // The base of the distortions is the picture the landmarks are found
        // on, so landmark pixels and base pixels always agree.
        faceSliderCopyImage_ = frontImageView_->image();
    }
    // The item's slider comes once the landmarks of that picture are found.
    searchFace(faceSliderCopyImage_, [this, index](const FaceLandmarks& found) { showFaceItem(index, found); });
    faceCollectionView_->reloadData();
}

void EditViewController::showFaceItem(int index, const FaceLandmarks& found) {
    convertFaceLandmarks(found);

    FloatSlider* slider = nullptr;
    double maximum = 0;
    bool usable = true;
    switch (index) {
    case FaceItemFace:
        setupFaceSlider();
        slider = faceSlider_;
        maximum = faceSlider_->maximumValue();
        usable = has(medianConvertedPoint_, 3);
        break;
    case FaceItemEye:
        slider = eyeSlider_;
        maximum = 40;
        usable = has(leftEyeConvertedPoint_, 0) && has(rightEyeConvertedPoint_, 0);
        break;
    case FaceItemJawline:
        slider = jawSlider_;
        usable = has(convertedPoint_, 14);
        if (usable) maximum = QLineF(convertedPoint_[0], convertedPoint_[14]).length() + 20;
        break;
    case FaceItemNose:
        slider = noseSlider_;
        usable = has(noseConvertedPoint_, 4) && has(medianConvertedPoint_, 3);
        if (usable) maximum = QLineF(noseConvertedPoint_[2], noseConvertedPoint_[4]).length() * 3.5;
        break;
    case FaceItemLips:
        slider = lipsSlider_;
        usable = has(lipsConvertedPoint_, 13);
        if (usable) maximum = QLineF(lipsConvertedPoint_[3], lipsConvertedPoint_[10]).length() * 1.3;
        break;
    default: break;
    }
    if (slider) {
        // Without the landmarks the item needs, its slider stays at 0 and
        // does nothing.
        slider->setMinimumValue(0);
        slider->setMaximumValue(usable ? maximum : 0);
        slider->setFloatValue(0);
        slider->setEnabled(usable);
        slider->show();
    }
    faceCollectionView_->reloadData();
}

void EditViewController::applyFaceDistortion(const QList<QPointF>& centres, bool pinch, double scale,
                                             double radius) {
    if (faceSliderCopyImage_.isNull() || centres.isEmpty()) return;
    QList<Distortion> steps;
    for (const QPointF& c : centres) steps.append({pinch, c, scale});
    const QImage result = distort(faceSliderCopyImage_, steps, radius);
    if (result.isNull()) return;  // the preview stays as it was
    frontImageView_->setImage(result);
}

void EditViewController::faceSliderAction(double radius) {
    if (!has(medianConvertedPoint_, 3)) return;
    const double s = kit::screenMetrics().scale;
    applyFaceDistortion({medianConvertedPoint_[3] * s}, true, scaleValue_, radius);
}

void EditViewController::eyeSliderAction(double radius) {
    if (!has(leftEyeConvertedPoint_, 0) || !has(rightEyeConvertedPoint_, 0)) return;
    const double s = kit::screenMetrics().scale;
    applyFaceDistortion({leftEyeConvertedPoint_[0] * s, rightEyeConvertedPoint_[0] * s}, false, 0.4, radius);
}

void EditViewController::jawSliderAction(double radius) {
    if (!has(convertedPoint_, 8)) return;
    const double s = kit::screenMetrics().scale;
    // Centred 15 pixels above the chin point, inside the jaw.
    const QPointF chin = convertedPoint_[8] * s;
    applyFaceDistortion({QPointF(chin.x(), chin.y() - 15)}, false, -0.2, radius);
}

void EditViewController::noseSliderAction(double radius) {
    if (!has(medianConvertedPoint_, 3)) return;
    const double s = kit::screenMetrics().scale;
    applyFaceDistortion({medianConvertedPoint_[3] * s}, false, 0.3, radius);
}

void EditViewController::lipsSliderAction(double radius) {
    if (!has(lipsConvertedPoint_, 13)) return;
    const double s = kit::screenMetrics().scale;
    QList<QPointF> centres;
    for (int i : {7, 8, 9, 10, 11, 12, 13, 0, 1, 2, 3, 4, 5, 6}) centres.append(lipsConvertedPoint_[i] * s);
    applyFaceDistortion(centres, false, 0.3, radius);
}

}  // namespace glint::editor
