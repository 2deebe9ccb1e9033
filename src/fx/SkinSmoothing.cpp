#include "fx/SkinSmoothing.h"

#include "fx/Cpu.h"
#include "fx/Parallel.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace glint::fx {

namespace {

// Blurred green is carried as uint16 with 4 fraction bits (0..4080).
constexpr int kGreenScale = 16;
constexpr int kMaxGreen = 255 * kGreenScale;
// Rows per band below which splitting costs more than it gains.
constexpr int kMinBandRows = 16;
// Strength of the closing sharpen (of the amount).
constexpr float kSharpen = 0.3f;

inline float hardLightSelf(float a) { return a <= 0.5f ? 2.f * a * a : 1.f - 2.f * (1.f - a) * (1.f - a); }

// The gentle brightening curve: lifts the mid-tones by up to a tenth, keeps
// black and white.
inline float toneCurve(float x) { return x + 0.4f * x * (1.f - x); }

// Tables of one (amount) setting, computed once per call (16 KB).
struct Tables {
    // Q12 weight of the brightened picture, indexed by high pass + kMaxGreen.
    std::vector<int16_t> weight = std::vector<int16_t>(2 * kMaxGreen + 1);
    std::array<int16_t, 256> lift{};  // toneCurve(c) - c, in 8-bit steps

    explicit Tables(float amount) {
        for (int d = -kMaxGreen; d <= kMaxGreen; ++d) {
            const float highPass = std::clamp(0.5f + float(d) / kMaxGreen, 0.f, 1.f);
            const float mask = hardLightSelf(hardLightSelf(hardLightSelf(highPass)));
            weight[size_t(d + kMaxGreen)] = int16_t(std::lround((1.f - mask) * amount * 4096.f));
        }
        for (int c = 0; c < 256; ++c) lift[size_t(c)] = int16_t(std::lround(255.f * toneCurve(c / 255.f)) - c);
    }
};

// Scratch planes kept per calling thread: a live camera smooths frame after
// frame of one size, and fresh buffers would cost page faults each time.
struct Scratch {
    std::vector<cv::Mat> levels;  // CV_16U, level 0 (full size) or 1.. (halved)
    cv::Mat blurTemp;
};

// Level `factor` (1 or 2) of the picture's green, scaled by kGreenScale.
void greenLevel(const uchar* bits, qsizetype stride, int width, int height, int factor, cv::Mat& out, int threads) {
    out.create((height + factor - 1) / factor, (width + factor - 1) / factor, CV_16U);
    parallelRows(out.rows, threads, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* dst = out.ptr<uint16_t>(y);
            if (factor == 1) {
                const auto* row = reinterpret_cast<const uint32_t*>(bits + y * stride);
                for (int x = 0; x < width; ++x) dst[x] = uint16_t(((row[x] >> 8) & 255) * kGreenScale);
                continue;
            }
            const auto* a = reinterpret_cast<const uint32_t*>(bits + (2 * y) * stride);
            const auto* b = reinterpret_cast<const uint32_t*>(bits + std::min(2 * y + 1, height - 1) * stride);
            const int pairs = width / 2;
            for (int x = 0; x < pairs; ++x) {
                const uint32_t sum = ((a[2 * x] >> 8) & 255) + ((a[2 * x + 1] >> 8) & 255) + ((b[2 * x] >> 8) & 255) +
                                     ((b[2 * x + 1] >> 8) & 255);
                dst[x] = uint16_t(sum * (kGreenScale / 4));
            }
            if (width & 1) dst[pairs] = uint16_t((((a[width - 1] >> 8) & 255) + ((b[width - 1] >> 8) & 255)) * (kGreenScale / 2));
        }
    }, kMinBandRows);
}

