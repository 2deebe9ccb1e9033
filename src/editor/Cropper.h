#pragma once
// A screen for choosing the part of a picture to keep: the picture fitted
// into the screen with a movable, resizable crop frame over it, a choice of
// frame shapes and Cancel / Reset / Done. The result is a CropState that the
// caller keeps and hands to cropImage() to cut the picture.
#include "kit/ViewController.h"

#include <QImage>
#include <QRectF>
#include <optional>

class QPushButton;
class QToolButton;

namespace glint::editor {

// Where a crop lies: a rectangle in the source picture's points (pixels over
// its device pixel ratio, origin top left) and whether the cut is round.
class CropState {
public:
    CropState() = default;
    CropState(QRectF rect, bool circular) : rect_(rect), circular_(circular) {}
    QRectF rect() const { return rect_; }
    bool isCircular() const { return circular_; }
    bool operator==(const CropState& o) const { return rect_ == o.rect_ && circular_ == o.circular_; }

private:
    QRectF rect_;
    bool circular_ = false;
};

// The picture cut to the state's rectangle, at the source's scale. A round
// state keeps the ellipse inside the rectangle and leaves the corners
// transparent. The rectangle is clipped to the picture; null when nothing of
// it lies on the picture (or the source is null).
QImage cropImage(const QImage& source, const CropState& state);

class Cropper;

// Receives the outcome of a Cropper.
class CropperDelegate {
public:
    virtual ~CropperDelegate() = default;
    // Done was chosen. No state when the frame still covers the whole
    // picture (nothing would be cut away). The delegate closes the cropper.
    virtual void cropperDidConfirm(Cropper* cropper, std::optional<CropState> state) = 0;
    // Cancel was chosen; the cropper closes itself right after this call.
    virtual void cropperDidCancel(Cropper* cropper) = 0;
};

class Cropper : public kit::ViewController {
    Q_OBJECT
public:
    // `initial` places the frame (clipped to the picture); without it the
    // frame covers the whole picture. A circular cropper keeps a square
    // frame and cuts a circle.
    Cropper(const QImage& source, std::optional<CropState> initial, bool circular, QWidget* parent = nullptr);
    ~Cropper() override;

    const QImage& sourceImage() const { return source_; }
    bool isCircular() const { return circular_; }

    void setDelegate(CropperDelegate* delegate) { delegate_ = delegate; }
    CropperDelegate* delegate() const { return delegate_; }

    // The frame in the source's points.
    QRectF cropRect() const { return crop_; }
    // Moves the frame there, clipped to the picture and no smaller than the
    // minimum frame (the aspect lock is kept).
    void setCropRect(const QRectF& rect);
    // Width over height the frame is held to; 0 leaves it free.
    double aspectRatio() const { return aspect_; }
    // Locks the frame to a ratio (0: free): the largest frame of that ratio,
    // centred on the picture.
    void setAspectRatio(double ratio);
    // The whole picture again (or the largest locked frame).
    void resetCrop();

    // What Done would report now.
    std::optional<CropState> cropState() const;

    // The painting surface; the picture and frame are drawn in its
    // coordinates and it takes the mouse.
    QWidget* canvas() const;
    // Where the picture and the frame are drawn in canvas coordinates.
    QRectF imageRectInCanvas() const;
    QRectF cropRectInCanvas() const;
    // True while a frame drag runs (the thirds grid shows).
    bool isDragging() const { return drag_ != Drag::None; }

    // Done and Cancel, as the buttons do.
    void confirm();
    void cancel();

    // The smallest frame side, in screen points.
    static constexpr double kMinimumSidePoints = 48;

private:
    friend class CropCanvas;
    enum class Drag { None, Move, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

    void buildViews();
    void selectAspectButton(QToolButton* button);
    double displayScale() const;
    QPointF toImage(QPointF canvasPoint) const;
    Drag hitTest(QPointF canvasPoint) const;
    void pressAt(QPointF canvasPoint);
    void dragTo(QPointF canvasPoint);
    void release();
    QRectF fitted(QRectF rect, Drag anchor) const;
    QSizeF minimumSize() const;
    void changed();

    QImage source_;
    QRectF bounds_;
    QRectF crop_;
    bool circular_ = false;
    double aspect_ = 0;
    CropperDelegate* delegate_ = nullptr;
    bool finished_ = false;

    Drag drag_ = Drag::None;
    QPointF dragStart_;
    QRectF cropAtDragStart_;

    QWidget* canvas_ = nullptr;
    QWidget* bar_ = nullptr;
    QWidget* aspectRow_ = nullptr;
    QList<QToolButton*> aspectButtons_;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    QPushButton* doneButton_ = nullptr;
};

}  // namespace glint::editor
