/*
 * Turns mouse input on the sticker and its three child handles into move, rotate-and-resize,
 * close, flip and tap gestures, and carries them out. The handles hold no gesture logic: they pass
 * scene points to handlePressed, handleMoved and handleReleased. A drag runs from Began through
 * Changed to Ended or Cancelled, and the single drag_ value, shared by the sticker's and the
 * handles' mouse paths, allows one drag at a time. While resizing, size flows from bounds_ to the
 * content by subtracting the inset, and layoutHandles then puts the handles on the content's
 * corners.
 */
#include "text/StickerView.h"
#include "text/TextLabel.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <cmath>

namespace glint::text {

namespace {
// A rotate drag ignores points closer than this to the sticker's centre,
// where the angle and the distance ratio are undefined.
constexpr double kCentreDeadZone = 1.0;
}

// One corner handle: an image drawn aspect-fit in a square of 2 x inset,
// centred on its corner of the content. It forwards its mouse to the sticker.
class StickerHandle : public QGraphicsObject {
public:
    StickerHandle(StickerView* owner, StickerView::Handle kind, StickerView::HandlePosition position)
        : QGraphicsObject(owner), owner_(owner), kind_(kind), position_(position) {
        setAcceptHoverEvents(true);
        // Above the content, which sits at 0, so a handle gets the click where the two overlap.
        setZValue(2);
        switch (kind) {
        case StickerView::Handle::Close:
            setCursor(Qt::PointingHandCursor);
            setToolTip(QObject::tr("Remove"));
            break;
        case StickerView::Handle::Rotate:
            setCursor(Qt::SizeFDiagCursor);
            setToolTip(QObject::tr("Turn and resize"));
            break;
        case StickerView::Handle::Flip:
            setCursor(Qt::PointingHandCursor);
            setToolTip(QObject::tr("Flip"));
            break;
        }
    }

    StickerView::HandlePosition position() const { return position_; }
    void setSide(double side) {
        prepareGeometryChange();
        side_ = side;
    }
    double side() const { return side_; }
    void setImage(const QImage& image) {
        image_ = image;
        update();
    }
    bool hasImage() const { return !image_.isNull(); }

