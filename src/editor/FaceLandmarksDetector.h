#pragma once
// The editor's face detector: finds the faces of a picture, groups their 68
// landmark points into the twelve named regions the face tools and the
// annotated copy use, and draws that copy (face box, regions as dots and
// lines, every point numbered).
//
// Besides the landmarks it returns, each detection appends the six regions
// the face tools read to the detector's point lists (screenPoints), in image
// points with the origin at the top-left; several detections follow one
// another there until clearScreenPoints().
#include "editor/FaceDetection.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>

namespace glint::kit {
class AppContext;
}
namespace glint::media {
class FaceLandmarkFinder;
}

namespace glint::editor {

// The twelve landmark regions of one face, in the order they are drawn.
enum class FaceRegion {
    FaceContour, LeftEye, RightEye, LeftPupil, RightPupil, Nose, NoseCrest, MedianLine,
    OuterLips, InnerLips, LeftEyeBrow, RightEyeBrow
};
constexpr int kFaceRegionCount = 12;

// One face's regions; index by int(FaceRegion).
using FaceRegions = std::array<QList<QPointF>, kFaceRegionCount>;

// Groups the 68 landmark points (any unit, top-left origin) into regions.
// Fewer than 68 points give empty regions.
FaceRegions faceRegionsFromLandmarks(const QList<QPointF>& points68);

// The six regions of every detection so far, one after another.
struct FaceScreenPoints {
    QList<QPointF> faceContour, leftPupil, rightPupil, nose, outerLips, medianLine;
};

class FaceLandmarksDetector : public FaceDetector {
public:
    // `finder` null: the shared finder that reads the installed model.
    explicit FaceLandmarksDetector(media::FaceLandmarkFinder* finder = nullptr);

    // Finds every face (largest first) and returns the points of the
    // largest, in image points (pixels over the device pixel ratio),
    // top-left origin; every face is drawn on the annotated copy. Runs to
    // its end before returning.
    FaceLandmarks detectFaceLandmarks(const QImage& image) override;
    // The landmark model could not be read: says so, with the reason.
    QString unavailableReason() override;

    // The picture of the last detection with every face annotated, one
    // pixel per image point; the picture itself when no face was found.
    const QImage& annotatedImage() const { return annotated_; }
    // The face boxes of the last detection (image points, top-left origin).
    const QList<QRectF>& faceBoxes() const { return boxes_; }
    // The regions of the last face drawn, in image points with the origin at
    // the bottom-left (as the drawing works); a region stays empty when no
    // face has been drawn.
    const QList<QPointF>& lastFaceRegion(FaceRegion region) const { return fields_[int(region)]; }
    // The regions of every detection since the last clear (any thread).
    FaceScreenPoints screenPoints() const;
    void clearScreenPoints();

private:
    media::FaceLandmarkFinder* finder_;
    mutable QMutex screenPointsMutex_;
    FaceScreenPoints screenPoints_;
    QImage annotated_;
    QList<QRectF> boxes_;
    FaceRegions fields_;
};

// Makes every new editor of `context` use a FaceLandmarksDetector (called at
// start-up); the landmark model is read when first needed.
void installFaceLandmarksDetector(kit::AppContext& context);

}  // namespace glint::editor
