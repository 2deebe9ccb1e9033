#pragma once
// The still's beauty filter: an edge-preserving smoother run once per shot.
//
// Every pixel is replaced by a bilateral mean over a sparse grid of samples
// (9 x 9 samples, stepOffset pixels apart): samples weigh less the farther
// they lie and vanish once their colour differs from the centre's by
// 1 / distanceNormalizationFactor (colour distance on 0..1 channels). The
// luminance gradient, scaled by edgeStrength, marks edges where the original
// is kept; elsewhere the smoothed colour is mixed in by smoothDegree.
#include "fx/Cpu.h"

#include <QImage>

namespace glint::fx {

struct BeautyParams {
    float distanceNormalizationFactor = 4.f;
    float stepOffset = 4.f;
    float edgeStrength = 1.f;
    float smoothDegree = 0.5f;
};

// The filtered picture (premultiplied ARGB32, alpha kept, device pixel ratio
// kept). threads: 0 uses every core; the output does not depend on it.
// A null image is returned as is.
QImage beautyFilter(const QImage& image, const BeautyParams& params = {}, int threads = 0);

// The same through a chosen loop (fx/Cpu.h): the AVX-512 loop sums sixteen
// pixels a step, the AVX2 loop eight, the portable one four; all give the
// same output.
QImage beautyFilter(const QImage& image, const BeautyParams& params, int threads, VectorLoop loop);

}  // namespace glint::fx
