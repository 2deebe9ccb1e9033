/*
 * Takes stills and shows the finished photo or collage with its buttons. shoot() gathers the
 * inputs on the UI thread and a pool worker makes the still; the worker posts it back through a
 * shared channel to finishShot(). The session then decides from the shot's ticket whether the
 * still is stale, one of several, or the last one needed, in which case the result screen opens.
 * From there the user can go back, edit, share or save, all working on what resultImage() returns.
 */
#include "camera/ShotController.h"

#include "camera/CameraWidgets.h"
#include "camera/CollageView.h"
#include "camera/LiveView.h"
#include "camera/PreviewView.h"
#include "camera/StillProcessor.h"
#include "fx/Parallel.h"
#include "kit/Alert.h"
#include "kit/ImageView.h"
#include "kit/Inbox.h"
#include "kit/AppContext.h"
#include "kit/PhotoLibrary.h"
#include "kit/ShareMenu.h"
#include "kit/Toast.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QPushButton>

#include <cmath>
#include <mutex>

namespace glint::camera {
namespace {

// The result's buttons share the row up to this width each.
constexpr int kResultButtonMaxWidth = 120;

QPushButton* resultButton(QWidget* parent, const QString& icon, const QString& title) {
    auto* b = new QPushButton(cameraIcon(icon), title, parent);
    // The title becomes part of the object name, for example "ResultSave".
    b->setObjectName(QStringLiteral("Result") + title);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(18, 18));
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #1c2328; border: none; border-radius: 21px;"
                                    " font-size: 10pt; font-weight: 600; padding: 0 6px; }"
                                    "QPushButton:hover { background: #26313a; }"
                                    "QPushButton:pressed { background: #303d47; }"));
    // The 21-pixel corner radius in the style is half of this height, which makes the ends round.
    b->setFixedHeight(42);
    return b;
}

// The collage's frame in the result area: its size from the table, made
// smaller when the area is too small for it.
QRectF collageFrameIn(int layout, QSizeF area) {
    // The collage takes the result area's width as it is now.
    return resultCollageFrame(layout, area, area.width());
}

}  // namespace

// Carries a finished still back, or nowhere once the controller is gone: it
// clears `target` under the lock before it dies.
struct ShotController::Channel {
    // Held by a worker from its check of `target` until its post is done, so the controller can't
    // be destroyed between the two.
    std::mutex lock;
    ShotController* target = nullptr;
};

ShotController::ShotController(kit::AppContext& ctx, QWidget* screen, LiveView& live)
    : QObject(screen), ctx_(ctx), live_(live), channel_(std::make_shared<Channel>()), inbox_(new kit::Inbox(this)) {
    channel_->target = this;
    result_ = new QWidget(screen);
    result_->setObjectName(QStringLiteral("CameraResult"));
    result_->setAttribute(Qt::WA_StyledBackground, true);
    result_->setStyleSheet(QStringLiteral("#CameraResult { background: #0b0e10; }"));
    resultStage_ = new QWidget(result_);
    resultStage_->setObjectName(QStringLiteral("ResultStage"));
    resultImage_ = new kit::ImageView(resultStage_);
    resultImage_->setObjectName(QStringLiteral("ResultImage"));
    // Its box has the photo's shape (placeResultImage): filled edge to edge.
    resultImage_->setContentMode(kit::ContentMode::ScaleAspectFill);
    auto* backButton = resultButton(result_, QStringLiteral("back"), QStringLiteral("Back"));
    auto* editButton = resultButton(result_, QStringLiteral("edit"), QStringLiteral("Edit"));
    shareButton_ = resultButton(result_, QStringLiteral("share"), QStringLiteral("Share"));
    auto* saveButton = resultButton(result_, QStringLiteral("save"), QStringLiteral("Save"));
    // Recolours the shared style by replacing exact pieces of its text. If the colours in
    // resultButton() change, these strings must change with them, since replace() does nothing
    // when it finds no match.
    saveButton->setStyleSheet(saveButton->styleSheet()
                                  .replace(QStringLiteral("color: white; background: #1c2328"),
                                           QStringLiteral("color: #0a1e1a; background: #43d5b8"))
                                  .replace(QStringLiteral("#26313a"), QStringLiteral("#5fe0c6"))
                                  .replace(QStringLiteral("#303d47"), QStringLiteral("#3bbfa5")));
    saveButton->setIcon(cameraIcon(QStringLiteral("save"), QColor(10, 30, 26)));
    connect(backButton, &QPushButton::clicked, this, &ShotController::back);
    connect(editButton, &QPushButton::clicked, this, &ShotController::edit);
    connect(shareButton_, &QPushButton::clicked, this, &ShotController::share);
    connect(saveButton, &QPushButton::clicked, this, &ShotController::save);
    result_->hide();
}

