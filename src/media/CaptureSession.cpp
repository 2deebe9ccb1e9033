/*
 * Runs a GStreamer pipeline from a camera or test source and passes its frames to a consumer
 * through a mailbox. start() picks the device and mode, sets the pipeline playing, launches a
 * worker thread and waits until that thread reports a first frame or a failure. The worker then
 * posts frames and watches for errors until teardownLocked() joins it. The control mutex is held
 * for a whole start or stop, the lock mutex only for short reads and writes; control is never
 * requested while lock is held. Signals can come from the worker or from the calling thread.
 */
#include "media/CaptureSession.h"
#include "media/CaptureDevices.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QDebug>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <sys/stat.h>

namespace glint::media {
namespace {

// How long start() waits for the first frame before it gives up.
constexpr auto kFirstFrameTimeout = std::chrono::seconds(8);

// 32-bit frames whose memory layout is QImage::Format_RGB32's.
constexpr const char* kSinkFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRx" : "xRGB";

// One buffer with drop=true keeps just the newest frame when the reader is slow, and sync=false
// hands it over without waiting for the clock. startLocked() looks the element up by the name
// "sink".
QString sinkTail() {
    return QStringLiteral("videoconvert ! video/x-raw,format=%1 ! "
                          "appsink name=sink max-buffers=1 drop=true sync=false")
        .arg(QLatin1String(kSinkFormat));
}

QString pipelineFor(const CaptureSource& source, const QString& devicePath, const CaptureMode& mode) {
    if (source.kind == CaptureSource::Kind::TestPattern) {
        QString pattern = QStringLiteral("smpte");
        // The colour goes in as a decimal ARGB number with full alpha: pure red is 0xffff0000,
        // written 4294901760.
        if (source.colour.isValid())
            pattern = QStringLiteral("solid-color foreground-color=%1")
                          .arg(source.colour.rgba() | 0xff000000u);
        // A live source delivers frames at their real pace, as a camera does. The lower limit of 1
        // avoids a rate of zero.
        return QStringLiteral("videotestsrc name=src is-live=true pattern=%1 ! "
                              "video/x-raw,width=%2,height=%3,framerate=%4/1 ! %5")
            .arg(pattern)
            .arg(source.width)
            .arg(source.height)
            .arg(std::max(1, source.framesPerSecond))
            .arg(sinkTail());
    }
    QString device = devicePath;
    // The path stands between double quotes in the launch text, where a bare quote would end it
    // early.
    device.replace(QLatin1Char('"'), QLatin1String("\\\""));
    const QString src = QStringLiteral("v4l2src name=src device=\"%1\"").arg(device);
    // Pins the camera to the chosen mode: 1280 x 720 at 30 in JPEG becomes
    // "image/jpeg,width=1280,height=720,framerate=30/1".
    auto caps = [&](const char* media) {
        return QStringLiteral("%1,width=%2,height=%3,framerate=%4/1")
            .arg(QLatin1String(media))
            .arg(mode.width)
            .arg(mode.height)
            .arg(mode.framesPerSecond);
    };
    switch (mode.encoding) {
    case CaptureMode::Encoding::Jpeg:
        return QStringLiteral("%1 ! %2 ! jpegdec ! %3").arg(src, caps("image/jpeg"), sinkTail());
    case CaptureMode::Encoding::Raw:
        return QStringLiteral("%1 ! %2 ! %3").arg(src, caps("video/x-raw"), sinkTail());
    case CaptureMode::Encoding::Any:
        break;
    }
    // Without a known encoding no caps are pinned, and decodebin works out the format from the
    // stream.
    return QStringLiteral("%1 ! decodebin ! %2").arg(src, sinkTail());
}

CaptureFault faultFrom(GstMessage* message, bool wasRunning) {
    CaptureFault fault;
    fault.wasRunning = wasRunning;
    GError* error = nullptr;
    gchar* debug = nullptr;
    // Both the error and the debug text are handed over to this function, which has to free them.
    gst_message_parse_error(message, &error, &debug);
    if (error) {
        if (error->domain == GST_RESOURCE_ERROR) fault.domain = CaptureFault::Domain::Resource;
        else if (error->domain == GST_STREAM_ERROR) fault.domain = CaptureFault::Domain::Stream;
        else if (error->domain == GST_CORE_ERROR) fault.domain = CaptureFault::Domain::Core;
        else if (error->domain == GST_LIBRARY_ERROR) fault.domain = CaptureFault::Domain::Library;
        fault.code = error->code;
        fault.message = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    fault.debug = QString::fromUtf8(debug ? debug : "");
    g_free(debug);
    return fault;
}

QImage imageFromSample(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    // A sample that cannot be read gives a null image, which run() skips without counting it.
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    // The view borrows the mapped memory and is valid only until the unmap. The stride is passed
    // because rows may be padded.
    const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                      GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                      GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    // The conversion copies the pixels (and makes the padding byte opaque).
    QImage image = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    gst_video_frame_unmap(&frame);
    return image;
}

}  // namespace

// State shared between the callers' threads and the worker. The methods ending in Locked expect
// control to be held, and lock not to be: startLocked() takes lock itself, and teardownLocked()
// waits for a worker that may need it. The pipeline, sink and worker members change only under
// control.
struct CaptureSession::Private {
    CaptureSession* q = nullptr;

