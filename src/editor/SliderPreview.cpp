#include "editor/SliderPreview.h"
#include "editor/ToolHost.h"
#include "kit/AppContext.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"

namespace glint::editor {

SliderPreview::SliderPreview(ToolHost* host, QObject* owner)
    : QObject(owner), host_(host), queue_(new kit::RenderQueue(this)) {
    queue_->setDeliversIntermediateResults(true);
    // A new committed picture (commit, undo, redo) makes every render under
    // way stale.
    connect(&host->events(), &EditorSignals::workingImageChanged, this, &SliderPreview::dropPending);
}

void SliderPreview::render(const fx::FilterGroup& group, const QImage& source) {
    if (source.isNull()) return;
    ++renders_;
    // The job owns its own filter kinds and a shared copy of the picture; it
    // touches nothing else. While the slider moves, renders overtaken before
    // they start are skipped, and each finished one newer than the preview
    // shows.
    const std::function<void()> hook = host_->context().service<SliderRenderHook>().beforeRender;
    queue_->submit(
        [group, source, hook]() -> QImage {
            if (hook) hook();
            QImage out = group.apply(source);
            if (!out.isNull()) out.setDevicePixelRatio(source.devicePixelRatio());
            return out;
        },
        [this](const QImage& image) {
            if (image.isNull()) return;  // failed: the preview stays
            host_->frontImageView()->setImage(image);
        });
}

bool SliderPreview::hasPending() const { return !queue_->isIdle(); }

void SliderPreview::dropPending() { queue_->cancel(); }

}  // namespace glint::editor
