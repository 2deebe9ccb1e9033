#include "fx/BeautyFilter.h"

#include "fx/Cpu.h"
#include "fx/Parallel.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace glint::fx {

namespace {

constexpr int kTaps = 4;             // samples each side of the centre, per axis
constexpr float kSpatialSigma = 2.f;  // in samples
constexpr int kTapCount = (2 * kTaps + 1) * (2 * kTaps + 1);
// Gradient magnitude (Sobel on 0..1 luminance) at which edgeStrength 1 marks
// a full edge.
constexpr float kEdgeGradient = 0.35f;

struct Taps {
    std::array<float, kTapCount> spatial{};
    std::array<ptrdiff_t, kTapCount> offset{};  // in floats, within the padded planes
};

// Planar blue, green and red (0..1), sharing one layout.
struct Planes {
    const float* c[3];
};

// The bilateral means of `count` pixels of one row (count a multiple of 8;
// the planes have room to read that far), from the centre sample at `at`.
// Means go to out in groups of four pixels: four blues, four greens, four
// reds. Every loop sums the taps in the same order with the same float
// operations, so the loops agree bit for bit.
#if defined(__x86_64__)
void bilateralRowPortable(const Planes& p, ptrdiff_t at, int count, const Taps& taps, float factor, float* out) {
    const __m128 one = _mm_set1_ps(1.f), zero = _mm_setzero_ps(), f = _mm_set1_ps(factor);
    for (int x = 0; x < count; x += 4) {
        const ptrdiff_t c = at + x;
        const __m128 cb = _mm_loadu_ps(p.c[0] + c), cg = _mm_loadu_ps(p.c[1] + c), cr = _mm_loadu_ps(p.c[2] + c);
        __m128 sb = zero, sg = zero, sr = zero, total = zero;
        for (int t = 0; t < kTapCount; ++t) {
            const ptrdiff_t o = c + taps.offset[size_t(t)];
            const __m128 b = _mm_loadu_ps(p.c[0] + o), g = _mm_loadu_ps(p.c[1] + o), r = _mm_loadu_ps(p.c[2] + o);
            const __m128 db = _mm_sub_ps(b, cb), dg = _mm_sub_ps(g, cg), dr = _mm_sub_ps(r, cr);
            const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(db, db), _mm_mul_ps(dg, dg)), _mm_mul_ps(dr, dr));
            const __m128 close = _mm_max_ps(zero, _mm_sub_ps(one, _mm_mul_ps(_mm_sqrt_ps(d2), f)));
            const __m128 w = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(taps.spatial[size_t(t)]), close), close);
            sb = _mm_add_ps(sb, _mm_mul_ps(w, b));
            sg = _mm_add_ps(sg, _mm_mul_ps(w, g));
            sr = _mm_add_ps(sr, _mm_mul_ps(w, r));
            total = _mm_add_ps(total, w);
        }
        _mm_storeu_ps(out + 3 * x, _mm_div_ps(sb, total));
        _mm_storeu_ps(out + 3 * x + 4, _mm_div_ps(sg, total));
        _mm_storeu_ps(out + 3 * x + 8, _mm_div_ps(sr, total));
    }
}