    std::mutex control;  // serialises start / stop / restart

    mutable std::mutex lock;  // guards everything below
    CaptureSource source;
    CaptureState state = CaptureState::Idle;
    QString message;
    quint64 frames = 0;
    FrameMailbox<CapturedFrame> mailbox;
    std::condition_variable settled;  // first frame or a failure
    // Remembers the event, so a worker that settles before start() begins to wait is not missed,
    // and a spurious wake-up is not taken for one.
    bool hasSettled = false;

    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;
    std::thread worker;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> cancelStart{false};  // stop() asked while start() waits
    // Kept apart from source, which setSource() may replace while the pipeline runs.
    CaptureSource::Kind runningKind = CaptureSource::Kind::Device;

    void setState(CaptureState s, const QString& text) {
        {
            std::lock_guard g(lock);
            // Repeating the same state and text sends no second signal.
            if (state == s && message == text) return;
            state = s;
            message = text;
        }
        // Emitted after lock is released, so a directly connected slot can call state() without
        // deadlock.
        emit q->stateChanged(s, text);
    }

    void settle() {
        {
            std::lock_guard g(lock);
            hasSettled = true;
        }
        settled.notify_all();
    }

    void fail(const CaptureFaultMapping& m) {
        mailbox.close();  // a consumer blocked on it learns at once
        // The state is set before settle() wakes start(), which reads it to decide its result.
        setState(m.state, m.message);
        settle();
    }

    void run();
    bool startLocked();
    void teardownLocked();
};

// The worker thread's loop. It pulls a frame, then checks the bus, and ends on a stop request, an
// error or the end of the stream.
void CaptureSession::Private::run() {
    GstBus* bus = gst_element_get_bus(pipeline);
    bool running = false;
    while (!stopRequested.load()) {
        // Waits at most 50 ms, so stop requests and bus messages are noticed even when no frames
        // arrive.
        if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 50 * GST_MSECOND)) {
            const auto arrived = std::chrono::steady_clock::now();
            QImage image = imageFromSample(sample);
            gst_sample_unref(sample);
            if (!image.isNull()) {
                quint64 number;
                {
                    std::lock_guard g(lock);
                    // startLocked() resets the count, so the first frame of each run is number 1.
                    number = ++frames;
                }
                // The session counts as running from its first readable picture, not from the
                // moment the pipeline is set playing.
                if (!running) {
                    running = true;
                    setState(CaptureState::Running, {});
                    settle();
                }
                if (mailbox.post(CapturedFrame{image, arrived, number})) emit q->frameAvailable();
            }
        }
        bool ended = false;
        while (GstMessage* msg = gst_bus_pop_filtered(
                   bus, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
            if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
                const CaptureFault fault = faultFrom(msg, running);
                qWarning().noquote() << "Capture error:" << fault.message << fault.debug;
                fail(classifyCaptureFault(fault));
            } else if (runningKind == CaptureSource::Kind::Device) {
                // A camera does not end by itself: it went away.
                fail({CaptureState::Unplugged, captureStateMessage(CaptureState::Unplugged)});
            } else {
                // The end of a test source is a normal stop. If it comes before a first frame, the
                // waiting start() wakes and returns false.
                setState(CaptureState::Stopped, QStringLiteral("The video source ended."));
                settle();
            }
            gst_message_unref(msg);
            ended = true;
        }
        // The thread ends by itself here but stays joinable; the pipeline is released by a later
        // teardownLocked().
        if (ended) break;
    }
    gst_object_unref(bus);
}

