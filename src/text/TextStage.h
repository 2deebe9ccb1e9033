#pragma once
// The text screen's stage: the photo fitted into its area, zoomable from
// its fitted size up to 2.5 times and panned by dragging it, with the text
// stickers above it, everything clipped to the picture. Stage coordinates are
// points of the fitted picture; when the window changes size the whole stage
// is scaled to the new fit, so stickers keep their places on the photo.
#include <QGraphicsView>
#include <QImage>
#include <QPointF>
#include <QSizeF>

class QGraphicsScene;

namespace glint::text {

class PhotoItem;

// The largest rectangle of the aspect ratio of `content` that fits inside
// `bounds`, centred in it. Empty when either size is empty or not finite.
QRectF aspectFitRect(QSizeF content, const QRectF& bounds);

class TextStage : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kMinimumZoom = 1.0;
    static constexpr double kMaximumZoom = 2.5;

    explicit TextStage(QWidget* parent = nullptr);
    ~TextStage() override;

    // Shows `photo` filling a stage of `stageSize` points (the photo's aspect
    // fit); zoom returns to 1. False (and nothing changes) for an empty photo
    // or stage.
    bool setPhoto(const QImage& photo, QSizeF stageSize);
    bool hasPhoto() const;
    QSizeF stageSize() const { return stageSize_; }
    QRectF stageRect() const { return QRectF(QPointF(), stageSize_); }

    // Zoom of the photo relative to its fitted size, kept within the range,
    // about an anchor point in stage coordinates (the point under it stays).
    double zoomScale() const { return zoom_; }
    void setZoomScale(double zoom, QPointF anchor);
    void setZoomScale(double zoom) { setZoomScale(zoom, stageRect().center()); }
    // Top-left of the zoomed photo in stage coordinates; kept so the photo
    // always covers the stage.
    QPointF panOffset() const { return pan_; }
    void setPanOffset(QPointF offset);
    // Where the photo is drawn, in stage coordinates.
    QRectF photoRect() const;

    // Removes the photo and every sticker.
    void clearStage();

    // The stage as the user sees it (photo as zoomed and panned, every item
    // above it) rendered at `scale` pixels per point. Null for an empty stage.
    QImage renderImage(double scale) const;

signals:
    // A click on the photo (not on a sticker) that did not drag.
    void photoTapped();
    void zoomChanged(double zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void fitView();
    void applyPhotoGeometry();
    bool isOnSticker(QPoint viewportPos) const;

    QGraphicsScene* scene_;
    PhotoItem* photo_ = nullptr;
    QSizeF stageSize_;
    double zoom_ = 1;
    QPointF pan_;
    // Photo drag.
    bool photoPressed_ = false;
    bool panning_ = false;
    QPoint pressPos_;
    QPointF pressPan_;
};

}  // namespace glint::text