    QRectF boundingRect() const override { return QRectF(-side_ / 2, -side_ / 2, side_, side_); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (image_.isNull()) return;
        const QRectF box = boundingRect();
        // Only the proportions of s matter: a 40 x 20 image in a box of 22 becomes 22 x 11 and is
        // then centred.
        QSizeF s = image_.size() / image_.devicePixelRatio();
        s.scale(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), s);
        target.moveCenter(box.center());
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(target, image_);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        e->accept();
        owner_->handlePressed(kind_, e->scenePos());
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override { owner_->handleMoved(kind_, e->scenePos()); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        // Accepting the press made this item the mouse grabber, so the release arrives here even
        // from outside the handle. The inside test lets the user back out of a close or flip.
        owner_->handleReleased(kind_, e->scenePos(), boundingRect().contains(e->pos()));
    }
    // An ordinary release is followed by an ungrab too, but handleReleased has set drag_ to None
    // by then, so the cancel changes nothing.
    bool sceneEvent(QEvent* e) override {
        // Losing the mouse mid-drag cancels the drag.
        if (e->type() == QEvent::UngrabMouse && kind_ == StickerView::Handle::Rotate) owner_->cancelActiveGesture();
        return QGraphicsObject::sceneEvent(e);
    }

private:
    StickerView* owner_;
    StickerView::Handle kind_;
    StickerView::HandlePosition position_;
    double side_ = 22;
    QImage image_;
};

StickerView::StickerView(StickerContent* content, QGraphicsItem* parent)
    : QGraphicsObject(parent), content_(content) {
    setCursor(Qt::SizeAllCursor);
    setAcceptedMouseButtons(Qt::LeftButton);
    const QSizeF contentSize = content ? content->size() : QSizeF();
    bounds_ = QSizeF(contentSize.width() + 2 * inset_, contentSize.height() + 2 * inset_);
    if (content_) {
        content_->setParentItem(this);
        content_->setPos(0, 0);
        // With no buttons accepted, a press on the content falls through to the sticker behind it.
        content_->setAcceptedMouseButtons(Qt::NoButton);
        content_->setZValue(0);
    }
    closeHandle_ = new StickerHandle(this, Handle::Close, HandlePosition::TopLeft);
    rotateHandle_ = new StickerHandle(this, Handle::Rotate, HandlePosition::BottomRight);
    flipHandle_ = new StickerHandle(this, Handle::Flip, HandlePosition::BottomLeft);
    layoutHandles();
    showEditingHandlers_ = true;
    enableClose_ = enableRotate_ = enableFlip_ = true;
    setMinimumSize(defaultMinimumSize_);
    setOutlineBorderColor(Qt::white);
    // As built, the handles show and the outline is not drawn until the owner
    // applies the visibility (directly or by setting showEditingHandlers).
}

StickerView::~StickerView() = default;

StickerHandle* StickerView::handle(Handle h) const {
    switch (h) {
    case Handle::Close: return closeHandle_;
    case Handle::Rotate: return rotateHandle_;
    case Handle::Flip: return flipHandle_;
    }
    return nullptr;
}

QGraphicsObject* StickerView::handleItem(Handle h) const { return handle(h); }

bool StickerView::isHandleActive(Handle h) const {
    const StickerHandle* item = handle(h);
    // Both flags also depend on the parent, so the handles of a hidden sticker count as inactive.
    return item->isVisible() && item->isEnabled();
}

void StickerView::setHandleImage(Handle h, const QImage& image) { handle(h)->setImage(image); }

void StickerView::setEnableClose(bool on) {
    enableClose_ = on;
    updateHandleVisibility();
}
void StickerView::setEnableRotate(bool on) {
    enableRotate_ = on;
    updateHandleVisibility();
}
void StickerView::setEnableFlip(bool on) {
    enableFlip_ = on;
    updateHandleVisibility();
}

void StickerView::setShowEditingHandlers(bool on) {
    showEditingHandlers_ = on;
    updateHandleVisibility();
}

void StickerView::updateHandleVisibility() {
    // A handle needs both the common switch and its own flag. Hiding it also takes away its
    // clicks. The outline follows the common switch alone, so it stays even with all three flags
    // off.
    const auto apply = [](StickerHandle* h, bool active) {
        h->setVisible(active);
        h->setEnabled(active);
    };
    apply(closeHandle_, showEditingHandlers_ && enableClose_);
    apply(rotateHandle_, showEditingHandlers_ && enableRotate_);
    apply(flipHandle_, showEditingHandlers_ && enableFlip_);
    outlineWidth_ = showEditingHandlers_ ? 1 : 0;
    update();
}

void StickerView::setMinimumSize(int size) { minimumSize_ = std::max(size, defaultMinimumSize_); }

void StickerView::setOutlineBorderColor(const QColor& color) {
    outlineColor_ = color;
    update();
}

void StickerView::setHandleSize(int size) {
    if (size < 1) return;
    // A size of 30 gives an inset of 15 and a lowest minimum size of 60; content of 100 x 40 keeps
    // its size and gets bounds of 130 x 70.
    const int inset = int(std::lround(size * 0.5));
    inset_ = inset;
    defaultMinimumSize_ = 4 * inset;
    setMinimumSize(minimumSize_);
    const QSizeF c = content_ ? content_->size() : QSizeF();
    prepareGeometryChange();
    bounds_ = QSizeF(c.width() + 2 * inset_, c.height() + 2 * inset_);
    layoutHandles();
    update();
}

void StickerView::setBoundsSize(QSizeF size) {
    size = QSizeF(std::max(size.width(), 0.0), std::max(size.height(), 0.0));
    prepareGeometryChange();
    bounds_ = size;
    // At inset 11, bounds of 122 x 62 leave 100 x 40 for the content. Bounds narrower than two
    // insets leave 0, not a negative size.
    if (content_)
        content_->setSize(QSizeF(std::max(0.0, size.width() - 2 * inset_),
                                 std::max(0.0, size.height() - 2 * inset_)));
    // Must come after setSize, because layoutHandles reads the size the content reports.
    layoutHandles();
    update();
}

// The origin is the sticker's centre, so content of 100 x 40 puts the close handle at (-50, -20).
// Each handle is centred on its corner and is two insets wide, so it reaches one inset outwards,
// to the edge of the bounds.
void StickerView::layoutHandles() {
    const QSizeF c = content_ ? content_->size() : QSizeF();
    const double hw = c.width() / 2, hh = c.height() / 2;
    for (StickerHandle* h : {closeHandle_, rotateHandle_, flipHandle_}) {
        h->setSide(2.0 * inset_);
        switch (h->position()) {
        case HandlePosition::TopLeft: h->setPos(-hw, -hh); break;
        case HandlePosition::TopRight: h->setPos(hw, -hh); break;
        case HandlePosition::BottomLeft: h->setPos(-hw, hh); break;
        case HandlePosition::BottomRight: h->setPos(hw, hh); break;
        }
    }
}

// Limits only the centre; the sticker's edges may hang over the stage. Without a scene the point
// passes unchanged.
QPointF StickerView::clampedToStage(QPointF c) const {
    if (!scene()) return c;
    const QRectF r = scene()->sceneRect();
    return QPointF(std::clamp(c.x(), r.left(), r.right()), std::clamp(c.y(), r.top(), r.bottom()));
}

void StickerView::setCenter(QPointF centre) { setPos(clampedToStage(centre)); }

double StickerView::rotationAngle() const { return rotation() * M_PI / 180.0; }

void StickerView::setRotationAngle(double radians) {
    if (std::isfinite(radians)) setRotation(radians * 180.0 / M_PI);
}

bool StickerView::isFlipAnimating() const {
    return flipAnimation_ && flipAnimation_->state() == QAbstractAnimation::Running;
}

QRectF StickerView::boundingRect() const {
    return QRectF(-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height());
}

QPainterPath StickerView::shape() const {
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void StickerView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (outlineWidth_ <= 0 || !content_ || outlineColor_.alpha() == 0) return;
    QRectF r = content_->contentRect();
    // The pen is centred on its path, so the rectangle moves in by half the width: a left edge at
    // -50 is drawn at -49.5 for width 1.
    const double half = outlineWidth_ / 2;
    r.adjust(half, half, -half, -half);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(outlineColor_, outlineWidth_));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
}

