/*
 * Carries camera frames from a capture thread to a mirrored preview and emits the newest one when
 * the shutter is pressed. The frame sink posts into a shared mailbox and wakes the UI thread
 * through the inbox; showNewestFrame then takes the frame, keeps it in lastFrame_ and enables the
 * shutter. A capture failure drops the picture and disables the shutter until another frame
 * arrives.
 */
#include "app/CameraPickerController.h"
#include "kit/ImageView.h"
#include "kit/Inbox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace glint::app {

CameraPickerController::CameraPickerController(camera::DeviceLister lister, QWidget* parent)
    : kit::ViewController(parent), frames_(std::make_shared<media::FrameMailbox<QImage>>()),
      inbox_(new kit::Inbox(this)), source_(std::make_unique<camera::CameraRunner>(std::move(lister))) {
    setObjectName("CameraPicker");
    setStyleSheet("#CameraPicker { background: #000; }");
    setFocusPolicy(Qt::StrongFocus);
    // Capture thread: the newest frame into the mailbox; the UI thread is
    // told only when the mailbox was empty. The source (and with it every
    // frame sink call) ends before the inbox does.
    kit::Inbox* inbox = inbox_;
    // The sink holds its own shared reference, so the mailbox lives at least as long as the sink
    // that posts into it.
    std::shared_ptr<media::FrameMailbox<QImage>> frames = frames_;
    source_->setFrameSink([this, inbox, frames](const QImage& frame) {
        if (frames->post(frame)) inbox->post([this] { showNewestFrame(); });
    });
}

CameraPickerController::~CameraPickerController() {
    // The camera stops on the source's thread, which ends before the inbox.
    source_.reset();
}

void CameraPickerController::viewDidLoad() {
    preview_ = new kit::ImageView(this);
    preview_->setContentMode(kit::ContentMode::ScaleAspectFit);
    preview_->setBackgroundColor(Qt::black);

    status_ = new QLabel(this);
    status_->setObjectName("CameraStatus");
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    status_->setStyleSheet("#CameraStatus { color: #e8eef2; font-size: 13pt; padding: 24px; }");
    status_->setText(QStringLiteral("Starting the camera..."));

    bar_ = new QWidget(this);
    bar_->setObjectName("CameraBar");
    bar_->setAttribute(Qt::WA_StyledBackground, true);
    bar_->setStyleSheet("#CameraBar { background: #0b0e10; border-top: 1px solid #1f262c; }");

    cancel_ = new QPushButton(QStringLiteral("Cancel"), bar_);
    cancel_->setObjectName("CameraCancel");
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setStyleSheet("#CameraCancel { color: white; background: transparent; border: none;"
                           " font-size: 13pt; padding: 8px 12px; }");
    connect(cancel_, &QPushButton::clicked, this, &CameraPickerController::cancel);

    shutter_ = new QPushButton(bar_);
    shutter_->setObjectName("Shutter");
    shutter_->setToolTip(QStringLiteral("Take Photo"));
    shutter_->setAccessibleName(QStringLiteral("Take Photo"));
    shutter_->setCursor(Qt::PointingHandCursor);
    shutter_->setFixedSize(72, 72);
    shutter_->setStyleSheet("#Shutter { background: white; border: 5px solid #43d5b8; border-radius: 36px; }"
                            "#Shutter:pressed { background: #dcefeb; }"
                            "#Shutter:disabled { background: #555; border-color: #333; }");
    // Stays off until showNewestFrame has stored a frame, so there is something to take.
    shutter_->setEnabled(false);
    connect(shutter_, &QPushButton::clicked, this, &CameraPickerController::takePhoto);

    // Connected here rather than in the constructor because showState uses the preview, label and
    // shutter without null checks.
    connect(source_.get(), &camera::CameraRunner::stateChanged, this, &CameraPickerController::showState);
    layoutControls();
}

void CameraPickerController::viewDidAppear() {
    // The mailbox opens before the camera starts, so the first frame finds it open.
    frames_->reopen();
    source_->appear();
    // Takes the keyboard focus so that Escape reaches keyPressEvent without a click on the screen
    // first.
    setFocus(Qt::OtherFocusReason);
}

void CameraPickerController::viewWillDisappear() {
    frames_->close();
    source_->disappear();
}

void CameraPickerController::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    kit::ViewController::keyPressEvent(event);
}

void CameraPickerController::showNewestFrame() {
    const auto taken = frames_->take();
    if (!taken) return;
    const QImage& frame = *taken;
    // Kept unmirrored, because takePhoto emits this image; only the copy given to the preview is
    // flipped.
    lastFrame_ = frame;
    // A selfie preview: the picture moves like a mirror image.
    preview_->setImage(frame.mirrored(true, false));
    status_->hide();
    shutter_->setEnabled(true);
}

// Other states change nothing here: the starting message stays until a frame hides it.
void CameraPickerController::showState(media::CaptureState state, const QString& message) {
    if (media::isCaptureFailure(state)) {
        preview_->setImage(QImage());
        lastFrame_ = QImage();
        status_->setText(message);
        status_->show();
        shutter_->setEnabled(false);
    }
}

// isHidden() reads the label's own flag, not its ancestors', so a failure message is reported even
// while the whole screen is not visible.
QString CameraPickerController::statusText() const {
    return status_ && !status_->isHidden() ? status_->text() : QString();
}

bool CameraPickerController::canTakePhoto() const { return shutter_ && shutter_->isEnabled(); }

// A public slot can be called without the button, so it checks for itself: before the first frame
// or after a failure it emits nothing.
void CameraPickerController::takePhoto() {
    if (lastFrame_.isNull() || !canTakePhoto()) return;
    emit didTakePhoto(lastFrame_);
}

void CameraPickerController::cancel() { emit didCancel(); }

void CameraPickerController::resizeEvent(QResizeEvent* event) {
    kit::ViewController::resizeEvent(event);
    layoutControls();
}

void CameraPickerController::layoutControls() {
    // A resize can come before viewDidLoad has made the controls; viewDidLoad calls this at its
    // end, so nothing is lost by returning.
    if (!preview_) return;
    const int barHeight = 120;
    // The whole frame shows: what is seen is what the photo holds.
    preview_->setGeometry(0, 0, width(), height() - barHeight);
    status_->setGeometry(0, 0, width(), height() - barHeight);
    bar_->setGeometry(0, height() - barHeight, width(), barHeight);
    // Positions are relative to the bar: at a width of 400 the 72-pixel shutter lands at x = 164
    // and y = 24.
    shutter_->move((width() - shutter_->width()) / 2, (barHeight - shutter_->height()) / 2);
    cancel_->adjustSize();
    cancel_->move(16, (barHeight - cancel_->height()) / 2);
}

}  // namespace glint::app
