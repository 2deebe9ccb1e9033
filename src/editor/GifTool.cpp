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
// view it sits in. It plays only while its panel is on screen: a closed panel
// only slides out of sight, and the GIF would otherwise keep ticking there.
class GifOverlayPlayer : public kit::AnimatedImageView {
public:
    GifOverlayPlayer(QWidget* host, QWidget* panel) : kit::AnimatedImageView(host), panel_(panel) {
        setObjectName("gifPlayer");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(host->rect());
        host->installEventFilter(this);
        panel->installEventFilter(this);
    }

    // Plays or pauses by where the panel stands now.
    void followPanel() {
        QWidget* screen = panel_->parentWidget();
        const bool onScreen = panel_->isVisible() && screen && panel_->geometry().intersects(screen->rect());
        if (onScreen && !isAnimating())
            startAnimating();
        else if (!onScreen && isAnimating())
            stopAnimating();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (watched == panel_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) followPanel();
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        const QImage frame = currentImage();
        if (frame.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), frame);
    }

private:
    QWidget* panel_;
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
    auto* player = static_cast<GifOverlayPlayer*>(gifPlayer());
    if (!player) player = new GifOverlayPlayer(effectgifImageView_, effectView_);
    if (!animation || animation->isEmpty()) {
        kit::showAlert(this, tr("Alert"), tr("This GIF cannot be played."));
        return;
    }
    effectgifImageView_->setImage(QImage());
    player->clear();
    player->setAnimation(animation->images, animation->duration);
    player->show();
    player->followPanel();
}

}  // namespace glint::editor
