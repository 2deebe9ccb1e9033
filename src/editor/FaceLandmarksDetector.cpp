#include "editor/FaceLandmarksDetector.h"

#include "fx/Parallel.h"
#include "kit/AppContext.h"
#include "media/FaceLandmarks.h"

#include <QFont>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace glint::editor {
namespace {

// How the 68 landmark points become the twelve regions. Points are numbered
// in the standard 68-point layout: jaw 0-16 (from the picture's left ear over
// the chin to its right ear, chin at 8), eyebrows 17-21 and 22-26, nose
// bridge 27-30 (30 the tip), lower nose 31-35 (wing to wing, 33 under the
// tip), eyes 36-41 and 42-47, outer lips 48-59 (48 and 54 the corners, 51
// the top and 57 the bottom of the mouth), inner lips 60-67.
//   FaceContour  0..16 (17 points; 3 and 14 span the cheeks, 8 the chin)
//   LeftEye      36..41, the eye on the picture's left; RightEye 42..47
//   LeftPupil    one point: the centre of the left eye's outline; there is
//                no pupil landmark, and the outline's centre sits on it for
//                an open eye looking ahead. RightPupil likewise.
//   Nose         31..35, the lower outline wing to wing (2 = under the tip,
//                4 = the right wing: half the nose's width apart)
//   NoseCrest    27..30, the bridge down to the tip
//   MedianLine   27, 28, 29, 30, 33, 51, 62, 66, 57, 8: down the middle of
//                the face from between the eyes to the chin (3 = nose tip)
//   OuterLips    14 points round the mouth: the upper edge 48..54 (corner to
//                corner, 3 = its top centre 51), then the lower edge back
//                from the right corner: the midpoint of 54-55, 55..59 and the
//                midpoint of 59-48 (10 = its bottom centre 57)
//   InnerLips    60..67
//   LeftEyeBrow  17..21; RightEyeBrow 22..26
QList<QPointF> range(const QList<QPointF>& p, int first, int last) {
    QList<QPointF> out;
    for (int i = first; i <= last; ++i) out.append(p[i]);
    return out;
}

QPointF centre(const QList<QPointF>& pts) {
    QPointF sum;
    for (const QPointF& q : pts) sum += q;
    return pts.isEmpty() ? QPointF() : sum / double(pts.size());
}

struct RegionStyle {
    QColor colour;
    bool closed;
};

RegionStyle styleOf(FaceRegion r) {
    const QColor magenta(255, 0, 255), cyan(0, 255, 255), green(0, 255, 0), gray(128, 128, 128),
        red(255, 0, 0), blue(0, 0, 255);
    switch (r) {
    case FaceRegion::FaceContour: return {magenta, false};
    case FaceRegion::LeftEye:
    case FaceRegion::RightEye:
    case FaceRegion::LeftPupil:
    case FaceRegion::RightPupil: return {cyan, true};
    case FaceRegion::Nose:
    case FaceRegion::NoseCrest: return {green, false};
    case FaceRegion::MedianLine: return {gray, false};
    case FaceRegion::OuterLips:
    case FaceRegion::InnerLips: return {red, true};
    case FaceRegion::LeftEyeBrow:
    case FaceRegion::RightEyeBrow: return {blue, false};
    }
    return {Qt::white, false};
}

}  // namespace

FaceRegions faceRegionsFromLandmarks(const QList<QPointF>& p) {
    FaceRegions r;
    if (p.size() < media::FaceLandmarkFinder::kPointCount) return r;
    const auto at = [&](FaceRegion region) -> QList<QPointF>& { return r[int(region)]; };
    at(FaceRegion::FaceContour) = range(p, 0, 16);
    at(FaceRegion::LeftEye) = range(p, 36, 41);
    at(FaceRegion::RightEye) = range(p, 42, 47);
    at(FaceRegion::LeftPupil) = {centre(range(p, 36, 41))};
    at(FaceRegion::RightPupil) = {centre(range(p, 42, 47))};
    at(FaceRegion::Nose) = range(p, 31, 35);
    at(FaceRegion::NoseCrest) = range(p, 27, 30);
    for (int i : {27, 28, 29, 30, 33, 51, 62, 66, 57, 8}) at(FaceRegion::MedianLine).append(p[i]);
    QList<QPointF>& lips = at(FaceRegion::OuterLips);
    lips = range(p, 48, 54);
    lips.append((p[54] + p[55]) / 2);
    lips.append(range(p, 55, 59));
    lips.append((p[59] + p[48]) / 2);
    at(FaceRegion::InnerLips) = range(p, 60, 67);
    at(FaceRegion::LeftEyeBrow) = range(p, 17, 21);
    at(FaceRegion::RightEyeBrow) = range(p, 22, 26);
    return r;
}