// Waits for a worker that is posting at this moment. Later workers hold their own reference to the
// channel, find a null target and drop their still.
ShotController::~ShotController() {
    std::lock_guard g(channel_->lock);
    channel_->target = nullptr;
}

void ShotController::startLayout(const CameraLayoutState& layout) {
    layout_ = layout;
    // Begins a new round of shots. A still requested before this can come back afterwards; its
    // ticket lets finishShot() recognise it as stale.
    session_.begin(layout.layout, layout.shotCount);
    emit shotsChanged();
}

// Takes over the new geometry without touching the session, so the shots already taken for a
// collage survive a resize.
void ShotController::resizeLayout(const CameraLayoutState& layout) { layout_ = layout; }

// isHidden() tells whether the result itself was hidden, so the answer doesn't depend on the
// screen around it being visible.
bool ShotController::isResultShown() const { return !result_->isHidden(); }

// While a result is up, the count comes from the number of shots it was built from, since
// takeShots() has already handed them over from the session.
int ShotController::shotsShown() const { return isResultShown() ? resultShots_ : session_.shotsTaken(); }

void ShotController::shoot() {
    // One still at a time: further calls are ignored until finishShot() clears the flag.
    if (capturing_) return;
    capturing_ = true;
    emit capturingChanged(true);
    live_.shotStarted();

    StillRequest request;
    // Everything the worker needs is read here on the UI thread and copied into the request, so
    // the worker touches no widget and later changes to the layout or overlay don't affect this
    // shot.
    request.frame = live_.pipeline().latest();
    request.previewBounds = QSizeF(live_.preview()->size());
    request.cropRect = layout_.cropRect;
    request.circle = layoutStoresRoundStills(layout_.layout);
    request.overlay = live_.overlayImage();
    const ShotTicket ticket = session_.ticket();
    std::shared_ptr<Channel> channel = channel_;
    fx::runOnPool([request, ticket, channel] {
        // Made before the lock is taken, so a controller being destroyed waits at most for a post,
        // not for the whole still.
        const StillResult r = makeStill(request);
        std::lock_guard g(channel->lock);
        if (ShotController* target = channel->target)
            target->inbox_->post([target, ticket, r] { target->finishShot(ticket, r.ok(), r.image, r.jpeg, r.error); });
    });
}

void ShotController::finishShot(const ShotTicket& ticket, bool ok, const QImage& image, const QByteArray& jpeg,
                                const QString& reason) {
    // Cleared before the outcome is looked at, so a failed or stale shot also lets the user shoot
    // again.
    capturing_ = false;
    live_.shotEnded();
    emit capturingChanged(false);
    if (!ok) {
        qInfo().noquote() << "Photo not taken:" << reason;
        emit shotFinished(false, reason);
        return;
    }
    const CollageSession::Added added = session_.add(ticket, image);
    if (added == CollageSession::Added::Stale) {
        emit shotFinished(false, QStringLiteral("The layout changed while the photo was taken."));
        return;
    }
    // Reached for accepted stills alone; a failed or stale one leaves the last photo as it was.
    // The saved path belonged to the earlier photo, so it is emptied.
    lastShot_ = image;
    lastJpeg_ = jpeg;
    savedPath_.clear();
    // Shown before shotsChanged is sent, so a listener calling shotsShown() gets the result's
    // count.
    if (added == CollageSession::Added::Complete) showResult(session_.takeShots());
    emit shotsChanged();
    emit shotFinished(true, {});
}

void ShotController::showResult(const QList<QImage>& shots) {
    resultShots_ = int(shots.size());
    result_->setGraphicsEffect(nullptr);  // ends a hide still fading
    // The old collage is deleted later by the event loop, but the pointer is cleared at once, so a
    // single photo shown next isn't taken for a collage.
    if (collageView_) collageView_->deleteLater();
    collageView_ = nullptr;
    resultImage_->setImage(QImage());
    if (layout_.isCollage) {
        collageView_ = new CollageView(collageFrameIn(layout_.layout, resultStage_->size()), layout_.layout, shots,
                                       resultStage_);
        collageView_->show();
    }
    // Exactly one of the two views shows: the collage, or the single photo.
    resultImage_->setVisible(!collageView_);
    if (!collageView_) {
        placeResultImage();
        resultImage_->setImage(lastShot_);
    }
    result_->show();
    result_->raise();
    emit resultShown();
}

