/*
 * Shows a photo with items above it in a scene measured in stage points. Zoom and pan change only
 * the photo item's rectangle, so stickers stay put while the photo moves beneath them; the view's
 * own transform just fits the stage to the widget. Drags, wheel steps and pinches all end in
 * setPanOffset, which clamps the offset so the photo keeps covering the stage. setPhoto must
 * succeed before there is a stage size to zoom, fit or render.
 */
#include "text/TextStage.h"
#include "kit/ImageContext.h"
#include "kit/Screen.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace glint::text {

// The smaller of the two ratios wins, so neither side overflows: 4000 by 3000 in 800 by 800 takes
// 0.2 over 0.267 and gives 800 by 600, starting 100 below the top. The negated comparisons also
// turn NaN sizes away.
QRectF aspectFitRect(QSizeF content, const QRectF& bounds) {
    const double cw = content.width(), ch = content.height();
    if (!(cw > 0) || !(ch > 0) || !std::isfinite(cw) || !std::isfinite(ch)) return {};
    if (!(bounds.width() > 0) || !(bounds.height() > 0)) return {};
    const double s = std::min(bounds.width() / cw, bounds.height() / ch);
    QRectF r(0, 0, cw * s, ch * s);
    r.moveCenter(bounds.center());
    return r;
}

