#pragma once
// Skin smoothing for live frames: an edge-aware high-pass smoother.
//
// The green channel's high pass (green minus its blur of the given radius,
// centred on 0.5) marks where the picture is darker or lighter than its
// neighbourhood; repeated hard-light pushes that mark towards 0 and 1, so
// pores, spots and shadows of wrinkles (darker than the skin around them)
// stand out from smooth skin. The picture, brightened by a gentle tone curve,
// is mixed back in through that mask by the amount: dark details are lifted
// to the skin around them while edges and light details are left alone. A
// light sharpen keeps the result crisp.
#include "fx/Cpu.h"

#include <QImage>

namespace glint::fx {

struct SkinSmoothingParams {
    float amount = 0.9f;  // 0 leaves the picture as it is, 1 is the strongest
    float radius = 7.f;   // blur radius of the high pass, in pixels
};

// The smoothed picture (premultiplied ARGB32, alpha kept). The blur costs the
// same for any radius (box passes on a decimated copy). threads: 0 uses
// every core; the output does not depend on it. A null image is returned as is.
QImage skinSmooth(const QImage& image, float amount = 0.9f, float radius = 7.f, int threads = 0);
// The same through a chosen loop (fx/Cpu.h); every loop gives the same output.
QImage skinSmooth(const QImage& image, float amount, float radius, int threads, VectorLoop loop);

}  // namespace glint::fx
