#pragma once
// A label that fades as a whole (background and text).
#include <QLabel>
#include <QWidget>
#include <functional>

namespace glint::app {

// A rounded, filled label whose whole drawing fades with `opacity`.
class FadingLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    explicit FadingLabel(QWidget* parent = nullptr);
    double opacity() const { return opacity_; }
    void setOpacity(double value);
    void setColours(const QColor& fill, const QColor& border, const QColor& text);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double opacity_ = 1.0;
    QColor fill_ = QColor(28, 34, 39, 235);
    QColor border_ = QColor(67, 213, 184, 150);
    QColor text_ = QColor(0xea, 0xff, 0xf9);
};

}  // namespace glint::app
