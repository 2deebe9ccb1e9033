#pragma once
// Face landmarks: finds the frontal faces in a picture with a HOG face
// detector and places 68 landmark points on each with a trained shape
// predictor (the standard 68-point layout: jaw 0-16, eyebrows 17-26, nose
// bridge 27-30, lower nose 31-35, eyes 36-47, outer lips 48-59, inner lips
// 60-67). The predictor's model is a file (Debian's libdlib-data ships it);
// it is read once, on first use.
//
// No widgets: works on any QImage, from any thread (detections are
// serialised, the model is shared).
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

namespace glint::media {

// One found face, in pixels of the image given, origin at the top-left.
struct DetectedFace {
    QRectF box;             // the detector's face box
    double confidence = 0;  // the detector's score (higher: surer)
    QList<QPointF> points;  // the 68 landmark points, in the order above
};

class FaceLandmarkFinder {
public:
    // Where the 68-point model is read from by default.
    static QString defaultModelPath();
    // The finder that reads the default model (created on first use).
    static FaceLandmarkFinder& shared();

    explicit FaceLandmarkFinder(QString modelPath);
    ~FaceLandmarkFinder();
    FaceLandmarkFinder(const FaceLandmarkFinder&) = delete;
    FaceLandmarkFinder& operator=(const FaceLandmarkFinder&) = delete;

    const QString& modelPath() const { return modelPath_; }
    // Reads the model if that has not been tried yet; false when it is
    // missing or unreadable (the reason went to the console once).
    bool load();
    // Why the model could not be read (empty while loaded or not tried).
    QString loadError() const;
    // load() as a task for a worker thread, to read the model ahead of its
    // first use. The task holds what it reads into, so it may outlive this
    // finder (a read still running while the program ends). It asks
    // `giveUp` before each block of the file and, once that says yes,
    // stops reading and leaves the model unread (the next load() reads it).
    std::function<void()> loadTask(std::function<bool()> giveUp) const;

    // The faces in `image`, largest first. Images whose longest side is
    // above `kWorkingSide` are searched on a smoothly reduced copy and the
    // points scaled back. No model, a null image or no face: empty.
    QList<DetectedFace> find(const QImage& image);

    static constexpr int kWorkingSide = 800;
    // Detections scoring below this are left out: faces in photos score
    // about 1 and more, while face-like patterns (badges, prints, foliage)
    // come out just above 0.
    static constexpr double kMinimumConfidence = 0.3;
    static constexpr int kPointCount = 68;

private:
    struct State;
    static bool loadInto(State& state, const QString& path, const std::function<bool()>& giveUp);
    QString modelPath_;
    // Shared with reads running on other threads.
    std::shared_ptr<State> state_;
};

}  // namespace glint::media
