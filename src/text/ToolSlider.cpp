/*
 * A horizontal slider widget that maps a pointer position to a value between a minimum and a
 * maximum and paints a track, a filled part and a thumb. Mouse, wheel and key input all go through
 * userSet, which emits valueChanged only when the stored value really changes. Setting the range
 * or value from code repaints without a signal, so a caller can sync the slider without feedback.
 * Painting and hit mapping share trackLeft and trackRight, which keeps the thumb under the
 * pointer.
 */
#include "text/ToolSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace glint::text {
namespace {
const QColor kFill(77, 196, 200);
const QColor kTrack(214, 214, 214);
constexpr double kTrackHeight = 4;
constexpr double kPlateMargin = 12;
}  // namespace

ToolSlider::ToolSlider(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Non-finite bounds leave the old range in place. Reversed bounds collapse to the minimum, so 10
// and 5 give 10 to 10, and std::clamp never sees a low above its high.
void ToolSlider::setRange(double minimum, double maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, min_, max_);
    update();
}

void ToolSlider::setValue(double value) {
    // NaN would pass through std::clamp unchanged, so every non-finite value becomes the minimum.
    value_ = std::isfinite(value) ? std::clamp(value, min_, max_) : min_;
    update();
}

void ToolSlider::setThumbImage(const QImage& image) {
    thumb_ = image;
    update();
}

double ToolSlider::trackLeft() const { return kPlateMargin + kThumbSize / 2; }
// A widget too narrow for the track gets zero length here, never a negative one; valueAt then
// returns the minimum.
double ToolSlider::trackRight() const { return std::max(trackLeft(), width() - kPlateMargin - kThumbSize / 2); }

// With a track from 30 to 230 and a range of 0 to 100, x = 80 gives 0.25 and so 25. Positions
// beyond the ends clamp.
double ToolSlider::valueAt(double x) const {
    const double span = trackRight() - trackLeft();
    const double f = span > 0 ? std::clamp((x - trackLeft()) / span, 0.0, 1.0) : 0.0;
    return min_ + (max_ - min_) * f;
}

QRectF ToolSlider::thumbRect() const {
    // An empty range puts the thumb at the left end instead of dividing by zero.
    const double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
    const double cx = trackLeft() + (trackRight() - trackLeft()) * f;
    return QRectF(cx - kThumbSize / 2, height() / 2.0 - kThumbSize / 2, kThumbSize, kThumbSize);
}

void ToolSlider::userSet(double value) {
    const double before = value_;
    setValue(value);
    // Compared after clamping, so pushing past an end stays silent.
    if (value_ != before) emit valueChanged(value_);
}

void ToolSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A soft plate keeps the slider readable over any photo.
    const QRectF plate = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);

    const double cy = height() / 2.0;
    const QRectF track(trackLeft(), cy - kTrackHeight / 2, trackRight() - trackLeft(), kTrackHeight);
    p.setBrush(kTrack);
    p.drawRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    const QRectF thumb = thumbRect();
    QRectF filled = track;
    // The fill stops at the thumb's centre, and the thumb is drawn afterwards to cover its end.
    filled.setRight(thumb.center().x());
    p.setBrush(kFill);
    p.drawRoundedRect(filled, kTrackHeight / 2, kTrackHeight / 2);
    if (!thumb_.isNull()) {
        p.drawImage(thumb, thumb_, QRectF(thumb_.rect()));
    } else {
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(0, 0, 0, 40), 1));
        p.drawEllipse(thumb.adjusted(3, 3, -3, -3));
    }
}

void ToolSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    userSet(valueAt(event->position().x()));
}

void ToolSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    userSet(valueAt(event->position().x()));
}

void ToolSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void ToolSlider::wheelEvent(QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    // The dominant axis wins, with horizontal negated. Integer division drops partial notches: 240
    // gives 2 steps, or 4 units on a 0 to 100 range.
    const int steps = (std::abs(d.y()) >= std::abs(d.x()) ? d.y() : -d.x()) / 120;
    if (steps == 0) return event->ignore();
    userSet(value_ + steps * (max_ - min_) / 50);
}

void ToolSlider::keyPressEvent(QKeyEvent* event) {
    const double step = (max_ - min_) / 100;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: userSet(value_ - step); break;
    case Qt::Key_Right:
    case Qt::Key_Up: userSet(value_ + step); break;
    case Qt::Key_Home: userSet(min_); break;
    case Qt::Key_End: userSet(max_); break;
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace glint::text
