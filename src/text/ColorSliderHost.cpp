/*
 * Passes each colour the slider reports to the text label that the shared selection holds at that
 * moment.
 */
#include "text/ColorSliderHost.h"
#include "text/TextLabel.h"
#include "text/TextSelection.h"

namespace glint::text {

ColorSliderHost::ColorSliderHost(TextSelection& selection, QWidget* parent)
    : QWidget(parent),
      selection_(selection),
      slider_(new ColorSlider(Orientation::Horizontal, new DefaultPreviewView(Side::Top), this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    connect(slider_, &ColorSlider::valueChanged, this, &ColorSliderHost::changedColor);
    slider_->resize(kSliderWidth, kSliderHeight);
}

void ColorSliderHost::changedColor() {
    // The label is looked up anew on each change, so a new selection needs no reconnecting. The
    // selection is held by reference and must outlive this widget.
    if (TextLabel* label = selection_.label.data()) label->setTextColor(slider_->color());
}

void ColorSliderHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Centred across, bottom edge on the middle, whatever the host's size.
    slider_->setGeometry(width() / 2 - kSliderWidth / 2, height() / 2 - kSliderHeight, kSliderWidth,
                         kSliderHeight);
}

}  // namespace glint::text
