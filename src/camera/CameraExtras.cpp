#include "camera/CameraExtras.h"

#include "camera/CameraViewController.h"
#include "camera/CollageView.h"
#include "camera/PreviewView.h"
#include "imaging/ModuleState.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace glint::camera {
namespace {

const char* const kExtrasProperty = "glintCameraExtras";
constexpr int kOverlayStripHeight = 88;

// Puts `child` at the top of a panel's content area, `height` tall: the
// lower part of a panel lies under the shutter row.
void fill(QWidget* content, QWidget* child, int height) {
    if (!content || !child) return;
    auto* box = qobject_cast<QVBoxLayout*>(content->layout());
    if (!box) {
        box = new QVBoxLayout(content);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    child->setFixedHeight(height);
    box->addWidget(child);
    box->addStretch(1);
}

// The collage's frame in the result area: its size from the table, made
// smaller when the area is too small for it.
QRectF collageFrameIn(int layout, QSizeF area) {
    double W = std::min(area.width(), imaging::screenWidth());
    QSizeF size = collageSize(layout, W);
    for (int i = 0; i < 4 && size.height() > area.height() - 8 && size.height() > 0; ++i) {
        W *= (area.height() - 8) / size.height();
        size = collageSize(layout, W);
    }
    QRectF frame = collageFrame(size, area);
    if (frame.top() < 0) frame.moveTop(0);
    return frame;
}

}  // namespace

CameraLayoutState cameraLayoutState(int layout, double W, double H) {
    return layoutStateFrom(fittedLayoutGeometry(layout, W, H));
}

CameraExtras* CameraExtras::attach(CameraViewController* screen) {
    if (CameraExtras* existing = of(screen)) return existing;
    screen->loadViewIfNeeded();
    return new CameraExtras(screen);
}

CameraExtras* CameraExtras::of(const CameraViewController* screen) {
    return screen ? qobject_cast<CameraExtras*>(screen->property(kExtrasProperty).value<QObject*>()) : nullptr;
}

CameraExtras::CameraExtras(CameraViewController* screen) : QObject(screen), screen_(screen) {
    screen->setProperty(kExtrasProperty, QVariant::fromValue<QObject*>(this));

    // Layouts: the screen places the preview from the table; the stage adds
    // the cover, the track, the button's icon and the stored choice.
    screen->setLayoutTable(&cameraLayoutState);
    stage_ = new LayoutStage(screen, screen->previewView(), this, screen->coverHost());
    stage_->setPlacesPreview(false);
    stage_->setLayoutButton(screen->layoutButton());
    connect(screen, &CameraViewController::layoutButtonClicked, this, &CameraExtras::openLayoutPopover);
    screen->setShotObserver([this](int taken) { stage_->showShotsTaken(taken); });
    screen->setCollageComposer([](const QList<QImage>& shots, const CameraLayoutState& layout, QWidget* parent) {
        return new CollageView(collageFrameIn(layout.layout, parent->size()), layout.layout, shots, parent);
    });

    // Filters: the strips in the filter panel, swipes over the preview.
    filterStrips_ = new CameraFilterStrips;
    fill(screen->panelContent(kSubToolFilters), filterStrips_,
         CameraFilterStrips::kCategoryHeight + CameraFilterStrips::kFilterHeight);
    connect(filterStrips_, &CameraFilterStrips::lutFilterChanged, screen, &CameraViewController::setLutFilter);
    connect(filterStrips_, &CameraFilterStrips::titleChanged, screen,
            [screen](const QString& text, bool fades) { screen->showFilterTitle(text, fades); });
    swipes_ = new PreviewSwipes(screen->previewView(), screen);
    connect(swipes_, &PreviewSwipes::swipedLeft, filterStrips_, &CameraFilterStrips::swipeLeft);
    connect(swipes_, &PreviewSwipes::swipedRight, filterStrips_, &CameraFilterStrips::swipeRight);

    // Overlays: one strip in each of the glitter and frame panels.
    overlayStrips_ = new OverlayStrips(this);
    fill(screen->panelContent(kSubToolGlitter), overlayStrips_->glitterStrip(), kOverlayStripHeight);
    fill(screen->panelContent(kSubToolFrames), overlayStrips_->frameStrip(), kOverlayStripHeight);
    // The strips are read again at every appearance (thumbnails stay cached).
    connect(screen, &CameraViewController::willAppear, this, [this] {
        for (kit::Strip* s : {filterStrips_->categoryStrip(), filterStrips_->filterStrip(),
                              overlayStrips_->glitterStrip(), overlayStrips_->frameStrip()})
            if (s) s->reloadData();
    });
    connect(overlayStrips_, &OverlayStrips::overlayChanged, screen,
            [screen](bool shown, const QString& name) { screen->setOverlay(shown ? name : QString()); });

    selectLayout(storedLayout());
}

void CameraExtras::selectLayout(int layout) {
    if (!screen_) return;
    if (popover_) popover_->close();
    if (!isValidLayout(layout)) layout = kDefaultLayout;
    screen_->applyLayout(layout);
    stage_->apply(layout);
}

void CameraExtras::openLayoutPopover() {
    if (!screen_) return;
    if (popover_) popover_->close();
    popover_ = new LayoutPopover(screen_);
    connect(popover_, &LayoutPopover::layoutChosen, this, &CameraExtras::selectLayout);
    popover_->popUp(screen_->layoutButton());
}

}  // namespace glint::camera
