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
// Frames leave one way, the newest-frame mailbox: every frame is posted to
// one slot that holds only the newest, so a slow consumer never builds a
// backlog and always gets a fresh frame. frameAvailable() is emitted on the
// worker thread only when the slot goes from empty to full, so at most one
// notification waits at a time; the receiver calls takeFrame(). A consumer
// on a thread of its own may instead block on frames().waitAndTake(timeout).
// stop(), a failure and the destructor close the mailbox (waking a blocked
// consumer, which then gets nothing); start() and restart() open it again.
#include "media/CaptureTypes.h"
#include "media/FrameMailbox.h"

#include <QImage>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace glint::media {

// A frame as it left the camera: its pixels, when it arrived and its number
// since the session started (1 for the first).
struct CapturedFrame {
    QImage image;
    std::chrono::steady_clock::time_point arrived;
    quint64 number = 0;
};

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
    // Any thread, never blocking: a start() still waiting for its first
    // frame gives up at once and returns false. stop() still tears down.
    void cancelStart();
    bool restart();

    CaptureState state() const;
    QString stateMessage() const;

    // How many frames arrived since the session started.
    quint64 frameCount() const;

    // The waiting frame, if any (the mailbox is empty afterwards).
    std::optional<CapturedFrame> takeFrame();
    // The mailbox itself, for a consumer that blocks on it.
    FrameMailbox<CapturedFrame>& frames();

signals:
    // A frame is waiting in the mailbox (see above).
    void frameAvailable();
    void stateChanged(glint::media::CaptureState state, const QString& message);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace glint::media
