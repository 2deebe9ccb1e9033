// The GIF tool: its panel, its strip of GIFs, the player over the photo,
// and its commit.
#include "editor/GifTool.h"
#include "editor/ToolHost.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorTheme.h"
#include "editor/ToolPanelParts.h"
#include "imaging/EditorTables.h"
#include "kit/Alert.h"
#include "kit/AnimatedImageView.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"
#include "kit/RenderQueue.h"
#include "media/AnimatedImage.h"
#include "media/GifDecoder.h"

#include <QEvent>
#include <algorithm>
#include <QLayout>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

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

// The strip of GIF thumbnails.
class GifStripSource : public kit::StripSource {
public:
    explicit GifStripSource(kit::AssetCatalog assets) : assets_(std::move(assets)) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return int(imaging::gifEffectNames().size()); }
    QSizeF itemSize(kit::StripIndex) const override { return {75, 100}; }
    QMarginsF sectionInsets(int) const override { return QMarginsF(5, 0, 5, 0); }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        c.layout = kit::StripCell::Layout::ImageOnly;
        c.imageMode = kit::ContentMode::ScaleAspectFill;
        c.cornerRadius = 8;
        c.background = theme::raised();
        const QString name = imaging::tableItem(imaging::gifEffectThumbnails(), index.item, "gifEffectThumbnails");
        c.thumbnailKey = QStringLiteral("gif:") + name;
        c.loader = [assets = assets_, name] { return assets.image(name); };
        return c;
    }

private:
    kit::AssetCatalog assets_;
};

}  // namespace

namespace {

// Pixels of the distinct frames of `animation` (a frame shown for several
// entries is one image).
qint64 distinctPixels(const media::AnimatedImage& animation) {
    QList<qint64> seen;
    qint64 pixels = 0;
    for (const QImage& frame : animation.images) {
        if (seen.contains(frame.cacheKey())) continue;
        seen.append(frame.cacheKey());
        pixels += qint64(frame.width()) * frame.height();
    }
    return pixels;
}

// A GIF read on the pool: its frames and their pixels.
struct GifRead {
    std::optional<media::AnimatedImage> animation;
    qint64 pixels = 0;
};

}  // namespace

GifTool::GifTool(ToolHost* host)
    : EditorTool(host), decoder_(&media::animatedImageWithAnimatedGIFURL), decodes_(new kit::RenderQueue(this)) {}

GifTool::~GifTool() {
    if (gifStrip_) gifStrip_->setSource(nullptr);
}

void GifTool::build() {
    const FullPanel f = makeFullPanel(host_->screen(), "gifPanel", tr("Gif"));
    panel_ = f.panel;
    connect(f.cancel, &QToolButton::clicked, this, [this] { cancel(); });
    connect(f.done, &QToolButton::clicked, this, [this] { done(); });
    doneButton_ = f.done;
    gifStrip_ = makeStrip(panel_, "gifStrip", 108);
    f.column->addWidget(gifStrip_);
    containerView_ = new QWidget(panel_);
    containerView_->setObjectName("gifContainerView");
    photoView_ = new kit::ImageView(containerView_);
    photoView_->setObjectName("gifPhotoView");
    overlayView_ = new kit::ImageView(photoView_);
    overlayView_->setObjectName("gifOverlayView");
    overlayView_->setContentMode(kit::ContentMode::ScaleToFill);
    source_ = std::make_unique<GifStripSource>(assets());
    gifStrip_->setSource(source_.get());
    host_->registerPanel(panel_, -1000);
}

bool GifTool::open() {
    host_->putAwayFloatingControls();
    placeContainer();
    photoView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    // The photo under the GIF at its size on screen: every GIF frame repaints it.
    photoView_->setImage(host_->displayProxyOf(host_->frontImageView()->image()).image);
    host_->animateForHalfSecond([this] { host_->showToolPanel(panel_, {}); });
    containerView_->lower();
    return true;
}

void GifTool::relayout() {
    if (isOpen()) placeContainer();
}

void GifTool::placeContainer() {
    // The picture at its size in the editor, centred on the panel; shrunk
    // to fit between the header and the GIF strip when it would reach them.
    if (panel_->layout()) panel_->layout()->activate();
    const QSizeF picture(host_->pictureArea()->size());
    const double top = doneButton_->geometry().bottom() + 8;
    const QRectF band(0, top, panel_->width(), std::max(1.0, gifStrip_->geometry().top() - 8 - top));
    QRectF placed(QPointF(panel_->width() / 2.0 - picture.width() / 2, panel_->height() / 2.0 - picture.height() / 2),
                  picture);
    if (!band.contains(placed)) placed = containerFitRect(picture, band.size()).translated(band.topLeft());
    const QRect frame = placed.toRect();
    const QRect bounds(QPoint(0, 0), frame.size());
    containerView_->setGeometry(frame);
    photoView_->setGeometry(bounds);
    overlayView_->setGeometry(bounds);
}

