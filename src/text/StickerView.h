#pragma once
// A sticker: one content item (a text label, or any StickerContent) wrapped
// with editing handles on a graphics stage. A close handle sits on the
// content's top-left corner, a rotate-and-scale handle on its bottom-right
// and a flip handle on its bottom-left; a thin white outline frames the
// content while the handles are shown. Dragging the sticker moves it (its
// centre stays on the stage), dragging the rotate handle turns and resizes it,
// a click on it is a tap. Every gesture is reported to a delegate.
//
// Geometry: the sticker's item origin is its centre. Its bounds are the
// content's size plus an inset on every side. Turning and the size scale are
// two separate values (QGraphicsItem rotation and scale) composed into its
// transform: the rotate handle changes the turn and the bounds, setScale
// changes the scale, and neither loses the other's work.
#include <QGraphicsObject>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>

namespace glint::text {

class StickerContent;
class StickerView;
class StickerHandle;

// Receives a sticker's gestures, in this order of declaration.
class StickerViewDelegate {
public:
    virtual ~StickerViewDelegate() = default;
    virtual void stickerViewDidBeginMoving(StickerView* sticker) = 0;
    virtual void stickerViewDidChangeMoving(StickerView* sticker) = 0;
    virtual void stickerViewDidEndMoving(StickerView* sticker) = 0;
    virtual void stickerViewDidBeginRotating(StickerView* sticker) = 0;
    virtual void stickerViewDidChangeRotating(StickerView* sticker) = 0;
    virtual void stickerViewDidEndRotating(StickerView* sticker) = 0;
    virtual void stickerViewDidClose(StickerView* sticker) = 0;
    virtual void stickerViewDidTap(StickerView* sticker) = 0;
};

class StickerView : public QGraphicsObject {
    Q_OBJECT
public:
    // The corner a handle sits on (also its tag).
    enum class HandlePosition { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
    enum class Handle { Close, Rotate, Flip };
    enum class GestureState { Began, Changed, Ended, Cancelled };

    // Wraps `content` (the sticker becomes its parent). The sticker starts
    // 2 x 11 points larger than the content, handles shown.
    explicit StickerView(StickerContent* content, QGraphicsItem* parent = nullptr);
    ~StickerView() override;

    StickerContent* contentView() const { return content_; }

    void setDelegate(StickerViewDelegate* delegate) { delegate_ = delegate; }
    StickerViewDelegate* delegate() const { return delegate_; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setEnableClose(bool on);
    void setEnableRotate(bool on);
    void setEnableFlip(bool on);

    // Handles and outline shown; every change updates the handles at once.
    bool showEditingHandlers() const { return showEditingHandlers_; }
    void setShowEditingHandlers(bool on);
    void updateHandleVisibility();

    // The shorter side never gets smaller than this while resizing; never
    // below four insets (the handles' room).
    int minimumSize() const { return minimumSize_; }
    void setMinimumSize(int size);
    int defaultInset() const { return inset_; }
    // Handles become `size` points square: the inset becomes half of it
    // (rounded half away from zero) and the minimum size four insets. Sizes
    // below 1 are ignored. Centre, turn and scale are kept.
    void setHandleSize(int size);

    QColor outlineBorderColor() const { return outlineColor_; }
    void setOutlineBorderColor(const QColor& color);
    // Outline width: 1 while handles are shown, 0 otherwise.
    double outlineWidth() const { return outlineWidth_; }

    // The handle's image (none by default: the handle is invisible but
    // still answers clicks).
    void setHandleImage(Handle handle, const QImage& image);
    QGraphicsObject* handleItem(Handle handle) const;
    bool isHandleActive(Handle handle) const;

    // Bounds size in points (content plus the inset on every side).
    QSizeF boundsSize() const { return bounds_; }
    // Resizes the bounds; the content follows, keeping the inset.
    void setBoundsSize(QSizeF size);
    // Centre in stage coordinates (kept on the stage when the sticker is on one).
    QPointF center() const { return pos(); }
    void setCenter(QPointF centre);
    // Turn in radians (QGraphicsItem::rotation() is the same in degrees).
    double rotationAngle() const;
    void setRotationAngle(double radians);
    // True while the content shows mirrored (the flip's target state).
    bool isFlipped() const { return flipped_; }
    bool isFlipAnimating() const;

    // Gesture actions. The mouse drives them; they can also be called
    // directly with stage points.
    void handleMoveGesture(GestureState state, QPointF stagePoint);
    void handleRotateGesture(GestureState state, QPointF stagePoint);
    void handleCloseGesture();
    void handleFlipGesture();
    void handleTapGesture();
    // Cancels the move or rotate drag in progress, if any: the sticker stays
    // where the last change put it and no callback is sent.
    void cancelActiveGesture();
    bool isDragging() const { return drag_ != Drag::None; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Seconds the flip takes.
    static constexpr double kFlipSeconds = 0.3;

signals:
    // The user double-clicked the sticker (the text screen re-edits its text).
    void doubleClicked(glint::text::StickerView* sticker);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    bool sceneEvent(QEvent* event) override;

private:
    friend class StickerHandle;
    enum class Drag { None, Move, Rotate };
    void layoutHandles();
    QPointF clampedToStage(QPointF centre) const;
    StickerHandle* handle(Handle h) const;
    void handlePressed(Handle h, QPointF stagePoint);
    void handleMoved(Handle h, QPointF stagePoint);
    void handleReleased(Handle h, QPointF stagePoint, bool inside);

    StickerContent* content_;
    StickerViewDelegate* delegate_ = nullptr;
    int tag_ = 0;
    bool enableClose_ = true;
    bool enableRotate_ = true;
    bool enableFlip_ = true;
    bool showEditingHandlers_ = true;
    int minimumSize_ = 0;
    int inset_ = 11;
    int defaultMinimumSize_ = 44;
    QColor outlineColor_ = Qt::transparent;
    double outlineWidth_ = 0;
    QSizeF bounds_;

    StickerHandle* closeHandle_ = nullptr;
    StickerHandle* rotateHandle_ = nullptr;
    StickerHandle* flipHandle_ = nullptr;

    // Move.
    QPointF beginningPoint_;
    QPointF beginningCenter_;
    // Rotate and scale.
    QSizeF initialBounds_;
    double initialDistance_ = 0;
    double deltaAngle_ = 0;
    // Mouse state.
    Drag drag_ = Drag::None;
    bool pressed_ = false;
    QPointF pressPoint_;

    bool flipped_ = false;
    QPointer<QVariantAnimation> flipAnimation_;
};

}  // namespace glint::text
