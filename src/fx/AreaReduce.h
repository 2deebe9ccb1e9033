#pragma once
// Reducing a picture by averaging the source pixels each output pixel
// covers. Drawing with bilinear filtering reads only the four nearest
// source pixels, so below half size it skips pixels and fine detail turns
// into moire; an area average keeps the mean of everything it covers.
#include <QImage>
#include <QSize>

namespace glint::fx {

// `source` reduced to `target` by area averaging, as premultiplied ARGB32
// (RGB32 stays RGB32). A target no smaller than the source on either side,
// an empty target or a null source give a null image.
QImage areaReduced(const QImage& source, QSize target);

}  // namespace glint::fx