// Needs the previous pipeline gone and its worker joined, as start() and restart() ensure:
// assigning to a joinable std::thread would end the program.
bool CaptureSession::Private::startLocked() {
    ensureMediaLibrary();
    CaptureSource src;
    {
        std::lock_guard g(lock);
        // Works on a copy, so a setSource() during the start takes effect with the next one.
        src = source;
        frames = 0;
        hasSettled = false;
    }
    setState(CaptureState::Starting, {});

    QString devicePath;
    CaptureMode chosen;
    if (src.kind == CaptureSource::Kind::Device) {
        devicePath = src.devicePath;
        // An empty path means the first camera listed.
        if (devicePath.isEmpty()) {
            const auto devices = listCaptureDevices();
            if (devices.isEmpty()) {
                fail({CaptureState::NoDevice, captureStateMessage(CaptureState::NoDevice)});
                return false;
            }
            devicePath = devices.first().devicePath;
        }
        const QByteArray node = devicePath.toLocal8Bit();
        struct stat st {};
        if (::stat(node.constData(), &st) != 0) {
            // EACCES here means a directory on the path may not be searched; other errors count as
            // no device.
            const auto state = errno == EACCES ? CaptureState::PermissionDenied : CaptureState::NoDevice;
            fail({state, captureStateMessage(state)});
            return false;
        }
        // Tested before the pipeline exists, so missing rights are reported as such rather than as
        // a general pipeline error. Other failures of access() are left for the pipeline to
        // report.
        if (::access(node.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
            fail({CaptureState::PermissionDenied, captureStateMessage(CaptureState::PermissionDenied)});
            return false;
        }
        // The probe has closed the device again when it returns, so the pipeline can open it.
        chosen = chooseCaptureMode(probeCaptureModes(devicePath));
    } else {
        chosen = {CaptureMode::Encoding::Raw, src.width, src.height, src.framesPerSecond};
    }
    const QString description = pipelineFor(src, devicePath, chosen);
    GError* error = nullptr;
    pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // The parser can return a pipeline together with an error. That also counts as a failure, and
    // both are released.
    if (!pipeline || error) {
        const QString text = error ? QString::fromUtf8(error->message) : QString();
        if (error) g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        pipeline = nullptr;
        fail({CaptureState::Failed,
              captureStateMessage(CaptureState::Failed) + QLatin1Char(' ') + text});
        return false;
    }
    // This returns a reference of our own, given back in teardownLocked().
    sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");

    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(pipeline);
        CaptureFaultMapping mapping{CaptureState::Failed, captureStateMessage(CaptureState::Failed)};
        // No worker is running yet, so the cause is read from the bus here. It must be read before
        // the teardown, since a pipeline going to NULL flushes its bus.
        if (GstMessage* msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            const CaptureFault fault = faultFrom(msg, false);
            qWarning().noquote() << "Capture error:" << fault.message << fault.debug;
            mapping = classifyCaptureFault(fault);
            gst_message_unref(msg);
        }
        gst_object_unref(bus);
        teardownLocked();
        fail(mapping);
        return false;
    }

    // The teardown left the flag set; uncleared, the new worker would leave its loop at once.
    stopRequested = false;
    runningKind = src.kind;
    worker = std::thread([this] { run(); });

    std::unique_lock g(lock);
    // The wait releases lock while it sleeps, which lets the worker take it to record the first
    // frame or a failure.
    const bool settledInTime = settled.wait_for(g, kFirstFrameTimeout,
                                                [this] { return hasSettled || cancelStart.load(); });
    const CaptureState now = state;
    g.unlock();
    // A cancel that arrives after the first frame does not undo the start; a stop() waiting for
    // control then shuts the pipeline down.
    if (cancelStart.load() && now != CaptureState::Running) {
        teardownLocked();
        setState(CaptureState::Stopped, {});
        return false;
    }
    if (!settledInTime) {
        // The worker is joined before the failure is set, so a late first frame cannot turn the
        // state back to Running.
        teardownLocked();
        fail({CaptureState::Failed, QStringLiteral("The camera sent no picture.")});
        return false;
    }
    if (now != CaptureState::Running) {
        // The worker has already set the state and message, so only the pipeline remains to be
        // released.
        teardownLocked();
        return false;
    }
    return true;
}

