#pragma once
// The shots of the camera screen: the still made from the newest frame (on
// the compute pool), the ONE shot list of the collage in progress, and the
// result with its actions (back, edit, share, save).
//
// A shot carries the ticket of the shot list it was taken for; a layout
// change starts the list afresh, so a shot still being made then is
// dropped. Window resizes keep the list.
#include "camera/CameraState.h"
#include "camera/Collage.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class QPushButton;

namespace glint::kit {
class AppContext;
class ImageView;
class Inbox;
}

namespace glint::camera {

class LiveView;

class ShotController : public QObject {
    Q_OBJECT
public:
    // The result views go into `screen`.
    ShotController(kit::AppContext& ctx, QWidget* screen, LiveView& live);
    ~ShotController() override;

    // A new layout: the shots taken (and one in flight) are dropped.
    void startLayout(const CameraLayoutState& layout);
    // The same layout in a resized window: the shots stay.
    void resizeLayout(const CameraLayoutState& layout);
    const CollageSession& shotList() const { return session_; }
    CollageSession& shotList() { return session_; }
    // What the track shows taken: the list's count, all while a result shows.
    int shotsShown() const;

    void shoot();
    bool isCapturing() const { return capturing_; }

    QWidget* resultContainer() const { return result_; }
    bool isResultShown() const;
    // The picture the result actions use (null when none): a collage is
    // drawn at its exact size.
    QImage resultImage() const;
    QByteArray lastJpeg() const { return lastJpeg_; }
    // Lays the result out over a W x H screen whose top `top` points are the
    // top bar's.
    void placeResult(int W, int H, int top);

public slots:
    void back();
    void edit();
    void share();
    void save();

signals:
    // A shot ended: stored (true) or dropped (false) with the reason.
    void shotFinished(bool stored, const QString& reason);
    void capturingChanged(bool capturing);
    // The shot list (or the result over it) changed.
    void shotsChanged();
    void resultShown();
    void editRequested(const QImage& image);

private:
    struct Channel;
    void finishShot(const ShotTicket& ticket, bool ok, const QImage& image, const QByteArray& jpeg,
                    const QString& reason);
    void showResult(const QList<QImage>& shots);
    void placeResultImage();
    void hideResult(double seconds);

    kit::AppContext& ctx_;
    LiveView& live_;
    CameraLayoutState layout_;
    CollageSession session_;
    bool capturing_ = false;
    QImage lastShot_;
    QByteArray lastJpeg_;
    QString savedPath_;
    int resultShots_ = 0;  // shots in the shown result

    QWidget* result_ = nullptr;
    QWidget* resultStage_ = nullptr;
    kit::ImageView* resultImage_ = nullptr;
    QPushButton* shareButton_ = nullptr;
    QPointer<QWidget> collageView_;
    std::shared_ptr<Channel> channel_;
    kit::Inbox* inbox_;  // finished stills come back through it from the pool
};

}  // namespace glint::camera
