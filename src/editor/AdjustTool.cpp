// The Adjust tool (its panel, strip, slider, previews and commit), the
// adjustments' filter chains and the slider values kept between visits.
#include "editor/AdjustTool.h"
#include "editor/ToolHost.h"
#include "kit/AppContext.h"
#include "editor/EditorTheme.h"
#include "editor/FloatSlider.h"
#include "editor/ToolPanelParts.h"
#include "editor/SliderPreview.h"
#include "fx/filters/FilterKinds.h"
#include "imaging/ColorHex.h"
#include "imaging/EditorTables.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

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

void checkIndex(int index, const char* what) {
    if (index < 0 || index >= AdjustmentCount)
        kit::contractBreach(QStringLiteral("%1: no adjustment %2").arg(QLatin1String(what)).arg(index));
}

std::shared_ptr<fx::FilterKind> kind(fx::FilterKindId id) { return fx::makeFilterKind(id); }

}  // namespace

const AdjustmentSlider& adjustmentSlider(int index) {
    checkIndex(index, "adjustmentSlider");
    return kSliders[size_t(index)];
}

KeptSliderValues::KeptSliderValues() : blurRadius_(kInitialBlurRadius) {
    for (int i = 0; i < AdjustmentCount; ++i) values_[size_t(i)] = kSliders[size_t(i)].initial;
}

double KeptSliderValues::adjustValue(int index) const {
    checkIndex(index, "KeptSliderValues::adjustValue");
    return values_[size_t(index)];
}

void KeptSliderValues::setAdjustValue(int index, double value) {
    checkIndex(index, "KeptSliderValues::setAdjustValue");
    if (index == AdjustFade) return;  // Fade keeps nothing
    values_[size_t(index)] = value;
}