// The order matters: the worker uses the pipeline and sink, so it is told to stop and joined
// before they are released. The join takes little more than one 50 ms pull in the usual case. It
// must not be called on the worker thread, which cannot join itself. Calling it again, or with no
// pipeline, does no harm.
void CaptureSession::Private::teardownLocked() {
    stopRequested = true;
    if (worker.joinable()) worker.join();
    if (pipeline) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (sink) gst_object_unref(sink);
        gst_object_unref(pipeline);
    }
    pipeline = nullptr;
    sink = nullptr;
}

CaptureSession::CaptureSession(CaptureSource source, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    // Lets stateChanged carry its argument through a queued connection when the worker emits it
    // for a receiver in another thread.
    qRegisterMetaType<glint::media::CaptureState>("glint::media::CaptureState");
    d->q = this;
    d->source = std::move(source);
}

// Shuts down in the order stop() uses, but sets no Stopped state afterwards.
CaptureSession::~CaptureSession() {
    {
        std::lock_guard l(d->lock);
        d->cancelStart = true;
    }
    d->settled.notify_all();
    d->mailbox.close();
    std::lock_guard g(d->control);
    d->teardownLocked();
}

CaptureSource CaptureSession::source() const {
    std::lock_guard g(d->lock);
    return d->source;
}

void CaptureSession::setSource(const CaptureSource& source) {
    std::lock_guard g(d->lock);
    d->source = source;
}

bool CaptureSession::start() {
    std::lock_guard g(d->control);
    d->cancelStart = false;
    if (d->pipeline && state() == CaptureState::Running) {
        // The pipeline is kept as it is, but cancelStart() may have closed the mailbox, so it is
        // opened again.
        d->mailbox.reopen();
        return true;
    }
    d->teardownLocked();  // a session that failed while running
    d->mailbox.reopen();  // after the old pipeline's last frame
    return d->startLocked();
}

void CaptureSession::cancelStart() {
    {
        std::lock_guard l(d->lock);
        // Set under lock although it is atomic: otherwise it could change between the waiter's
        // test and its sleep, and the notification would be lost.
        d->cancelStart = true;
    }
    d->settled.notify_all();
    d->mailbox.close();
}

void CaptureSession::stop() {
    // A start still waiting for its first frame gives up at once.
    cancelStart();
    std::lock_guard g(d->control);
    d->cancelStart = false;
    const bool hadPipeline = d->pipeline != nullptr;
    d->teardownLocked();
    // A failure keeps its state and message for the user to read, and a session that had no
    // pipeline is not marked as stopped.
    if (hadPipeline && !isCaptureFailure(state())) d->setState(CaptureState::Stopped, {});
}

// Unlike start(), this rebuilds the pipeline even when one is running, and so picks up a source
// changed by setSource().
bool CaptureSession::restart() {
    std::lock_guard g(d->control);
    d->cancelStart = false;
    d->teardownLocked();
    // Opened only now, and emptied: a frame the old pipeline posted while
    // it was torn down must not pass for one of the new source's.
    d->mailbox.reopen();
    return d->startLocked();
}

CaptureState CaptureSession::state() const {
    std::lock_guard g(d->lock);
    return d->state;
}

QString CaptureSession::stateMessage() const {
    std::lock_guard g(d->lock);
    return d->message;
}

// Counts the readable frames since the latest start, including those the consumer did not take.
quint64 CaptureSession::frameCount() const {
    std::lock_guard g(d->lock);
    return d->frames;
}

std::optional<CapturedFrame> CaptureSession::takeFrame() { return d->mailbox.take(); }

// The worker posts into this same mailbox, and the reference is valid only while the session
// exists.
FrameMailbox<CapturedFrame>& CaptureSession::frames() { return d->mailbox; }

}  // namespace glint::media
