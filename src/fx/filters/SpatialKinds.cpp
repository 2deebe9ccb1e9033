// Kinds that look at neighbouring pixels or move pixels: median, noise
// reduction, height field, convolutions, blurs, straighten, crop and the two
// local distortions. The neighbourhood work runs in OpenCV on the images' own
// memory; edges read clamped (replicated) neighbours.
#include "fx/filters/KindsInternal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glint::fx::detail {

void restoreAlpha(QImage& out, const QImage& src) {
    const int w = src.width();
    const uchar* sBase = src.constBits();
    uchar* oBase = out.bits();
    const qsizetype sStride = src.bytesPerLine(), oStride = out.bytesPerLine();
    forRowBands(src.height(), std::max(8, 262144 / std::max(1, w)), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* s = reinterpret_cast<const uint32_t*>(sBase + y * sStride);
            auto* o = reinterpret_cast<uint32_t*>(oBase + y * oStride);
            int x = 0;
#if defined(__SSE2__)
            // Four pixels a step: every byte of the output (alpha forced to
            // 255 first) is limited by the source alpha spread to all four.
            const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
            for (; x + 4 <= w; x += 4) {
                __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), 24);
                a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
                a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
                const __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(o + x)), alphaMask);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), _mm_min_epu8(p, a));
            }
#endif
            for (; x < w; ++x) {
                const uint32_t a = s[x] >> 24, p = o[x];
                const uint32_t r = std::min((p >> 16) & 255u, a), g = std::min((p >> 8) & 255u, a),
                               b = std::min(p & 255u, a);
                o[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    });
}

namespace {

#if defined(__x86_64__)
#define GLINT_AVX2 __attribute__((target("avx2")))

// round(d x t x gain) for eight differences, with the table's float
// arithmetic step for step (the same operations in the same order, so the
// same roundings) and lround's halves away from zero.
GLINT_AVX2 inline __m256i noiseOffsets8(__m256i d32, __m256 level, __m256 gain) {
    const __m256 signBit = _mm256_set1_ps(-0.f);
    const __m256 d = _mm256_cvtepi32_ps(d32);
    const __m256 ad = _mm256_andnot_ps(signBit, d);
    const __m256 t = _mm256_min_ps(_mm256_max_ps(_mm256_div_ps(_mm256_sub_ps(ad, level), level), _mm256_setzero_ps()),
                                   _mm256_set1_ps(1.f));
    const __m256 v = _mm256_mul_ps(_mm256_mul_ps(d, t), gain);
    const __m256 whole = _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256 half = _mm256_cmp_ps(_mm256_andnot_ps(signBit, _mm256_sub_ps(v, whole)), _mm256_set1_ps(0.5f), _CMP_GE_OQ);
    const __m256 away = _mm256_and_ps(half, _mm256_or_ps(_mm256_and_ps(v, signBit), _mm256_set1_ps(1.f)));
    return _mm256_cvttps_epi32(_mm256_add_ps(whole, away));
}

// Sixteen bytes a step.
GLINT_AVX2 int noiseReductionAvx2(const uchar* s, uchar* o, int n, float levelValue, float gainValue) {
    const __m256 level = _mm256_set1_ps(levelValue), gain = _mm256_set1_ps(gainValue);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i sm = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i)));
        const __m256i d = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))), sm);
        const __m256i lo = noiseOffsets8(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(d)), level, gain);
        const __m256i hi = noiseOffsets8(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(d, 1)), level, gain);
        const __m256i offsets = _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i sum = _mm256_add_epi16(sm, offsets);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum, sum), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm256_castsi256_si128(bytes));
    }
    return i;
}
#endif

}  // namespace

NoiseOffsets::NoiseOffsets(float levelValue, float gainValue) : level(levelValue), gain(gainValue) {
    for (int d = -255; d <= 255; ++d) {
        const float t = std::clamp((std::fabs(float(d)) - level) / level, 0.f, 1.f);
        offset[d + 255] = int16_t(std::lround(float(d) * t * gain));
    }
}

