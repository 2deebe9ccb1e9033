/*
 * Keeps a widget pinned to its parent's bottom edge and slides it. The target is constant_, the
 * offset in use is presented_; place() turns the latter into geometry, both for each step of a
 * slide and when the parent is resized. A new target stops the old animation first, so two slides
 * never compete for the offset.
 */
#include "kit/Panel.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QEasingCurve>
#include <cmath>

namespace glint::kit {

Panel::Panel(QWidget* parent, double height, double bottomConstant)
    : QWidget(parent), height_(height), constant_(bottomConstant), presented_(bottomConstant) {
    if (parent) parent->installEventFilter(this);
    place();
}

double Panel::panelHeight() const {
    if (height_ > 0) return height_;
    return parentWidget() ? parentWidget()->height() : 0;
}

bool Panel::isSliding() const {
    return slide_ && slide_->state() == QAbstractAnimation::Running;
}

void Panel::finishSliding() {
    if (slide_) {
        slide_->stop();
        slide_->deleteLater();
    }
    // Stopping may leave the offset at a midway value, so it is set to the target here.
    presented_ = constant_;
    place();
}

void Panel::setBottomConstant(double constant, double seconds) {
    constant_ = constant;
    if (slide_) {
        slide_->stop();
        slide_->deleteLater();
    }
    // Adding 1e6 makes the comparison work near zero, where qFuzzyCompare, being relative, would
    // find 0 and a tiny value different.
    if (seconds <= 0 || qFuzzyCompare(presented_ + 1e6, constant + 1e6)) {
        presented_ = constant;
        place();
        return;
    }
    auto* anim = new QVariantAnimation(this);
    // Starts from the offset on screen, so a slide interrupted halfway turns without a jump.
    anim->setStartValue(presented_);
    anim->setEndValue(constant);
    anim->setDuration(int(seconds * 1000));
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        presented_ = v.toDouble();
        place();
    });
    connect(anim, &QVariantAnimation::finished, this, [this, anim] {
        presented_ = constant_;
        place();
        anim->deleteLater();
    });
    slide_ = anim;
    anim->start();
}

void Panel::setSurface(const QColor& color, double topCornerRadius) {
    surface_ = color;
    radius_ = topCornerRadius;
    update();
}

void Panel::place() {
    QWidget* p = parentWidget();
    if (!p) return;
    const double h = panelHeight();
    // The bottom edge sits `constant` points above the parent's bottom edge
    // (a negative constant: below it).
    const double y = p->height() - h - presented_;
    // For a parent 800 high and a panel of 200, an offset of 0 gives y = 600 and -200 gives 800,
    // just out of sight.
    setGeometry(0, int(std::lround(y)), p->width(), int(std::lround(h)));
}

bool Panel::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and then passed on, so the parent still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void Panel::paintEvent(QPaintEvent*) {
    if (surface_.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    if (radius_ > 0) {
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + radius_);
        path.quadTo(r.left(), r.top(), r.left() + radius_, r.top());
        path.lineTo(r.right() + 1 - radius_, r.top());
        path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + radius_);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
    } else {
        path.addRect(r.adjusted(0, 0, 1, 1));
    }
    p.fillPath(path, surface_);
}

}  // namespace glint::kit
