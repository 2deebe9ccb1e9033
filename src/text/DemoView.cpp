/*
 * Forwards the slider's colour changes to the label that selectedTextLabel() returns, asking again
 * on each change.
 */
#include "text/DemoView.h"
#include "text/SelectedLabel.h"
#include "text/TextLabel.h"

namespace glint::text {

DemoView::DemoView(QWidget* parent)
    : QWidget(parent),
      slider_(new ColorSlider(Orientation::Horizontal, new DefaultPreviewView(Side::Top), this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    connect(slider_, &ColorSlider::valueChanged, this, &DemoView::changedColor);
    slider_->resize(kSliderWidth, kSliderHeight);
}

void DemoView::changedColor() {
    if (TextLabel* label = selectedTextLabel()) label->setTextColor(slider_->color());
}

// The slider's position follows from the host's size alone: a 400 x 100 host puts it at (60, 35),
// with its bottom edge at 50.
void DemoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Centred across, bottom edge on the middle, whatever the host's size.
    slider_->setGeometry(width() / 2 - kSliderWidth / 2, height() / 2 - kSliderHeight, kSliderWidth,
                         kSliderHeight);
}

}  // namespace glint::text
