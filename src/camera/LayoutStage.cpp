/*
 * Turns a layout number into positions for the camera screen's views. apply() computes the
 * geometry for the root's current size, places the views from it, stores the choice, shows the
 * blur and then emits its signal. Resizes, new shots and newly set views run the same
 * placeViews(), which reads the kept geometry and the current shot count, so it can be repeated at
 * any time. The widgets are held by guarded pointers because their parents may delete them before
 * the stage goes.
 */
#include "camera/LayoutStage.h"

#include "kit/AssetCatalog.h"
#include "kit/Screen.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace glint::camera {
namespace {

// A soft copy of what the preview shows: shrunk and blown up again, then
// washed with white, as a light blur.
QImage lightBlur(const QImage& shot) {
    if (shot.isNull()) return {};
    // A 1200 x 2400 shot shrinks to 50 x 100 before it is enlarged again; the lower limit of 1
    // keeps a side under 24 pixels from becoming an empty image.
    const QSize small(std::max(1, shot.width() / 24), std::max(1, shot.height() / 24));
    QImage out = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.fillRect(out.rect(), QColor(255, 255, 255, 90));
    p.end();
    out.setDevicePixelRatio(shot.devicePixelRatio());
    return out;
}

}  // namespace

LayoutStage::LayoutStage(QWidget* root, QWidget* preview, CollageSession& session, std::function<int()> shotsShown,
                         QObject* parent, QWidget* coverHost)
    : QObject(parent), root_(root), preview_(preview), coverHost_(coverHost), session_(session),
      shotsShown_(std::move(shotsShown)) {
    cover_ = new LayoutCover(coverHost ? coverHost : preview);
    cover_->hide();
    track_ = new CollageTrack(root);
    track_->hide();
    blur_ = new QLabel(preview);
    blur_->setObjectName(QStringLiteral("layoutBlur"));
    blur_->setScaledContents(true);
    blur_->setAttribute(Qt::WA_TransparentForMouseEvents);
    blur_->setStyleSheet(QStringLiteral("background: rgba(235, 235, 240, 210);"));
    blur_->hide();
    blurTimer_.setSingleShot(true);
    blurTimer_.setInterval(300);
    connect(&blurTimer_, &QTimer::timeout, this, [this] {
        if (blur_) blur_->hide();
    });
    // Only the geometry is ready after construction; the views stay unplaced until a setter,
    // apply(), relayout() or a resize calls placeViews().
    geometry_ = geometryFor(session_.layout());
    root->installEventFilter(this);
    if (coverHost) coverHost->installEventFilter(this);
}

LayoutStage::~LayoutStage() = default;

void LayoutStage::setTitleLabel(QLabel* label) {
    title_ = label;
    placeViews();
}
void LayoutStage::setLayoutButton(QAbstractButton* button, kit::AssetCatalog assets) {
    button_ = button;
    buttonAssets_ = std::move(assets);
    placeViews();
}

void LayoutStage::apply(int layout) {
    if (!isValidLayout(layout)) layout = kDefaultLayout;
    geometry_ = geometryFor(layout);
    // The views move before the blur is made, because showBlur() takes its size and its picture
    // from the preview as it then stands. The signal comes last, so receivers find the new
    // geometry and the stored choice in place.
    placeViews();
    storeLayout(layout, geometry_.preview.height());
    if (blurs_) showBlur();
    emit layoutApplied(layout);
}

void LayoutStage::setPlacesPreview(bool places) {
    placesPreview_ = places;
    if (!places) blurs_ = false;
}

void LayoutStage::relayout() {
    geometry_ = geometryFor(geometry_.layout);
    placeViews();
}

LayoutGeometry LayoutStage::geometryFor(int layout) const {
    // A widget that was never given a size reports a default one, so the root's own size counts
    // only once it was set and is not empty; until then the window's size stands in.
    const QSizeF win = root_ && root_->testAttribute(Qt::WA_Resized) && !root_->size().isEmpty()
                           ? QSizeF(root_->size())
                           : kit::currentWindowSize(root_);
    return fittedLayoutGeometry(layout, win.width(), win.height());
}

bool LayoutStage::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the cover's host matters too, since the cover is sized to fill its parent.
    if (event->type() == QEvent::Resize && (watched == root_ || (watched == coverHost_ && coverHost_)))
        relayout();
    return QObject::eventFilter(watched, event);
}

void LayoutStage::placeViews() {
    if (!preview_ || !root_) return;
    const LayoutGeometry& g = geometry_;
    QRectF frame(QPointF(0, 0), g.preview);
    frame.moveCenter(g.previewCentre);
    if (placesPreview_) {
        QWidget* previewParent = preview_->parentWidget();
        // The frame is in root coordinates but setGeometry() wants the parent's: with the parent
        // 40 below the root's top, a frame at y 100 is set at y 60.
        const QPoint origin =
            previewParent && previewParent != root_ ? previewParent->mapTo(root_.data(), QPoint(0, 0)) : QPoint();
        preview_->setGeometry(frame.toRect().translated(-origin));
    }

    cover_->setGeometry(QRect(QPoint(0, 0), cover_->parentWidget()->size()));
    const int shown = shotsShown_ ? shotsShown_() : session_.shotsTaken();
    // A finished set asks for the cover of a fresh one: with 4 shots, a count of 3 passes 3 and a
    // count of 4 passes 0. The track below still gets the full count.
    cover_->setCover(coverFor(g.layout, shown >= g.shots ? 0 : shown), g.crop);
    cover_->raise();

    if (g.trackSize.isEmpty()) {
        track_->hide();
    } else {
        track_->setGeometry(trackFrame(g.trackSize, root_->size()).toRect());
        // The order matters: the cells are built from the track's size, so the geometry comes
        // first, and setLayout() resets the marks to no shots, so highlight() follows it.
        track_->setLayout(g.layout);
        track_->highlight(shown);
        track_->show();
        track_->raise();
    }
    if (title_ && placesPreview_) title_->setGeometry(g.filterTitle.toRect());
    if (button_) {
        const QString name = QLatin1String(layoutRow(g.layout).icon);
        // The catalog is set together with the button in setLayoutButton(), so it is present
        // whenever the button is.
        const QImage icon = buttonAssets_->image(name);
        button_->setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
    }
}

void LayoutStage::showBlur() {
    if (!preview_ || !blur_) return;
    blur_->setGeometry(preview_->rect());
    QImage shot;
    if (preview_->isVisible() && !preview_->size().isEmpty()) {
        // The blur is a child of the preview, so one still showing from the last change would be
        // grabbed into the new picture.
        blur_->hide();
        shot = preview_->grab().toImage();
    }
    // Without a picture the label is left with its pale style sheet background.
    blur_->setPixmap(shot.isNull() ? QPixmap() : QPixmap::fromImage(lightBlur(shot)));
    blur_->show();
    blur_->raise();
    // Starting a running timer restarts it, so quick successive changes stay covered until 300 ms
    // after the last.
    blurTimer_.start();
}

void LayoutStage::showShots() { placeViews(); }

}  // namespace glint::camera
