#pragma once
// A horizontal slider over a continuous range with float values:
// minimum, maximum and value are doubles; the track has 1000 steps.
#include <QSlider>

namespace glint::editor {

class FloatSlider : public QSlider {
    Q_OBJECT
public:
    explicit FloatSlider(QWidget* parent = nullptr);

    void setMinimumValue(double v);
    void setMaximumValue(double v);
    double minimumValue() const { return min_; }
    double maximumValue() const { return max_; }
    // Clamped to the range.
    void setFloatValue(double v);
    double floatValue() const;

signals:
    // The user moved the slider (not emitted by setFloatValue).
    void floatValueChanged(double value);

private:
    void sync();
    double min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace glint::editor
