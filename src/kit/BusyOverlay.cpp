/*
 * Covers a screen with a veil and an arc turned by a timer, which starts together with the overlay
 * being raised, shown and focused. An event filter on the parent keeps the geometry matched, and
 * key and mouse presses are accepted here so they do not travel on to the parent.
 */
#include "kit/BusyOverlay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace glint::kit {

BusyOverlay::BusyOverlay(QWidget* screen) : QWidget(screen) {
    setObjectName(QStringLiteral("busyOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screen->rect());
    screen->installEventFilter(this);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 12 degrees a tick makes a full turn in 30 ticks, about 480 ms.
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

void BusyOverlay::start() {
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    timer_.start();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // False lets the screen still handle its own resize.
    return false;
}

void BusyOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 96));
    const int side = 44;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // A dark plate keeps the ring visible over light and dark screens alike.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 34, 200));
    p.drawRoundedRect(QRectF(centre.x() - 46, centre.y() - 46, 92, 92), 16, 16);
    p.setBrush(Qt::NoBrush);
    const QRectF ring(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side);
    p.setPen(QPen(QColor(255, 255, 255, 60), 4));
    p.drawEllipse(ring);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts sixteenths of a degree, counterclockwise from three o'clock, so the negated
    // angle turns the arc clockwise: at 90 it starts at six o'clock.
    p.drawArc(ring, -angle_ * 16, 100 * 16);
}

void BusyOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        emit cancelRequested();
        return;
    }
    event->accept();  // the screen underneath waits
}

void BusyOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace glint::kit
