#pragma once
// The live preview: paints the newest processed frame with QPainter,
// mirrored and turned as the camera asks, filling the view (aspect fill).
// Nothing is drawn (and nothing printed) before the first frame. The frame
// is handed over under a lock from the worker thread, and a repaint is asked
// for once per frame at most, so the view repaints no faster than frames
// arrive and never sees a half-written frame.
#include "camera/FramePipeline.h"
#include "kit/Inbox.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace glint::camera {

class PreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // Any thread: the frame to show next.
    void setFrame(const ProcessedFrame& frame);
    ProcessedFrame currentFrame() const;

    // Draws a frame into a painter over a view of `bounds` (the preview's
    // own painting; benchmarks and snapshots use it too).
    static void paintFrame(QPainter& painter, QSizeF bounds, const ProcessedFrame& frame);

    // Paint statistics (UI thread): frames painted, and the time from each
    // frame's arrival to its paint, for the newest paints.
    std::uint64_t paintedFrames() const { return painted_; }
    std::deque<double> recentLatenciesMs() const { return latencies_; }
    void resetStatistics();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex lock_;
    ProcessedFrame frame_;
    std::atomic<bool> updatePending_{false};
    kit::Inbox* inbox_;
    std::uint64_t painted_ = 0;
    std::uint64_t lastPaintedSerial_ = 0;
    std::deque<double> latencies_;
};

}  // namespace glint::camera