// Halves a plane (2 x 2 means, edges clamped).
void halve(const cv::Mat& in, cv::Mat& out, int threads) {
    out.create((in.rows + 1) / 2, (in.cols + 1) / 2, CV_16U);
    parallelRows(out.rows, threads, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* a = in.ptr<uint16_t>(2 * y);
            const auto* b = in.ptr<uint16_t>(std::min(2 * y + 1, in.rows - 1));
            auto* dst = out.ptr<uint16_t>(y);
            for (int x = 0; x < out.cols; ++x) {
                const int x1 = std::min(2 * x + 1, in.cols - 1);
                dst[x] = uint16_t((a[2 * x] + a[x1] + b[2 * x] + b[x1] + 2) >> 2);
            }
        }
    }, kMinBandRows);
}

// Row y of the plane twice the size of `in` (width outWidth), bilinear.
void upsampleRow(const cv::Mat& in, int y, int outWidth, uint16_t* out, std::vector<uint32_t>& vertical) {
    const int yi = std::min(y >> 1, in.rows - 1);
    const int yn = (y & 1) ? std::min(yi + 1, in.rows - 1) : std::max(yi - 1, 0);
    const auto* a = in.ptr<uint16_t>(yi);
    const auto* b = in.ptr<uint16_t>(yn);
    vertical.resize(size_t(in.cols));
    for (int i = 0; i < in.cols; ++i) vertical[size_t(i)] = 3u * a[i] + b[i];
    const int last = in.cols - 1;
    const uint32_t* v = vertical.data();
    auto at = [&](int x) {
        const int xi = std::min(x >> 1, last);
        const int xn = (x & 1) ? std::min(xi + 1, last) : std::max(xi - 1, 0);
        out[x] = uint16_t((3u * v[xi] + v[xn] + 8) >> 4);
    };
    // Inside, output pixels 2i and 2i + 1 lean towards input i - 1 and i + 1.
    for (int i = 1; i < last; ++i) {
        const uint32_t centre = 3u * v[i] + 8;
        out[2 * i] = uint16_t((centre + v[i - 1]) >> 4);
        out[2 * i + 1] = uint16_t((centre + v[i + 1]) >> 4);
    }
    for (int x = 0; x < std::min(2, outWidth); ++x) at(x);
    for (int x = std::max(2, 2 * last); x < outWidth; ++x) at(x);
}

// Three box passes approximate a Gaussian of the given sigma; bands read
// their neighbours' rows from the whole plane, so the result does not depend
// on the banding.
void gaussianLike(cv::Mat& plane, cv::Mat& temp, float sigma, int threads) {
    const int boxRadius = int(std::lround((std::sqrt(4.f * sigma * sigma + 1.f) - 1.f) / 2.f));
    if (boxRadius < 1) return;
    const cv::Size box(2 * boxRadius + 1, 2 * boxRadius + 1);
    temp.create(plane.size(), plane.type());
    for (int pass = 0; pass < 3; ++pass) {
        const cv::Mat& from = pass == 1 ? temp : plane;
        cv::Mat& to = pass == 1 ? plane : temp;
        parallelRows(plane.rows, threads, [&](int y0, int y1) {
            cv::Mat dst = to.rowRange(y0, y1);
            cv::blur(from.rowRange(y0, y1), dst, box, cv::Point(-1, -1), cv::BORDER_REPLICATE);
        }, kMinBandRows);
    }
    cv::swap(plane, temp);
}

// Whether every pixel is opaque, scanned in row bands (a band stops once
// any band has met a translucent pixel).
bool isOpaque(const QImage& image, int threads) {
    if (!image.hasAlphaChannel()) return true;
    const int width = image.width();
    std::atomic<bool> translucent{false};
    parallelRows(image.height(), threads, [&](int y0, int y1) {
        for (int y = y0; y < y1 && !translucent.load(std::memory_order_relaxed); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            uint32_t all = 0xffffffffu;
            for (int x = 0; x < width; ++x) all &= row[x];
            if ((all >> 24) != 255) translucent.store(true, std::memory_order_relaxed);
        }
    }, kMinBandRows);
    return !translucent.load();
}

