/*
 * Passes processed frames from any thread to the UI thread's paint event. setFrame() stores the
 * frame under the lock and posts a repaint unless one is pending; paintEvent() clears that flag,
 * copies the frame out and draws it, then updates the statistics.
 */
#include "camera/PreviewView.h"

#include <QPainter>

namespace glint::camera {

namespace {
constexpr size_t kLatencyWindow = 600;
}

PreviewView::PreviewView(QWidget* parent) : QWidget(parent), inbox_(new kit::Inbox(this)) {
    // Every paint starts by filling the whole view, so Qt needn't erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
}

PreviewView::~PreviewView() = default;

void PreviewView::setFrame(const ProcessedFrame& frame) {
    {
        std::lock_guard g(lock_);
        frame_ = frame;
    }
    // One repaint request in flight at most: frames that arrive before it
    // runs are painted by it.
    if (!updatePending_.exchange(true))
        inbox_->post([this] { update(); });
}

ProcessedFrame PreviewView::currentFrame() const {
    std::lock_guard g(lock_);
    return frame_;
}

void PreviewView::resetStatistics() {
    painted_ = 0;
    latencies_.clear();
}

void PreviewView::paintFrame(QPainter& p, QSizeF bounds, const ProcessedFrame& frame) {
    p.fillRect(QRectF(QPointF(), bounds), Qt::black);
    if (frame.isNull()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setTransform(frameToView(bounds, frame.frameSize, frame.orientation.mirrored, frame.orientation.rotation),
                   true);
    // The image may cover just a region of the frame, so it is drawn at that region's corner in
    // frame coordinates.
    p.drawImage(frame.region.topLeft(), frame.image);
    p.restore();
}

void PreviewView::paintEvent(QPaintEvent*) {
    // Cleared before the frame is read: a frame stored after the read then finds the flag down and
    // posts its own repaint. Clearing it afterwards could leave that frame unpainted.
    updatePending_.store(false);
    const ProcessedFrame frame = currentFrame();
    QPainter p(this);
    paintFrame(p, size(), frame);
    // Repainting the same frame, after a resize for instance, isn't counted again.
    if (!frame.isNull() && frame.serial != lastPaintedSerial_) {
        lastPaintedSerial_ = frame.serial;
        ++painted_;
        latencies_.push_back(double(steadyNowNs() - frame.arrivalNs) / 1e6);
        if (latencies_.size() > kLatencyWindow) latencies_.pop_front();
    }
}

}  // namespace glint::camera
