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

// Sixteen pixels a step; a last run of eight goes through the AVX2 loop.
// Multiplies and adds stay apart (no fused multiply-add), as in the other
// loops, so all three round alike.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // the lane extracts in GCC's own header
__attribute__((target("avx512f"), optimize("fp-contract=off"))) void bilateralRowAvx512(const Planes& p, ptrdiff_t at, int count,
                                                           const Taps& taps, float factor, float* out) {
    const __m512 one = _mm512_set1_ps(1.f), zero = _mm512_setzero_ps(), f = _mm512_set1_ps(factor);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const ptrdiff_t c = at + x;
        const __m512 cb = _mm512_loadu_ps(p.c[0] + c), cg = _mm512_loadu_ps(p.c[1] + c),
                     cr = _mm512_loadu_ps(p.c[2] + c);
        __m512 sb = zero, sg = zero, sr = zero, total = zero;
        for (int t = 0; t < kTapCount; ++t) {
            const ptrdiff_t o = c + taps.offset[size_t(t)];
            const __m512 b = _mm512_loadu_ps(p.c[0] + o), g = _mm512_loadu_ps(p.c[1] + o),
                         r = _mm512_loadu_ps(p.c[2] + o);
            const __m512 db = _mm512_sub_ps(b, cb), dg = _mm512_sub_ps(g, cg), dr = _mm512_sub_ps(r, cr);
            const __m512 d2 =
                _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(db, db), _mm512_mul_ps(dg, dg)), _mm512_mul_ps(dr, dr));
            const __m512 close = _mm512_max_ps(zero, _mm512_sub_ps(one, _mm512_mul_ps(_mm512_sqrt_ps(d2), f)));
            const __m512 w = _mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(taps.spatial[size_t(t)]), close), close);
            sb = _mm512_add_ps(sb, _mm512_mul_ps(w, b));
            sg = _mm512_add_ps(sg, _mm512_mul_ps(w, g));
            sr = _mm512_add_ps(sr, _mm512_mul_ps(w, r));
            total = _mm512_add_ps(total, w);
        }
        const __m512 qb = _mm512_div_ps(sb, total), qg = _mm512_div_ps(sg, total), qr = _mm512_div_ps(sr, total);
        float* o = out + 3 * x;
        _mm_storeu_ps(o, _mm512_extractf32x4_ps(qb, 0));
        _mm_storeu_ps(o + 4, _mm512_extractf32x4_ps(qg, 0));
        _mm_storeu_ps(o + 8, _mm512_extractf32x4_ps(qr, 0));
        _mm_storeu_ps(o + 12, _mm512_extractf32x4_ps(qb, 1));
        _mm_storeu_ps(o + 16, _mm512_extractf32x4_ps(qg, 1));
        _mm_storeu_ps(o + 20, _mm512_extractf32x4_ps(qr, 1));
        _mm_storeu_ps(o + 24, _mm512_extractf32x4_ps(qb, 2));
        _mm_storeu_ps(o + 28, _mm512_extractf32x4_ps(qg, 2));
        _mm_storeu_ps(o + 32, _mm512_extractf32x4_ps(qr, 2));
        _mm_storeu_ps(o + 36, _mm512_extractf32x4_ps(qb, 3));
        _mm_storeu_ps(o + 40, _mm512_extractf32x4_ps(qg, 3));
        _mm_storeu_ps(o + 44, _mm512_extractf32x4_ps(qr, 3));
    }
    if (x < count) bilateralRowAvx2(p, at + x, count - x, taps, factor, out + 3 * x);
}
#pragma GCC diagnostic pop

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
    if (useAvx2Loop(loop) && cpuHasAvx512() && forcedLoop() != "avx2") return bilateralRowAvx512;
    if (useAvx2Loop(loop)) return bilateralRowAvx2;
#else
    (void)loop;
#endif
    return bilateralRowPortable;
}

// Bytes to 0..1 exactly as the image library's 8-bit to float conversion
// scales them, so a table look-up gives the same floats.
const std::array<float, 256>& unitScale() {
    static const std::array<float, 256> table = [] {
        cv::Mat bytes(1, 256, CV_8U), floats;
        for (int i = 0; i < 256; ++i) bytes.at<uchar>(i) = uchar(i);
        bytes.convertTo(floats, CV_32F, 1.0 / 255.0);
        std::array<float, 256> out{};
        for (int i = 0; i < 256; ++i) out[size_t(i)] = floats.at<float>(i);
        return out;
    }();
    return table;
}

}  // namespace

QImage beautyFilter(const QImage& image, const BeautyParams& params, int threads) {
    return beautyFilter(image, params, threads, VectorLoop::Auto);
}

