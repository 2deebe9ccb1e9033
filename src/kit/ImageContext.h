#pragma once
// Image contexts at a scale: a QImage whose pixel size is the logical size
// times the scale, carrying the scale as its device pixel ratio, so painting
// in points lands on the right pixels.
#include <QImage>
#include <QSizeF>

namespace glint::kit {

// A new premultiplied ARGB32 image of ceil(points x scale) pixels. Not opaque:
// filled transparent; opaque: filled black. Null for an empty size, a
// non-positive scale or a size beyond the pixel budget.
QImage makeImageContext(QSizeF points, double scale, bool opaque = false);

// The image's size in points (pixels over its device pixel ratio).
QSizeF pointSize(const QImage& image);

// Largest pixel count any context may have (guards against absurd sizes).
constexpr qint64 kMaxContextPixels = qint64(16384) * 16384;

}  // namespace glint::kit
