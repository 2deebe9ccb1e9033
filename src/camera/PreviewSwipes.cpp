/*
 * Recognises left-button drags on one watched widget, and arrow keys on an optional second one,
 * and reports both through the same two signals. The press stores the pointer position, and the
 * release compares against it to decide whether and which way to signal.
 */
#include "camera/PreviewSwipes.h"

#include <QMouseEvent>
#include <QShortcut>
#include <cmath>

namespace glint::camera {

PreviewSwipes::PreviewSwipes(QWidget* surface, QWidget* keys)
    : QObject(surface), surface_(surface) {
    surface->installEventFilter(this);
    // The arrow keys work wherever the focus is on the screen.
    if (keys) {
        auto* left = new QShortcut(QKeySequence(Qt::Key_Left), keys, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        auto* right = new QShortcut(QKeySequence(Qt::Key_Right), keys, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(left, &QShortcut::activated, this, &PreviewSwipes::swipedLeft);
        connect(right, &QShortcut::activated, this, &PreviewSwipes::swipedRight);
    }
}

bool PreviewSwipes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                pressed_ = true;
                // Global coordinates keep the distance right even if the widget moves during the
                // drag.
                pressAt_ = e->globalPosition();
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!pressed_ || e->button() != Qt::LeftButton) break;
            pressed_ = false;
            const QPointF d = e->globalPosition() - pressAt_;
            // The sideways part must be more than twice the vertical part: 60 across and 25 down
            // counts (60 > 50), 60 across and 30 down doesn't.
            if (std::abs(d.x()) >= kMinDistance && std::abs(d.x()) > 2 * std::abs(d.y())) {
                if (d.x() < 0)
                    emit swipedLeft();
                else
                    emit swipedRight();
            }
            break;
        }
        default: break;
        }
    }
    // The base class returns false, so the widget still receives the event, swipe or not.
    return QObject::eventFilter(watched, event);
}

}  // namespace glint::camera
