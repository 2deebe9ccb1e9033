// The Adjust and Blur tools: twelve one-slider adjustments and a Gaussian
// blur, each rendered off the main thread from the committed picture.
#include "editor/AdjustTool.h"
#include "editor/EditViewController.h"
#include "editor/FloatSlider.h"
#include "fx/filters/FilterKinds.h"
#include "imaging/ColorHex.h"
#include "kit/Contract.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"

#include <array>
#include <mutex>

namespace glint::editor {

namespace {

// Range, first value and visibility of the slider of each adjustment.
constexpr std::array<AdjustmentSlider, AdjustmentCount> kSliders{{
    {0.0, 1.0, 0.2, true},       // Fade: a fixed look, no slider
    {0.0, 0.5, 0.2, false},      // Lux: sepia intensity
    {0.0, 0.7, 0.1, false},      // Brightness
    {0.3, 1.0, 0.7, false},      // Contrast
    {0.0, 1.0, 0.1, false},      // Saturation
    {0.0, 1.0, 0.1, false},      // Sharpen: unsharp-mask intensity
    {0.0, 1.0, 0.5, false},      // Highlights: exposure in stops
    {0.0, 0.7, 0.2, false},      // Shadows: grey monochrome intensity
    {0.0, 0.2, 0.1, false},      // Grain: sharpening convolution bias
    {0.0, 16000.0, 8000.0, false},  // Warmth: kelvin added to the neutral
    {0.5, 1.0, 0.9, false},      // Tint: alpha of the tint colour
    {0.0, 12.0, 8.0, false},     // Vignette: radius
}};

constexpr double kInitialBlurRadius = 2.0;
constexpr double kSharpenRadius = 7.0;
// Positive: the edges darken (a negative intensity lightens them).
constexpr double kVignetteIntensity = 5.0;
constexpr double kNeutralKelvin = 6500.0;
const char* const kTintColor = "43d5b8";

struct KeptValues {
    std::array<double, AdjustmentCount> values{};
    double blurRadius = kInitialBlurRadius;
    KeptValues() { reset(); }
    void reset() {
        for (int i = 0; i < AdjustmentCount; ++i) values[i] = kSliders[i].initial;
        blurRadius = kInitialBlurRadius;
    }
};

// Main thread only, like every view it feeds.
KeptValues& kept() {
    static KeptValues k;
    return k;
}

void checkIndex(int index, const char* what) {
    if (index < 0 || index >= AdjustmentCount)
        kit::contractBreach(QStringLiteral("%1: no adjustment %2").arg(QLatin1String(what)).arg(index));
}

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

std::shared_ptr<fx::FilterKind> kind(fx::FilterKindId id) { return fx::makeFilterKind(id); }

}  // namespace

const AdjustmentSlider& adjustmentSlider(int index) {
    checkIndex(index, "adjustmentSlider");
    return kSliders[size_t(index)];
}

double keptAdjustValue(int index) {
    checkIndex(index, "keptAdjustValue");
    return kept().values[size_t(index)];
}

void setKeptAdjustValue(int index, double value) {
    checkIndex(index, "setKeptAdjustValue");
    if (index == AdjustFade) return;  // Fade keeps nothing
    kept().values[size_t(index)] = value;
}

double keptBlurRadius() { return kept().blurRadius; }
void setKeptBlurRadius(double radius) { kept().blurRadius = radius; }
void resetKeptAdjustValues() { kept().reset(); }

void setAdjustRenderHook(RenderHook h) {
    std::lock_guard lock(hookMutex());
    hook() = std::move(h);
}

fx::FilterGroup makeAdjustmentFilter(int index, double v) {
    checkIndex(index, "makeAdjustmentFilter");
    using Id = fx::FilterKindId;
    std::shared_ptr<fx::FilterKind> k;
    switch (index) {
    case AdjustFade: k = kind(Id::PhotoFade); break;
    case AdjustLux:
        k = kind(Id::SepiaTone);
        k->setScalar("intensity", v);
        break;
    case AdjustBrightness:
        k = kind(Id::ColorControls);
        k->setScalar("brightness", v);
        break;
    case AdjustContrast:
        k = kind(Id::ColorControls);
        k->setScalar("contrast", v);
        break;
    case AdjustSaturation:
        k = kind(Id::ColorControls);
        k->setScalar("saturation", v);
        break;
    case AdjustSharpen:
        k = kind(Id::UnsharpMask);
        k->setScalar("radius", kSharpenRadius);
        k->setScalar("intensity", v);
        break;
    case AdjustHighlights:
        k = kind(Id::ExposureAdjust);
        k->setScalar("ev", v);
        break;
    case AdjustShadows:
        k = kind(Id::ColorMonochrome);
        k->setColor("color", {0.7f, 0.7f, 0.7f, 1.f});
        k->setScalar("intensity", v);
        break;
    case AdjustGrain:
        k = kind(Id::Convolution3x3);
        k->setVector("weights", {0, -2, 0, -2, 9, -2, 0, -2, 0});
        k->setScalar("bias", v);
        break;
    case AdjustWarmth:
        k = kind(Id::TemperatureAndTint);
        k->setVector("targetNeutral", {kNeutralKelvin, 0.0});
        k->setVector("neutral", {kNeutralKelvin + v, 0.0});
        break;
    case AdjustTint: {
        // A layer of the tint colour multiplied over the picture, limited to
        // the picture's extent.
        const QColor c = imaging::colorFromHexString(QString::fromLatin1(kTintColor), v);
        k = kind(Id::ColorMultiply);
        k->setColor("color", {float(c.redF()), float(c.greenF()), float(c.blueF()), float(v)});
        break;
    }
    case AdjustVignette:
        k = kind(Id::Vignette);
        k->resetToDefaults();
        k->setScalar("intensity", kVignetteIntensity);
        k->setScalar("radius", v);
        break;
    }
    return fx::FilterGroup(QStringLiteral("Adjust"), {k});
}

fx::FilterGroup makeBlurFilter(double radius, QRectF sourceExtent) {
    auto blur = kind(fx::FilterKindId::GaussianBlur);
    blur->setScalar("radius", std::max(0.0, radius));
    auto crop = kind(fx::FilterKindId::Crop);
    crop->setExtent("rectangle", sourceExtent);
    return fx::FilterGroup(QStringLiteral("Blur"), {blur, crop});
}

// ---------------------------------------------------------------------------
// Renders

AdjustTool::AdjustTool(EditViewController* editor)
    : QObject(editor), editor_(editor), queue_(new kit::RenderQueue(this)) {
    setObjectName("adjustTool");
    queue_->setDeliversIntermediateResults(true);
}

void AdjustTool::render(const fx::FilterGroup& group, const QImage& source) {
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

bool AdjustTool::hasPending() const { return !queue_->isIdle(); }

void AdjustTool::finishPending() {
    if (hasPending()) queue_->waitUntilIdle();
}

void AdjustTool::dropPending() { queue_->cancel(); }

// ---------------------------------------------------------------------------
// The editor's adjust and blur actions

AdjustTool* EditViewController::adjustTool() {
    if (!adjustTool_) {
        adjustTool_ = new AdjustTool(this);
        // A new committed picture (commit, undo, redo) makes every render
        // under way stale.
        connect(this, &EditViewController::workingImageChanged, adjustTool_, &AdjustTool::dropPending);
        // Fade hides the slider; the strip below must not move when it does.
        QSizePolicy policy = adjustSlider_->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        adjustSlider_->setSizePolicy(policy);
    }
    return adjustTool_;
}

void EditViewController::renderAdjustment(int index, double value) {
    adjustTool()->render(makeAdjustmentFilter(index, value), backUpImage());
}

void EditViewController::selectAdjustment(int index) {
    if (index < 0 || index >= AdjustmentCount) return;
    AdjustTool* tool = adjustTool();
    tool->setCurrent(index);
    const AdjustmentSlider& s = adjustmentSlider(index);
    // The range first, so the slider can always show the kept value.
    adjustSlider_->setMinimumValue(s.minimum);
    adjustSlider_->setMaximumValue(s.maximum);
    if (s.hidden) {
        adjustSlider_->setFloatValue(s.initial);
        adjustSlider_->hide();
        renderAdjustment(index, s.initial);
        return;
    }
    const double value = keptAdjustValue(index);
    adjustSlider_->setFloatValue(value);
    adjustSlider_->show();
    renderAdjustment(index, value);
}

void EditViewController::adjustsliderAction(double value) {
    const std::optional<int> current = adjustTool()->current();
    if (!current) return;  // no adjustment picked: the slider does nothing
    if (*current != AdjustFade) setKeptAdjustValue(*current, float(value));
    renderAdjustment(*current, *current == AdjustFade ? adjustmentSlider(AdjustFade).initial
                                                      : keptAdjustValue(*current));
}

void EditViewController::adjustViewDoneBtn() {
    AdjustTool* tool = adjustTool();
    // Keep what the slider last asked for, not a render still on its way.
    tool->finishPending();
    const qint64 before = backUpImage().cacheKey();
    commitContainerView(containerView_, [](EditViewController* vc) { vc->hideToolPanels(); });
    if (backUpImage().cacheKey() == before) return;  // nothing rendered: the tool stays open
    tool->dropPending();
    tool->setCurrent(std::nullopt);
}

void EditViewController::adjustViewCancelBtn() {
    AdjustTool* tool = adjustTool();
    tool->dropPending();
    tool->setCurrent(std::nullopt);
    frontImageView_->setImage(backUpImage());
    animateForHalfSecond([](EditViewController* vc) { vc->hideToolPanels(); });
}

}  // namespace glint::editor