void noiseReductionRow(const uchar* s, uchar* o, int n, const NoiseOffsets& table, VectorLoop loop) {
    int i = 0;
#if defined(__x86_64__)
    if (useAvx2Loop(loop)) i = noiseReductionAvx2(s, o, n, table.level, table.gain);
#endif
    const int16_t* offset = table.offset;
    for (; i < n; ++i) {
        const int sm = o[i];
        o[i] = uchar(std::clamp(sm + offset[int(s[i]) - sm + 255], 0, 255));
    }
}

void gaussianBlur(const cv::Mat& src, cv::Mat& dst, double sigma) {
    if (sigma <= 0) {
        if (dst.data != src.data) src.copyTo(dst);
        return;
    }
    int f = 1;
    while (sigma / (f * 2) >= 2.5 && src.cols / (f * 2) >= 8 && src.rows / (f * 2) >= 8) f *= 2;
    if (f == 1) {
        cv::GaussianBlur(src, dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        return;
    }
    // Reducing by f averages f x f blocks and scaling back interpolates
    // linearly; together they add about f^2/4 of variance, taken off here.
    cv::Mat small;
    cv::resize(src, small, cv::Size((src.cols + f - 1) / f, (src.rows + f - 1) / f), 0, 0, cv::INTER_AREA);
    const double rest = std::sqrt(std::max(sigma * sigma - f * f / 4.0, f * f / 4.0)) / f;
    cv::GaussianBlur(small, small, cv::Size(0, 0), rest, rest, cv::BORDER_REPLICATE);
    cv::resize(small, dst, src.size(), 0, 0, cv::INTER_LINEAR);
}

namespace {

QImage newImageLike(const QImage& src) { return outputImage(src.size()); }

// ---- Median ----------------------------------------------------------------------
// Each pixel becomes the median of its 3 x 3 neighbourhood, channel by
// channel: removes specks and fine noise, keeps edges.
class Median final : public FilterKind {
public:
    Median() : FilterKind("Median") {}
protected:
    QImage render(const QImage& src) const override {
        QImage out = newImageLike(src);
        if (out.isNull()) return {};
        // OpenCV's 3 x 3 median runs on one thread: the rows go in bands on
        // every core, each band in short runs filtered with the row above and
        // below them, so every row sees its real neighbours (only the
        // picture's own top and bottom rows see clamped ones) and the pixels
        // are those of the whole picture at once. A run's result lands in a
        // small buffer and is copied to its rows.
        const cv::Mat whole = constMatOf(src);
        cv::Mat dst = matOf(out);
        const int w = src.width(), h = src.height();
        constexpr int kRun = 32;
        forRowBands(h, std::max(16, 131072 / std::max(1, w)), [&](int y0, int y1) {
            std::vector<uint32_t> buffer(size_t(w) * (kRun + 2));
            for (int r0 = y0; r0 < y1; r0 += kRun) {
                const int r1 = std::min(y1, r0 + kRun);
                const int top = std::max(0, r0 - 1), bottom = std::min(h, r1 + 1);
                cv::Mat run(bottom - top, w, CV_8UC4, buffer.data());
                cv::medianBlur(whole.rowRange(top, bottom), run, 3);
                run.rowRange(r0 - top, r1 - top).copyTo(dst.rowRange(r0, r1));
            }
        });
        restoreAlpha(out, src);
        return out;
    }
};

// ---- Noise reduction ---------------------------------------------------------------
// Smooths differences from the local average that are smaller than the
// noise level and sharpens the larger ones (edges) by `sharpness`.
class NoiseReduction final : public FilterKind {
public:
    NoiseReduction() : FilterKind("Noise Reduction") {
        addScalar("noiseLevel", "Noise Level", 0.02, 0.0, 0.1);
        addScalar("sharpness", "Sharpness", 0.4, 0.0, 2.0);
    }
protected:
    QImage render(const QImage& src) const override {
        QImage out = newImageLike(src);
        if (out.isNull()) return {};
        cv::Mat smooth = matOf(out);
        cv::GaussianBlur(constMatOf(src), smooth, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
        const NoiseOffsets table(float(std::max(1e-4, scalar("noiseLevel")) * 255.0), 1.f + float(scalar("sharpness")));
        const int n = src.width() * 4;
        const uchar* sBase = src.constBits();
        uchar* oBase = out.bits();
        const qsizetype sStride = src.bytesPerLine(), oStride = out.bytesPerLine();
        forRowBands(src.height(), std::max(8, 65536 / std::max(1, src.width())), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) noiseReductionRow(sBase + y * sStride, oBase + y * oStride, n, table);
        });
        restoreAlpha(out, src);
        return out;
    }
};

// ---- Height field from mask ---------------------------------------------------------
// Reads the picture's luma as a mask (light = inside) and builds a grey
// height field: 0 outside and at the mask's edge, rising with a rounded
// shoulder to 1 at `radius` pixels inside.
class HeightFieldFromMask final : public FilterKind {
public:
    HeightFieldFromMask() : FilterKind("Height Field from Mask") { addScalar("radius", "Radius", 10.0, 0.0, 300.0); }
protected:
    QImage render(const QImage& src) const override {
        QImage out = newImageLike(src);
        if (out.isNull()) return {};
        const int w = src.width(), h = src.height();
        cv::Mat mask(h, w, CV_8UC1);
        const int minRows = std::max(8, 65536 / std::max(1, w));
        forRowBands(h, minRows, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
                uchar* m = mask.ptr<uchar>(y);
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = s[x];
                    // Premultiplied colour: transparent parts count as outside.
                    m[x] = uchar((54u * ((p >> 16) & 255u) + 183u * ((p >> 8) & 255u) + 19u * (p & 255u) + 128u) >> 8);
                }
            }
        });
        const double radius = std::max(0.0, scalar("radius"));
        if (radius > 0) gaussianBlur(mask, mask, radius / 2.0);
        uint8_t shape[256];
        for (int i = 0; i < 256; ++i) {
            const double t = std::clamp((i / 255.0 - 0.5) * 2.0, 0.0, 1.0);
            const double hgt = radius > 0 ? std::sqrt(1.0 - (1.0 - t) * (1.0 - t)) : (i >= 128 ? 1.0 : 0.0);
            shape[i] = uint8_t(std::lround(hgt * 255.0));
        }
        uchar* oBase = out.bits();  // detaches here, before the bands start
        const qsizetype oStride = out.bytesPerLine();
        forRowBands(h, minRows, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
                auto* o = reinterpret_cast<uint32_t*>(oBase + y * oStride);
                const uchar* m = mask.ptr<uchar>(y);
                for (int x = 0; x < w; ++x) {
                    const uint32_t a = s[x] >> 24;
                    const uint32_t v = (shape[m[x]] * a + 127u) / 255u;
                    o[x] = (a << 24) | (v << 16) | (v << 8) | v;
                }
            }
        });
        return out;
    }
};

