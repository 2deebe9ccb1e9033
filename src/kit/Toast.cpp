#include "kit/Toast.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>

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

constexpr char kClearanceProperty[] = "glintToastClearance";
constexpr int kBottomMargin = 90;  // the usual place: this far above the window's bottom
constexpr int kControlsGap = 12;   // between a toast and the controls under it

// The screen holding `anchor` that keeps toasts clear of its controls, if any.
QWidget* clearedScreen(QWidget* anchor) {
    for (QWidget* w = anchor; w; w = w->parentWidget()) {
        if (w->property(kClearanceProperty).toInt() > 0) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

// Keeps a toast in its place and on top while the window (and the screen
// under it, which follows the window) changes size.
class Placer : public QObject {
public:
    Placer(QLabel* label, QWidget* anchor) : QObject(label), label_(label), screen_(clearedScreen(anchor)) {
        label->parentWidget()->installEventFilter(this);
        if (screen_) screen_->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && (watched == label_->parentWidget() || watched == screen_)) place();
        return false;
    }

private:
    void place() {
        QWidget* window = label_->parentWidget();
        const int width = std::max(0, std::min(window->width() - 40, 320));
        label_->setFixedWidth(width);
        label_->adjustSize();
        // The usual place, or above the screen's controls.
        int bottom = window->height() - kBottomMargin;
        if (screen_) {
            const int clearance = screen_->property(kClearanceProperty).toInt();
            const int controlsTop = screen_->mapTo(window, QPoint(0, screen_->height() - clearance)).y();
            bottom = std::min(bottom, controlsTop - kControlsGap);
        }
        label_->move((window->width() - width) / 2, std::max(0, bottom - label_->height()));
        label_->raise();
    }
    QLabel* label_;
    QPointer<QWidget> screen_;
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
    new Placer(label, anchor);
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

void setToastClearance(QWidget* screen, int points) {
    if (screen) screen->setProperty(kClearanceProperty, points);
}

}  // namespace glint::kit
