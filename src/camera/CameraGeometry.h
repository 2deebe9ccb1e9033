#pragma once
// Pure geometry of the live camera: which way a frame is turned for the
// screen, how the preview fills its view (aspect fill, mirrored for a camera
// that faces the user), which part of a frame the preview shows, and where a
// crop rectangle drawn over the preview lies in the frame's own pixels.
// No widgets, no threads: everything here is a function of its arguments.
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <optional>

namespace glint::camera {

// Quarter turns a frame is given on screen (clockwise).
enum class Rotation { R0 = 0, R90 = 1, R180 = 2, R270 = 3 };

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, Unknown };
enum class VideoOrientation { Portrait, PortraitUpsideDown, LandscapeRight, LandscapeLeft };
// Where a camera points: at the user (front, every ordinary webcam) or away.
enum class CameraFacing { User, Away };

// The rotation a frame needs for the interface orientation, given the
// orientation the camera delivers and where the camera faces. None for an
// unknown interface orientation (the caller keeps what it had).
std::optional<Rotation> previewRotation(InterfaceOrientation interface, VideoOrientation video,
                                        CameraFacing facing);

// How a camera's frames are shown. A desktop window does not turn with the
// device and webcams stand upright, so frames need no rotation; a camera
// facing the user is mirrored, as a mirror would show the user.
struct FrameOrientation {
    Rotation rotation = Rotation::R0;
    bool mirrored = false;
    bool operator==(const FrameOrientation&) const = default;
};
FrameOrientation orientationForCamera(CameraFacing facing,
                                      VideoOrientation video = VideoOrientation::Portrait,
                                      InterfaceOrientation interface = InterfaceOrientation::Portrait);

// Frame pixels to view points: mirror, rotate, scale by the fill factor,
// centre in the view. The preview paints with it; its inverse maps points
// of the view back into the frame.
QTransform frameToView(QSizeF viewBounds, QSize frameSize, bool mirrored, Rotation rotation);

// The part of the frame the view shows (in frame pixels, whole pixels,
// clipped to the frame). Only this part is worth processing.
QRect visibleFrameRect(QSizeF viewBounds, QSize frameSize, Rotation rotation);

// Where a rectangle of the view (the crop rectangle, in view points) lies in
// the frame, in whole frame pixels, clipped to the frame.
QRect frameRectForViewRect(const QRectF& viewRect, QSizeF viewBounds, QSize frameSize, bool mirrored,
                           Rotation rotation);

}  // namespace glint::camera