// The tables of the last amount this thread used: a live camera smooths
// frame after frame at one setting.
const Tables& tablesFor(float amount) {
    thread_local std::unique_ptr<Tables> tables;
    thread_local float tablesAmount = -1.f;
    if (!tables || tablesAmount != amount) {
        tables = std::make_unique<Tables>(amount);
        tablesAmount = amount;
    }
    return *tables;
}

inline uint8_t sharpened(int s, int lap, int strengthQ8) {
    return uint8_t(std::clamp(s + ((lap * strengthQ8 + 128) >> 8), 0, 255));
}

// One row of the sharpen over interleaved bytes (neighbours 4 bytes apart);
// the first and last pixel replicate themselves as outer neighbours.
void sharpenRow(const uint8_t* __restrict m, const uint8_t* __restrict u, const uint8_t* __restrict d,
                uint8_t* __restrict o, int rowBytes, int strengthQ8) {
    for (int i = 0; i < std::min(4, rowBytes); ++i) {
        const int right = i + 4 < rowBytes ? i + 4 : i;
        o[i] = sharpened(m[i], 4 * m[i] - m[i] - m[right] - u[i] - d[i], strengthQ8);
    }
    for (int i = 4; i < rowBytes - 4; ++i)
        o[i] = sharpened(m[i], 4 * m[i] - m[i - 4] - m[i + 4] - u[i] - d[i], strengthQ8);
    for (int i = std::max(4, rowBytes - 4); i < rowBytes; ++i)
        o[i] = sharpened(m[i], 4 * m[i] - m[i - 4] - m[i] - u[i] - d[i], strengthQ8);
}

// One row of the mask-and-mix: each pixel lifted by the tone curve,
// weighted by how much darker its green is than the blurred green around
// it. The lift toneCurve(c) - c in 8-bit steps is (2c(255 - c) + 637) / 1275
// (the same as the table, for every c), which the vector loop computes.
void mixRowPortable(const uint32_t* in, const uint16_t* blur, int width, const int16_t* weight, const int16_t* lift,
                    uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        const uint32_t p = in[x];
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        const int w = weight[g * kGreenScale - int(blur[x])];
        const int r2 = r + ((lift[r] * w + 2048) >> 12);
        const int g2 = g + ((lift[g] * w + 2048) >> 12);
        const int b2 = b + ((lift[b] * w + 2048) >> 12);
        out[x] = (p & 0xff000000u) | uint32_t(r2) << 16 | uint32_t(g2) << 8 | uint32_t(b2);
    }
}

#if defined(__x86_64__)
#define GLINT_AVX2 __attribute__((target("avx2")))

// Colour lanes c (16-bit) lifted by the tone curve times the weights w4.
GLINT_AVX2 inline __m256i mixLanes(__m256i c, __m256i w4) {
    // floor(y / 1275) as floor(floor(y / 5) / 255), exact for y < 33150.
    const __m256i y = _mm256_add_epi16(
        _mm256_slli_epi16(_mm256_mullo_epi16(c, _mm256_sub_epi16(_mm256_set1_epi16(255), c)), 1), _mm256_set1_epi16(637));
    const __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(y, _mm256_set1_epi16(int16_t(52429))), 2);
    const __m256i lift =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(q, _mm256_set1_epi16(1)), _mm256_srli_epi16(q, 8)), 8);
    return _mm256_add_epi16(c, _mm256_mulhrs_epi16(_mm256_slli_epi16(lift, 1), w4));
}

