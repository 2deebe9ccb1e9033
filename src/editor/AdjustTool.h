#pragma once
// The Adjust tool of the photo editor: twelve one-slider adjustments of the
// committed picture, previewed off the UI thread (SliderPreview). Also the
// slider values the Adjust and Blur tools keep between visits, and the filter
// chains both render.
#include "editor/EditorTool.h"
#include "fx/filters/FilterGroup.h"

#include <array>
#include <memory>
#include <optional>

namespace glint::kit {
class Panel;
}

namespace glint::editor {

class FloatSlider;
class SliderPreview;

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

// The last slider value used for each adjustment and the last blur radius,
// kept in the app's context (an editor service): every visit of the tools,
// in this editor or the next one, starts where the last one left off. Main
// thread only, like the sliders it feeds.
class KeptSliderValues {
public:
    KeptSliderValues();
    // Contract stop for an index outside 0..11.
    double adjustValue(int index) const;
    // Fade keeps nothing.
    void setAdjustValue(int index, double value);
    double blurRadius() const { return blurRadius_; }
    void setBlurRadius(double radius) { blurRadius_ = radius; }

private:
    std::array<double, AdjustmentCount> values_{};
    double blurRadius_;
};

// The chain of filter kinds that renders adjustment `index` at slider value
// `value` (Fade ignores the value). Contract stop for an index outside 0..11.
// Lengths in pixels (the sharpen radius) are for the committed picture and
// taken times `pixelFactor` on a reduced copy of it.
fx::FilterGroup makeAdjustmentFilter(int index, double value, double pixelFactor = 1.0);
// The Gaussian blur of `radius` pixels cropped back to `sourceExtent`, so the
// result keeps the picture's size.
fx::FilterGroup makeBlurFilter(double radius, QRectF sourceExtent);

// The Adjust tool: a strip of the twelve adjustments and one slider that
// drives the adjustment picked. Every slider event previews the adjustment on
// the committed picture; Done commits the newest preview, Cancel drops it.
class AdjustTool : public EditorTool {
    Q_OBJECT
public:
    explicit AdjustTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Adjust"), QStringLiteral("adjust")}; }
    ~AdjustTool() override;

    void build() override;
    bool open() override;
    // Commits what the slider last asked for (waiting for its render); when
    // nothing could be rendered the tool stays open.
    void done() override;
    void cancel() override;
    bool isOpen() const override;
    QList<kit::Strip*> strips() const override { return {strip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;
    void dropPendingWork() override;

    // Lets the slider drive adjustment `index` (an index outside the table
    // does nothing): sets up the slider and previews the adjustment.
    void selectAdjustment(int index);
    // The slider moved: keeps the value for the current adjustment and
    // previews it (nothing without an adjustment picked).
    void sliderMoved(double value);

    // The adjustment the slider drives, if any.
    std::optional<int> current() const { return current_; }
    // The item the strip marks.
    int index() const { return index_; }
    kit::Panel* panel() const { return panel_; }
    kit::Strip* strip() const { return strip_; }
    FloatSlider* slider() const { return slider_; }
    SliderPreview* preview() const { return preview_; }

private:
    void render(int index, double value);
    // Commits the picture on screen and closes the tool.
    void keep();
    KeptSliderValues& kept() const;

    kit::Panel* panel_ = nullptr;
    kit::Strip* strip_ = nullptr;
    FloatSlider* slider_ = nullptr;
    SliderPreview* preview_ = nullptr;
    std::unique_ptr<kit::StripSource> source_;
    std::optional<int> current_;
    int index_ = 0;
    // What the preview on screen renders, and whether it ran on the reduced
    // picture (Done then renders it on the committed picture).
    struct Rendered {
        int index = 0;
        double value = 0;
        bool reduced = false;
    };
    std::optional<Rendered> rendered_;
};

}  // namespace glint::editor
