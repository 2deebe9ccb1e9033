#pragma once
// The result area of the camera: after the last shot of a layout it shows
// either the composed collage (layouts 5-23, a CollageView 50 points above
// the centre) or the single photo fitted with its own aspect (0-4), fading
// in over a second. Each composition replaces the previous one.
#include "camera/CollageView.h"
#include "kit/ImageView.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace glint::camera {

class CollageContainer : public QWidget {
    Q_OBJECT
public:
    explicit CollageContainer(QWidget* parent = nullptr);

    // Shows the result of `layout` from its shots; `photoSize` is the last
    // shot's size in points (the single photo's aspect).
    void compose(const QList<QImage>& shots, int layout, QSizeF photoSize);
    // Hides the container (animated when `animated`) and forgets nothing:
    // the last collage stays available to result().
    void setContainerHidden(bool hidden, bool animated = false);

    // What the result actions save, share and edit: the collage's snapshot
    // at the screen's scale for layouts 5-23, the photo itself for 0-4;
    // null before the first composition.
    QImage result() const;
    int layoutNumber() const { return layout_; }
    CollageView* collageView() const { return collage_; }
    kit::ImageView* photoView() const { return photo_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    kit::ImageView* photo_;
    QPointer<CollageView> collage_;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
    QImage single_;
    QSizeF photoSize_;
    int layout_ = -1;
};

}  // namespace glint::camera