GLINT_AVX2 inline __m256i widen(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Eight pixels a step in 16-bit lanes. The weights are looked up first, as
// w * 4 in the blue, green and red lanes of each pixel and 0 in alpha, so
// (lift * w + 2048) >> 12 is one rounding multiply of lift * 2 by them.
GLINT_AVX2 void mixRowAvx2(const uint32_t* in, const uint16_t* blur, int width, const int16_t* weight,
                           const int16_t* lift, uint32_t* out, uint64_t* weights) {
    for (int x = 0; x < width; ++x)
        weights[x] = uint64_t(uint16_t(weight[int((in[x] >> 8) & 255) * kGreenScale - int(blur[x])] * 4)) *
                     0x0000000100010001ull;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        const __m256i lo = mixLanes(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(px)),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x)));
        const __m256i hi = mixLanes(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(px, 1)),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + x + 4)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    mixRowPortable(in + x, blur + x, width - x, weight, lift, out + x);
}

// The sharpen sixteen bytes a step in 16-bit lanes: |lap * strength| stays
// under 2^15, and the final pack clamps to 0..255 as the scalar code does.
GLINT_AVX2 void sharpenRowAvx2(const uint8_t* __restrict m, const uint8_t* __restrict u, const uint8_t* __restrict d,
                               uint8_t* __restrict o, int rowBytes, int strengthQ8) {
    if (rowBytes < 24) {
        sharpenRow(m, u, d, o, rowBytes, strengthQ8);
        return;
    }
    // The first pixel replicates itself as its left neighbour.
    for (int i = 0; i < 4; ++i) o[i] = sharpened(m[i], 4 * m[i] - m[i] - m[i + 4] - u[i] - d[i], strengthQ8);
    const __m256i strength = _mm256_set1_epi16(int16_t(strengthQ8)), half = _mm256_set1_epi16(128);
    int i = 4;
    for (; i + 20 <= rowBytes; i += 16) {
        const __m256i s = widen(m + i);
        const __m256i lap = _mm256_sub_epi16(
            _mm256_slli_epi16(s, 2),
            _mm256_add_epi16(_mm256_add_epi16(widen(m + i - 4), widen(m + i + 4)), _mm256_add_epi16(widen(u + i), widen(d + i))));
        const __m256i v = _mm256_add_epi16(s, _mm256_srai_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lap, strength), half), 8));
        const __m256i packed = _mm256_packus_epi16(v, _mm256_permute2x128_si256(v, v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm256_castsi256_si128(packed));
    }
    for (; i < rowBytes - 4; ++i) o[i] = sharpened(m[i], 4 * m[i] - m[i - 4] - m[i + 4] - u[i] - d[i], strengthQ8);
    for (; i < rowBytes; ++i) o[i] = sharpened(m[i], 4 * m[i] - m[i - 4] - m[i] - u[i] - d[i], strengthQ8);
}
#endif

}  // namespace

QImage skinSmooth(const QImage& image, float amount, float radius, int threads) {
    return skinSmooth(image, amount, radius, threads, VectorLoop::Auto);
}

