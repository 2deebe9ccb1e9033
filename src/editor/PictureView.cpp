#include "editor/PictureView.h"
#include "editor/DisplayProxy.h"
#include "kit/ImageContext.h"
#include "kit/Snapshot.h"

#include <QPainter>

#include <cmath>

namespace glint::editor {

PictureView::PictureView(QWidget* parent) : kit::ImageView(parent) {
    // A new picture makes the copy of the old one useless: let it go at once.
    connect(this, &kit::ImageView::imageChanged, this, [this] {
        if (image().cacheKey() != reducedOf_) {
            reduced_ = QImage();
            reducedOf_ = 0;
        }
    });
}

void PictureView::paintEvent(QPaintEvent* event) {
    const QImage& img = image();
    // A cross-dissolve on screen lasts a moment: drawn as it always was.
    if (img.isNull() || (isTransitioning() && !kit::isRenderingSnapshot())) return kit::ImageView::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    // The area is the picture's fit rounded to whole points: there the
    // picture fills it, edge to edge.
    const bool fills = fillsArea(kit::pointSize(img), QSizeF(size()));
    const QRectF fitted = fills ? QRectF(rect())
                                : kit::imageRectForContentMode(kit::pointSize(img), QSizeF(size()),
                                                               kit::ContentMode::ScaleAspectFit);
    // The picture on the device painted on (the screen or a capture at its own scale).
    const QTransform toDevice = p.deviceTransform();
    const QRectF onDevice = toDevice.mapRect(fitted);
    if (fitted.isEmpty() || onDevice.width() > img.width() + 1 || onDevice.height() > img.height() + 1 ||
        !toDevice.isInvertible()) {
        // Enlarged: filtered as any view draws it.
        p.drawImage(fitted, img, QRectF(img.rect()));
        return;
    }
    // The pixels the picture covers, as previews are sized for this area.
    // Filling the area: its own device pixels (a capture at a scale with a
    // fraction stretches the area a shade to whole pixels).
    const QSize pixels = fills ? QSize(int(std::lround(onDevice.width())), int(std::lround(onDevice.height())))
                                     .boundedTo(img.size())
                               : displayPixelSize(img.size(), QSizeF(size()), onDevice.width() / fitted.width());
    const QImage* drawn = &img;
    if (pixels != img.size()) {
        if (reduced_.size() != pixels || reducedOf_ != img.cacheKey()) {
            reduced_ = reducedForDisplay(img, pixels);
            reducedOf_ = img.cacheKey();
        }
        if (!reduced_.isNull()) drawn = &reduced_;
    }
    // Pixel for pixel, centred where the fitted picture is, on whole device
    // pixels; filling the area, over all of its pixels.
    const QPointF corner(std::round(onDevice.center().x() - drawn->width() / 2.0),
                         std::round(onDevice.center().y() - drawn->height() / 2.0));
    const QRectF target = fills ? fitted
                                : toDevice.inverted().mapRect(QRectF(corner, QSizeF(drawn->size())));
    // Edges on whole device pixels need no smoothing: a smoothed edge of a
    // picture scaled by a fraction is a shade see-through.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawImage(target, *drawn, QRectF(drawn->rect()));
}

}  // namespace glint::editor