__attribute__((target("avx2"))) void bilateralRowAvx2(const Planes& p, ptrdiff_t at, int count, const Taps& taps,
                                                      float factor, float* out) {
    const __m256 one = _mm256_set1_ps(1.f), zero = _mm256_setzero_ps(), f = _mm256_set1_ps(factor);
    for (int x = 0; x < count; x += 8) {
        const ptrdiff_t c = at + x;
        const __m256 cb = _mm256_loadu_ps(p.c[0] + c), cg = _mm256_loadu_ps(p.c[1] + c),
                     cr = _mm256_loadu_ps(p.c[2] + c);
        __m256 sb = zero, sg = zero, sr = zero, total = zero;
        for (int t = 0; t < kTapCount; ++t) {
            const ptrdiff_t o = c + taps.offset[size_t(t)];
            const __m256 b = _mm256_loadu_ps(p.c[0] + o), g = _mm256_loadu_ps(p.c[1] + o),
                         r = _mm256_loadu_ps(p.c[2] + o);
            const __m256 db = _mm256_sub_ps(b, cb), dg = _mm256_sub_ps(g, cg), dr = _mm256_sub_ps(r, cr);
            const __m256 d2 =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(db, db), _mm256_mul_ps(dg, dg)), _mm256_mul_ps(dr, dr));
            const __m256 close = _mm256_max_ps(zero, _mm256_sub_ps(one, _mm256_mul_ps(_mm256_sqrt_ps(d2), f)));
            const __m256 w = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(taps.spatial[size_t(t)]), close), close);
            sb = _mm256_add_ps(sb, _mm256_mul_ps(w, b));
            sg = _mm256_add_ps(sg, _mm256_mul_ps(w, g));
            sr = _mm256_add_ps(sr, _mm256_mul_ps(w, r));
            total = _mm256_add_ps(total, w);
        }
        const __m256 qb = _mm256_div_ps(sb, total), qg = _mm256_div_ps(sg, total), qr = _mm256_div_ps(sr, total);
        _mm_storeu_ps(out + 3 * x, _mm256_castps256_ps128(qb));
        _mm_storeu_ps(out + 3 * x + 4, _mm256_castps256_ps128(qg));
        _mm_storeu_ps(out + 3 * x + 8, _mm256_castps256_ps128(qr));
        _mm_storeu_ps(out + 3 * x + 12, _mm256_extractf128_ps(qb, 1));
        _mm_storeu_ps(out + 3 * x + 16, _mm256_extractf128_ps(qg, 1));
        _mm_storeu_ps(out + 3 * x + 20, _mm256_extractf128_ps(qr, 1));
    }
}

#else
void bilateralRowPortable(const Planes& p, ptrdiff_t at, int count, const Taps& taps, float factor, float* out) {
    for (int x = 0; x < count; ++x) {
        const ptrdiff_t c = at + x;
        float sum[3] = {0, 0, 0}, total = 0;
        for (int t = 0; t < kTapCount; ++t) {
            const ptrdiff_t o = c + taps.offset[size_t(t)];
            float d2 = 0;
            for (int ch = 0; ch < 3; ++ch) d2 += (p.c[ch][o] - p.c[ch][c]) * (p.c[ch][o] - p.c[ch][c]);
            const float close = std::max(0.f, 1.f - std::sqrt(d2) * factor);
            const float w = taps.spatial[size_t(t)] * close * close;
            for (int ch = 0; ch < 3; ++ch) sum[ch] += w * p.c[ch][o];
            total += w;
        }
        for (int ch = 0; ch < 3; ++ch) out[3 * (x & ~3) + 4 * ch + (x & 3)] = sum[ch] / total;
    }
}
#endif

using BilateralRow = void (*)(const Planes&, ptrdiff_t, int, const Taps&, float, float*);

BilateralRow bilateralRowFor(VectorLoop loop) {
#if defined(__x86_64__)
    if (useAvx2Loop(loop)) return bilateralRowAvx2;
#else
    (void)loop;
#endif
    return bilateralRowPortable;
}

}  // namespace

QImage beautyFilter(const QImage& image, const BeautyParams& params, int threads) {
    return beautyFilter(image, params, threads, VectorLoop::Auto);
}