QImage skinSmooth(const QImage& image, float amount, float radius, int threads, VectorLoop loop) {
    if (image.isNull()) return image;
    QImage src = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32
                     ? image
                     : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    amount = std::isfinite(amount) ? std::clamp(amount, 0.f, 1.f) : 0.f;
    radius = std::isfinite(radius) ? std::clamp(radius, 0.f, 4096.f) : 0.f;
    if (amount <= 0.f) return src.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Translucent pictures are smoothed on straight (unpremultiplied) colour.
    const bool opaque = isOpaque(src, threads);
    if (!opaque) src = src.convertToFormat(QImage::Format_ARGB32);
    const int width = src.width(), height = src.height();
    const uchar* bits = src.constBits();
    const qsizetype stride = src.bytesPerLine();

    thread_local Scratch scratch;
    // Decimate while the blur at the next level would still span 2 pixels.
    int levels = 0;
    while (levels < 6 && radius / float(2 << levels) >= 2.f && (width >> (levels + 1)) >= 4 &&
           (height >> (levels + 1)) >= 4)
        ++levels;
    scratch.levels.resize(size_t(levels) + 1);
    greenLevel(bits, stride, width, height, levels == 0 ? 1 : 2, scratch.levels[levels == 0 ? 0 : 1], threads);
    for (int k = 2; k <= levels; ++k) halve(scratch.levels[size_t(k - 1)], scratch.levels[size_t(k)], threads);
    gaussianLike(scratch.levels[size_t(levels)], scratch.blurTemp, radius / float(1 << levels), threads);
    for (int k = levels; k >= 2; --k) {
        cv::Mat& up = scratch.levels[size_t(k - 1)];
        const cv::Mat& down = scratch.levels[size_t(k)];
        parallelRows(up.rows, threads, [&](int y0, int y1) {
            std::vector<uint32_t> vertical;
            for (int y = y0; y < y1; ++y) upsampleRow(down, y, up.cols, up.ptr<uint16_t>(y), vertical);
        }, kMinBandRows);
    }

    QImage result(width, height, opaque ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    if (result.isNull()) return image;  // no memory for the result: keep the frame as it was
    uchar* resultBits = result.bits();
    const qsizetype resultStride = result.bytesPerLine();
    const Tables& tables = tablesFor(amount);
    const int sharpenQ8 = int(std::lround(kSharpen * amount / 4.f * 256.f));
    const cv::Mat& blurred = scratch.levels[levels == 0 ? 0 : 1];
    const bool avx2 = useAvx2Loop(loop);

    // Mask and mix, then sharpen, one band at a time: each mixed row is made
    // once into a ring of three rows (a band remakes the row on either side
    // of it), so the mixed picture never goes through memory as a whole.
    parallelRows(height, threads, [&](int y0, int y1) {
        std::vector<uint16_t> upRow(size_t(levels == 0 ? 0 : width));
        std::vector<uint32_t> vertical;
        std::vector<uint32_t> ring(size_t(width) * 3);
        int ringRow[3] = {-1, -1, -1};
        std::vector<uint64_t> weights(avx2 ? size_t(width) : 0);
        const int16_t* weight = tables.weight.data() + kMaxGreen;
        const int16_t* lift = tables.lift.data();
        auto mixedRow = [&](int y) -> const uint8_t* {
            uint32_t* out = ring.data() + size_t(y % 3) * width;
            if (ringRow[y % 3] == y) return reinterpret_cast<const uint8_t*>(out);
            ringRow[y % 3] = y;
            const uint16_t* blur = blurred.ptr<uint16_t>(y);
            if (levels > 0) {
                upsampleRow(blurred, y, width, upRow.data(), vertical);
                blur = upRow.data();
            }
            const auto* in = reinterpret_cast<const uint32_t*>(bits + y * stride);
#if defined(__x86_64__)
            if (avx2) {
                mixRowAvx2(in, blur, width, weight, lift, out, weights.data());
                return reinterpret_cast<const uint8_t*>(out);
            }
#endif
            mixRowPortable(in, blur, width, weight, lift, out);
            return reinterpret_cast<const uint8_t*>(out);
        };
        // Light sharpen: the mixed picture plus a share of its 4-neighbour
        // Laplacian, edges replicated.
        for (int y = y0; y < y1; ++y) {
            const uint8_t* u = mixedRow(std::max(y - 1, 0));
            const uint8_t* m = mixedRow(y);
            const uint8_t* d = mixedRow(std::min(y + 1, height - 1));
            uint8_t* o = resultBits + y * resultStride;
#if defined(__x86_64__)
            if (avx2)
                sharpenRowAvx2(m, u, d, o, width * 4, sharpenQ8);
            else
#endif
                sharpenRow(m, u, d, o, width * 4, sharpenQ8);
            if (!opaque)
                for (int x = 0; x < width; ++x) o[x * 4 + 3] = m[x * 4 + 3];
        }
    }, kMinBandRows);

    if (!opaque) result = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

}  // namespace glint::fx
