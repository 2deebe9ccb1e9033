#pragma once
// Swipes over the camera preview on a desktop: a horizontal mouse drag
// (mostly sideways, at least 40 points) or the Left/Right arrow keys. A drag
// or key towards the left is a left swipe (the next lookup), towards the
// right a right swipe (the lookup off). Watches one widget; the widget's
// own handling of the events is left alone.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace glint::camera {

class PreviewSwipes : public QObject {
    Q_OBJECT
public:
    // `keys`: the screen whose Left/Right keys count, wherever the focus is
    // inside it; none: only drags.
    PreviewSwipes(QWidget* surface, QWidget* keys = nullptr);

    static constexpr double kMinDistance = 40;

signals:
    void swipedLeft();
    void swipedRight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> surface_;
    QPointF pressAt_;
    bool pressed_ = false;
};

}  // namespace glint::camera