QImage beautyFilter(const QImage& image, const BeautyParams& params, int threads, VectorLoop loop) {
    if (image.isNull()) return image;
    // Straight colour: smoothing premultiplied values would darken soft edges.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const int width = src.width(), height = src.height();
    const float factor = std::isfinite(params.distanceNormalizationFactor) ? std::max(params.distanceNormalizationFactor, 0.f) : 0.f;
    const float step = std::isfinite(params.stepOffset) ? std::clamp(params.stepOffset, 0.f, 256.f) : 0.f;
    const float edgeStrength = std::isfinite(params.edgeStrength) ? std::max(params.edgeStrength, 0.f) : 0.f;
    const float degree = std::isfinite(params.smoothDegree) ? std::clamp(params.smoothDegree, 0.f, 1.f) : 0.f;

    // Planar float colour (0..1) with a border wide enough for every sample,
    // and on the right room for the last run of eight pixels.
    const int offsetMax = int(std::ceil(kTaps * step));
    const int runWidth = (width + 7) & ~7;
    cv::Mat bgra(height, width, CV_8UC4, const_cast<uchar*>(src.constBits()), size_t(src.bytesPerLine()));
    cv::Mat planes[3];
    {
        cv::Mat channels[4];
        cv::split(bgra, channels);
        for (int c = 0; c < 3; ++c) {
            cv::Mat unit;
            channels[c].convertTo(unit, CV_32F, 1.0 / 255.0);
            cv::copyMakeBorder(unit, planes[c], offsetMax, offsetMax, offsetMax, offsetMax + runWidth - width,
                               cv::BORDER_REFLECT_101);
        }
    }

    // Edge map from the luminance gradient, softened so the mask has no seams.
    cv::Mat luma, gx, gy, magnitude;
    {
        cv::Mat grey8;
        cv::cvtColor(bgra, grey8, cv::COLOR_BGRA2GRAY);
        grey8.convertTo(luma, CV_32F, 1.0 / 255.0);
        cv::GaussianBlur(luma, luma, cv::Size(0, 0), 1.0);
        cv::Sobel(luma, gx, CV_32F, 1, 0, 3, 0.25);
        cv::Sobel(luma, gy, CV_32F, 0, 1, 3, 0.25);
        cv::magnitude(gx, gy, magnitude);
        cv::GaussianBlur(magnitude, magnitude, cv::Size(0, 0), 1.5);
    }

    const ptrdiff_t planeStride = ptrdiff_t(planes[0].step1());
    Taps taps;
    {
        size_t t = 0;
        for (int j = -kTaps; j <= kTaps; ++j)
            for (int i = -kTaps; i <= kTaps; ++i, ++t) {
                taps.spatial[t] = std::exp(-float(i * i + j * j) / (2.f * kSpatialSigma * kSpatialSigma));
                taps.offset[t] = ptrdiff_t(std::lround(j * step)) * planeStride + std::lround(i * step);
            }
    }
    const Planes p{{planes[0].ptr<float>(), planes[1].ptr<float>(), planes[2].ptr<float>()}};
    const BilateralRow bilateral = bilateralRowFor(loop);

    QImage result(width, height, QImage::Format_ARGB32);
    if (result.isNull()) return image;  // no memory for the result
    parallelRows(height, threads, [&](int y0, int y1) {
        std::vector<float> means(size_t(runWidth) * 3);
        for (int y = y0; y < y1; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
            const float* edgeRow = magnitude.ptr<float>(y);
            const ptrdiff_t at = ptrdiff_t(y + offsetMax) * planeStride + offsetMax;
            bilateral(p, at, runWidth, taps, factor, means.data());
            for (int x = 0; x < width; ++x) {
                // The centre always weighs 1, so the mean is defined.
                const float* mean = means.data() + 3 * (x & ~3) + (x & 3);
                const float edge = std::clamp(edgeRow[x] * edgeStrength / kEdgeGradient, 0.f, 1.f);
                const float mix = degree * (1.f - edge);
                int v[3];
                for (int c = 0; c < 3; ++c) {
                    const float centre = p.c[c][at + x];
                    const float mixed = centre + (mean[4 * c] - centre) * mix;
                    v[c] = int(std::clamp(mixed, 0.f, 1.f) * 255.f + 0.5f);
                }
                out[x] = qRgba(v[2], v[1], v[0], qAlpha(in[x]));
            }
        }
    }, 8);
    QImage premultiplied = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    premultiplied.setDevicePixelRatio(image.devicePixelRatio());
    return premultiplied;
}

}  // namespace glint::fx
