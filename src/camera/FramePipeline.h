#pragma once
// The live frame pipeline: every camera frame is cut to the part the preview
// shows, graded with the cached cube of the chosen lookup while the live
// grade is on, skin-smoothed, and handed to the preview.
//
// Frames arrive on the capture thread and wait in a newest-frame mailbox;
// one task at a time on the worker pool takes the newest and processes it,
// so a frame that arrives while the previous one is being processed
// replaces the waiting one and nothing queues up. The newest processed
// frame is kept (the source of every still) and read under a lock.
#include "camera/CameraGeometry.h"
#include "camera/LiveGrade.h"
#include "media/FrameMailbox.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace glint::camera {

// Skin smoothing of every live frame.
inline constexpr float kLiveSmoothingAmount = 0.9f;
inline constexpr float kLiveSmoothingRadius = 7.f;

// A processed frame: the pixels of `region` of the camera frame.
struct ProcessedFrame {
    QImage image;                  // premultiplied ARGB32, region.size()
    QRect region;                  // in the camera frame's pixels
    QSize frameSize;               // the whole camera frame
    FrameOrientation orientation;  // how the preview shows it
    QString lookupName;            // the lookup it was graded with (empty: none)
    std::int64_t arrivalNs = 0;    // steady clock, when the frame arrived
    std::uint64_t serial = 0;      // running number of processed frames
    bool isNull() const { return image.isNull(); }
};

// One frame through the pipeline's steps: the region is cut out (the whole
// frame when empty), graded with the lookup of `assets` named `lookupName` when `grade`
// is on and the name has a valid lookup image ("none" and unknown names
// leave it ungraded), then smoothed. `threads` as for the kernels.
QImage processFrame(const kit::AssetCatalog& assets, const QImage& frame, const QRect& region, bool grade,
                    const QString& lookupName, int threads, QString* gradedWith = nullptr);

std::int64_t steadyNowNs();

class FramePipeline {
public:
    using Output = std::function<void(const ProcessedFrame&)>;

    // The grade follows `grade` (the context's chosen lookup and switch),
    // read for every frame.
    explicit FramePipeline(LiveGrade grade, int threads = 0);
    ~FramePipeline();  // waits for the frame in flight
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // Called with every processed frame, on the worker thread.
    void setOutput(Output output);

    // Any thread (the capture thread): a new camera frame.
    void submit(const QImage& frame);

    // What the preview shows: its size in points and the frames'
    // orientation. Frames are cut to the part this view shows.
    void setViewport(QSizeF viewBounds, FrameOrientation orientation);
    FrameOrientation orientation() const;

    bool lutEnabled() const { return grade_.isOn(); }

    // Stops taking frames and waits for the one in flight; start() takes
    // them again. The newest processed frame is kept across a stop.
    void stop();
    void start();

    // The newest processed frame (null before the first).
    ProcessedFrame latest() const;

    std::uint64_t processedCount() const { return processed_.load(); }
    // Frames replaced in the mailbox before they were processed.
    unsigned long long droppedCount() const { return mailbox_.replacedCount(); }

private:
    struct Arrival {
        QImage frame;
        std::int64_t arrivalNs = 0;
    };
    void drain();
    // Under lock_: schedules the next frame's task, or marks the pipeline idle.
    void finishOrRepostLocked();

    const LiveGrade grade_;
    const int threads_;
    media::FrameMailbox<Arrival> mailbox_;
    std::atomic<std::uint64_t> processed_{0};

    mutable std::mutex lock_;  // guards everything below
    std::condition_variable idle_;
    bool scheduled_ = false;
    bool stopped_ = false;
    QSizeF viewBounds_;
    FrameOrientation orientation_;
    Output output_;
    ProcessedFrame latest_;
};

}  // namespace glint::camera