void ShotController::hideResult(double seconds) {
    if (seconds <= 0) {
        result_->hide();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(result_);
    result_->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", result_);
    // Seconds to milliseconds: 0.5 gives 500.
    fade->setDuration(int(seconds * 1000));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Tied to this fade's effect: a result shown again meanwhile drops the
    // effect, and with it this hide.
    connect(fade, &QPropertyAnimation::finished, effect, [this] {
        result_->hide();
        result_->setGraphicsEffect(nullptr);
        // The result counts as shown during the whole fade; from here shotsShown() reports the
        // session's count again, so listeners are told.
        emit shotsChanged();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// A collage is rendered from its view at the time of the call; a single photo is the last still
// itself.
QImage ShotController::resultImage() const {
    if (layout_.isCollage && collageView_) return static_cast<CollageView*>(collageView_.data())->snapshot();
    return lastShot_;
}

void ShotController::placeResult(int W, int H, int top) {
    // The whole screen: nothing live shows around a result.
    result_->setGeometry(0, 0, W, H);
    // With H = 800 and top = 50, the button row starts at 726 and the stage is 726 - 8 - 50 = 668
    // high.
    const int buttonsY = H - 74;
    resultStage_->setGeometry(0, top, W, buttonsY - 8 - top);
    placeResultImage();
    if (auto* collage = static_cast<CollageView*>(collageView_.data()))
        collage->setFrame(collageFrameIn(collage->layoutNumber(), resultStage_->size()));
    // The buttons share the row; in a wide window they keep their width
    // and the row stands centred.
    QList<QPushButton*> buttons = result_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    const int gap = 8;
    // At least one, so the division below is never by zero.
    const int count = std::max<int>(1, int(buttons.size()));
    // Side margins of 16 and the gaps come off first. With four buttons, W = 400 gives (400 - 32 -
    // 24) / 4 = 86 each, starting at 16. W = 800 would give 186, so the width is capped at 120 and
    // the row starts at (800 - 480 - 24) / 2 = 148.
    const int shared = (W - 32 - gap * (count - 1)) / count;
    const int bw = std::min(shared, kResultButtonMaxWidth);
    const int left = bw < shared ? (W - bw * count - gap * (count - 1)) / 2 : 16;
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setFixedWidth(bw);
        buttons[i]->move(left + i * (bw + gap), buttonsY + 10);
    }
}

void ShotController::placeResultImage() {
    // A single photo fills the largest box of its own shape that fits
    // centred in the result area.
    const QSizeF area(resultStage_->size());
    // A 1200 x 1600 photo in a 600 x 600 area gets a 450 x 600 box at x = 75. Without a photo the
    // box is the whole area.
    const QRectF box = lastShot_.isNull()
                           ? QRectF(QPointF(0, 0), area)
                           : kit::imageRectForContentMode(QSizeF(lastShot_.size()), area, kit::ContentMode::ScaleAspectFit);
    resultImage_->setGeometry(QRect(int(std::lround(box.x())), int(std::lround(box.y())),
                                    int(std::lround(box.width())), int(std::lround(box.height()))));
}

void ShotController::back() {
    hideResult(0.5);
    // Set to zero at once, so the count shown drops while the result is still fading.
    resultShots_ = 0;
    emit shotsChanged();
}

void ShotController::edit() {
    const QImage image = resultImage();
    if (!image.isNull()) emit editRequested(image);
}

void ShotController::share() {
    const QImage image = resultImage();
    if (image.isNull()) return;
    // The path is empty until the photo has been saved, so the menu is given a file just when
    // there is one.
    kit::ShareMenu::popUp(kit::ShareItem{image, savedPath_}, ctx_, shareButton_);
}

void ShotController::save() {
    const QImage image = resultImage();
    if (image.isNull()) return;
    const kit::AlbumFolder& album = ctx_.service<kit::AlbumFolder>();
    kit::PhotoSaveResult saved;
    // For a collage lastJpeg_ holds merely its last shot, so the collage goes through album.save()
    // as a rendered image instead.
    if (!(layout_.isCollage && collageView_) && !lastJpeg_.isEmpty()) {
        // The still is stored as taken: its JPEG, not a re-encoding.
        QString error;
        const QString path = kit::writeNewFile(lastJpeg_, album.path(),
                                               kit::PhotoLibrary::timestampedBaseName(), QStringLiteral("jpg"), &error);
        // An empty path is how a failed write shows itself here; the reason is in `error`.
        saved.ok = !path.isEmpty();
        saved.path = path;
        saved.error = error;
    } else {
        saved = album.save(image);
    }
    QWidget* screen = result_->parentWidget();
    if (!saved.ok) {
        // A failed save says so and keeps the result on screen.
        kit::showAlert(screen, QStringLiteral("Could Not Save Photo"),
                       saved.error.isEmpty() ? QStringLiteral("The photo could not be saved.") : saved.error);
        return;
    }
    // Remembered so that a later share can refer to the stored file; the next accepted still
    // clears it.
    savedPath_ = saved.path;
    kit::showToast(screen, QStringLiteral("Photo saved as \u201c%1\u201d.").arg(QFileInfo(saved.path).fileName()));
    resultShots_ = 0;
    hideResult(1.0);
}

}  // namespace glint::camera
