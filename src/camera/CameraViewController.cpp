/*
 * Runs the camera screen: it joins the camera source, live view, shots, panels and layout stage
 * and turns their signals into changes on screen. Frames go from the capture thread straight into
 * the live view's sink, while states and camera changes arrive on the UI thread and drive the
 * error page, shutter and switch button. A layout choice passes through selectLayout() and
 * applyLayoutState() to the shots, preview and stage; a resize recomputes the same geometry. The
 * camera is asked for in viewWillAppear() and given up in viewWillDisappear().
 */
#include "camera/CameraViewController.h"

#include "camera/CameraPanels.h"
#include "camera/CameraWidgets.h"
#include "camera/LayoutPopover.h"
#include "camera/LayoutStage.h"
#include "camera/LiveGrade.h"
#include "camera/LiveView.h"
#include "camera/OverlayStrips.h"
#include "camera/CameraFilterStrips.h"
#include "camera/PreviewSwipes.h"
#include "camera/PreviewView.h"
#include "camera/ShotController.h"
#include "imaging/PhotoFile.h"
#include "imaging/PhotoOpener.h"
#include "kit/Alert.h"
#include "kit/AppContext.h"
#include "kit/FilePicker.h"
#include "kit/Screen.h"
#include "kit/PhotoLibrary.h"
#include "kit/Toast.h"
#include "kit/UserDefaults.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

