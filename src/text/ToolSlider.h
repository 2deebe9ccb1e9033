#pragma once
// A horizontal slider over a range of real values, for the text tools: a
// thin track, teal up to the value, with the "round" thumb image. Only the
// user's moves (pointer, wheel, arrow keys) send valueChanged; setValue is
// silent.
#include <QImage>
#include <QWidget>

namespace glint::text {

class ToolSlider : public QWidget {
    Q_OBJECT
public:
    explicit ToolSlider(QWidget* parent = nullptr);

    double minimum() const { return min_; }
    double maximum() const { return max_; }
    double value() const { return value_; }
    // The range; the value is kept inside it.
    void setRange(double minimum, double maximum);
    // Clamped to the range; a value that is not a number becomes the minimum.
    void setValue(double value);
    void setThumbImage(const QImage& image);

    // The value under a point across the widget, as a press there sets it.
    double valueAt(double x) const;
    QRectF thumbRect() const;
    QSize sizeHint() const override { return QSize(300, 44); }

    static constexpr double kThumbSize = 30;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void userSet(double value);
    double trackLeft() const;
    double trackRight() const;
    double min_ = 0, max_ = 1, value_ = 0;
    QImage thumb_;
    bool dragging_ = false;
};

}  // namespace glint::text