fx::FilterGroup makeAdjustmentFilter(int index, double v, double pixelFactor) {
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
        k->setScalar("radius", kSharpenRadius * pixelFactor);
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
// The tool

namespace {

// The adjustments, the one the slider drives marked in the accent colour.
class AdjustmentStripSource : public kit::StripSource {
public:
    explicit AdjustmentStripSource(const AdjustTool* tool) : tool_(tool) {}
    int numberOfItems(int) const override { return int(imaging::adjustmentIcons().size()); }
    QSizeF itemSize(kit::StripIndex) const override { return {70, 60}; }
    kit::StripCell cell(kit::StripIndex idx) const override {
        const int i = idx.item;
        const bool sel = i == tool_->index();
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::IconAndTitle;
        c.image = tool_->assets().image(sel ? imaging::tableItem(imaging::adjustmentSelectedIcons(), i,
                                                                    "adjustmentSelectedIcons")
                                               : imaging::tableItem(imaging::adjustmentIcons(), i, "adjustmentIcons"));
        c.iconTint = sel ? theme::accent() : theme::secondaryText();
        c.iconSize = 26;
        c.title = imaging::tableItem(imaging::adjustmentTitles(), i, "adjustmentTitles");
        c.titleColor = sel ? theme::accent() : theme::secondaryText();
        c.titlePointSize = 10;
        return c;
    }

private:
    const AdjustTool* tool_;
};

}  // namespace

AdjustTool::AdjustTool(ToolHost* host) : EditorTool(host) {}

KeptSliderValues& AdjustTool::kept() const { return host_->context().service<KeptSliderValues>(); }

AdjustTool::~AdjustTool() {
    if (strip_) strip_->setSource(nullptr);
}

void AdjustTool::build() {
    const FullPanel p = makeSlidingPanel(host_->screen(), "adjustView", tr("Adjust"), "adjust", 208, -300);
    panel_ = p.panel;
    connect(p.cancel, &QToolButton::clicked, this, [this] { cancel(); });
    connect(p.done, &QToolButton::clicked, this, [this] { done(); });
    auto* row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    slider_ = makeSlider(panel_, "adjustSlider");
    connect(slider_, &FloatSlider::floatValueChanged, this, [this](double v) { sliderMoved(v); });
    // Fade hides the slider; the strip below must not move when it does.
    QSizePolicy policy = slider_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    slider_->setSizePolicy(policy);
    row->addWidget(slider_);
    p.column->addLayout(row);
    strip_ = makeStrip(panel_, "adjustCollection", 72);
    p.column->addWidget(strip_);
    p.column->addStretch(1);
    source_ = std::make_unique<AdjustmentStripSource>(this);
    strip_->setSource(source_.get());
    preview_ = new SliderPreview(host_, this);
    host_->registerPanel(panel_, -300);
}

bool AdjustTool::open() {
    // Until an adjustment is picked the slider drives nothing: keep it out of sight.
    if (!current_) slider_->hide();
    host_->putAwayFloatingControls();
    // The panel covers the tool strip.
    host_->animateForHalfSecond([this] { host_->showToolPanel(panel_, {.toolStrip = -300}); });
    // The slider's previews render from the picture's reduced copy: made now.
    host_->preparePreviewProxy();
    return true;
}

bool AdjustTool::isOpen() const { return panel_->bottomConstant() == 0; }

void AdjustTool::dropPendingWork() { preview_->dropPending(); }

void AdjustTool::selectItem(kit::Strip*, kit::StripIndex index) {
    index_ = index.item;
    selectAdjustment(index.item);
    strip_->reloadData();
}

void AdjustTool::render(int index, double value) {
    const DisplayProxy proxy = host_->previewProxy();
    rendered_ = Rendered{index, value, proxy.isReduced()};
    preview_->render(makeAdjustmentFilter(index, value, proxy.factor), proxy.image);
}

void AdjustTool::selectAdjustment(int index) {
    if (index < 0 || index >= AdjustmentCount) return;
    current_ = index;
    const AdjustmentSlider& s = adjustmentSlider(index);
    // The range first, so the slider can always show the kept value.
    slider_->setMinimumValue(s.minimum);
    slider_->setMaximumValue(s.maximum);
    if (s.hidden) {
        slider_->setFloatValue(s.initial);
        slider_->hide();
        render(index, s.initial);
        return;
    }
    const double value = kept().adjustValue(index);
    slider_->setFloatValue(value);
    slider_->show();
    render(index, value);
}

void AdjustTool::sliderMoved(double value) {
    if (!current_) return;  // no adjustment picked: the slider does nothing
    const int index = *current_;
    if (index != AdjustFade) kept().setAdjustValue(index, float(value));
    render(index, index == AdjustFade ? adjustmentSlider(AdjustFade).initial : kept().adjustValue(index));
}

void AdjustTool::done() {
    // Keep what the slider last asked for: finish once its render has landed.
    finishWhenIdle(preview_->queue(), [this] {
        if (rendered_ && rendered_->reduced) {
            // The preview ran on the reduced picture: the kept edit is rendered
            // on the committed picture itself, and kept once it has landed.
            rendered_->reduced = false;
            host_->showBusyIndicator();
            preview_->render(makeAdjustmentFilter(rendered_->index, rendered_->value), host_->committedImage());
            finishWhenIdle(preview_->queue(), [this] { keep(); });
            return;
        }
        keep();
    });
}

void AdjustTool::keep() {
    host_->updateBusyIndicator();
    const qint64 before = host_->committedImage().cacheKey();
    host_->commitView(host_->pictureArea(), [this] { host_->hideToolPanels(); });
    if (host_->committedImage().cacheKey() == before) return;  // nothing rendered: the tool stays open
    preview_->dropPending();
    current_.reset();
    rendered_.reset();
}

void AdjustTool::cancel() {
    abandonFinish();
    preview_->dropPending();
    current_.reset();
    rendered_.reset();
    host_->frontImageView()->setImage(host_->committedImage());
    host_->animateForHalfSecond([this] { host_->hideToolPanels(); });
}

}  // namespace glint::editor
