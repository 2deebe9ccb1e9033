#pragma once
// The Adjust and Blur tools of the photo editor. Adjust offers twelve
// one-slider adjustments of the committed picture; Blur a Gaussian blur whose
// radius comes from its own slider. Every preview is rendered off the UI
// thread from the committed picture through a render queue that shows each
// finished render newer than the one on screen: a drag shows progress, a
// slow render never replaces a newer preview, and nothing arrives after the
// tool was closed, cancelled or committed.
#include "fx/filters/FilterGroup.h"

#include "kit/RenderQueue.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace glint::editor {

class EditViewController;

// The adjustments, by adjust strip item.
enum AdjustmentIndex {
    AdjustFade = 0,
    AdjustLux,
    AdjustBrightness,
    AdjustContrast,
    AdjustSaturation,
    AdjustSharpen,
    AdjustHighlights,
    AdjustShadows,
    AdjustGrain,
    AdjustWarmth,
    AdjustTint,
    AdjustVignette,
    AdjustmentCount
};

// The slider of one adjustment: its range and the value it starts from the
// first time (Fade has no slider: it always renders the same look).
struct AdjustmentSlider {
    double minimum;
    double maximum;
    double initial;
    bool hidden;
};
// Contract stop for an index outside 0..11.
const AdjustmentSlider& adjustmentSlider(int index);

// The last slider value used for each adjustment and the last blur radius.
// They live for the whole run of the program, so every visit of the tools,
// in this editor or the next one, starts where the last one left off.
double keptAdjustValue(int index);
void setKeptAdjustValue(int index, double value);
double keptBlurRadius();
void setKeptBlurRadius(double radius);
// Back to the first-run values (for tests).
void resetKeptAdjustValues();

// The chain of filter kinds that renders adjustment `index` at slider value
// `value` (Fade ignores the value). Contract stop for an index outside 0..11.
fx::FilterGroup makeAdjustmentFilter(int index, double value);
// The Gaussian blur of `radius` pixels cropped back to `sourceExtent`, so the
// result keeps the picture's size.
fx::FilterGroup makeBlurFilter(double radius, QRectF sourceExtent);

// Called on the worker thread at the start of every render that runs (not
// of one skipped for a newer one). Tests install one to hold renders back
// and count them; an empty hook removes it.
using RenderHook = std::function<void()>;
void setAdjustRenderHook(RenderHook hook);

// The editor's adjust and blur state: which adjustment the slider drives,
// and the renders under way. Owned by the editor (a child object).
class AdjustTool : public QObject {
    Q_OBJECT
public:
    explicit AdjustTool(EditViewController* editor);

    // The adjustment the slider drives, if any.
    std::optional<int> current() const { return current_; }
    void setCurrent(std::optional<int> index) { current_ = index; }

    // Renders `group` on `source` in the background; the result goes to the
    // preview unless a newer render has reached it first or it was dropped.
    void render(const fx::FilterGroup& group, const QImage& source);
    // Waits for the newest render, if one is still under way, and shows it.
    void finishPending();
    // Forgets every render under way: none of them will reach the preview.
    void dropPending();
    bool hasPending() const;
    // Renders started so far (each slider event starts one).
    quint64 renderCount() const { return renders_; }

private:
    QPointer<EditViewController> editor_;
    kit::RenderQueue* queue_;
    std::optional<int> current_;
    quint64 renders_ = 0;
};

}  // namespace glint::editor
