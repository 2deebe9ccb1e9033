#include "camera/FramePipeline.h"

#include "fx/ColorCube.h"
#include "fx/Parallel.h"
#include "fx/SkinSmoothing.h"
#include "imaging/LookupFilter.h"

#include <chrono>

namespace glint::camera {

std::int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QImage processFrame(const kit::AssetCatalog& assets, const QImage& frame, const QRect& region, bool grade,
                    const QString& lookupName, int threads, QString* gradedWith) {
    if (gradedWith) gradedWith->clear();
    if (frame.isNull()) return {};
    QImage src = frame.format() == QImage::Format_ARGB32_Premultiplied
                     ? frame
                     : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect r = region.isEmpty() ? src.rect() : region.intersected(src.rect());
    if (r.isEmpty()) return {};
    // A read-only view of the region: no copy, and the camera's frame (which
    // others may hold) is never written.
    QImage view(src.constBits() + qsizetype(r.top()) * src.bytesPerLine() + qsizetype(r.left()) * 4,
                r.width(), r.height(), src.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    if (grade) {
        // "none" or a name without a lookup image: the frame goes on ungraded.
        if (auto cube = imaging::lookupCubeNamed(assets, lookupName)) {
            view = fx::applyColorCube(view, *cube, 1.0f, threads);
            if (gradedWith) *gradedWith = lookupName;
        }
    }
    QImage out = fx::skinSmooth(view, kLiveSmoothingAmount, kLiveSmoothingRadius, threads);
    // Never hand on an image that still points into the camera's frame.
    if (out.constBits() == view.constBits() || view.constBits() == src.constBits()) out = out.copy();
    return out;
}

FramePipeline::FramePipeline(LiveGrade grade, int threads) : grade_(grade), threads_(threads) {}

FramePipeline::~FramePipeline() { stop(); }

void FramePipeline::setOutput(Output output) {
    std::lock_guard g(lock_);
    output_ = std::move(output);
}

void FramePipeline::submit(const QImage& frame) {
    if (frame.isNull()) return;
    mailbox_.post(Arrival{frame, steadyNowNs()});
    {
        std::lock_guard g(lock_);
        if (scheduled_ || stopped_) return;
        scheduled_ = true;
    }
    fx::runOnPool([this] { drain(); });
}

void FramePipeline::drain() {
    // One frame per task: when frames come faster than this machine can
    // grade them, the next frame waits behind whatever else was queued on
    // the pool meanwhile (a still being made) instead of holding a worker
    // for as long as the camera runs.
    std::optional<Arrival> next = mailbox_.take();
    QSizeF bounds;
    FrameOrientation orientation;
    Output output;
    {
        std::lock_guard g(lock_);
        if (!next) {
            // A frame posted after the take above is picked up by a new task;
            // a later one schedules its own once this flag is down.
            finishOrRepostLocked();
            return;
        }
        bounds = viewBounds_;
        orientation = orientation_;
        output = output_;
    }
    const QImage& frame = next->frame;
    const QRect region = bounds.isEmpty() ? frame.rect() : visibleFrameRect(bounds, frame.size(), orientation.rotation);
    ProcessedFrame done;
    const bool on = grade_.isOn();
    done.image = processFrame(grade_.assets(), frame, region, on, on ? grade_.name() : QString(), threads_, &done.lookupName);
    if (!done.image.isNull()) {
        done.region = region.isEmpty() ? frame.rect() : region;
        done.frameSize = frame.size();
        done.orientation = orientation;
        done.arrivalNs = next->arrivalNs;
        done.serial = processed_.fetch_add(1) + 1;
        {
            std::lock_guard g(lock_);
            latest_ = done;
        }
        if (output) output(done);
    }
    std::lock_guard g(lock_);
    finishOrRepostLocked();
}

void FramePipeline::finishOrRepostLocked() {
    if (!stopped_ && mailbox_.hasFrame()) {
        fx::runOnPool([this] { drain(); });
        return;
    }
    scheduled_ = false;
    idle_.notify_all();
}

void FramePipeline::setViewport(QSizeF viewBounds, FrameOrientation orientation) {
    std::lock_guard g(lock_);
    viewBounds_ = viewBounds;
    orientation_ = orientation;
}

FrameOrientation FramePipeline::orientation() const {
    std::lock_guard g(lock_);
    return orientation_;
}

void FramePipeline::stop() {
    mailbox_.close();
    std::unique_lock g(lock_);
    stopped_ = true;
    idle_.wait(g, [this] { return !scheduled_; });
}

void FramePipeline::start() {
    mailbox_.reopen();
    std::lock_guard g(lock_);
    stopped_ = false;
}

ProcessedFrame FramePipeline::latest() const {
    std::lock_guard g(lock_);
    return latest_;
}

}  // namespace glint::camera
