/*
 * Stacks the camera preview's child widgets and joins them to the frame pipeline. A camera frame
 * enters through the sink, is submitted to the pipeline, and comes out through the output callback
 * into the preview. Size and orientation are remembered here and sent to the pipeline together,
 * whichever of the two changed. The overlay, cover, title, flash and spinner are overlapping
 * siblings inside the preview, so methods that show one of them also call raise() to restore the
 * stacking.
 */
#include "camera/LiveView.h"

#include "camera/CameraWidgets.h"
#include "camera/PreviewView.h"
#include "kit/AssetCatalog.h"
#include "kit/FontRegistry.h"
#include "kit/ImageView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace glint::camera {

LiveView::LiveView(kit::AppContext& ctx, QWidget* screen)
    : QObject(screen), assets_(ctx.service<kit::AssetCatalog>()),
      pipeline_(std::make_unique<FramePipeline>(LiveGrade(ctx))) {
    preview_ = new PreviewView(screen);
    preview_->setObjectName(QStringLiteral("CameraPreview"));
    overlayView_ = new kit::ImageView(preview_);
    overlayView_->setObjectName(QStringLiteral("PreviewOverlay"));
    overlayView_->setContentMode(kit::ContentMode::ScaleToFill);
    // The views lying over the preview let mouse events through, so presses and drags still reach
    // the preview beneath.
    overlayView_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    overlayView_->hide();
    coverHost_ = new QWidget(preview_);
    coverHost_->setObjectName(QStringLiteral("PreviewCover"));
    coverHost_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    blurCover_ = new FadingCover(preview_);
    blurCover_->setObjectName(QStringLiteral("BlurCover"));

    filterTitle_ = new QLabel(preview_);
    filterTitle_->setObjectName(QStringLiteral("FilterTitle"));
    filterTitle_->setAlignment(Qt::AlignCenter);
    filterTitle_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    filterTitle_->setFont(kit::FontRegistry::font(QStringLiteral("Mont-HeavyDEMO"), 25));
    filterTitle_->setStyleSheet(QStringLiteral("#FilterTitle { color: white; background: transparent; }"));
    // The effect stays on the label for good, because showFilterTitle() casts the label's graphics
    // effect back to this type without checking it.
    auto* titleOpacity = new QGraphicsOpacityEffect(filterTitle_);
    titleOpacity->setOpacity(1);
    filterTitle_->setGraphicsEffect(titleOpacity);
    titleDelay_ = new QTimer(this);
    titleDelay_->setSingleShot(true);
    titleDelay_->setInterval(1000);
    // Runs one second after showFilterTitle() asked for a fade. The animation deletes itself when
    // it stops, and titleFade_, a QPointer, then turns null, so a finished fade is never touched
    // again.
    connect(titleDelay_, &QTimer::timeout, this, [this, titleOpacity] {
        auto* fade = new QPropertyAnimation(titleOpacity, "opacity", this);
        fade->setDuration(1000);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        titleFade_ = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });

    flash_ = new FadingCover(preview_);
    flash_->setObjectName(QStringLiteral("ShutterFlash"));
    spinner_ = new AccentSpinner(preview_);
    spinner_->setObjectName(QStringLiteral("CaptureSpinner"));
    spinner_->resize(56, 56);

    // Processed frames go to the preview under its lock (worker thread).
    PreviewView* view = preview_;
    pipeline_->setOutput([view](const ProcessedFrame& f) { view->setFrame(f); });
}

// The output callback holds a bare preview pointer, so the pipeline is stopped before any member
// goes.
LiveView::~LiveView() { pipeline_->stop(); }

// The returned function holds a bare pointer to the pipeline, so the camera source must not call
// it after this object is gone.
CameraRunner::FrameSink LiveView::frameSink() {
    FramePipeline* pipe = pipeline_.get();
    return [pipe](const QImage& frame) { pipe->submit(frame); };
}

void LiveView::start() {
    overlayView_->setVisible(isOverlay_);
    pipeline_->start();
}

