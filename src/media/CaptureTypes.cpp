/*
 * Builds capture sources, picks the camera format to ask for, and turns pipeline errors into a
 * session state with a sentence for the user. The functions keep no shared state, so each result
 * depends on the arguments alone, except that the default source reads an environment variable.
 * Format choice ranks the offered modes by a distance within one encoding at a time. Error mapping
 * runs an ordered list of tests on code and text, where the first match wins, and takes most of
 * its wording from the per-state messages.
 */
#include "media/CaptureTypes.h"

#include <cstdlib>
#include <limits>

namespace glint::media {

CaptureSource CaptureSource::device(const QString& path) {
    CaptureSource s;
    s.kind = Kind::Device;
    s.devicePath = path;
    return s;
}

CaptureSource CaptureSource::testPattern(int width, int height, int fps, QColor colour) {
    CaptureSource s;
    s.kind = Kind::TestPattern;
    s.width = width;
    s.height = height;
    s.framesPerSecond = fps;
    s.colour = colour;
    return s;
}

// Surrounding spaces and letter case are forgiven for the test value, so " TEST " selects the
// pattern. A device must be an absolute path: "video0" without the leading slash falls through to
// the first camera found.
CaptureSource CaptureSource::fromEnvironment() {
    const QString value = qEnvironmentVariable("GLINT_CAMERA").trimmed();
    if (value.compare(QLatin1String("test"), Qt::CaseInsensitive) == 0) return testPattern();
    if (value.startsWith(QLatin1Char('/'))) return device(value);
    return device();
}

namespace {
// Distance of a mode from 1280 x 720 at 30 fps: size first, then rate.
qint64 distanceFromPreferred(const CaptureMode& m) {
    const qint64 dw = std::abs(m.width - 1280), dh = std::abs(m.height - 720);
    const qint64 df = std::abs(m.framesPerSecond - 30);
    // Modes below 15 fps are a poor preview however well they fit.
    const qint64 slow = m.framesPerSecond < 15 ? 1'000'000 : 0;
    // One pixel of size difference weighs as much as 100 fps, so rate mostly breaks ties between
    // equal sizes. 640x480 at 30 fps scores (640 + 240) * 100 = 88000 and beats 1920x1080 at 30
    // fps with 100000; 1280x720 at 10 fps scores 1000020 and loses to both.
    return (dw + dh) * 100 + df + slow;
}

// Returns a default mode, whose encoding is Any, when nothing matches; chooseCaptureMode relies on
// that to tell "none" from a real mode.
CaptureMode closest(const QList<CaptureMode>& offered, CaptureMode::Encoding encoding) {
    CaptureMode best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const CaptureMode& m : offered) {
        if (m.encoding != encoding || m.width <= 0 || m.height <= 0) continue;
        const qint64 d = distanceFromPreferred(m);
        // Strictly less, so of two equally distant modes the one offered first is kept.
        if (d < bestDistance) {
            bestDistance = d;
            best = m;
        }
    }
    return best;
}
}  // namespace

CaptureMode chooseCaptureMode(const QList<CaptureMode>& offered) {
    const CaptureMode preferred{CaptureMode::Encoding::Jpeg, 1280, 720, 30};
    // Equality covers all four fields: Motion-JPEG at 1280 x 720 and 60 fps is no match here and
    // is considered only if there is no usable raw mode.
    if (offered.contains(preferred)) return preferred;
    CaptureMode raw = closest(offered, CaptureMode::Encoding::Raw);
    if (raw.encoding != CaptureMode::Encoding::Any) return raw;
    CaptureMode jpeg = closest(offered, CaptureMode::Encoding::Jpeg);
    if (jpeg.encoding != CaptureMode::Encoding::Any) return jpeg;
    return {};
}

// A new failure state must be listed here and in captureStateMessage, or it falls to the default
// and counts as no failure.
bool isCaptureFailure(CaptureState state) {
    switch (state) {
    case CaptureState::NoDevice:
    case CaptureState::Busy:
    case CaptureState::PermissionDenied:
    case CaptureState::Unplugged:
    case CaptureState::Failed:
        return true;
    default:
        return false;
    }
}

