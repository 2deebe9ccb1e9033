#pragma once
// The colour slider's host on the text screen: a clear view holding one
// horizontal 280 x 15 slider, centred across, its bottom edge on the view's
// middle, with the bubble rising above the pointer. Every colour the slider
// sends recolours the label chosen with the colour-wheel button (the
// module-wide selected text label); with none chosen nothing changes.
#include "text/ColorSlider.h"

#include <QLabel>
#include <QWidget>
#include <functional>

namespace glint::text {

class DemoView : public QWidget {
    Q_OBJECT
public:
    explicit DemoView(QWidget* parent = nullptr);

    ColorSlider* colorSlider() const { return slider_; }

    // How a label takes its new text colour. The default sets the label's
    // text colour in its palette; a screen whose labels keep their colour
    // elsewhere installs its own.
    using LabelColorSetter = std::function<void(QLabel*, const QColor&)>;
    void setLabelColorSetter(LabelColorSetter setter);
    static void setLabelPaletteColor(QLabel* label, const QColor& colour);

    static constexpr int kSliderWidth = 280;
    static constexpr int kSliderHeight = 15;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void changedColor();
    ColorSlider* slider_;
    LabelColorSetter setter_;
};

}  // namespace glint::text