// ---- Convolutions -------------------------------------------------------------------
// Each colour channel becomes the weighted sum of its neighbourhood (weights
// row by row, centred on the pixel) plus the bias. The default weights pick
// the pixel itself.
class Convolution final : public FilterKind {
public:
    Convolution(const char* name, int rows, int cols) : FilterKind(name), rows_(rows), cols_(cols) {
        std::vector<double> identity(size_t(rows * cols), 0.0);
        identity[size_t(rows * cols / 2)] = 1.0;
        addVector("weights", "Weights", identity);
        addScalar("bias", "Bias", 0.0, -1.0, 1.0);
    }
    bool isIdentity() const override {
        return scalar("bias") == 0.0 && vector("weights") == std::get<std::vector<double>>(parameter("weights")->defaultValue);
    }
protected:
    QImage render(const QImage& src) const override {
        QImage out = newImageLike(src);
        if (out.isNull()) return {};
        const auto wts = vector("weights");
        cv::Mat kernel(rows_, cols_, CV_32F);
        for (int i = 0; i < rows_ * cols_; ++i) kernel.at<float>(i / cols_, i % cols_) = float(wts[size_t(i)]);
        cv::Mat dst = matOf(out);
        cv::filter2D(constMatOf(src), dst, -1, kernel, cv::Point(-1, -1), scalar("bias") * 255.0, cv::BORDER_REPLICATE);
        restoreAlpha(out, src);
        return out;
    }
private:
    int rows_, cols_;
};

