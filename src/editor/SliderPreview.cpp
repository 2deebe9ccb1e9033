#include "editor/SliderPreview.h"
#include "editor/EditViewController.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"

#include <mutex>

namespace glint::editor {

namespace {

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}

RenderHook& hook() {
    static RenderHook h;
    return h;
}

void runHook() {
    RenderHook h;
    {
        std::lock_guard lock(hookMutex());
        h = hook();
    }
    if (h) h();
}

}  // namespace

void setSliderRenderHook(RenderHook h) {
    std::lock_guard lock(hookMutex());
    hook() = std::move(h);
}

SliderPreview::SliderPreview(EditViewController* editor, QObject* owner)
    : QObject(owner), editor_(editor), queue_(new kit::RenderQueue(this)) {
    queue_->setDeliversIntermediateResults(true);
    // A new committed picture (commit, undo, redo) makes every render under
    // way stale.
    connect(editor, &EditViewController::workingImageChanged, this, &SliderPreview::dropPending);
}

void SliderPreview::render(const fx::FilterGroup& group, const QImage& source) {
    if (source.isNull()) return;
    ++renders_;
    // The job owns its own filter kinds and a shared copy of the picture; it
    // touches nothing else. While the slider moves, renders overtaken before
    // they start are skipped, and each finished one newer than the preview
    // shows.
    queue_->submit(
        [group, source]() -> QImage {
            runHook();
            QImage out = group.apply(source);
            if (!out.isNull()) out.setDevicePixelRatio(source.devicePixelRatio());
            return out;
        },
        [this](const QImage& image) {
            if (image.isNull() || !editor_) return;  // failed: the preview stays
            editor_->frontImageView()->setImage(image);
        });
}

bool SliderPreview::hasPending() const { return !queue_->isIdle(); }

void SliderPreview::finishPending() {
    if (hasPending()) queue_->waitUntilIdle();
}

void SliderPreview::dropPending() { queue_->cancel(); }

}  // namespace glint::editor
