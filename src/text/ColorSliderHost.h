#pragma once
// The colour slider's host on the text screen: a clear view holding one
// horizontal 280 x 15 slider, centred across, its bottom edge on the view's
// middle, with the bubble rising above the pointer. Every colour the slider
// sends recolours the selected text label (the one chosen with the
// colour-wheel button); with none chosen nothing changes.
#include "text/ColorSlider.h"

#include <QWidget>

namespace glint::text {

struct TextSelection;

class ColorSliderHost : public QWidget {
    Q_OBJECT
public:
    explicit ColorSliderHost(TextSelection& selection, QWidget* parent = nullptr);

    ColorSlider* colorSlider() const { return slider_; }

    static constexpr int kSliderWidth = 280;
    static constexpr int kSliderHeight = 15;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void changedColor();
    TextSelection& selection_;
    ColorSlider* slider_;
};

}  // namespace glint::text
