// The GIF tool: an animated GIF plays stretched over a copy of the photo;
// done renders the photo with the GIF's current frame into the committed
// picture.
#include "editor/EditViewController.h"
#include "imaging/EditorTables.h"
#include "kit/Alert.h"
#include "kit/AnimatedImageView.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageView.h"
#include "media/AnimatedImage.h"

#include <QEvent>
#include <QPainter>

namespace glint::editor {

namespace {

// The GIF player, stretched over the whole photo view and always filling the
// view it sits in.
class GifOverlayPlayer : public kit::AnimatedImageView {
public:
    explicit GifOverlayPlayer(QWidget* host) : kit::AnimatedImageView(host) {
        setObjectName("gifPlayer");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(host->rect());
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        const QImage frame = currentImage();
        if (frame.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), frame);
    }
};

}  // namespace

kit::AnimatedImageView* EditViewController::gifPlayer() const {
    return effectgifImageView_->findChild<kit::AnimatedImageView*>("gifPlayer", Qt::FindDirectChildrenOnly);
}

void EditViewController::showGif(int index) {
    const QString& name = imaging::tableItem(imaging::gifEffectNames(), index, "gifEffectNames");
    // The GIFs ship with the program: a missing one stops it.
    const QString path = kit::AssetCatalog::requiredGifPath(name);
    const std::optional<media::AnimatedImage> animation = media::animatedImageWithAnimatedGIFURL(path);
    kit::AnimatedImageView* player = gifPlayer();
    if (!player) player = new GifOverlayPlayer(effectgifImageView_);
    if (!animation || animation->isEmpty()) {
        kit::showAlert(this, tr("Alert"), tr("This GIF cannot be played."));
        return;
    }
    effectgifImageView_->setImage(QImage());
    player->clear();
    player->setAnimation(animation->images, animation->duration);
    player->show();
}

}  // namespace glint::editor
