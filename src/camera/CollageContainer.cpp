/*
 * Shows a finished result, either a collage view built from the shots or the first shot as a
 * single photo, and hands it back as an image. compose() replaces the content, places it and fades
 * it in; a resize places it again. Visibility runs through one opacity effect, which the fade
 * animates.
 */
#include "camera/CollageContainer.h"

#include "imaging/ModuleState.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace glint::camera {

CollageContainer::CollageContainer(QWidget* parent)
    : QWidget(parent), photo_(new kit::ImageView(this)), opacity_(new QGraphicsOpacityEffect(this)),
      fade_(new QPropertyAnimation(opacity_, "opacity", this)) {
    setObjectName(QStringLiteral("collagecontainerView"));
    photo_->setObjectName(QStringLiteral("collageImageView"));
    photo_->setContentMode(kit::ContentMode::ScaleAspectFill);
    photo_->hide();
    opacity_->setOpacity(1);
    setGraphicsEffect(opacity_);
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        // The final opacity tells a fade-out from a fade-in, as both end here.
        if (opacity_->opacity() <= 0.001) hide();
    });
    hide();
}

void CollageContainer::compose(const QList<QImage>& shots, int layout, QSizeF photoSize) {
    layout_ = layout;
    photo_->setImage(QImage());
    photo_->hide();
    // Deletion waits for the event loop, so the pointer is cleared at once.
    if (collage_) collage_->deleteLater();
    collage_ = nullptr;
    single_ = QImage();
    if (layout >= 5 && isValidLayout(layout)) {
        collage_ = new CollageView(collageFrame(collageSize(layout, imaging::screenWidth()), size()), layout, shots, this);
        collage_->show();
    } else if (!shots.isEmpty()) {
        // Without shots this branch is skipped too, and result() gives a null image.
        single_ = shots.first();
        photoSize_ = photoSize;
        photo_->setImage(single_);
        photo_->lower();
        photo_->show();
    }
    place();
    setContainerHidden(false, true);
    raise();
}

// Hiding fades from the opacity reached so far, while showing restarts from 0. Stopping a fade-out
// midway does not trigger the hide above.
void CollageContainer::setContainerHidden(bool hidden, bool animated) {
    fade_->stop();
    if (!animated) {
        opacity_->setOpacity(1);
        setVisible(!hidden);
        return;
    }
    if (!hidden) {
        opacity_->setOpacity(0);
        show();
    }
    fade_->setDuration(hidden ? 500 : 1000);
    fade_->setStartValue(opacity_->opacity());
    fade_->setEndValue(hidden ? 0.0 : 1.0);
    fade_->start();
}

QImage CollageContainer::result() const {
    if (collage_) return collage_->snapshot();
    return single_;
}

void CollageContainer::resizeEvent(QResizeEvent*) { place(); }

void CollageContainer::place() {
    if (collage_)
        collage_->setFrame(collageFrame(collageSize(layout_, imaging::screenWidth()), size()));
    if (!single_.isNull()) {
        // Without a given size, pixels become points: 2000 x 1500 at ratio 2 counts as 1000 x 750.
        const QSizeF photo = photoSize_.isEmpty() ? QSizeF(single_.size()) / single_.devicePixelRatio() : photoSize_;
        photo_->setGeometry(singlePhotoFrame(photo, size()).toRect());
    }
}

}  // namespace glint::camera
