#pragma once
// The camera source of the camera screen and of the text flow's capture
// picker: one capture session per appearance, built, started and stopped on
// the source's own control thread ("camera-control"), the one place where
// blocking device work (listing devices, start, stop) runs, so the UI thread
// never waits for a camera. Commands are serialised there and the newest
// wins: a disappearance during a start cancels that start (without
// blocking), and every session is stopped and destroyed on that thread.
//
// Frames leave the session through its mailbox and go to the frame sink on
// the capture thread. States, device lists and camera changes come back to
// the UI thread through the source's inbox; the signals below are emitted
// there, never queued across threads.
//
// While no camera can run (none plugged in, unplugged, busy, refused) the
// runner reports the state with a message; when the device list gains a
// camera while nothing runs, the preview starts again by itself.
#include "camera/CameraGeometry.h"
#include "kit/Inbox.h"
#include "media/CaptureTypes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace glint::media { class CaptureSession; }

namespace glint::camera {

// A torch (a light next to the lens) a camera may have. Its state is read
// from the device, never assumed.
class TorchControl {
public:
    virtual ~TorchControl() = default;
    virtual bool isOn() const = 0;
    // False when the device refused.
    virtual bool setOn(bool on) = 0;
};

struct CameraDevice {
    QString id;    // stable key (device node, or "test")
    QString name;  // what the user reads
    media::CaptureSource source;
    CameraFacing facing = CameraFacing::User;
    std::shared_ptr<TorchControl> torch;  // null: the camera has no torch
};

using DeviceLister = std::function<QList<CameraDevice>()>;
// The cameras of this machine: GLINT_CAMERA=test gives one test pattern,
// GLINT_CAMERA=/dev/videoN that device, else the device list.
DeviceLister systemDeviceLister();
// Always the one camera of `source`.
DeviceLister singleSourceLister(const media::CaptureSource& source);

class CameraRunner : public QObject {
    Q_OBJECT
public:
    using FrameSink = std::function<void(const QImage&)>;

    explicit CameraRunner(DeviceLister lister = systemDeviceLister(), QObject* parent = nullptr);
    ~CameraRunner() override;  // stops the camera and waits for the control thread

    // Called on the capture thread with every frame of the running session
    // (set it before the first appear()).
    void setFrameSink(FrameSink sink);
    // How often the device list is read again while no camera runs.
    void setRescanInterval(int milliseconds);

    // UI thread, never blocking. appear() builds a new session on the
    // camera with this id (the first camera when empty or gone).
    void appear(const QString& preferredId = {});
    void disappear();
    // A new session on the current (or named) camera.
    void retry();
    void switchTo(const QString& id);

    media::CaptureState state() const;
    QString message() const;
    QList<CameraDevice> devices() const;
    CameraDevice currentDevice() const;

    // Waits until every command given so far has been carried out (tests).
    bool waitUntilSettled(int timeoutMs = 10000);
    // Capture sessions alive in the whole program (tests check for leaks).
    static int liveSessionCount();

signals:
    // On the UI thread, in the order the control thread reported them.
    void stateChanged(glint::media::CaptureState state, const QString& message);
    void devicesChanged();
    void cameraChanged(const QString& id);

private:
    void run();
    // Under lock_: tells the UI thread (a repeat of the last state is dropped).
    void publish(media::CaptureState state, const QString& message);
    void tellUi(std::function<void()> work);
    void stopSessionLocked(std::unique_lock<std::mutex>& g);

    DeviceLister lister_;
    kit::Inbox* inbox_;
    std::thread thread_;

    mutable std::mutex lock_;  // guards everything below
    std::condition_variable wake_;
    std::condition_variable settled_;
    FrameSink sink_;
    bool quit_ = false;
    bool wantRunning_ = false;
    QString wantedId_;
    std::uint64_t requested_ = 0;  // bumps with every command
    std::uint64_t handled_ = 0;
    bool working_ = false;
    int rescanMs_ = 1000;
    std::shared_ptr<media::CaptureSession> session_;  // the running (or starting) session
    bool starting_ = false;
    QList<CameraDevice> devices_;
    QStringList failedOn_;  // the device list a failed start saw: rescans wait for another
    CameraDevice current_;
    media::CaptureState state_ = media::CaptureState::Idle;
    QString message_;
};

}  // namespace glint::camera
