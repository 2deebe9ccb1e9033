/*
 * Places an image in a view by a content mode and fades from one image to the next. Setters change
 * the state and ask for a repaint; painting derives the target rectangle anew, so no stored layout
 * goes stale after a resize. A fade lasts while fromImage_ holds the old image: a timer requests
 * frames, and the elapsed time, not a count of ticks, decides how far it has got. Mapping a point
 * uses the same rectangle as painting, so the two agree.
 */
#include "kit/ImageView.h"
#include "kit/ImageContext.h"
#include "kit/Snapshot.h"

#include <QPainter>
#include <algorithm>

namespace glint::kit {

QRectF imageRectForContentMode(QSizeF img, QSizeF view, ContentMode mode) {
    const double iw = img.width(), ih = img.height(), vw = view.width(), vh = view.height();
    if (iw <= 0 || ih <= 0) return {};
    const double sx = vw / iw, sy = vh / ih;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return {0, 0, vw, vh};
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // The smaller factor keeps the whole image inside, the larger covers the view. A 200x100
        // image in a 100x100 view has factors 0.5 and 1: fit gives 100x50 at (0, 25), fill gives
        // 200x100 at (-50, 0).
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {(vw - iw * s) / 2, (vh - ih * s) / 2, iw * s, ih * s};
    }
    case ContentMode::Center: return {(vw - iw) / 2, (vh - ih) / 2, iw, ih};
    case ContentMode::Top: return {(vw - iw) / 2, 0, iw, ih};
    case ContentMode::Bottom: return {(vw - iw) / 2, vh - ih, iw, ih};
    case ContentMode::Left: return {0, (vh - ih) / 2, iw, ih};
    case ContentMode::Right: return {vw - iw, (vh - ih) / 2, iw, ih};
    case ContentMode::TopLeft: return {0, 0, iw, ih};
    case ContentMode::TopRight: return {vw - iw, 0, iw, ih};
    case ContentMode::BottomLeft: return {0, vh - ih, iw, ih};
    case ContentMode::BottomRight: return {vw - iw, vh - ih, iw, ih};
    }
    return {0, 0, iw, ih};
}

QPointF viewPointForImagePoint(QPointF p, QSizeF img, QSizeF view, ContentMode mode) {
    if (img.width() <= 0 || img.height() <= 0) return {0, 0};
    const QRectF r = imageRectForContentMode(img, view, mode);
    if (r.isEmpty()) return p;
    return {r.x() + p.x() * r.width() / img.width(), r.y() + p.y() * r.height() / img.height()};
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    tick_.setInterval(16);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (clock_.elapsed() >= duration_ * 1000) {
            // Dropping the old image is what ends the fade; the update below then paints the new
            // one alone.
            fromImage_ = QImage();
            tick_.stop();
        }
        update();
    });
}

QSizeF ImageView::imagePointSize() const { return pointSize(image_); }

void ImageView::setImage(const QImage& image) {
    fromImage_ = QImage();
    tick_.stop();
    image_ = image;
    update();
    emit imageChanged();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    update();
}

void ImageView::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void ImageView::transitionToImage(const QImage& image, double seconds) {
    if (seconds <= 0 || image_.isNull()) {
        setImage(image);
        return;
    }
    // A fade started during another begins from the earlier target, not from the blend on screen.
    fromImage_ = image_;
    image_ = image;
    duration_ = seconds;
    clock_.start();
    tick_.start();
    update();
    emit imageChanged();
}

QPointF ImageView::viewPointForImagePoint(QPointF imagePoint) const {
    if (image_.isNull()) return {0, 0};
    return glint::kit::viewPointForImagePoint(imagePoint, imagePointSize(), QSizeF(size()), mode_);
}

void ImageView::drawImage(QPainter& p, const QImage& img, double opacity) const {
    if (img.isNull()) return;
    const QRectF target = imageRectForContentMode(pointSize(img), QSizeF(size()), mode_);
    p.setOpacity(opacity);
    // The target is in points, the source in pixels.
    p.drawImage(target, img, QRectF(0, 0, img.width(), img.height()));
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (background_.alpha() > 0) p.fillRect(rect(), background_);
    p.setClipRect(rect());
    if (!fromImage_.isNull() && !isRenderingSnapshot() && duration_ > 0) {
        const double t = std::clamp(clock_.elapsed() / (duration_ * 1000.0), 0.0, 1.0);
        // Fading both images would let the background show through midway, so the old one keeps
        // full opacity. At t = 0.25 an opaque new image contributes a quarter.
        drawImage(p, fromImage_, 1.0);
        drawImage(p, image_, t);
    } else {
        drawImage(p, image_, 1.0);
    }
}

}  // namespace glint::kit