// ---------------------------------------------------------------------------
// Gestures

void StickerView::handleMoveGesture(GestureState state, QPointF point) {
    switch (state) {
    case GestureState::Began:
        beginningPoint_ = point;
        beginningCenter_ = pos();
        drag_ = Drag::Move;
        if (delegate_) delegate_->stickerViewDidBeginMoving(this);
        break;
    case GestureState::Changed:
        // Computed from the values saved at Began, not from the last position, so movement cut off
        // by the stage edge is not lost: a pointer that goes 50 past the edge and returns finds
        // the sticker where it was relative to it.
        setCenter(beginningCenter_ + (point - beginningPoint_));
        if (delegate_) delegate_->stickerViewDidChangeMoving(this);
        break;
    case GestureState::Ended:
        setCenter(beginningCenter_ + (point - beginningPoint_));
        drag_ = Drag::None;
        if (delegate_) delegate_->stickerViewDidEndMoving(this);
        break;
    case GestureState::Cancelled:
        drag_ = Drag::None;
        break;
    }
}

// The pointer's direction from the centre drives the turn and its distance drives the size. Both
// are compared with values saved at Began, so errors do not build up during a drag.
void StickerView::handleRotateGesture(GestureState state, QPointF point) {
    const QPointF centre = scenePos();
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double distance = std::hypot(dx, dy);
    switch (state) {
    case GestureState::Began:
        if (distance < kCentreDeadZone) return;  // no angle to start from yet
        // Saving this offset keeps the sticker from jumping at the first change: grabbed at 45
        // degrees with a turn of 30, it saves 15, and a pointer at 90 then gives 75. When atan2
        // wraps at 180 degrees the result shifts by a full turn, which looks the same.
        deltaAngle_ = std::atan2(dy, dx) - rotationAngle();
        initialBounds_ = bounds_;
        initialDistance_ = distance;
        drag_ = Drag::Rotate;
        if (delegate_) delegate_->stickerViewDidBeginRotating(this);
        break;
    case GestureState::Changed: {
        if (drag_ != Drag::Rotate || distance < kCentreDeadZone) return;
        setRotationAngle(std::atan2(dy, dx) - deltaAngle_);
        double scale = distance / initialDistance_;
        const double shorter = std::min(initialBounds_.width(), initialBounds_.height());
        // Limiting the scale instead of each side keeps the proportions. From 122 x 62 with a
        // minimum of 44, the scale stops at 44 / 62, about 0.71, which gives about 86.6 x 44. The
        // test avoids dividing by zero.
        if (shorter > 0) scale = std::max(scale, minimumSize_ / shorter);
        setBoundsSize(QSizeF(initialBounds_.width() * scale, initialBounds_.height() * scale));
        if (delegate_) delegate_->stickerViewDidChangeRotating(this);
        break;
    }
    case GestureState::Ended:
        if (drag_ != Drag::Rotate) return;
        drag_ = Drag::None;
        if (delegate_) delegate_->stickerViewDidEndRotating(this);
        break;
    case GestureState::Cancelled:
        if (drag_ == Drag::Rotate) drag_ = Drag::None;
        break;
    }
}

