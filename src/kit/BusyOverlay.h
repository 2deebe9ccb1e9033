#pragma once
// The busy display of a screen waiting for work off the UI thread (a photo
// opening): it covers the screen with a dim veil and a spinning arc, keeps
// clicks from the controls underneath, and takes the keyboard so that
// Escape asks for the work to be called off.
#include <QTimer>
#include <QWidget>

namespace glint::kit {

class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    // Covers `screen` and follows its size.
    explicit BusyOverlay(QWidget* screen);
    void start();
    bool isSpinning() const { return timer_.isActive(); }

signals:
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
};

}  // namespace glint::kit
