// The Border tool: the photo on a square coloured background, moved, scaled
// and turned by the user; done renders the square into the committed picture.
#include "editor/BorderTool.h"
#include "editor/EditViewController.h"
#include "editor/FloatSlider.h"
#include "imaging/ColorHex.h"
#include "imaging/EditorTables.h"
#include "imaging/TextTables.h"

#include <QGestureEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace glint::editor {

// ---------------------------------------------------------------------------
// The photo view

BorderPhotoView::BorderPhotoView(QWidget* parent) : kit::ImageView(parent) {
    setContentMode(kit::ContentMode::ScaleAspectFit);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
}

QRectF BorderPhotoView::photoRect() const {
    return kit::imageRectForContentMode(imagePointSize(), QSizeF(size()), kit::ContentMode::ScaleAspectFit);
}

QTransform BorderPhotoView::photoTransform() const {
    const QPointF c(width() / 2.0, height() / 2.0);
    QTransform t;
    t.translate(c.x() + offset_.x(), c.y() + offset_.y());
    t.rotate(rotation_);
    t.scale(scale_, scale_);
    t.translate(-c.x(), -c.y());
    return t;
}

void BorderPhotoView::pan(QPointF delta) {
    if (delta.isNull()) return;
    offset_ += delta;
    update();
    emit placementChanged();
}

void BorderPhotoView::pinch(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    setScaleFactor(scale_ * factor);
}

void BorderPhotoView::rotate(double degrees) {
    if (!std::isfinite(degrees) || degrees == 0) return;
    rotation_ = std::remainder(rotation_ + degrees, 360.0);
    update();
    emit placementChanged();
}

void BorderPhotoView::setScaleFactor(double scale) {
    if (!std::isfinite(scale)) return;
    scale_ = std::clamp(scale, kMinimumScale, kMaximumScale);
    update();
    emit placementChanged();
}

void BorderPhotoView::recentre() {
    offset_ = QPointF();
    update();
    emit placementChanged();
}

void BorderPhotoView::paintEvent(QPaintEvent*) {
    if (!hasImage()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(photoTransform(), true);
    p.drawImage(photoRect(), image());
}

void BorderPhotoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return kit::ImageView::mousePressEvent(event);
    dragging_ = true;
    lastDrag_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void BorderPhotoView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return kit::ImageView::mouseMoveEvent(event);
    const QPointF now = event->position();
    pan(now - lastDrag_);
    lastDrag_ = now;
}

void BorderPhotoView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return kit::ImageView::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void BorderPhotoView::wheelEvent(QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    const int steps = d.y() != 0 ? d.y() : d.x();
    if (steps == 0) return;
    if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))
        rotate(steps / 8.0);  // 15 degrees a notch
    else
        pinch(std::pow(1.1, steps / 120.0));
    event->accept();
}

bool BorderPhotoView::event(QEvent* e) {
    if (e->type() == QEvent::Gesture) {
        auto* ge = static_cast<QGestureEvent*>(e);
        if (auto* pinchGesture = static_cast<QPinchGesture*>(ge->gesture(Qt::PinchGesture))) {
            const auto flags = pinchGesture->changeFlags();
            if (flags & QPinchGesture::ScaleFactorChanged) pinch(pinchGesture->scaleFactor());
            if (flags & QPinchGesture::RotationAngleChanged)
                rotate(pinchGesture->rotationAngle() - pinchGesture->lastRotationAngle());
            if (flags & QPinchGesture::CenterPointChanged && pinchGesture->state() != Qt::GestureStarted)
                pan(pinchGesture->centerPoint() - pinchGesture->lastCenterPoint());
            ge->accept(pinchGesture);
            return true;
        }
    }
    if (e->type() == QEvent::NativeGesture) {
        auto* ne = static_cast<QNativeGestureEvent*>(e);
        if (ne->gestureType() == Qt::ZoomNativeGesture) {
            pinch(1.0 + ne->value());
            return true;
        }
        if (ne->gestureType() == Qt::RotateNativeGesture) {
            rotate(ne->value());
            return true;
        }
    }
    return kit::ImageView::event(e);
}

// ---------------------------------------------------------------------------
// The editor's border actions

namespace {
FloatSlider* borderScaleSlider(QWidget* panel) { return panel->findChild<FloatSlider*>("borderScaleSlider"); }
}  // namespace

void EditViewController::openBorderTool() {
    // The square is as wide as the screen, 150 points down, unless that
    // would run into the size slider and colours below it (a wide or short
    // window): then it is the largest square that fits above them, centred.
    constexpr int kTop = 150;
    int bottom = height();
    if (QLayout* column = colorView_->layout()) {
        column->activate();
        for (int i = 1; i < column->count(); ++i) {
            const QRect g = column->itemAt(i)->geometry();
            if (!column->itemAt(i)->spacerItem() && g.height() > 0) bottom = std::min(bottom, g.top());
        }
    }
    const int side = std::max(1, std::min(width(), bottom - 8 - kTop));
    colorContainerView_->setGeometry((width() - side) / 2, kTop, side, side);
    if (!colorContainerView_->property("colored").toBool()) {
        QPalette pal = colorContainerView_->palette();
        pal.setColor(QPalette::Window, QColor::fromRgbF(0.95f, 0.95f, 0.95f, 0.9f));
        colorContainerView_->setPalette(pal);
    }
    colorImageView_->setGeometry(QRect(QPoint(0, 0), colorContainerView_->size()));
    colorImageView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    colorImageView_->setImage(frontImageView_->image());
    // The photo comes back to the middle of the square with the size and
    // turn it was given last time (it starts at 0.8 of the square).
    if (auto* photo = qobject_cast<BorderPhotoView*>(colorImageView_)) {
        photo->recentre();
        if (FloatSlider* s = borderScaleSlider(colorView_)) {
            s->setFloatValue(photo->scale());
            // A pinch or the wheel moves the size slider along.
            if (!photo->property("sliderLinked").toBool()) {
                photo->setProperty("sliderLinked", true);
                connect(photo, &BorderPhotoView::placementChanged, s, [photo, s] { s->setFloatValue(photo->scale()); });
            }
        }
    }
}

void EditViewController::colorviewSliderAction(double value) {
    if (auto* photo = qobject_cast<BorderPhotoView*>(colorImageView_)) photo->setScaleFactor(value);
}

void EditViewController::chooseBorderColor(int index) {
    colorIndex_ = index;
    QPalette pal = colorContainerView_->palette();
    pal.setColor(QPalette::Window, imaging::colorFromHexString(
                                       imaging::tableItem(imaging::textColorPalette(), index, "textColorPalette"), 1.0));
    colorContainerView_->setPalette(pal);
    colorContainerView_->setProperty("colored", true);
    colorContainerView_->update();
    colorCollection_->reloadData();
}

}  // namespace glint::editor
