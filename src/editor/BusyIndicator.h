#pragma once
// A spinning arc that shows the editor is busy (large, accent coloured).
// Hidden while stopped.
#include <QColor>
#include <QTimer>
#include <QWidget>

namespace glint::editor {

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent, QColor color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_.isActive(); }
    void setCenter(QPoint center);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QTimer timer_;
    int angle_ = 0;
};

}  // namespace glint::editor
