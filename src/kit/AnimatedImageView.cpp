/*
 * Steps through a list of frames on a repeating timer and paints the current one centred and
 * aspect-fit. Setting an animation stores the frames and rewinds to the first; showing the widget
 * starts the timer and hiding it stops it. The index stays within the list because it is reset to
 * 0 with every new list and wraps at the frame count.
 */
#include "kit/AnimatedImageView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace glint::kit {

AnimatedImageView::AnimatedImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AnimatedImageView::advance);
}

void AnimatedImageView::setAnimation(const QList<QImage>& frames, double durationSeconds) {
    // Must be read before the stop below, which clears it; a hidden view that was already playing
    // goes on playing.
    const bool wasAnimating = timer_.isActive();
    timer_.stop();
    frames_ = frames;
    // NaN, infinite, zero and negative durations all become 0, for which frameIntervalMs returns 0
    // and no timer starts.
    duration_ = std::isfinite(durationSeconds) && durationSeconds > 0 ? durationSeconds : 0.0;
    index_ = 0;
    if (wasAnimating || isVisible()) startAnimating();
    updateGeometry();
    update();
    emit frameChanged(index_);
}

void AnimatedImageView::clear() { setAnimation({}, 0); }

int AnimatedImageView::frameIntervalMs() const {
    if (frames_.isEmpty() || duration_ <= 0) return 0;
    // Timers below 10 ms are not kept; such animations play a little slower.
    return std::max(10, int(std::lround(duration_ * 1000.0 / frames_.size())));
}

void AnimatedImageView::startAnimating() {
    const int interval = frameIntervalMs();
    if (frames_.size() < 2 || interval <= 0) return;
    timer_.start(interval);
}

void AnimatedImageView::stopAnimating() { timer_.stop(); }

void AnimatedImageView::advance() {
    if (frames_.isEmpty()) return;
    index_ = (index_ + 1) % frames_.size();
    update();
    emit frameChanged(index_);
}

void AnimatedImageView::showEvent(QShowEvent*) { startAnimating(); }

void AnimatedImageView::hideEvent(QHideEvent*) { stopAnimating(); }

QSize AnimatedImageView::sizeHint() const {
    if (frames_.isEmpty()) return {100, 100};
    return frames_.first().size() / std::max<qreal>(1.0, frames_.first().devicePixelRatio());
}

void AnimatedImageView::paintEvent(QPaintEvent*) {
    if (frames_.isEmpty()) return;
    const QImage& img = frames_.at(index_);
    if (img.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF s = QSizeF(img.size()).scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), img);
}

}  // namespace glint::kit
