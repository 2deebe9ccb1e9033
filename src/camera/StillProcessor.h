#pragma once
// A still from the live preview: the newest processed frame cut to the
// crop rectangle exactly as the preview shows it (same part, same
// mirroring and turn), shaped round for the circle layout, beauty-filtered,
// covered with the chosen overlay and encoded as JPEG. Pure and
// thread-safe: the shutter runs it on the worker pool.
#include "camera/FramePipeline.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace glint::camera {

inline constexpr int kStillJpegQuality = 90;

// The part of the processed frame under `cropRect` (preview points) of a
// preview of `previewBounds`, turned and mirrored as the preview shows it,
// at the frame's own resolution. Null when the frame is null or the crop
// misses it.
QImage cutStill(const ProcessedFrame& frame, QSizeF previewBounds, const QRectF& cropRect);

struct StillRequest {
    ProcessedFrame frame;
    QSizeF previewBounds;
    QRectF cropRect;        // in preview points
    bool circle = false;    // round picture, black outside the circle
    bool beauty = true;     // the still's beauty filter (4, 4, 1, 0.5)
    QImage overlay;         // drawn over the still, stretched, blend mode overlay
    int threads = 0;
};

struct StillResult {
    QImage image;     // the stored picture (decoded back from `jpeg`)
    QByteArray jpeg;  // quality 90
    QString error;    // why there is no picture
    bool ok() const { return !jpeg.isEmpty() && !image.isNull(); }
};

StillResult makeStill(const StillRequest& request);

// The overlay drawn over the picture, stretched to its size, in blend mode
// overlay at full alpha, at the picture's own resolution.
QImage overlayBlend(const QImage& base, const QImage& overlay);

}  // namespace glint::camera
