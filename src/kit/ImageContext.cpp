/*
 * Turns a size in points into a blank pixel buffer and reads that size back, with the device pixel
 * ratio as the link between the two.
 */
#include "kit/ImageContext.h"

#include <cmath>

namespace glint::kit {

QImage makeImageContext(QSizeF points, double scale, bool opaque) {
    if (!(scale > 0) || !(points.width() > 0) || !(points.height() > 0)) return {};
    // The small subtraction absorbs rounding noise: a product of 300.0000001 gives 300 pixels, not
    // 301.
    const double w = std::ceil(points.width() * scale - 1e-6);
    const double h = std::ceil(points.height() * scale - 1e-6);
    if (w < 1 || h < 1 || w * h > double(kMaxContextPixels)) return {};
    QImage img(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return {};
    img.fill(opaque ? Qt::black : Qt::transparent);
    img.setDevicePixelRatio(scale);
    return img;
}

QSizeF pointSize(const QImage& image) {
    if (image.isNull()) return {};
    return QSizeF(image.width(), image.height()) / image.devicePixelRatio();
}

}  // namespace glint::kit
