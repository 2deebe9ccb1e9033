#pragma once
// Small widgets of the camera screen: the accent spinner, the shutter
// button, the fading cover over the preview, and the line icons of the
// screen's buttons.
#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

namespace glint::camera {

// The app's accent colour ("43d5b8").
inline QColor accentColor() { return QColor(67, 213, 184); }

// A line icon drawn in code: "home", "switch", "gallery", "frames",
// "glitter", "filters", "layouts", "back", "edit", "share", "save", "retry",
// "camera-off".
QIcon cameraIcon(const QString& name, QColor color = Qt::white);
QImage cameraIconImage(const QString& name, int pixels, QColor color = Qt::white);

// A large activity indicator in the accent colour; hidden when stopped.
class AccentSpinner : public QWidget {
    Q_OBJECT
public:
    explicit AccentSpinner(QWidget* parent = nullptr);
    void start();
    void stop();
    bool isAnimating() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
    int angle_ = 0;
};

// The round shutter: a white disc in an accent ring. Drawn at a scale (the
// tool panels shrink it to 80 %) and dimmed while it is selected (busy).
class ShutterButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ShutterButton(QWidget* parent = nullptr);
    void setDrawScale(double scale);
    double drawScale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double scale_ = 1;
};

// A picture laid over the preview that fades out: the blur cover shown at
// every appearance, and the black shutter flash.
class FadingCover : public QWidget {
    Q_OBJECT
public:
    explicit FadingCover(QWidget* parent = nullptr);
    // Shows the picture (or the colour where it is null) at full strength,
    // then fades it out over `seconds` after `holdSeconds`.
    void showAndFade(const QImage& picture, QColor color, double holdSeconds, double seconds);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
    QColor color_;
    double opacity_ = 0;
    QVariantAnimation* fade_ = nullptr;
    QTimer hold_;
};

// A quick blur of a picture: scaled down and back up smoothly.
QImage quickBlur(const QImage& picture, QSize size);

}  // namespace glint::camera