// The photo, drawn at its zoomed rectangle below every sticker. It keeps a
// copy no larger than the stage can show at the largest zoom.
class PhotoItem : public QGraphicsItem {
public:
    PhotoItem() {
        setZValue(-1e6);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    void setImage(const QImage& image, QSizeF stage) {
        // The limit is in device pixels: a 400 by 300 stage on a screen of scale 2 needs at most
        // 2000 by 1500 at zoom 2.5, so a 4000 by 3000 photo is halved. Smaller photos are not
        // enlarged.
        const double scale = kit::screenMetrics().scale * TextStage::kMaximumZoom;
        const QSize most(int(std::ceil(stage.width() * scale)), int(std::ceil(stage.height() * scale)));
        QImage copy = image;
        copy.setDevicePixelRatio(1);
        if (copy.width() > most.width() || copy.height() > most.height())
            copy = copy.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image_ = copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        update();
    }
    const QImage& image() const { return image_; }
    void setRect(const QRectF& r) {
        // Must run before rect_ changes, because the scene tracks the item by its old bounding
        // rectangle.
        prepareGeometryChange();
        rect_ = r;
    }
    QRectF boundingRect() const override { return rect_; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (image_.isNull()) return;
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(rect_, image_);
    }

private:
    QImage image_;
    QRectF rect_;
};

TextStage::TextStage(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // With no anchor, Qt does not shift the view on a transform or resize, leaving the position to
    // fitView.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setBackgroundBrush(Qt::black);
    setMouseTracking(true);
}

TextStage::~TextStage() {
    // Stickers hold no pointer back to the stage; the scene deletes them.
    setScene(nullptr);
}

bool TextStage::setPhoto(const QImage& photo, QSizeF stageSize) {
    // Both checks come before any member is written, so a refused photo leaves the current one
    // untouched.
    if (photo.isNull() || photo.width() < 1 || photo.height() < 1) return false;
    if (!(stageSize.width() > 0) || !(stageSize.height() > 0)) return false;
    stageSize_ = stageSize;
    scene_->setSceneRect(stageRect());
    if (!photo_) {
        photo_ = new PhotoItem;
        scene_->addItem(photo_);
    }
    photo_->setImage(photo, stageSize);
    // Zoom and pan are reset before applyPhotoGeometry, which reads both. zoomChanged is not
    // emitted here.
    zoom_ = 1;
    pan_ = QPointF();
    applyPhotoGeometry();
    fitView();
    return true;
}

bool TextStage::hasPhoto() const { return photo_ != nullptr; }

QRectF TextStage::photoRect() const {
    return QRectF(pan_, QSizeF(stageSize_.width() * zoom_, stageSize_.height() * zoom_));
}

void TextStage::applyPhotoGeometry() {
    if (photo_) photo_->setRect(photoRect());
}

void TextStage::setPanOffset(QPointF offset) {
    const QSizeF z(stageSize_.width() * zoom_, stageSize_.height() * zoom_);
    const double minX = stageSize_.width() - z.width(), minY = stageSize_.height() - z.height();
    // At zoom 2 a 400 by 300 stage allows x from -400 to 0 and y from -300 to 0, so an offset of
    // (50, -350) becomes (0, -300). The inner min keeps the lower bound from passing 0, as
    // std::clamp requires.
    pan_ = QPointF(std::clamp(offset.x(), std::min(minX, 0.0), 0.0), std::clamp(offset.y(), std::min(minY, 0.0), 0.0));
    applyPhotoGeometry();
}

void TextStage::setZoomScale(double zoom, QPointF anchor) {
    // NaN would pass through std::clamp unchanged and spoil the pan as well.
    if (!std::isfinite(zoom)) return;
    zoom = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    const double old = zoom_;
    // The photo point under the anchor stays under it.
    const QPointF photoPoint = (anchor - pan_) / old;
    // Set before setPanOffset, whose limits depend on the new zoom. From zoom 1 to 2 about (100,
    // 100) the pan goes from 0 to -100 on both axes; near an edge the clamp wins and the anchored
    // point may slip.
    zoom_ = zoom;
    setPanOffset(anchor - photoPoint * zoom);
    if (old != zoom_) emit zoomChanged(zoom_);
}

void TextStage::clearStage() {
    // Deletes the photo item along with the stickers, so photo_ must be nulled for setPhoto to
    // create a new one.
    scene_->clear();
    photo_ = nullptr;
}

// Renders from the scene, not the view, so the widget's size and fitView's transform do not affect
// the result.
QImage TextStage::renderImage(double scale) const {
    if (stageSize_.isEmpty()) return {};
    // The photo always covers the stage, so the image is opaque: its edge
    // pixels, where the photo's smoothing reaches past its last row, too.
    QImage image = kit::makeImageContext(stageSize_, scale, true);
    if (image.isNull()) return {};
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The whole image, its last row and column included, though the stage's
    // size in pixels is rarely whole: the stage is drawn stretched over it by
    // less than a pixel.
    scene_->render(&p, QRectF(QPointF(), kit::pointSize(image)), stageRect(), Qt::IgnoreAspectRatio);
    return image;
}

void TextStage::fitView() {
    if (stageSize_.isEmpty() || width() <= 0 || height() <= 0) return;
    // Each axis has its own factor, so the picture keeps its shape only while the widget has the
    // stage's aspect ratio: 800 by 600 over a 400 by 300 stage gives 2 both ways.
    setTransform(QTransform::fromScale(width() / stageSize_.width(), height() / stageSize_.height()));
    // The stage's top-left sits at the viewport's top-left.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TextStage::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    fitView();
}

bool TextStage::isOnSticker(QPoint viewportPos) const {
    // Any item but the photo counts as a sticker, child items included.
    for (QGraphicsItem* item : items(viewportPos))
        if (item != photo_) return true;
    return false;
}

void TextStage::mousePressEvent(QMouseEvent* event) {
    // A left press on the bare photo is kept from the scene and starts a possible drag; other
    // presses go on to the items.
    if (event->button() == Qt::LeftButton && !isOnSticker(event->position().toPoint())) {
        photoPressed_ = true;
        panning_ = false;
        pressPos_ = event->position().toPoint();
        pressPan_ = pan_;
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void TextStage::mouseMoveEvent(QMouseEvent* event) {
    if (photoPressed_) {
        const QPoint now = event->position().toPoint();
        if (!panning_ && (now - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            panning_ = true;
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
        // Measured from the press, not from the last move, so dragging past the limit and back
        // returns the photo to where it was. mapToScene turns pixels into stage points: at a view
        // scale of 2, 50 pixels pan by 25.
        if (panning_) setPanOffset(pressPan_ + (mapToScene(now) - mapToScene(pressPos_)));
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
    // Over the photo: a hand when there is something to pan.
    if (!event->buttons() && !isOnSticker(event->position().toPoint())) {
        if (zoom_ > kMinimumZoom) viewport()->setCursor(Qt::OpenHandCursor);
        else viewport()->unsetCursor();
    }
}

void TextStage::mouseReleaseEvent(QMouseEvent* event) {
    if (photoPressed_ && event->button() == Qt::LeftButton) {
        photoPressed_ = false;
        // Once the drag distance has been reached the gesture stays a pan, even if the pointer
        // returns to its start; otherwise it is a tap.
        if (panning_) viewport()->setCursor(zoom_ > kMinimumZoom ? Qt::OpenHandCursor : Qt::ArrowCursor);
        else emit photoTapped();
        panning_ = false;
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void TextStage::wheelEvent(QWheelEvent* event) {
    if (!hasPhoto()) return;
    // One ordinary wheel notch is 120 units, and finer devices give fractions of a step. Two
    // notches up from zoom 1 give 1.15 squared, about 1.32; a purely horizontal scroll gives 0 and
    // is ignored.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    setZoomScale(zoom_ * std::pow(1.15, steps), mapToScene(event->position().toPoint()));
    event->accept();
}

bool TextStage::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a relative change: 0.1 at zoom 2 gives 2.2, before
            // setZoomScale clamps it.
            setZoomScale(zoom_ * (1.0 + g->value()), mapToScene(g->position().toPoint()));
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

}  // namespace glint::text