void GifTool::done() {
    // The picture as shown is kept; frames still decoding come too late.
    dropDecode();
    const qint64 before = host_->committedImage().cacheKey();
    host_->commitView(containerView_, [this] { host_->hideToolPanels(); });
    // Kept in the picture now: the frames and the photo under them go.
    if (host_->committedImage().cacheKey() != before) releasePlayer();
}

void GifTool::cancel() {
    dropDecode();
    host_->animateForHalfSecond([this] { host_->hideToolPanels(); });
    releasePlayer();
}

void GifTool::setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

void GifTool::dropDecode() {
    decodes_->cancel();
    if (!decoding_) return;
    decoding_ = false;
    host_->updateBusyIndicator();
}

void GifTool::releasePlayer() {
    // Once the panel has slid out of sight (a reopened tool keeps its own).
    QTimer::singleShot(600, this, [this] {
        if (isOpen()) return;
        if (kit::AnimatedImageView* gifPlayer = player()) gifPlayer->clear();
        photoView_->setImage(QImage());
        decoded_.clear();
    });
}

bool GifTool::isOpen() const { return panel_->bottomConstant() == 0; }

void GifTool::selectItem(kit::Strip*, kit::StripIndex index) { showGif(index.item); }

kit::AnimatedImageView* GifTool::player() const {
    return overlayView_->findChild<kit::AnimatedImageView*>("gifPlayer", Qt::FindDirectChildrenOnly);
}

qint64 GifTool::keptGifPixels() const {
    qint64 total = 0;
    for (const DecodedGif& gif : decoded_) total += gif.pixels;
    return total;
}

const media::AnimatedImage* GifTool::keptGif(const QString& path) {
    const auto kept = std::find_if(decoded_.begin(), decoded_.end(), [&](const DecodedGif& g) { return g.path == path; });
    if (kept == decoded_.end()) return nullptr;
    std::rotate(kept, kept + 1, decoded_.end());
    return &decoded_.back().animation;
}

void GifTool::keepGif(const QString& path, const media::AnimatedImage& animation, qint64 pixels) {
    const qint64 budget = media::GifLimits{}.maxTotalPixels;
    if (pixels > budget) return;
    while (!decoded_.empty() && keptGifPixels() + pixels > budget) decoded_.erase(decoded_.begin());
    decoded_.push_back({path, animation, pixels});
}

void GifTool::showGif(int index) {
    const QString& name = imaging::tableItem(imaging::gifEffectNames(), index, "gifEffectNames");
    // The GIFs ship with the program: a missing one stops it.
    const QString path = assets().requiredGifPath(name);
    if (const media::AnimatedImage* kept = keptGif(path)) {
        // Decoded for a tap before: it plays at once, and a decode still under
        // way for an older tap is dropped.
        dropDecode();
        play(*kept);
        return;
    }
    // Decoding takes up to a few hundred milliseconds: on the pool, with the
    // busy indicator up and the GIF shown before still playing.
    decoding_ = true;
    host_->showBusyIndicator();
    decodes_->submit(
        [decoder = decoder_, path] {
            GifRead read{decoder(path)};
            if (read.animation) read.pixels = distinctPixels(*read.animation);
            return read;
        },
        [this, path](GifRead read) {
            decoding_ = false;
            host_->updateBusyIndicator();
            if (!read.animation || read.animation->isEmpty()) {
                kit::showAlert(host_->screen(), tr("Alert"), tr("This GIF cannot be played."));
                return;
            }
            keepGif(path, *read.animation, read.pixels);
            play(*read.animation);
        });
}

void GifTool::play(const media::AnimatedImage& animation) {
    auto* gifPlayer = static_cast<GifOverlayPlayer*>(player());
    if (!gifPlayer) gifPlayer = new GifOverlayPlayer(overlayView_, panel_);
    overlayView_->setImage(QImage());
    gifPlayer->clear();
    gifPlayer->setAnimation(animation.images, animation.duration);
    gifPlayer->show();
    gifPlayer->followPanel();
}

}  // namespace glint::editor
