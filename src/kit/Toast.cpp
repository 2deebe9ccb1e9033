#include "kit/Toast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace glint::kit {
namespace {
QString& last() {
    static QString s;
    return s;
}
}  // namespace

QString lastToastMessage() { return last(); }

void showToast(QWidget* anchor, const QString& message) {
    last() = message;
    if (!anchor) return;
    QWidget* window = anchor->window();
    auto* label = new QLabel(message, window);
    label->setObjectName("Toast");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("#Toast { background: rgba(20,20,24,220); color: white;"
                         " border-radius: 10px; padding: 10px 16px; font-size: 11pt; }");
    const int width = std::min(window->width() - 40, 320);
    label->setFixedWidth(width);
    label->adjustSize();
    label->move((window->width() - width) / 2, window->height() - label->height() - 90);
    label->show();
    label->raise();
    auto* effect = new QGraphicsOpacityEffect(label);
    label->setGraphicsEffect(effect);
    QTimer::singleShot(1800, label, [label, effect] {
        auto* fade = new QPropertyAnimation(effect, "opacity", label);
        fade->setDuration(400);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        QObject::connect(fade, &QPropertyAnimation::finished, label, &QObject::deleteLater);
        fade->start();
    });
}

}  // namespace glint::kit