// ---- Straighten -----------------------------------------------------------------------
// Rotates the picture by `angle` radians (positive: anticlockwise) about its
// centre and enlarges it just enough that no corner is left empty.
class Straighten final : public FilterKind {
public:
    Straighten() : FilterKind("Straighten") {
        addScalar("angle", "Angle", 0.0, -std::numbers::pi, std::numbers::pi);
    }
    bool isIdentity() const override { return std::fmod(scalar("angle"), 2 * std::numbers::pi) == 0.0; }
protected:
    QImage render(const QImage& src) const override {
        QImage out = newImageLike(src);
        if (out.isNull()) return {};
        const double a = scalar("angle");
        const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        const double w = src.width(), h = src.height();
        const double scale = std::max(c + s * h / w, c + s * w / h);
        const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(float((w - 1) / 2), float((h - 1) / 2)),
                                                  a * 180.0 / std::numbers::pi, scale);
        cv::Mat dst = matOf(out);
        cv::warpAffine(constMatOf(src), dst, m, dst.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        return out;
    }
};

// ---- Unsharp mask -----------------------------------------------------------------------
// Adds `intensity` times the difference between the picture and its
// Gaussian blur of `radius`: crisper edges and detail.
class UnsharpMask final : public FilterKind {
public:
    UnsharpMask() : FilterKind("Unsharp Mask") {
        addScalar("radius", "Radius", 2.5, 0.0, 100.0);
        addScalar("intensity", "Intensity", 0.5, 0.0, 1.0);
    }
    bool isIdentity() const override { return scalar("radius") <= 0.0 || scalar("intensity") == 0.0; }
protected:
    QImage render(const QImage& src) const override {
        QImage out = newImageLike(src);
        if (out.isNull()) return {};
        cv::Mat blurred = matOf(out);
        gaussianBlur(constMatOf(src), blurred, scalar("radius"));
        const float k = float(scalar("intensity"));
        const int n = src.width() * 4;
        const uchar* sBase = src.constBits();
        uchar* oBase = out.bits();
        const qsizetype sStride = src.bytesPerLine(), oStride = out.bytesPerLine();
        forRowBands(src.height(), std::max(8, 65536 / std::max(1, src.width())), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uchar* s = sBase + y * sStride;
                uchar* o = oBase + y * oStride;
                for (int i = 0; i < n; ++i) {
                    const float v = float(s[i]);
                    o[i] = uchar(std::clamp(v + (v - float(o[i])) * k, 0.f, 255.f) + 0.5f);
                }
            }
        });
        restoreAlpha(out, src);
        return out;
    }
};

// ---- Gaussian blur ------------------------------------------------------------------------
// Blurs with a Gaussian whose standard deviation is `radius` pixels. The
// result keeps the picture's extent (it is cropped back to it) and its edges
// blur against clamped neighbours rather than transparency.
class GaussianBlurKind final : public FilterKind {
public:
    GaussianBlurKind() : FilterKind("Gaussian Blur") { addScalar("radius", "Radius", 10.0, 0.0, 100.0); }
    bool isIdentity() const override { return scalar("radius") <= 0.0; }
protected:
    QImage render(const QImage& src) const override {
        QImage out = newImageLike(src);
        if (out.isNull()) return {};
        cv::Mat dst = matOf(out);
        gaussianBlur(constMatOf(src), dst, scalar("radius"));
        restoreAlpha(out, src);
        return out;
    }
};

// ---- Crop ------------------------------------------------------------------------------------
// Keeps the part of the picture inside `rectangle` (pixels, rounded outwards).
// The default rectangle is unbounded: no change. A rectangle that misses the
// picture is a failure.
class Crop final : public FilterKind {
public:
    Crop() : FilterKind("Crop") { addExtent("rectangle", "Rectangle", infiniteExtent()); }
    bool isIdentity() const override { return extent("rectangle") == infiniteExtent(); }
protected:
    QImage render(const QImage& src) const override {
        const QRectF r = extent("rectangle");
        const QRect bounds = src.rect();
        if (r.contains(QRectF(bounds))) return src;
        const QRect keep = r.toAlignedRect().intersected(bounds);
        if (keep.isEmpty()) return {};
        return src.copy(keep);
    }
};

