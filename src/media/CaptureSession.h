#pragma once
// One capture session: a camera (or a test pattern) feeding frames through
// a converter into a sink, and a worker thread that hands every frame on as
// a QImage (Format_ARGB32_Premultiplied, scale 1).
//
// start(), stop() and restart() are serialised: calls from several threads
// run one after another, each to its end. start() returns once frames flow
// or the session has failed; a failure leaves a distinct state (no device,
// busy, permission denied, unplugged, failed) with a message. A camera that
// goes away while running moves the session to Unplugged.
//
// frameReady is emitted on the worker thread; connected slots of objects
// living on the main thread run there (queued). A frame handler set with
// setFrameHandler runs on the worker thread itself and must not call
// start/stop/restart.
#include "media/CaptureTypes.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

namespace glint::media {

class CaptureSession : public QObject {
    Q_OBJECT
public:
    explicit CaptureSession(CaptureSource source = CaptureSource::fromEnvironment(),
                            QObject* parent = nullptr);
    ~CaptureSession() override;

    CaptureSource source() const;
    // Takes effect at the next start or restart.
    void setSource(const CaptureSource& source);

    bool start();
    void stop();
    bool restart();

    CaptureState state() const;
    QString stateMessage() const;
    bool isRunning() const { return state() == CaptureState::Running; }
    // The format asked of the camera in the running session.
    CaptureMode activeMode() const;

    // The newest frame (null before the first one), and how many arrived
    // since the session started.
    QImage latestFrame() const;
    quint64 frameCount() const;

    void setFrameHandler(std::function<void(const QImage&)> handler);

signals:
    void frameReady(const QImage& frame);
    void stateChanged(glint::media::CaptureState state, const QString& message);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace glint::media
