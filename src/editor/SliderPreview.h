#pragma once
// The preview of a slider-driven edit (an adjustment, the blur): each slider
// event renders a filter chain on the committed picture off the UI thread,
// and every finished render newer than the one on screen goes into the
// editor's picture. A drag shows progress, a slow render never replaces a
// newer preview, and nothing arrives once the pending work was dropped or
// the owner is gone. Each tool owns one.
#include "fx/filters/FilterGroup.h"

#include <QImage>
#include <QObject>
#include <functional>

namespace glint::kit {
class RenderQueue;
}

namespace glint::editor {

class ToolHost;

class SliderPreview : public QObject {
    Q_OBJECT
public:
    SliderPreview(ToolHost* host, QObject* owner);

    // Renders `group` on `source` in the background; the result goes to the
    // picture unless a newer render has reached it first or it was dropped.
    void render(const fx::FilterGroup& group, const QImage& source);
    // The queue the renders run through (a Done waits for it to go idle).
    kit::RenderQueue* queue() const { return queue_; }
    // Forgets every render under way: none of them will reach the picture.
    void dropPending();
    bool hasPending() const;
    // Renders started so far (each slider event starts one).
    quint64 renderCount() const { return renders_; }

private:
    ToolHost* host_;
    kit::RenderQueue* queue_;
    quint64 renders_ = 0;
};

// An editor service: `beforeRender` runs on the worker thread at the start of
// every slider render that runs (not of one skipped for a newer one). Tests
// provide one to hold renders back and count them. Each render takes the
// hook set when it was asked for.
struct SliderRenderHook {
    std::function<void()> beforeRender;
};

}  // namespace glint::editor
