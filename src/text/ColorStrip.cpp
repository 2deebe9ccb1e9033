/*
 * Builds one colour per palette entry and shows them as round buttons in a row that scrolls
 * sideways. Button positions are kept in row coordinates; offset_ is the part of the row scrolled
 * past the left edge, which painting subtracts and hit testing adds back. Drags, wheel turns, taps
 * and resizes all move the row through setScrollOffset, which clamps the target and stops a
 * running glide first. A release that ends no drag is hit tested and may become a tap.
 */
#include "text/ColorStrip.h"
#include "imaging/ColorHex.h"
#include "imaging/TextTables.h"
#include "kit/AssetCatalog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace glint::text {
namespace {
constexpr double kDragThreshold = 6;
}

QColor paletteTextColor(const QString& entry) { return imaging::colorFromHexString(entry, 1.0); }

ColorStrip::ColorStrip(const kit::AssetCatalog& assets, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    const QStringList& palette = imaging::textColorPalette();
    colours_.reserve(palette.size());
    // The first entry serves twice: it is converted like the others, which keeps button index
    // equal to palette index, and it names the wheel image.
    for (const QString& entry : palette) colours_.push_back(paletteTextColor(entry));
    if (!palette.isEmpty()) wheel_ = assets.requiredImage(palette.first());
}

QRectF ColorStrip::buttonFrame(int index) const {
    return QRectF(width() * 0.5 - 20 + kPitch * index, kTop, kButtonSize, kButtonSize);
}

QColor ColorStrip::buttonColor(int index) const {
    return index >= 0 && index < count() ? colours_[size_t(index)] : QColor();
}

double ColorStrip::contentWidth() const { return count() * kPitch + width() - 40; }

// An empty strip would give -40 here; the floor of 0 keeps the clamp in setScrollOffset valid.
double ColorStrip::maxScrollOffset() const { return std::max(0.0, contentWidth() - width()); }

void ColorStrip::setScrollOffset(double offset, bool animated) {
    // A NaN or infinite offset counts as 0, so it can't spread into the drawing.
    const double target = std::clamp(std::isfinite(offset) ? offset : 0.0, 0.0, maxScrollOffset());
    if (scroll_) scroll_->stop();
    if (!animated || target == offset_) {
        offset_ = target;
        update();
        return;
    }
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(offset_);
    anim->setEndValue(target);
    anim->setDuration(300);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        offset_ = v.toDouble();
        update();
    });
    scroll_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ColorStrip::finishScrolling() {
    if (!scroll_) return;
    const double end = scroll_->endValue().toDouble();
    // Stopping leaves offset_ at the last animated value, so the end value is stored by hand.
    scroll_->stop();
    offset_ = end;
    update();
}

int ColorStrip::buttonAt(QPointF p) const {
    // Adding half the 30-point gap centres each 60-point slot on its button. Button 0's slot runs
    // from 15 points left of its frame to 15 points right of it. The chosen circle, with radius
    // 24, still fits in its slot.
    const double x = p.x() + offset_;
    // Buttons are far apart (60 points for 30 or 48 wide): test the nearest.
    const int i = int(std::floor((x - (width() * 0.5 - 20) + (kPitch - kButtonSize) / 2) / kPitch));
    if (i < 0 || i >= count()) return -1;
    const QRectF f = buttonFrame(i);
    const double r = kButtonSize / 2 * buttonScale(i);
    const QPointF d = QPointF(x, p.y()) - f.center();
    return d.x() * d.x() + d.y() * d.y() <= r * r ? i : -1;
}

void ColorStrip::tapButton(int index) {
    if (index < 0 || index >= count()) return;
    // The highlight is set before the signal, so a receiver already reads the new choice. Tapping
    // the chosen button sends the signal again.
    highlighted_ = index;
    const QRectF f = buttonFrame(index);
    // The view's width cancels out, leaving 60 * index - 5: button 3 asks for 175. Button 0 asks
    // for -5, is clamped to 0 and rests 5 points left of the middle.
    setScrollOffset(f.x() - (width() * 0.5 - f.width() * 0.5), true);
    update();
    emit buttonTapped(index);
}

void ColorStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(-offset_, 0);
    // One pitch of slack on both sides keeps the enlarged button and the halos from vanishing
    // while partly in view.
    const double left = offset_ - kPitch, right = offset_ + width() + kPitch;
    auto draw = [&](int i) {
        const QRectF f = buttonFrame(i);
        if (f.right() < left || f.left() > right) return;
        const double s = buttonScale(i);
        const QPointF c = f.center();
        const double r = kButtonSize / 2 * s;
        const QRectF disc(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // A faint halo so pale colours read on a white bar.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 28));
        p.drawEllipse(disc.adjusted(-1, -1, 1, 1).translated(0, 0.5));
        QPainterPath circle;
        circle.addEllipse(disc);
        p.save();
        p.setClipPath(circle);
        if (i == 0 && !wheel_.isNull()) {
            p.fillPath(circle, Qt::white);
            p.drawImage(disc, wheel_, QRectF(wheel_.rect()));
        } else {
            p.fillPath(circle, colours_[size_t(i)]);
        }
        p.restore();
        // The ring is inset by half its pen width, so its outer edge meets the disc's: at scale
        // 1.6 the pen is 3.2 wide and the inset 1.6.
        p.setPen(QPen(Qt::white, 2 * s));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.adjusted(s, s, -s, -s));
    };
    for (int i = 0; i < count(); ++i)
        if (i != highlighted_) draw(i);
    if (highlighted_ >= 0 && highlighted_ < count()) draw(highlighted_);  // the larger one on top
}

void ColorStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (scroll_) scroll_->stop();
    pressed_ = true;
    dragging_ = false;
    pressPos_ = event->position();
    pressOffset_ = offset_;
}

void ColorStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return QWidget::mouseMoveEvent(event);
    const double dx = event->position().x() - pressPos_.x();
    // Once past the threshold the press stays a drag until release, even if the pointer comes
    // back, so it can't end as a tap.
    if (!dragging_ && std::fabs(dx) > kDragThreshold) dragging_ = true;
    if (dragging_) setScrollOffset(pressOffset_ - dx);
}

void ColorStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        return;
    }
    const int i = buttonAt(event->position());
    if (i >= 0) tapButton(i);
}

void ColorStrip::wheelEvent(QWheelEvent* event) {
    const QPoint px = event->pixelDelta();
    const QPoint ang = event->angleDelta();
    double d = 0;
    // Pixel deltas win when the device sends them; otherwise a notch of 120 angle units moves one
    // button, 60 points. The larger axis counts, so a vertical wheel scrolls the row too.
    if (!px.isNull()) d = std::abs(px.x()) > std::abs(px.y()) ? -px.x() : -px.y();
    else d = (std::abs(ang.x()) > std::abs(ang.y()) ? -ang.x() : -ang.y()) / 120.0 * kPitch;
    if (d == 0) return event->ignore();
    setScrollOffset(offset_ + d);
}

// The call is not animated, so a resize also halts a running glide where it stands.
void ColorStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setScrollOffset(offset_);  // keep within the new range
}

}  // namespace glint::text
