/*
 * A widget that keeps only its inputs, meaning the shots, the layout number and the exact size,
 * and composes them afresh for each paint and each snapshot.
 */
#include "camera/CollageView.h"

#include "imaging/ModuleState.h"

#include <QPainter>

namespace glint::camera {

CollageView::CollageView(QRectF frame, int layout, QList<QImage> shots, QWidget* parent)
    : QWidget(parent), layout_(layout), shots_(std::move(shots)) {
    setObjectName(QStringLiteral("collageView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFrame(frame);
}

void CollageView::setFrame(QRectF frame) {
    size_ = frame.size();
    setGeometry(frame.toAlignedRect());
}

QImage CollageView::snapshot(double scale) const {
    // Zero, a negative number and NaN all fail this test and take the screen's scale.
    if (!(scale > 0)) scale = imaging::screenScale();
    return renderCollage(layout_, shots_, size_, scale);
}

void CollageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCollage(p, layout_, shots_, size_);
}

}  // namespace glint::camera
