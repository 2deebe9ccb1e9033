#pragma once
// Value types of the capture layer: where frames come from, the formats a
// camera offers, the states a capture session goes through, and the rules
// that pick a camera format and turn a pipeline error into a state.
// Nothing here touches GStreamer, so screens and tests can use it freely.
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

namespace glint::media {

// Where a session takes its frames from.
struct CaptureSource {
    enum class Kind { Device, TestPattern };
    Kind kind = Kind::Device;
    // Device: the video device node ("/dev/video0"); empty means the first
    // camera the device list finds.
    QString devicePath;
    // TestPattern: frames from a generated source at this size and rate.
    // A valid colour gives solid frames of that colour, else a bar pattern.
    int width = 1280;
    int height = 720;
    int framesPerSecond = 30;
    QColor colour;

    static CaptureSource device(const QString& path = {});
    static CaptureSource testPattern(int width = 1280, int height = 720, int fps = 30,
                                     QColor colour = {});
    // The source the app uses: GLINT_CAMERA=test gives the test pattern,
    // GLINT_CAMERA=/dev/videoN that device, anything else (or unset) the
    // first camera found.
    static CaptureSource fromEnvironment();
};

// One format a camera offers.
struct CaptureMode {
    enum class Encoding { Any, Jpeg, Raw };
    Encoding encoding = Encoding::Any;
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    bool operator==(const CaptureMode&) const = default;
};

// The format a session asks the camera for: Motion-JPEG at 1280 x 720 and
// 30 fps when offered (decoded in the pipeline), else the raw mode closest
// to that, else Motion-JPEG closest to it; Any when nothing was offered
// (the camera and the converter negotiate on their own).
CaptureMode chooseCaptureMode(const QList<CaptureMode>& offered);

enum class CaptureState {
    Idle,              // never started
    Starting,
    Running,           // frames flow
    Stopped,           // stopped by its owner
    NoDevice,          // no camera, or the named device does not exist
    Busy,              // another program holds the camera
    PermissionDenied,  // the user may not open the device
    Unplugged,         // the camera went away while running
    Failed,            // anything else (format not supported, broken pipeline)
};

// A human-readable sentence for each failure state (empty for the others).
QString captureStateMessage(CaptureState state);
bool isCaptureFailure(CaptureState state);

// An error the pipeline reported, reduced to what the mapping needs.
struct CaptureFault {
    enum class Domain { Core, Library, Resource, Stream, Other };
    Domain domain = Domain::Other;
    int code = 0;        // the domain's error code (GStreamer numbering)
    QString message;     // the element's message
    QString debug;       // the element's debug text (often holds errno text)
    bool wasRunning = false;  // frames had flowed before the error
};

struct CaptureFaultMapping {
    CaptureState state = CaptureState::Failed;
    QString message;
};
CaptureFaultMapping classifyCaptureFault(const CaptureFault& fault);

// A camera the device list found.
struct CaptureDeviceInfo {
    QString name;        // what the system calls it ("Integrated Camera")
    QString devicePath;  // "/dev/video0"
    QList<CaptureMode> modes;
};

}  // namespace glint::media

Q_DECLARE_METATYPE(glint::media::CaptureState)
