/*
 * Fades a change to a widget by laying a picture of its old look over the new one, and also
 * implements a label that paints itself with its own opacity. crossDissolve grabs the area, runs
 * the change at once, and then puts up a cover that an animation takes from opaque to clear. The
 * change is thus complete when the call returns, while the old picture is still fading.
 */
#include "app/Dissolve.h"
#include "kit/Snapshot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace glint::app {
namespace {
class DissolveCover : public QWidget {
public:
    DissolveCover(QWidget* host, const QPixmap& before) : QWidget(host), before_(before) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    double opacity = 1.0;
protected:
    void paintEvent(QPaintEvent*) override {
        if (kit::isRenderingSnapshot()) return;  // snapshots show the end state
        QPainter p(this);
        p.setOpacity(opacity);
        p.drawPixmap(rect(), before_);
    }
private:
    QPixmap before_;
};
}  // namespace

void crossDissolve(QWidget* host, const QRect& area, int milliseconds, const std::function<void()>& change) {
    // An area reaching past the host is cut: 100 by 100 at (250, 150) in a 300 by 200 host leaves
    // 50 by 50.
    const QRect clipped = area.intersected(host->rect());
    QPixmap before;
    if (milliseconds > 0 && !clipped.isEmpty()) before = host->grab(clipped);
    change();
    // With no duration or no visible area the change has still run, only without a fade.
    if (before.isNull()) return;
    auto* cover = new DissolveCover(host, before);
    cover->setGeometry(clipped);
    cover->show();
    cover->raise();
    // As a child of the cover, the animation is deleted with it, even if the host goes in
    // mid-fade, so the captured pointer does not outlive the cover.
    auto* animation = new QVariantAnimation(cover);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(milliseconds);
    QObject::connect(animation, &QVariantAnimation::valueChanged, cover, [cover](const QVariant& v) {
        cover->opacity = v.toDouble();
        cover->update();
    });
    QObject::connect(animation, &QVariantAnimation::finished, cover, &QObject::deleteLater);
    animation->start();
}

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
