#include "camera/CameraGeometry.h"

#include <algorithm>
#include <cmath>

namespace glint::camera {

std::optional<Rotation> previewRotation(InterfaceOrientation interface, VideoOrientation video,
                                        CameraFacing facing) {
    const bool user = facing == CameraFacing::User;
    // Pick between the user-facing and the other camera's quarter turn.
    auto by = [user](Rotation forUser, Rotation other) { return user ? forUser : other; };
    using R = Rotation;
    using I = InterfaceOrientation;
    using V = VideoOrientation;
    if (interface == I::Unknown) return std::nullopt;
    switch (video) {
    case V::Portrait:
        switch (interface) {
        case I::Portrait: return R::R0;
        case I::PortraitUpsideDown: return R::R180;
        case I::LandscapeLeft: return by(R::R90, R::R270);
        case I::LandscapeRight: return by(R::R270, R::R90);
        default: return std::nullopt;
        }
    case V::PortraitUpsideDown:
        switch (interface) {
        case I::Portrait: return R::R180;
        case I::PortraitUpsideDown: return R::R0;
        case I::LandscapeLeft: return by(R::R270, R::R90);
        case I::LandscapeRight: return by(R::R90, R::R270);
        default: return std::nullopt;
        }
    case V::LandscapeRight:
        switch (interface) {
        case I::Portrait: return by(R::R270, R::R90);
        case I::PortraitUpsideDown: return by(R::R90, R::R270);
        case I::LandscapeLeft: return R::R0;
        case I::LandscapeRight: return R::R180;
        default: return std::nullopt;
        }
    case V::LandscapeLeft:
        switch (interface) {
        case I::Portrait: return by(R::R90, R::R270);
        case I::PortraitUpsideDown: return by(R::R270, R::R90);
        case I::LandscapeLeft: return R::R180;
        case I::LandscapeRight: return R::R0;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

FrameOrientation orientationForCamera(CameraFacing facing, VideoOrientation video,
                                      InterfaceOrientation interface) {
    FrameOrientation o;
    o.rotation = previewRotation(interface, video, facing).value_or(Rotation::R0);
    o.mirrored = facing == CameraFacing::User;
    return o;
}

namespace {
bool quarterTurned(Rotation r) { return r == Rotation::R90 || r == Rotation::R270; }
}  // namespace

QTransform frameToView(QSizeF viewBounds, QSize frameSize, bool mirrored, Rotation rotation) {
    const double tw = frameSize.width(), th = frameSize.height();
    QTransform t;  // composed left to right: each step applies after the previous
    if (mirrored) t = t * QTransform(-1, 0, 0, 1, tw, 0);
    switch (rotation) {
    case Rotation::R0: break;
    case Rotation::R90: t = t * QTransform(0, 1, -1, 0, th, 0); break;      // (x, y) -> (th - y, x)
    case Rotation::R180: t = t * QTransform(-1, 0, 0, -1, tw, th); break;   // (x, y) -> (tw - x, th - y)
    case Rotation::R270: t = t * QTransform(0, -1, 1, 0, 0, tw); break;     // (x, y) -> (y, tw - x)
    }
    // The fill factor in double precision, so the frame's edges land on the
    // view's edges exactly.
    double f = 1;
    if (tw >= 1 && th >= 1) {
        const bool turned = quarterTurned(rotation);
        f = std::max(viewBounds.width() / (turned ? th : tw), viewBounds.height() / (turned ? tw : th));
    }
    t = t * QTransform::fromScale(f, f);
    const QRectF placed = t.mapRect(QRectF(0, 0, tw, th));
    t = t * QTransform::fromTranslate((viewBounds.width() - placed.width()) / 2 - placed.left(),
                                      (viewBounds.height() - placed.height()) / 2 - placed.top());
    return t;
}

QRect frameRectForViewRect(const QRectF& viewRect, QSizeF viewBounds, QSize frameSize, bool mirrored,
                           Rotation rotation) {
    if (frameSize.isEmpty() || viewBounds.isEmpty() || viewRect.isEmpty()) return {};
    bool invertible = false;
    const QTransform back = frameToView(viewBounds, frameSize, mirrored, rotation).inverted(&invertible);
    if (!invertible) return {};
    const QRectF r = back.mapRect(viewRect);
    // Whole pixels: round each edge to the nearest pixel boundary so a crop
    // that meets the frame's edge in the view meets it in the frame too.
    const int left = int(std::lround(r.left())), top = int(std::lround(r.top()));
    const int right = int(std::lround(r.right())), bottom = int(std::lround(r.bottom()));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(), frameSize));
}

QRect visibleFrameRect(QSizeF viewBounds, QSize frameSize, Rotation rotation) {
    // Mirroring does not change which pixels show, only where.
    return frameRectForViewRect(QRectF(QPointF(), viewBounds), viewBounds, frameSize, false, rotation);
}

}  // namespace glint::camera
