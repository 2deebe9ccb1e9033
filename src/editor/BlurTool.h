#pragma once
// The Blur tool: a slider on a pill floating over the photo, above the tool
// strip; the preview is a Gaussian blur of the committed picture with the
// slider's radius (the radius outlives the editor). It never commits: Done
// and Cancel both put the committed picture back.
#include "editor/EditorTool.h"

namespace glint::editor {

class FloatSlider;
class KeptSliderValues;
class SliderPreview;

class BlurTool : public EditorTool {
    Q_OBJECT
public:
    explicit BlurTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Blur"), QStringLiteral("dslr")}; }

    void build() override;
    bool open() override;
    void done() override { close(); }
    void cancel() override { close(); }
    bool isOpen() const override;
    void relayout() override;
    void dropPendingWork() override;

    // The slider moved: keeps the radius and renders it.
    void setRadius(double value);

    QWidget* sliderView() const { return sliderView_; }
    FloatSlider* slider() const { return slider_; }
    SliderPreview* preview() const { return preview_; }

private:
    void render(double radius);
    KeptSliderValues& kept() const;
    void close();

    QWidget* sliderView_ = nullptr;
    FloatSlider* slider_ = nullptr;
    SliderPreview* preview_ = nullptr;
};

}  // namespace glint::editor