FaceScreenPoints FaceLandmarksDetector::screenPoints() const {
    QMutexLocker lock(&screenPointsMutex_);
    return screenPoints_;
}

void FaceLandmarksDetector::clearScreenPoints() {
    QMutexLocker lock(&screenPointsMutex_);
    screenPoints_ = {};
}

FaceLandmarksDetector::FaceLandmarksDetector(media::FaceLandmarkFinder* finder)
    : finder_(finder ? finder : &media::FaceLandmarkFinder::shared()) {}

FaceLandmarks FaceLandmarksDetector::detectFaceLandmarks(const QImage& image) {
    annotated_ = image;
    boxes_.clear();
    FaceLandmarks result;
    if (image.isNull()) return result;

    const QList<media::DetectedFace> faces = finder_->find(image);
    if (faces.isEmpty()) return result;

    // Image points: pixels over the device pixel ratio.
    const double dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    const QSizeF size(image.width() / dpr, image.height() / dpr);
    const QSize canvas(std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height()))));

    // The annotated copy: one pixel per image point.
    QImage drawn(canvas, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(canvas)), image);
    QFont labelFont = painter.font();
    labelFont.setPixelSize(16);

    for (const media::DetectedFace& face : faces) {
        QList<QPointF> pts;
        pts.reserve(face.points.size());
        for (const QPointF& q : face.points) pts.append(q / dpr);
        const FaceRegions regions = faceRegionsFromLandmarks(pts);
        if (regions[int(FaceRegion::FaceContour)].isEmpty()) continue;  // no landmarks: skipped
        const QRectF box(face.box.topLeft() / dpr, face.box.size() / dpr);
        boxes_.append(box);

        painter.setPen(QPen(QColor(255, 127, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        for (int ri = 0; ri < kFaceRegionCount; ++ri) {
            const QList<QPointF>& region = regions[ri];
            const RegionStyle style = styleOf(FaceRegion(ri));
            // Lines first, dots and numbers on top.
            QPainterPath path;
            for (int i = 0; i < region.size(); ++i) {
                if (i == 0) path.moveTo(region[i]);
                else path.lineTo(region[i]);
            }
            if (style.closed && region.size() > 1) path.closeSubpath();
            painter.setPen(QPen(style.colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.colour);
            for (const QPointF& q : region) painter.drawEllipse(QRectF(q.x() - 2, q.y() - 2, 4, 4));
            painter.setFont(labelFont);
            painter.setPen(Qt::white);
            for (int i = 0; i < region.size(); ++i)
                painter.drawText(region[i], QString::asprintf("%d", int(region.indexOf(region[i]))));

            // The region's points with the origin at the bottom-left.
            QList<QPointF> flipped;
            for (const QPointF& q : region) flipped.append(QPointF(q.x(), size.height() - q.y()));
            fields_[ri] = flipped;
        }
        // The tools work on one face, the largest (the first found), for
        // every item.
        if (result.hasFace()) continue;
        result.faceContour = regions[int(FaceRegion::FaceContour)];
        result.leftPupil = regions[int(FaceRegion::LeftPupil)];
        result.rightPupil = regions[int(FaceRegion::RightPupil)];
        result.nose = regions[int(FaceRegion::Nose)];
        result.outerLips = regions[int(FaceRegion::OuterLips)];
        result.medianLine = regions[int(FaceRegion::MedianLine)];
    }
    painter.end();
    if (boxes_.isEmpty()) return result;
    annotated_ = drawn;

    QMutexLocker lock(&screenPointsMutex_);
    FaceScreenPoints& slot = screenPoints_;
    slot.faceContour += result.faceContour;
    slot.leftPupil += result.leftPupil;
    slot.rightPupil += result.rightPupil;
    slot.nose += result.nose;
    slot.outerLips += result.outerLips;
    slot.medianLine += result.medianLine;
    return result;
}

QString FaceLandmarksDetector::unavailableReason() {
    media::FaceLandmarkFinder& finder = finder_ ? *finder_ : media::FaceLandmarkFinder::shared();
    if (finder.load()) return {};
    const QString why = finder.loadError();
    return why.isEmpty() ? QStringLiteral("The face landmark model could not be read.") : why.section(QLatin1Char('\n'), 0, 0);
}

void installFaceLandmarksDetector(kit::AppContext& context) {
    context.service<FaceDetection>().factory = [] { return std::make_unique<FaceLandmarksDetector>(); };
    // Reading the model takes a second or two: do it on the worker pool now,
    // so the face tool does not stall the first time it opens (a search
    // that comes earlier simply waits for the read to finish). The read
    // holds what it reads into and gives up when the program ends.
    fx::runOnPool(media::FaceLandmarkFinder::shared().loadTask([] { return fx::poolStopping(); }));
}

}  // namespace glint::editor
