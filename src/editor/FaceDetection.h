#pragma once
// Face landmarks for the editor's face tool. The editor owns one detector
// and asks it, synchronously, for the landmarks of the picture on screen.
// Points are in image points with the origin at the top-left corner.
#include <QImage>
#include <QList>
#include <QPointF>
#include <functional>
#include <memory>

namespace glint::editor {

struct FaceLandmarks {
    QList<QPointF> faceContour;
    QList<QPointF> leftPupil;
    QList<QPointF> rightPupil;
    QList<QPointF> outerLips;
    QList<QPointF> nose;
    QList<QPointF> medianLine;
    bool hasFace() const { return !faceContour.isEmpty(); }
};

class FaceDetector {
public:
    virtual ~FaceDetector();
    // Runs to its end before returning; no face gives empty landmarks.
    virtual FaceLandmarks detectFaceLandmarks(const QImage& image) = 0;
    // Why this detector cannot search at all (empty when it can).
    virtual QString unavailableReason() { return {}; }
};

// A detector that never finds a face (used until a real one is installed).
class NoFaceDetector : public FaceDetector {
public:
    FaceLandmarks detectFaceLandmarks(const QImage&) override { return {}; }
};

// The editor service that makes each new face tool's detector (kept in the
// app's context). Without a factory, or when it makes nothing, the tool gets
// a NoFaceDetector; start-up installs the landmark detector, tests provide
// stand-ins.
using FaceDetectorFactory = std::function<std::unique_ptr<FaceDetector>()>;
struct FaceDetection {
    FaceDetectorFactory factory;
    std::unique_ptr<FaceDetector> makeDetector() const;
};

}  // namespace glint::editor