QString captureStateMessage(CaptureState state) {
    switch (state) {
    case CaptureState::NoDevice:
        return QStringLiteral("No camera was found. Connect a camera and try again.");
    case CaptureState::Busy:
        return QStringLiteral("The camera is in use by another program. Close it and try again.");
    case CaptureState::PermissionDenied:
        return QStringLiteral("Glint may not use the camera. Ask for access to the video devices "
                              "(the \"video\" group) and try again.");
    case CaptureState::Unplugged:
        return QStringLiteral("The camera was disconnected. Reconnect it and try again.");
    case CaptureState::Failed:
        return QStringLiteral("The camera could not be started.");
    default:
        return {};
    }
}

namespace {
// GStreamer's resource error numbering (GstResourceError).
enum ResourceCode {
    // Values count up from 1, so the order matters: kResourceBusy is 4 and kResourceNotAuthorized
    // is 15. An entry inserted or removed shifts those after it.
    kResourceFailed = 1, kResourceTooLazy, kResourceNotFound, kResourceBusy, kResourceOpenRead,
    kResourceOpenWrite, kResourceOpenReadWrite, kResourceClose, kResourceRead, kResourceWrite,
    kResourceSeek, kResourceSync, kResourceSettings, kResourceNoSpaceLeft, kResourceNotAuthorized,
};
// GstStreamError numbering, the ones that mean "format not supported".
enum StreamCode { kStreamFailed = 1, kStreamNotImplemented = 3, kStreamTypeNotFound = 4,
                  kStreamWrongType = 5, kStreamCodecNotFound = 6, kStreamDecode = 7,
                  kStreamFormat = 11 };

bool mentions(const CaptureFault& f, const char* text) {
    return f.message.contains(QLatin1String(text), Qt::CaseInsensitive) ||
           f.debug.contains(QLatin1String(text), Qt::CaseInsensitive);
}

// The person reads plain words; the capture library's own text goes to the
// log where the session reports the fault.
CaptureFaultMapping plain(CaptureState state) {
    return {state, captureStateMessage(state)};
}

// A device node that answers, but not as a video capture device.
bool notACamera(const CaptureFault& f) {
    return mentions(f, "isn't a v4l2 driver") || mentions(f, "not a capture device") ||
           mentions(f, "not a video") || mentions(f, "Inappropriate ioctl");
}
}  // namespace

CaptureFaultMapping classifyCaptureFault(const CaptureFault& f) {
    const bool gone = mentions(f, "No such device") || mentions(f, "ENODEV") ||
                      mentions(f, "disconnected");
    if (f.domain == CaptureFault::Domain::Resource) {
        // Tested before the codes, so that a node of the wrong kind gets its own advice whatever
        // code came with it.
        if (notACamera(f))
            return {CaptureState::Failed,
                    QStringLiteral("This device is not a camera. Choose another camera and try again.")};
        if (f.code == kResourceNotAuthorized || mentions(f, "Permission denied") ||
            mentions(f, "EACCES") || mentions(f, "not permitted"))
            return plain(CaptureState::PermissionDenied);
        if (f.code == kResourceBusy || mentions(f, "busy"))
            return plain(CaptureState::Busy);
        // The same code means different things by timing: a read error after frames have flowed is
        // Unplugged, but before the first frame it ends as Failed.
        if (f.wasRunning && (gone || f.code == kResourceRead || f.code == kResourceSync ||
                             f.code == kResourceClose))
            return plain(CaptureState::Unplugged);
        if (f.code == kResourceNotFound || gone || mentions(f, "No such file") ||
            mentions(f, "Cannot identify device"))
            return plain(CaptureState::NoDevice);
        return plain(CaptureState::Failed);
    }
    // Resource faults have all returned by now; this catches a lost camera reported under another
    // domain, ahead of the format checks.
    if (f.wasRunning && gone) return plain(CaptureState::Unplugged);
    if (f.domain == CaptureFault::Domain::Stream) {
        switch (f.code) {
        case kStreamNotImplemented: case kStreamTypeNotFound: case kStreamWrongType:
        case kStreamCodecNotFound: case kStreamDecode: case kStreamFormat:
            return {CaptureState::Failed,
                    QStringLiteral("The camera's picture format is not supported.")};
        default:
            break;
        }
        // Streaming stopped because the camera and the converter found no
        // common format.
        if (f.code == kStreamFailed && mentions(f, "not-negotiated"))
            return {CaptureState::Failed,
                    QStringLiteral("The camera's picture format is not supported.")};
    }
    return plain(CaptureState::Failed);
}

}  // namespace glint::media
