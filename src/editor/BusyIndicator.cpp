/*
 * Draws a turning arc over its parent: while started, a timer advances the angle and repaints;
 * stopping it also hides the widget.
 */
#include "editor/BusyIndicator.h"

#include <QPainter>

namespace glint::editor {

BusyIndicator::BusyIndicator(QWidget* parent, QColor color) : QWidget(parent), color_(color) {
    resize(48, 48);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Eight degrees per 16 ms tick makes a full turn in 45 ticks, about 0.72 s.
        angle_ = (angle_ + 8) % 360;
        update();
    });
    hide();
}

void BusyIndicator::startAnimating() {
    raise();
    show();
    timer_.start();
    repaint();
}

void BusyIndicator::stopAnimating() {
    timer_.stop();
    hide();
}

void BusyIndicator::setCenter(QPoint center) { move(center - QPoint(width() / 2, height() / 2)); }

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
    p.setPen(QPen(QColor(255, 255, 255, 40), 4));
    p.drawEllipse(r);
    p.setPen(QPen(color_, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus turns the
    // arc clockwise.
    p.drawArc(r, -angle_ * 16, 100 * 16);
}

}  // namespace glint::editor