QImage beautyFilter(const QImage& image, const BeautyParams& params, int threads, VectorLoop loop) {
    if (image.isNull()) return image;
    // Straight colour: smoothing premultiplied values would darken soft edges.
    // Premultiplied and straight pictures are read as they are and made
    // straight band by band below; any other format is converted here.
    const bool premultipliedInput = image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage src = premultipliedInput || image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    const int width = src.width(), height = src.height();
    const float factor = std::isfinite(params.distanceNormalizationFactor) ? std::max(params.distanceNormalizationFactor, 0.f) : 0.f;
    const float step = std::isfinite(params.stepOffset) ? std::clamp(params.stepOffset, 0.f, 256.f) : 0.f;
    const float edgeStrength = std::isfinite(params.edgeStrength) ? std::max(params.edgeStrength, 0.f) : 0.f;
    const float degree = std::isfinite(params.smoothDegree) ? std::clamp(params.smoothDegree, 0.f, 1.f) : 0.f;

    // Planar float colour (0..1) with a mirrored border (reflect 101) wide
    // enough for every sample, and on the right room for the last run of
    // eight pixels; beside it the luminance (0..1). Both are filled in row
    // bands on every core.
    const int offsetMax = int(std::ceil(kTaps * step));
    const int runWidth = (width + 7) & ~7;
    const int paddedWidth = runWidth + 2 * offsetMax, paddedHeight = height + 2 * offsetMax;
    cv::Mat planes[3];
    for (auto& plane : planes) plane.create(paddedHeight, paddedWidth, CV_32F);
    cv::Mat luma(height, width, CV_32F);
    std::vector<int> column(static_cast<size_t>(paddedWidth));
    for (int px = 0; px < paddedWidth; ++px)
        column[size_t(px)] = cv::borderInterpolate(px - offsetMax, width, cv::BORDER_REFLECT_101);
    const std::array<float, 256>& unit = unitScale();
    parallelRows(height, threads, [&](int y0, int y1) {
        // The band in straight colour, converted as the image library does.
        const QImage band(src.constScanLine(y0), width, y1 - y0, src.bytesPerLine(), src.format());
        const QImage straight = premultipliedInput ? band.convertToFormat(QImage::Format_ARGB32) : band;
        cv::Mat grey(1, width, CV_8U);
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y - y0));
            float* b = planes[0].ptr<float>(y + offsetMax);
            float* g = planes[1].ptr<float>(y + offsetMax);
            float* r = planes[2].ptr<float>(y + offsetMax);
            for (int px = 0; px < paddedWidth; ++px) {
                const QRgb c = row[column[size_t(px)]];
                b[px] = unit[size_t(qBlue(c))];
                g[px] = unit[size_t(qGreen(c))];
                r[px] = unit[size_t(qRed(c))];
            }
            cv::cvtColor(cv::Mat(1, width, CV_8UC4, const_cast<QRgb*>(row)), grey, cv::COLOR_BGRA2GRAY);
            float* l = luma.ptr<float>(y);
            const uchar* in = grey.ptr<uchar>();
            for (int x = 0; x < width; ++x) l[x] = unit[in[x]];
        }
    }, 8);
    for (int py = 0; py < paddedHeight; ++py) {
        if (py >= offsetMax && py < offsetMax + height) continue;
        const int from = offsetMax + cv::borderInterpolate(py - offsetMax, height, cv::BORDER_REFLECT_101);
        for (auto& plane : planes) plane.row(from).copyTo(plane.row(py));
    }

    // Edge map from the luminance gradient, softened so the mask has no
    // seams. Each stage runs in row bands that read their neighbours'
    // rows, so the bands join without seams.
    cv::Mat smoothLuma(height, width, CV_32F), gradient(height, width, CV_32F), magnitude(height, width, CV_32F);
    constexpr int kEdgeBandRows = 16;
    parallelRows(height, threads, [&](int y0, int y1) {
        cv::GaussianBlur(luma.rowRange(y0, y1), smoothLuma.rowRange(y0, y1), cv::Size(0, 0), 1.0);
    }, kEdgeBandRows);
    parallelRows(height, threads, [&](int y0, int y1) {
        cv::Mat gx, gy;
        cv::Sobel(smoothLuma.rowRange(y0, y1), gx, CV_32F, 1, 0, 3, 0.25);
        cv::Sobel(smoothLuma.rowRange(y0, y1), gy, CV_32F, 0, 1, 3, 0.25);
        cv::Mat out = gradient.rowRange(y0, y1);
        cv::magnitude(gx, gy, out);
    }, kEdgeBandRows);
    parallelRows(height, threads, [&](int y0, int y1) {
        cv::GaussianBlur(gradient.rowRange(y0, y1), magnitude.rowRange(y0, y1), cv::Size(0, 0), 1.5);
    }, kEdgeBandRows);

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

    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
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
                // The alpha is the same premultiplied or not.
                const int alpha = qAlpha(in[x]);
                const QRgb straight = qRgba(v[2], v[1], v[0], alpha);
                out[x] = alpha == 255 ? straight : qPremultiply(straight);
            }
        }
    }, 8);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

}  // namespace glint::fx
