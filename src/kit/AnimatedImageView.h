#pragma once
// A small player for animated images: shows a list of equally timed frames
// aspect-fit in the view and loops them over the animation's duration.
#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

namespace glint::kit {

class AnimatedImageView : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedImageView(QWidget* parent = nullptr);

    // Frames that each show for duration / count seconds. Empty frames or a
    // non-positive duration show nothing (or the single frame, unanimated).
    void setAnimation(const QList<QImage>& frames, double durationSeconds);
    void clear();

    const QList<QImage>& frames() const { return frames_; }
    double duration() const { return duration_; }
    int currentIndex() const { return index_; }
    QImage currentImage() const { return frames_.isEmpty() ? QImage() : frames_.at(index_); }
    int frameIntervalMs() const;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_.isActive(); }
    // Shows the next frame (what the timer does on every tick).
    void advance();

    QSize sizeHint() const override;

signals:
    void frameChanged(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    // Plays while shown, pauses while hidden.
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QList<QImage> frames_;
    double duration_ = 0;
    int index_ = 0;
    QTimer timer_;
};

}  // namespace glint::kit
