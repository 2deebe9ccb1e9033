// Opening and closing of the face tool's panel (the crop, GIF, border,
// colour-lookup and effects tools live in their own files; adjust, blur and
// brush with their tool files). Item actions live with each tool.
#include "editor/EditViewController.h"
#include "editor/EditorGeometry.h"
#include "editor/FaceLandmarksDetector.h"
#include "editor/FloatSlider.h"
#include "imaging/EditorTables.h"
#include "imaging/ColorHex.h"
#include "imaging/TextTables.h"
#include "kit/Alert.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"
#include "kit/Screen.h"

#include <QLineF>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace glint::editor {

// ---- Face -----------------------------------------------------------------------

void EditViewController::resetFaceTools() {
    // The search is cancelled before the points are cleared, since its result is what fills them
    // again.
    faceSearch_->cancel();
    convertedPoint_.clear();
    leftEyeConvertedPoint_.clear();
    rightEyeConvertedPoint_.clear();
    noseConvertedPoint_.clear();
    lipsConvertedPoint_.clear();
    medianConvertedPoint_.clear();
    clearFaceScreenPoints();
    for (auto* s : {faceSlider_, eyeSlider_, jawSlider_, noseSlider_, lipsSlider_}) s->hide();
}

// The panel comes up only once the search reports a face; until then only the picture in the view
// changes. Without a snapshot the view keeps its picture too, though points and sliders have been
// reset by then.
void EditViewController::openFaceTool() {
    faceCollectionView_->reloadData();
    resetFaceTools();
    const QImage snapshot = containerSnapshot();
    if (snapshot.isNull()) return;  // no picture: the tool stays closed
    // The snapshot is kept as taken, before fitting, for faceCrossAction() to put back.
    faceCopiedImage_ = snapshot;
    frontImageView_->setImage(aspectFitImage(faceCopiedImage_, QSizeF(frontImageView_->size())));
    // Read back from the view, because facedoneAction() compares the view's image with this one to
    // tell whether anything changed.
    faceSliderCopyImage_ = frontImageView_->image();
    faceOpeningImage_ = faceSliderCopyImage_;
    // The fitted snapshot is already in the view at this point, so this exit has to replace it.
    if (const QString why = faceDetector_->unavailableReason(); !why.isEmpty()) {
        kit::showAlert(this, tr("Alert"), tr("Face detection is unavailable: %1").arg(why));
        frontImageView_->setImage(backUpImage());
        return;
    }
    searchFace(faceSliderCopyImage_, [this](const FaceLandmarks& found) {
        if (!found.hasFace()) {
            kit::showAlert(this, tr("Alert"), tr("No Face Found"),
                           {{tr("OK"), kit::AlertAction::Style::Default, [] {
                                 std::puts("Ok button tapped");
                                 std::fflush(stdout);
                             }}});
            return;
        }
        btnView_->hide();
        slimView_->raise();
        // 0 is the open position; faceCrossAction() and facedoneAction() send the panel back to
        // -900.
        slimView_->setBottomConstant(0);
        faceSlider_->show();
        convertFaceLandmarks(found);
        setupFaceSlider();
    });
}

// Leaves the committed picture and its history alone: only the view is set back, to the snapshot
// taken on opening.
void EditViewController::faceCrossAction() {
    faceSearch_->cancel();
    btnView_->show();
    slimView_->setBottomConstant(-900);
    frontImageView_->setImage(faceCopiedImage_);
    getindex_ = 1;
}

void EditViewController::facedoneAction() {
    faceSearch_->cancel();
    btnView_->show();
    slimView_->setBottomConstant(-900);
    // Nothing moved: no history step.
    if (frontImageView_->hasImage() && !samePicture(frontImageView_->image(), faceOpeningImage_)) {
        // The commit comes first because showWorkingImage() shows the committed picture; called
        // earlier, it would bring back the one from before the edit.
        commitImage(frontImageView_->image());
        showWorkingImage();
        resetFilterPreviews();
    }
    getindex_ = 1;
}

}  // namespace glint::editor