// ---- Bump and pinch distortions ----------------------------------------------------------------
// Local lens effects inside a circle (centre and radius in pixels); outside
// the circle and at scale 0 the picture is unchanged.
// Bump: a bulge (scale > 0 magnifies the centre) or a dent (scale < 0); the
// pixel at distance d samples the picture at d * (1 - scale * (1 - (d/r)^2)^2).
// Pinch: pulls the picture towards the centre; the pixel at distance d
// samples it at d * (1 + scale * (1 - d/r)^2).
class Distortion final : public FilterKind {
public:
    Distortion(bool pinch) : FilterKind(pinch ? "Pinch Distortion" : "Bump Distortion"), pinch_(pinch) {
        addVector("center", "Center", {150.0, 150.0});
        addScalar("radius", "Radius", 300.0, 0.0, pinch ? 1000.0 : 600.0);
        addScalar("scale", "Scale", 0.5, pinch ? 0.0 : -1.0, pinch ? 2.0 : 1.0);
    }
    bool isIdentity() const override { return scalar("scale") == 0.0 || scalar("radius") <= 0.0; }
protected:
    QImage render(const QImage& src) const override {
        const auto c = vector("center");
        const double radius = scalar("radius");
        // Keep the mapping one-to-one: bump within -1..1, pinch within 0..2.
        const float scale = float(pinch_ ? std::clamp(scalar("scale"), 0.0, 2.0) : std::clamp(scalar("scale"), -1.0, 1.0));
        QImage out = src.copy();
        if (out.isNull()) return {};
        const QRect box = QRectF(c[0] - radius, c[1] - radius, 2 * radius, 2 * radius).toAlignedRect()
                              .adjusted(-1, -1, 1, 1).intersected(src.rect());
        if (box.isEmpty() || scale == 0.f) return out;
        cv::Mat mapX(box.height(), box.width(), CV_32FC1), mapY(box.height(), box.width(), CV_32FC1);
        const float cx = float(c[0]), cy = float(c[1]), r = float(radius), r2 = r * r;
        for (int j = 0; j < box.height(); ++j) {
            float* mx = mapX.ptr<float>(j);
            float* my = mapY.ptr<float>(j);
            const int py = box.top() + j;
            const float dy = float(py) + 0.5f - cy;
            for (int i = 0; i < box.width(); ++i) {
                const int px = box.left() + i;
                const float dx = float(px) + 0.5f - cx;
                const float d2 = dx * dx + dy * dy;
                if (d2 >= r2) {
                    mx[i] = float(px);
                    my[i] = float(py);
                    continue;
                }
                float f;
                if (pinch_) {
                    const float u = 1.f - std::sqrt(d2) / r;
                    f = 1.f + scale * u * u;
                } else {
                    const float u = 1.f - d2 / r2;
                    f = 1.f - scale * u * u;
                }
                mx[i] = cx + dx * f - 0.5f;
                my[i] = cy + dy * f - 0.5f;
            }
        }
        cv::Mat dst = matOf(out)(cv::Rect(box.left(), box.top(), box.width(), box.height()));
        cv::remap(constMatOf(src), dst, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        return out;
    }
private:
    bool pinch_;
};

}  // namespace

std::shared_ptr<FilterKind> makeSpatialKind(FilterKindId id) {
    switch (id) {
    case FilterKindId::Median: return std::make_shared<Median>();
    case FilterKindId::NoiseReduction: return std::make_shared<NoiseReduction>();
    case FilterKindId::HeightFieldFromMask: return std::make_shared<HeightFieldFromMask>();
    case FilterKindId::Convolution7x7: return std::make_shared<Convolution>("Convolution 7x7", 7, 7);
    case FilterKindId::Convolution9Vertical: return std::make_shared<Convolution>("Convolution 9 Vertical", 9, 1);
    case FilterKindId::Convolution3x3: return std::make_shared<Convolution>("Convolution 3x3", 3, 3);
    case FilterKindId::Straighten: return std::make_shared<Straighten>();
    case FilterKindId::UnsharpMask: return std::make_shared<UnsharpMask>();
    case FilterKindId::GaussianBlur: return std::make_shared<GaussianBlurKind>();
    case FilterKindId::Crop: return std::make_shared<Crop>();
    case FilterKindId::BumpDistortion: return std::make_shared<Distortion>(false);
    case FilterKindId::PinchDistortion: return std::make_shared<Distortion>(true);
    default: return nullptr;
    }
}

}  // namespace glint::fx::detail
