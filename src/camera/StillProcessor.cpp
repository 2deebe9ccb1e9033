/*
 * Turns one processed camera frame into a finished JPEG still. makeStill drives the work: cutStill
 * takes the wanted part out of the frame, the optional round shape, beauty filter and overlay
 * follow in that order, and the result is encoded and decoded again. A failing step returns early
 * with an error text and no JPEG bytes. Nothing is shared between calls; everything comes in
 * through the request.
 */
#include "camera/StillProcessor.h"

#include "fx/BeautyFilter.h"
#include "imaging/ImageHelpers.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace glint::camera {

QImage cutStill(const ProcessedFrame& frame, QSizeF previewBounds, const QRectF& cropRect) {
    if (frame.isNull() || previewBounds.isEmpty()) return {};
    // An empty crop means the whole preview.
    const QRectF crop = cropRect.isEmpty() ? QRectF(QPointF(), previewBounds) : cropRect;
    const QRect inFrame = frameRectForViewRect(crop, previewBounds, frame.frameSize, frame.orientation.mirrored,
                                               frame.orientation.rotation);
    // The processed image holds only the visible part of the frame.
    const QRect inImage = inFrame.translated(-frame.region.topLeft()).intersected(frame.image.rect());
    if (inImage.isEmpty()) return {};
    // The part is read in place: mirroring or turning it writes the still
    // in one pass, with no copy of the part first.
    const QImage& image = frame.image;
    const bool mirrored = frame.orientation.mirrored, turned = frame.orientation.rotation != Rotation::R0;
    // The byte offset below needs whole bytes per pixel, and a view on raw memory would lose a
    // colour table; other formats are copied instead.
    const bool inPlace = image.depth() % 8 == 0 && image.colorCount() == 0;
    // This view borrows the frame's pixels and keeps the full image's line stride, so each row
    // skips what lies outside the part. At 32 bits, a left edge of 10 starts 40 bytes into the
    // row.
    QImage out = inPlace ? QImage(image.constScanLine(inImage.top()) + ptrdiff_t(inImage.left()) * (image.depth() / 8),
                                  inImage.width(), inImage.height(), image.bytesPerLine(), image.format())
                         : image.copy(inImage);
    // Mirroring comes before turning; swapped, a quarter turn would come out upside down.
    if (mirrored) out = out.mirrored(true, false);
    if (turned) out = out.transformed(QTransform().rotate(90.0 * int(frame.orientation.rotation)));
    if (inPlace && !mirrored && !turned) out = out.copy();  // the still owns its pixels
    out.setDevicePixelRatio(1);
    return out;
}

QImage overlayBlend(const QImage& base, const QImage& overlay) {
    if (base.isNull() || overlay.isNull()) return base;
    QImage out = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setCompositionMode(imaging::compositionModeFor(imaging::BlendMode::Overlay));
    // The painter works in device-independent units: 200 pixels at ratio 2 are 100 units, which
    // still cover the whole picture.
    p.drawImage(QRectF(0, 0, out.width() / out.devicePixelRatio(), out.height() / out.devicePixelRatio()),
                overlay);
    p.end();
    return out;
}

StillResult makeStill(const StillRequest& request) {
    StillResult result;
    QImage still = cutStill(request.frame, request.previewBounds, request.cropRect);
    if (still.isNull()) {
        result.error = QStringLiteral("There is no picture from the camera yet.");
        return result;
    }
    if (request.circle) still = imaging::roundedCornerImage(still, still.width() / 2.0);
    if (request.beauty) still = fx::beautyFilter(still, fx::BeautyParams{4.f, 4.f, 1.f, 0.5f}, request.threads);
    if (!request.overlay.isNull()) still = overlayBlend(still, request.overlay);
    if (still.isNull()) {
        result.error = QStringLiteral("The picture could not be processed.");
        return result;
    }
    QBuffer buffer(&result.jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(kStillJpegQuality);
    if (!writer.write(still.convertToFormat(QImage::Format_RGB32))) {
        // The buffer writes straight into the result, so a failed write may leave partial bytes
        // there.
        result.jpeg.clear();
        result.error = QStringLiteral("The picture could not be encoded: %1").arg(writer.errorString());
        return result;
    }
    buffer.close();
    // Decoding the JPEG gives callers the picture with its compression losses, exactly as stored.
    result.image = QImage::fromData(result.jpeg, "jpg").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.image.isNull()) {
        result.jpeg.clear();
        result.error = QStringLiteral("The encoded picture could not be read back.");
    }
    return result;
}

}  // namespace glint::camera
