/*
 * Maps the integer steps of a QSlider onto a range of doubles. Moving the handle derives value_
 * from its step and emits it; the setters clamp value_ and place the handle through sync().
 */
#include "editor/FloatSlider.h"

#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace glint::editor {

namespace {
constexpr int kSteps = 1000;
}

FloatSlider::FloatSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(0, kSteps);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QSlider::valueChanged, this, [this](int step) {
        value_ = min_ + (max_ - min_) * step / double(kSteps);
        emit floatValueChanged(value_);
    });
}

void FloatSlider::setMinimumValue(double v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    value_ = std::clamp(value_, min_, max_);
    sync();
}

void FloatSlider::setMaximumValue(double v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    value_ = std::clamp(value_, min_, max_);
    sync();
}

void FloatSlider::setFloatValue(double v) {
    value_ = std::isfinite(v) ? std::clamp(v, min_, max_) : min_;
    sync();
}

double FloatSlider::floatValue() const { return value_; }

void FloatSlider::sync() {
    // Without the block, setValue() would run the constructor's handler and round value_ to a
    // step: 0.12345 in 0..1 would become 0.123.
    const QSignalBlocker block(this);
    const double span = max_ - min_;
    setValue(span > 0 ? int(std::lround((value_ - min_) / span * kSteps)) : 0);
}

}  // namespace glint::editor
