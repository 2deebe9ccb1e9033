#include "kit/Toast.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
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

namespace {
// Takes a lasting toast away on a click on it or a key in its window.
class Dismisser : public QObject {
public:
    explicit Dismisser(QLabel* label) : QObject(label), label_(label) {
        // Keys go to whichever widget has the focus: watched application-wide.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!label_) return false;
        const bool clicked = watched == label_ && event->type() == QEvent::MouseButtonPress;
        auto* target = qobject_cast<QWidget*>(watched);
        const bool key = event->type() == QEvent::KeyPress && target && target->window() == label_->window();
        if (clicked || key) {
            label_->hide();
            label_->deleteLater();
            return true;
        }
        return false;
    }

private:
    QPointer<QLabel> label_;
};

QLabel* placeToast(QWidget* anchor, const QString& message, const char* style) {
    last() = message;
    if (!anchor) return nullptr;
    QWidget* window = anchor->window();
    auto* label = new QLabel(message, window);
    label->setObjectName("Toast");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QString::fromLatin1(style));
    const int width = std::min(window->width() - 40, 320);
    label->setFixedWidth(width);
    label->adjustSize();
    label->move((window->width() - width) / 2, window->height() - label->height() - 90);
    label->show();
    label->raise();
    return label;
}
}  // namespace

void showToast(QWidget* anchor, const QString& message) {
    QLabel* label = placeToast(anchor, message,
                               "#Toast { background: rgba(20,20,24,220); color: white;"
                               " border-radius: 10px; padding: 10px 16px; font-size: 11pt; }");
    if (!label) return;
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

void showFailureToast(QWidget* anchor, const QString& message) {
    QLabel* label = placeToast(anchor, message,
                               "#Toast { background: rgba(40,24,26,240); color: #ffe3e3; border: 1px solid #e5484d;"
                               " border-radius: 10px; padding: 10px 16px; font-size: 11pt; }");
    if (!label) return;
    label->setCursor(Qt::PointingHandCursor);
    new Dismisser(label);
}

}  // namespace glint::kit