void StickerView::cancelActiveGesture() {
    if (drag_ == Drag::Move) handleMoveGesture(GestureState::Cancelled, QPointF());
    else if (drag_ == Drag::Rotate) handleRotateGesture(GestureState::Cancelled, QPointF());
    // Also forgets the press, so moving on with the button held starts no new move and the release
    // is no tap.
    pressed_ = false;
}

void StickerView::handleCloseGesture() {
    // The delegate hears first, while the sticker is still in its scene. It must not delete the
    // sticker, which is used again below.
    if (delegate_) delegate_->stickerViewDidClose(this);
    if (scene()) scene()->removeItem(this);
    // Deferred because this can run inside the close handle's own release handler, and that handle
    // is a child destroyed with the sticker.
    deleteLater();
}

void StickerView::handleFlipGesture() {
    if (!content_) return;
    // A flip during a flip replaces the running animation. The new one starts from the earlier
    // flip's end value, so the content jumps there before turning back.
    if (flipAnimation_) {
        flipAnimation_->stop();
        flipAnimation_->deleteLater();
    }
    const double from = flipped_ ? -1.0 : 1.0;
    flipped_ = !flipped_;
    const double to = -from;
    content_->setTransform(QTransform::fromScale(from, 1));
    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setDuration(int(kFlipSeconds * 1000));
    anim->setEasingCurve(QEasingCurve::InOutQuad);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Never exactly 0: a zero scale would make the transform singular.
        double s = v.toDouble();
        if (std::abs(s) < 1e-3) s = s < 0 ? -1e-3 : 1e-3;
        content_->setTransform(QTransform::fromScale(s, 1));
    });
    connect(anim, &QVariantAnimation::finished, this, [this, to] {
        content_->setTransform(QTransform::fromScale(to, 1));
    });
    flipAnimation_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void StickerView::handleTapGesture() {
    if (delegate_) delegate_->stickerViewDidTap(this);
}

// ---------------------------------------------------------------------------
// Mouse

void StickerView::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    pressed_ = true;
    pressPoint_ = e->scenePos();
}

void StickerView::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    if (!pressed_) return;
    if (drag_ == Drag::None) {
        // Until the pointer has gone this far, a release still counts as a tap. Began then gets
        // the press point and Changed follows in the same event, so the sticker catches up with
        // the distance already covered.
        if (QLineF(pressPoint_, e->scenePos()).length() < QApplication::startDragDistance()) return;
        handleMoveGesture(GestureState::Began, pressPoint_);
    }
    if (drag_ == Drag::Move) handleMoveGesture(GestureState::Changed, e->scenePos());
}

void StickerView::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    if (!pressed_) return;
    pressed_ = false;
    if (drag_ == Drag::Move) handleMoveGesture(GestureState::Ended, e->scenePos());
    else if (drag_ == Drag::None) handleTapGesture();
}

// Qt sends press, release, double-click, release. The first release has already reported a tap,
// and the last one finds pressed_ false and returns.
void StickerView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    pressed_ = false;  // the second click is no tap of its own
    emit doubleClicked(this);
}

bool StickerView::sceneEvent(QEvent* e) {
    // Losing the mouse mid-drag (another window, a popup) cancels the drag.
    if (e->type() == QEvent::UngrabMouse) {
        // A normal release has already ended the move, so this catches interrupted ones. A rotate
        // drag is left to the handle's own sceneEvent.
        if (drag_ == Drag::Move) cancelActiveGesture();
        pressed_ = false;
    }
    return QGraphicsObject::sceneEvent(e);
}

void StickerView::handlePressed(Handle h, QPointF point) {
    // A press on a handle must not count as one on the sticker, or it could end as a tap.
    pressed_ = false;
    pressPoint_ = point;
    if (h == Handle::Rotate) drag_ = Drag::None;
}

void StickerView::handleMoved(Handle h, QPointF point) {
    if (h != Handle::Rotate) return;
    if (drag_ == Drag::None) {
        // Began waits for the first move, so a plain click on the rotate handle sends no
        // callbacks. It uses the press point, and Changed below then applies the current one.
        handleRotateGesture(GestureState::Began, pressPoint_);
        if (drag_ == Drag::None) {
            // The press was on the centre: start from here instead.
            pressPoint_ = point;
            return;
        }
    }
    handleRotateGesture(GestureState::Changed, point);
}

void StickerView::handleReleased(Handle h, QPointF point, bool inside) {
    switch (h) {
    case Handle::Rotate:
        if (drag_ == Drag::Rotate) handleRotateGesture(GestureState::Ended, point);
        break;
    case Handle::Close:
        if (inside) handleCloseGesture();
        break;
    case Handle::Flip:
        if (inside) handleFlipGesture();
        break;
    }
}

}  // namespace glint::text