void LiveView::stop() { pipeline_->stop(); }

void LiveView::place(const CameraLayoutState& layout) {
    const QSizeF s = layout.previewSize;
    const QRectF r(layout.previewCentre.x() - s.width() / 2, layout.previewCentre.y() - s.height() / 2, s.width(),
                   s.height());
    // toAlignedRect() rounds outwards to whole pixels: a left edge of 10.5 with a width of 100
    // becomes 10 to 111, 101 wide. The lines below therefore use the widget's real size, not the
    // layout's.
    preview_->setGeometry(r.toAlignedRect());
    const QRect inside(QPoint(), preview_->size());
    overlayView_->setGeometry(inside);
    coverHost_->setGeometry(inside);
    blurCover_->setGeometry(inside);
    flash_->setGeometry(inside);
    titleY_ = layout.filterTitleY;
    // A 20-pixel margin on either side: a preview 360 wide gives a title 320 wide. The max() keeps
    // the width from going negative in a preview narrower than 40.
    filterTitle_->setGeometry(20, int(titleY_), std::max(0, inside.width() - 40), 40);
    spinner_->move((inside.width() - spinner_->width()) / 2, (inside.height() - spinner_->height()) / 2);
    pipeline_->setViewport(QSizeF(preview_->size()), orientation_);
}

void LiveView::setOrientation(FrameOrientation orientation) {
    orientation_ = orientation;
    pipeline_->setViewport(QSizeF(preview_->size()), orientation_);
}

void LiveView::setOverlay(const QString& assetName) {
    if (assetName.isEmpty()) {
        isOverlay_ = false;
        overlayImage_ = QImage();
        overlayView_->hide();
        return;
    }
    const QImage image = assets_.image(assetName);
    // An unknown name returns before any member changes, so the overlay already showing stays.
    if (image.isNull()) {
        qWarning().noquote() << "No overlay image named" << assetName;
        return;
    }
    isOverlay_ = true;
    overlayName_ = assetName;
    overlayImage_ = image;
    overlayView_->setImage(image);
    overlayView_->show();
    // Raising the overlay puts it above its siblings, so the cover host, the blur and the title
    // are raised after it, in that order, to lie over it again.
    overlayView_->raise();
    coverHost_->raise();
    blurCover_->raise();
    filterTitle_->raise();
}

void LiveView::showFilterTitle(const QString& text, bool fade) {
    filterTitle_->setText(text);
    // The pending delay and a running fade must both end before the opacity is reset, or the old
    // fade would go on dimming the new title. With `fade` false the title stays until a later
    // call.
    titleDelay_->stop();
    if (titleFade_) titleFade_->stop();
    static_cast<QGraphicsOpacityEffect*>(filterTitle_->graphicsEffect())->setOpacity(1);
    filterTitle_->show();
    filterTitle_->raise();
    if (fade) titleDelay_->start();
}

void LiveView::showCover() {
    // A blurred copy of the last frame, or the light blur before any frame.
    const ProcessedFrame last = preview_->currentFrame();
    QImage picture;
    if (!last.isNull()) {
        QImage shot(preview_->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&shot);
        // Painted with the preview's own routine at the preview's size, so the blurred copy lines
        // up with the live picture. The routine fills the whole area first, which also covers the
        // image's uninitialised pixels.
        PreviewView::paintFrame(p, preview_->size(), last);
        p.end();
        picture = quickBlur(shot, preview_->size());
    }
    blurCover_->showAndFade(picture, QColor(226, 232, 235, 235), 0.3, 0.2);
    filterTitle_->raise();
    flash_->raise();
    spinner_->raise();
}

void LiveView::shotStarted() {
    spinner_->start();
    flash_->showAndFade({}, Qt::black, 0, 0.25);
    // Raised last, so that the spinner stays visible above the flash.
    spinner_->raise();
}

void LiveView::shotEnded() { spinner_->stop(); }

bool LiveView::isShotSpinning() const { return spinner_->isAnimating(); }

}  // namespace glint::camera
