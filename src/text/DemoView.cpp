#include "text/DemoView.h"
#include "imaging/ModuleState.h"

#include <QPalette>

namespace glint::text {

DemoView::DemoView(QWidget* parent)
    : QWidget(parent),
      slider_(new ColorSlider(Orientation::Horizontal, new DefaultPreviewView(Side::Top), this)),
      setter_(&DemoView::setLabelPaletteColor) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    connect(slider_, &ColorSlider::valueChanged, this, &DemoView::changedColor);
    slider_->resize(kSliderWidth, kSliderHeight);
}

void DemoView::setLabelColorSetter(LabelColorSetter setter) {
    setter_ = setter ? std::move(setter) : LabelColorSetter(&DemoView::setLabelPaletteColor);
}

void DemoView::setLabelPaletteColor(QLabel* label, const QColor& colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

void DemoView::changedColor() {
    QLabel* label = imaging::selectedTextLabel();
    if (!label) return;
    setter_(label, slider_->color());
}

void DemoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Centred across, bottom edge on the middle, whatever the host's size.
    slider_->setGeometry(width() / 2 - kSliderWidth / 2, height() / 2 - kSliderHeight, kSliderWidth,
                         kSliderHeight);
}

}  // namespace glint::text