namespace glint::camera {

namespace {
// Written by cameraDidChange() and toggleCamera(), read at each appearance.
constexpr const char* kRememberedCameraKey = "cameraDevice";
}  // namespace

// The source's control thread starts with the source but opens no camera before appear(), so the
// frame sink and the connections below are in place before the first frame or state.
CameraViewController::CameraViewController(kit::AppContext& ctx, DeviceLister lister, QWidget* parent)
    : kit::ViewController(parent), ctx_(ctx), source_(std::make_unique<CameraRunner>(std::move(lister))) {
    setObjectName(QStringLiteral("CameraScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#CameraScreen { background: #000; }"));
    setFocusPolicy(Qt::StrongFocus);

    // The live grade starts on "Analog", switched off until a choice.
    ctx_.lookup().setName(QStringLiteral("Analog"));
    LiveGrade(ctx_).turnOff();

    live_ = std::make_unique<LiveView>(ctx_, this);
    live_->setParent(nullptr);  // owned here: it goes before the views it feeds
    buildErrorPage();
    shots_ = new ShotController(ctx_, this, *live_);
    panels_ = new CameraPanels(ctx_, this);
    // Notes (the torch, a save) stand above the controls, an open panel's too.
    kit::setToastClearance(this, CameraPanels::controlsReach());
    // The stage gets a callback rather than a number, so it reads the count of shots at the moment
    // it needs it.
    ShotController* shots = shots_;
    stage_ = new LayoutStage(this, live_->preview(), shots_->shotList(), [shots] { return shots->shotsShown(); },
                             this, live_->coverHost());
    stage_->setPlacesPreview(false);
    stage_->setLayoutButton(panels_->layoutButton(), ctx_.service<kit::AssetCatalog>());
    swipes_ = new PreviewSwipes(live_->preview(), this);

    // Frames: capture thread -> pipeline (pool) -> preview (under its lock).
    source_->setFrameSink(live_->frameSink());
    connect(source_.get(), &CameraRunner::stateChanged, this, &CameraViewController::showCameraState);
    connect(source_.get(), &CameraRunner::cameraChanged, this, &CameraViewController::cameraDidChange);
    // The runner emits this when the number of cameras changes, which is what the switch button
    // depends on: with one camera there is nothing to switch to.
    connect(source_.get(), &CameraRunner::devicesChanged, this,
            [this] { panels_->setSwitchShown(source_->devices().size() >= 2); });

    connect(panels_, &CameraPanels::homeClicked, this, &CameraViewController::homeBackClick);
    connect(panels_, &CameraPanels::torchClicked, this, &CameraViewController::flashClick);
    connect(panels_, &CameraPanels::layoutClicked, this, &CameraViewController::openLayoutPopover);
    connect(panels_, &CameraPanels::switchClicked, this, &CameraViewController::toggleCamera);
    connect(panels_, &CameraPanels::galleryClicked, this, &CameraViewController::libAction);
    connect(panels_, &CameraPanels::shutterClicked, this, &CameraViewController::captureClick);
    CameraFilterStrips& filters = panels_->filterStrips();
    connect(&filters, &CameraFilterStrips::titleChanged, this,
            [this](const QString& text, bool fades) { live_->showFilterTitle(text, fades); });
    connect(swipes_, &PreviewSwipes::swipedLeft, &filters, &CameraFilterStrips::swipeLeft);
    connect(swipes_, &PreviewSwipes::swipedRight, &filters, &CameraFilterStrips::swipeRight);
    // An empty name takes the overlay off.
    connect(&panels_->overlayStrips(), &OverlayStrips::overlayChanged, this,
            [this](bool shown, const QString& name) { live_->setOverlay(shown ? name : QString()); });

    connect(shots_, &ShotController::capturingChanged, this, [this](bool capturing) {
        panels_->shutter()->setChecked(capturing);
        // The end of a capture must not bring the shutter back if the camera failed meanwhile, so
        // the source's state is asked again here.
        panels_->shutter()->setEnabled(!capturing && !media::isCaptureFailure(source_->state()));
    });
    // Showing the shots raises stage pieces above a result that is open, so the result is lifted
    // again afterwards.
    connect(shots_, &ShotController::shotsChanged, this, [this] {
        stage_->showShots();  // raises the stage's cover and track
        keepResultOnTop();
    });
    connect(shots_, &ShotController::resultShown, this, &CameraViewController::layoutPieces);
    connect(shots_, &ShotController::editRequested, this, &CameraViewController::openEditor);
}

// Both are reset in the body because the child views go later, in the base class destructor.
// Resetting the source joins its control thread, which stops the session before it ends.
CameraViewController::~CameraViewController() {
    // The camera first (no more frames), then the frame in flight, then the views.
    source_.reset();
    live_.reset();
}

void CameraViewController::viewDidLoad() { selectLayout(storedLayout()); }

void CameraViewController::buildErrorPage() {
    errorPage_ = new QWidget(this);
    errorPage_->setObjectName(QStringLiteral("CameraErrorPage"));
    errorPage_->setAttribute(Qt::WA_StyledBackground, true);
    errorPage_->setStyleSheet(QStringLiteral("#CameraErrorPage { background: #0d1114; }"));
    errorIcon_ = new QLabel(errorPage_);
    errorIcon_->setObjectName(QStringLiteral("ErrorIcon"));
    errorIcon_->setPixmap(QPixmap::fromImage(cameraIconImage(QStringLiteral("camera-off"), 128, QColor(143, 161, 171))));
    // The icon is drawn at 128 and shown in a label of 64, which leaves two pixels per point for
    // dense displays.
    errorIcon_->setScaledContents(true);
    errorIcon_->resize(64, 64);
    errorText_ = new QLabel(errorPage_);
    errorText_->setObjectName(QStringLiteral("ErrorText"));
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setStyleSheet(QStringLiteral("color: #e8eef2; font-size: 12pt; background: transparent;"));
    retryButton_ = new QPushButton(cameraIcon(QStringLiteral("retry"), QColor(10, 30, 26)), QStringLiteral("Retry"),
                                   errorPage_);
    retryButton_->setObjectName(QStringLiteral("CameraRetry"));
    retryButton_->setCursor(Qt::PointingHandCursor);
    retryButton_->setFixedSize(140, 44);
    retryButton_->setStyleSheet(QStringLiteral("#CameraRetry { color: #0a1e1a; background: #43d5b8; border: none;"
                                               " border-radius: 22px; font-size: 11pt; font-weight: 700; }"
                                               "#CameraRetry:hover { background: #5fe0c6; }"));
    connect(retryButton_, &QPushButton::clicked, this, &CameraViewController::retryCamera);
    // Hidden means no problem: cameraProblem() reads this flag, and showCameraState() is what
    // shows the page.
    errorPage_->hide();
}

// ---------------------------------------------------------------- layouts

CameraLayoutState CameraViewController::layoutFor(int layout) const {
    // Before the screen has its size, the window it is in has it.
    const bool sized = width() > 0 && testAttribute(Qt::WA_Resized);
    // The width alone proves nothing, since Qt gives a widget a default size before anyone sets
    // one; WA_Resized tells that a real size was given.
    const QSizeF size = sized ? QSizeF(this->size()) : kit::currentWindowSize(this);
    return layoutStateFrom(fittedLayoutGeometry(layout, size.width(), size.height()));
}

// Closes the popover, then gives the layout to the shots and the preview before the stage. A
// number that is no valid layout becomes the default one.
void CameraViewController::selectLayout(int layout) {
    if (popover_) popover_->close();
    if (!isValidLayout(layout)) layout = kDefaultLayout;
    applyLayoutState(layoutFor(layout));
    stage_->apply(layout);
}

// For a newly chosen layout. A change of window size goes through resizeEvent() instead, because
// startLayout() here drops the shots.
void CameraViewController::applyLayoutState(const CameraLayoutState& state) {
    layout_ = state;
    // Shots taken for the previous layout are dropped, also one in flight.
    shots_->startLayout(state);
    live_->place(state);
    // Comes after the preview is placed, as the error page copies the preview's geometry.
    layoutPieces();
    // While the screen is away the cover is left to viewWillAppear(), which shows it.
    if (appeared_) live_->showCover();
}

void CameraViewController::openLayoutPopover() {
    // A popover still open is closed first, so the pointer does not lose track of one on screen.
    if (popover_) popover_->close();
    popover_ = new LayoutPopover(ctx_.service<kit::AssetCatalog>(), this);
    connect(popover_, &LayoutPopover::layoutChosen, this, &CameraViewController::selectLayout);
    popover_->popUp(panels_->layoutButton());
}

void CameraViewController::resizeEvent(QResizeEvent* event) {
    kit::ViewController::resizeEvent(event);
    // The layout's geometry follows the window; the shots stay.
    const CameraLayoutState fresh = layoutFor(layout_.layout);
    // Size and centre are compared so that a resize which leaves the preview where it was does not
    // disturb the shots or the live view.
    if (fresh.previewSize != layout_.previewSize || fresh.previewCentre != layout_.previewCentre) {
        layout_ = fresh;
        shots_->resizeLayout(fresh);
        live_->place(fresh);
    }
    layoutPieces();
}

// Places what depends on the screen's size or on the length of the error message. It runs after a
// layout change, a resize, a new error and a new result.
void CameraViewController::layoutPieces() {
    const int W = width(), H = height();
    errorPage_->setGeometry(live_->preview()->geometry());
    const int pw = errorPage_->width(), ph = errorPage_->height();
    // The icon ends 46 above the middle and the text starts 36 above it, a gap of 10. With the
    // least text height of 72 the button's top is 48 below the middle; a longer message pushes it
    // further down.
    errorIcon_->move((pw - 64) / 2, ph / 2 - 110);
    // The message takes the height it needs.
    const int textW = std::max(0, pw - 48);
    const int textH = std::max(72, errorText_->heightForWidth(textW));
    errorText_->setGeometry(24, ph / 2 - 36, textW, textH);
    retryButton_->move((pw - retryButton_->width()) / 2, ph / 2 - 36 + textH + 12);
    shots_->placeResult(W, H, kTopBarHeight);
    // Stacking: preview, its error page, the panels and tool area, a result,
    // the top bar.
    panels_->place(size());
    keepResultOnTop();
}

// The order matters: the result goes above everything, then the top bar above the result, so its
// buttons stay in reach.
void CameraViewController::keepResultOnTop() {
    if (!shots_->isResultShown()) return;
    shots_->resultContainer()->raise();
    panels_->raiseTopBar();
}

// ---------------------------------------------------------------- life cycle

void CameraViewController::viewWillAppear() {
    // Set before the rest, so that a layout applied from now on shows its cover.
    appeared_ = true;
    live_->start();
    // With nothing remembered the id is empty and the runner takes the first camera; it does the
    // same when the remembered one is gone.
    source_->appear(kit::UserDefaults::value(QString::fromLatin1(kRememberedCameraKey)).toString());
    live_->showCover();
    panels_->reloadStrips();
    setFocus(Qt::OtherFocusReason);
}

void CameraViewController::viewDidAppear() { setFocus(Qt::OtherFocusReason); }

void CameraViewController::viewWillDisappear() {
    appeared_ = false;
    // Does not wait: the source stops the session on its own thread.
    source_->disappear();
}

// Acts on Running and on failures alone. Starting and Stopped change nothing, so during a retry
// the error page stays up until the camera runs or fails again.
void CameraViewController::showCameraState(media::CaptureState state, const QString& message) {
    if (state == media::CaptureState::Running) {
        errorPage_->hide();
        // A camera may come back in the middle of a capture; then the shutter stays off until
        // capturingChanged turns it on.
        panels_->shutter()->setEnabled(!shots_->isCapturing());
        panels_->setSwitchEnabled(true);
        panels_->setSwitchShown(source_->devices().size() >= 2);
        return;
    }
    if (!media::isCaptureFailure(state)) return;
    // A failure without words of its own gets the standard text for its state.
    errorText_->setText(message.isEmpty() ? media::captureStateMessage(state) : message);
    errorPage_->show();
    // Nothing to take a picture of; the panels and strips stay in reach.
    if (!shots_->isCapturing()) panels_->shutter()->setEnabled(false);
    // toggleCamera() turned the button off; a failed switch must give it back, or the user could
    // not leave the broken camera.
    panels_->setSwitchEnabled(true);
    panels_->setSwitchShown(source_->devices().size() >= 2);
    // The new message may need another height, which moves the retry button.
    layoutPieces();
}

// Asks isHidden() and not isVisible(), because the page also counts as not visible while the whole
// screen is off.
QString CameraViewController::cameraProblem() const { return errorPage_->isHidden() ? QString() : errorText_->text(); }

// Called when the runner picks a camera with another id than the last one, which happens before
// the session starts. A restart on the same camera does not come here.
void CameraViewController::cameraDidChange() {
    const CameraDevice device = source_->currentDevice();
    // Every camera gets its own turn and mirroring, recomputed on a switch.
    live_->setOrientation(orientationForCamera(device.facing));
    // Stores the camera really chosen, which is the first in the list when the wanted one was
    // missing.
    if (!device.id.isEmpty()) kit::UserDefaults::setValue(QString::fromLatin1(kRememberedCameraKey), device.id);
    if (device.torch) panels_->setTorchImage(device.torch->isOn() ? QStringLiteral("torch") : QStringLiteral("torch-off"));
    else panels_->setTorchImage(QStringLiteral("flash-off"));
    panels_->setSwitchShown(source_->devices().size() >= 2);
}

// ---------------------------------------------------------------- actions

void CameraViewController::captureClick() {
    // Without a camera the shutter does nothing.
    if (shots_->isCapturing() || media::isCaptureFailure(source_->state())) {
        // A click flips a checkable button by itself, so the mark is set back to whether a capture
        // is under way.
        panels_->shutter()->setChecked(shots_->isCapturing());
        return;
    }
    shots_->shoot();
}

// Takes both a finished shot and a photo from disk.
void CameraViewController::openEditor(const QImage& image) {
    kit::ViewController* editor = ctx_.makeEditor(image);
    // The editor's lookup tool chooses the lookup this screen grades with.
    present(editor, true);
}

void CameraViewController::homeBackClick() {
    // Home, however the screen was opened.
    if (isInNavigationStack()) popViewController(true);
    else dismiss(true);
}

// The picker answers later, perhaps after this screen is gone, so the callback holds a guarded
// pointer. A cancelled choice gives no paths and does nothing, and of several the first is opened.
void CameraViewController::libAction() {
    kit::FilePickerOptions options;
    options.title = QStringLiteral("Choose a Photo");
    options.directory = kit::PhotoLibrary::picturesDir();
    options.nameFilters = {kit::imageNameFilter()};
    QPointer<CameraViewController> self(this);
    ctx_.service<kit::FilePicker>().pickFilesToOpen(this, options, [self](const QStringList& paths) {
        if (self && !paths.isEmpty()) self->openPhotoFile(paths.first());
    });
}

void CameraViewController::openPhotoFile(const QString& path) {
    // The same road as the home screen's Gallery: decoded off the UI thread
    // behind the busy display (Escape abandons), a damaged photo opens with
    // a note.
    const QString name = QFileInfo(path).fileName();
    QPointer<CameraViewController> self(this);
    imaging::PhotoOpener::of(this).open(path, [self, name](const imaging::DecodedPhoto& photo) {
        if (!self) return;
        if (photo.image.isNull()) {
            kit::showAlert(self, QStringLiteral("Could Not Open Photo"), photo.error);
            return;
        }
        self->openEditor(photo.image);
        // The pointer is tested again because presenting the editor runs other code, and the note
        // needs a live screen as its parent.
        if (self && photo.incomplete)
            kit::showAlert(self, QStringLiteral("Damaged Photo"), imaging::incompletePhotoMessage(name));
    });
}

// The text is changed here because showCameraState() ignores Starting. If the same failure
// returns, the runner still reports it, since Starting came in between, and the message replaces
// this text.
void CameraViewController::retryCamera() {
    errorText_->setText(QStringLiteral("Starting the camera\u2026"));
    source_->retry();
}

// The new setting is the opposite of what the device reports now, not of the picture on the
// button. After a refusal the toast is shown and the picture is still read afresh.
void CameraViewController::flashClick() {
    const CameraDevice device = source_->currentDevice();
    if (!device.torch) {
        qInfo("Torch is not available");
        panels_->setTorchImage(QStringLiteral("flash-off"));
        kit::showToast(this, QStringLiteral("This camera has no torch."));
        return;
    }
    if (!device.torch->setOn(!device.torch->isOn())) {
        qInfo("Torch could not be used");
        kit::showToast(this, QStringLiteral("The torch could not be switched."));
    }
    // What the device says, never what was asked for.
    panels_->setTorchImage(device.torch->isOn() ? QStringLiteral("torch") : QStringLiteral("torch-off"));
}

void CameraViewController::toggleCamera() {
    const QList<CameraDevice> list = source_->devices();
    if (list.size() < 2) return;
    const QString current = source_->currentDevice().id;
    // A current camera missing from the list counts as index 0, so the second one is next. With
    // three cameras, index 2 leads to (2 + 1) % 3 = 0, back to the first.
    int index = 0;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].id == current) index = i;
    const QString next = list[(index + 1) % list.size()].id;
    // Remembered at once, so the next appearance asks for this camera even if the screen closes
    // before the switch is done.
    kit::UserDefaults::setValue(QString::fromLatin1(kRememberedCameraKey), next);
    // Off until showCameraState() hears Running or a failure, so quick clicks do not pile up
    // switches.
    panels_->setSwitchEnabled(false);
    source_->switchTo(next);
}

// Space and Escape end here even when they do nothing; other keys go on to the base class.
void CameraViewController::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        // A held key repeats, and without this test it would shoot again and again.
        if (!event->isAutoRepeat() && !shots_->isResultShown()) captureClick();
        return;
    case Qt::Key_Escape:
        // Escape undoes one step at a time: an open result first, then an open panel, and with
        // neither it leaves the screen.
        if (shots_->isResultShown()) shots_->back();
        else if (panels_->openPanelTag()) panels_->open(0);
        else homeBackClick();
        return;
    default: break;
    }
    kit::ViewController::keyPressEvent(event);
}

}  // namespace glint::camera
