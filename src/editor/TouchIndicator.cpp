/*
 * Turns left-button presses, moves and releases on a watched view into circles that grow, follow
 * the pointer and shrink away. The event filter passes each event to a pointer method; a press
 * stores a new circle under a fresh key and maps the pointer to that key. A release drops the
 * mapping at once but leaves the circle stored until its shrink animation finishes, so a new press
 * can get its own circle meanwhile. The state becomes Ended when the last stored circle is gone.
 */
#include "editor/TouchIndicator.h"
#include "kit/Snapshot.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace glint::editor {

namespace {

// One circle: a 40-point white disc at 80 % that draws itself at a scale.
class TouchCircle : public QWidget {
public:
    explicit TouchCircle(QWidget* parent) : QWidget(parent) {
        setObjectName("touchIndicator");
        // The circle lies right under the pointer, so without this it would take the mouse events
        // meant for the view.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(TouchIndicatorGestureRecognizer::kDiameter, TouchIndicatorGestureRecognizer::kDiameter);
    }

    void setScale(double s) {
        scale_ = s;
        update();
    }
    // Takes the centre in the parent's coordinates and moves the top left corner: for the 40-point
    // circle, a centre of (100, 60) gives (80, 40).
    void setCentre(QPointF c) { move(int(std::lround(c.x() - width() / 2.0)), int(std::lround(c.y() - height() / 2.0))); }

    // Springs the scale to `target` (critically damped: no overshoot).
    QVariantAnimation* springTo(double target) {
        // The new run starts from the current scale, so a release during growth shrinks the circle
        // from the size it has reached.
        if (anim_) anim_->stop();
        anim_ = new QVariantAnimation(this);
        anim_->setStartValue(scale_);
        anim_->setEndValue(target);
        anim_->setDuration(int(TouchIndicatorGestureRecognizer::kSpringSeconds * 1000));
        anim_->setEasingCurve(QEasingCurve::OutCubic);
        connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setScale(v.toDouble()); });
        // The animation deletes itself when it stops; anim_ is a QPointer and turns null then
        // instead of dangling.
        anim_->start(QAbstractAnimation::DeleteWhenStopped);
        return anim_;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A pointer marker, not part of the picture: snapshots leave it out.
        if (kit::isRenderingSnapshot()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.8f));
        // The widget keeps its full size and only the disc scales: at 0.5 it is 20 points wide,
        // drawn 10 points in from each edge.
        const double d = TouchIndicatorGestureRecognizer::kDiameter * scale_;
        p.drawEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
    }

private:
    double scale_ = TouchIndicatorGestureRecognizer::kRestScale;
    QPointer<QVariantAnimation> anim_;
};

}  // namespace

TouchIndicatorGestureRecognizer::TouchIndicatorGestureRecognizer(QWidget* view, std::function<bool()> isActive,
                                                                 QObject* parent)
    : QObject(parent), view_(view), isActive_(std::move(isActive)) {
    if (view_) view_->installEventFilter(this);
}

TouchIndicatorGestureRecognizer::~TouchIndicatorGestureRecognizer() {
    if (view_) view_->removeEventFilter(this);
}

// Null when the pointer is not pressed, or when its circle has already been destroyed, for
// instance together with the view.
QWidget* TouchIndicatorGestureRecognizer::circleForPointer(int pointerId) const {
    const auto it = pointerKeys_.find(pointerId);
    if (it == pointerKeys_.end()) return nullptr;
    return activeTouches_.value(*it).data();
}

bool TouchIndicatorGestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) return false;
    // An empty condition counts as true.
    const bool active = !isActive_ || isActive_();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            if (e->button() == Qt::LeftButton && active) pointerDown(kMousePointer, e->position());
        } else if (event->type() == QEvent::MouseMove) {
            if (active) pointerMoved(kMousePointer, e->position());
        } else if (e->button() == Qt::LeftButton) {
            // A release is handled even while the condition is false; otherwise a circle whose
            // condition ended during the press would stay on screen.
            pointerUp(kMousePointer);
        }
        break;
    }
    default: break;
    }
    return false;  // never takes the event away from the view
}

void TouchIndicatorGestureRecognizer::pointerDown(int pointerId, QPointF at) {
    // Without this the new key would replace the old one in the map, and nothing would remove the
    // earlier circle.
    if (pointerKeys_.contains(pointerId)) pointerUp(pointerId);  // a lost release
    state_ = State::Began;
    addTouchIndicator(pointerId, at);
}

void TouchIndicatorGestureRecognizer::addTouchIndicator(int pointerId, QPointF at) {
    auto* circle = new TouchCircle(view_);
    circle->setCentre(at);
    circle->setScale(kRestScale);
    circle->show();
    circle->raise();
    // Circles are not stored by pointer id: the mouse has one fixed id, so a new press would
    // overwrite a circle still shrinking.
    const quint64 key = nextKey_++;
    activeTouches_.insert(key, circle);
    pointerKeys_.insert(pointerId, key);
    circle->springTo(1.0);
}

void TouchIndicatorGestureRecognizer::pointerMoved(int pointerId, QPointF at) {
    auto* circle = static_cast<TouchCircle*>(circleForPointer(pointerId));
    if (!circle) return;  // a pointer without a circle is skipped
    circle->setCentre(at);
    state_ = State::Changed;
}

void TouchIndicatorGestureRecognizer::pointerUp(int pointerId) {
    const auto it = pointerKeys_.find(pointerId);
    if (it == pointerKeys_.end()) return;
    const quint64 key = *it;
    // From here on, moves no longer reach this circle, and it shrinks where it was released.
    pointerKeys_.erase(it);
    auto* circle = static_cast<TouchCircle*>(activeTouches_.value(key).data());
    // The widget is already gone, so no animation will finish for it and its entry is dropped
    // right away.
    if (!circle) {
        removeTouchIndicator(key);
        return;
    }
    QPointer<TouchIndicatorGestureRecognizer> self(this);
    QVariantAnimation* shrink = circle->springTo(kRestScale);
    connect(shrink, &QVariantAnimation::finished, this, [self, key] {
        if (self) self->removeTouchIndicator(key);
    });
}

void TouchIndicatorGestureRecognizer::removeTouchIndicator(quint64 key) {
    if (QWidget* circle = activeTouches_.take(key)) {
        circle->hide();
        // Deletion is deferred because this can run inside the finished signal of an animation
        // that is the circle's own child.
        circle->deleteLater();
    }
    if (activeTouches_.isEmpty()) state_ = State::Ended;
}

}  // namespace glint::editor
