#include "fx/SkinSmoothing.h"

#include "fx/Parallel.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

bool isOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t all = 0xffffffffu;
        for (int x = 0; x < width; ++x) all &= row[x];
        if ((all >> 24) != 255) return false;
    }
    return true;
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

}  // namespace

QImage skinSmooth(const QImage& image, float amount, float radius, int threads) {
    if (image.isNull()) return image;
    QImage src = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32
                     ? image
                     : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    amount = std::isfinite(amount) ? std::clamp(amount, 0.f, 1.f) : 0.f;
    radius = std::isfinite(radius) ? std::clamp(radius, 0.f, 4096.f) : 0.f;
    if (amount <= 0.f) return src.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // Translucent pictures are smoothed on straight (unpremultiplied) colour.
    const bool opaque = isOpaque(src);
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
    const Tables tables(amount);
    const int sharpenQ8 = int(std::lround(kSharpen * amount / 4.f * 256.f));
    const cv::Mat& blurred = scratch.levels[levels == 0 ? 0 : 1];

    // Mask and mix, then sharpen, one band at a time: each mixed row is made
    // once into a ring of three rows (a band remakes the row on either side
    // of it), so the mixed picture never goes through memory as a whole.
    parallelRows(height, threads, [&](int y0, int y1) {
        std::vector<uint16_t> upRow(size_t(levels == 0 ? 0 : width));
        std::vector<uint32_t> vertical;
        std::vector<uint32_t> ring(size_t(width) * 3);
        int ringRow[3] = {-1, -1, -1};
        const int16_t* weight = tables.weight.data() + kMaxGreen;
        const int16_t* lift = tables.lift.data();
        // Each pixel lifted by the tone curve, weighted by how much darker its
        // green is than the blurred green around it.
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
            for (int x = 0; x < width; ++x) {
                const uint32_t p = in[x];
                const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                const int w = weight[g * kGreenScale - int(blur[x])];
                const int r2 = r + ((lift[r] * w + 2048) >> 12);
                const int g2 = g + ((lift[g] * w + 2048) >> 12);
                const int b2 = b + ((lift[b] * w + 2048) >> 12);
                out[x] = (p & 0xff000000u) | uint32_t(r2) << 16 | uint32_t(g2) << 8 | uint32_t(b2);
            }
            return reinterpret_cast<const uint8_t*>(out);
        };
        // Light sharpen: the mixed picture plus a share of its 4-neighbour
        // Laplacian, edges replicated.
        for (int y = y0; y < y1; ++y) {
            const uint8_t* u = mixedRow(std::max(y - 1, 0));
            const uint8_t* m = mixedRow(y);
            const uint8_t* d = mixedRow(std::min(y + 1, height - 1));
            uint8_t* o = resultBits + y * resultStride;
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
