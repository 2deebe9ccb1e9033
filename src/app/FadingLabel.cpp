/*
 * Paints a label by hand so that one opacity fades fill, border and text together; its setters
 * store values and request a repaint, and a mouse press emits clicked at once, without waiting for
 * the release.
 */
#include "app/FadingLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace glint::app {
FadingLabel::FadingLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setContentsMargins(16, 10, 16, 10);
}

void FadingLabel::setOpacity(double value) {
    opacity_ = std::clamp(value, 0.0, 1.0);
    update();
}

void FadingLabel::setColours(const QColor& fill, const QColor& border, const QColor& text) {
    fill_ = fill;
    border_ = border;
    text_ = text;
    update();
}

void FadingLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    event->accept();
    emit clicked();
}

void FadingLabel::paintEvent(QPaintEvent*) {
    // At zero nothing is drawn, but the widget is not hidden by this and can still receive
    // presses.
    if (opacity_ <= 0.0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(path, fill_);
    p.setPen(QPen(border_, 1));
    p.drawPath(path);
    p.setPen(text_);
    p.setFont(font());
    p.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
}

}  // namespace glint::app
