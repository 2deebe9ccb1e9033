#include "fx/BeautyFilter.h"

#include "fx/Parallel.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace glint::fx {

namespace {

constexpr int kTaps = 4;             // samples each side of the centre, per axis
constexpr float kSpatialSigma = 2.f;  // in samples
// Gradient magnitude (Sobel on 0..1 luminance) at which edgeStrength 1 marks
// a full edge.
constexpr float kEdgeGradient = 0.35f;

}  // namespace

QImage beautyFilter(const QImage& image, const BeautyParams& params, int threads) {
    if (image.isNull()) return image;
    // Straight colour: smoothing premultiplied values would darken soft edges.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const int width = src.width(), height = src.height();
    const float factor = std::isfinite(params.distanceNormalizationFactor) ? std::max(params.distanceNormalizationFactor, 0.f) : 0.f;
    const float step = std::isfinite(params.stepOffset) ? std::clamp(params.stepOffset, 0.f, 256.f) : 0.f;
    const float edgeStrength = std::isfinite(params.edgeStrength) ? std::max(params.edgeStrength, 0.f) : 0.f;
    const float degree = std::isfinite(params.smoothDegree) ? std::clamp(params.smoothDegree, 0.f, 1.f) : 0.f;

    // Planar float colour (0..1) with a border wide enough for every sample.
    const int offsetMax = int(std::ceil(kTaps * step));
    cv::Mat bgra(height, width, CV_8UC4, const_cast<uchar*>(src.constBits()), size_t(src.bytesPerLine()));
    cv::Mat colour;
    bgra.convertTo(colour, CV_32FC4, 1.0 / 255.0);
    cv::Mat padded;
    cv::copyMakeBorder(colour, padded, offsetMax, offsetMax, offsetMax, offsetMax, cv::BORDER_REFLECT_101);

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

    std::array<float, (2 * kTaps + 1) * (2 * kTaps + 1)> spatial{};
    std::array<cv::Point, (2 * kTaps + 1) * (2 * kTaps + 1)> offsets{};
    {
        size_t t = 0;
        for (int j = -kTaps; j <= kTaps; ++j)
            for (int i = -kTaps; i <= kTaps; ++i, ++t) {
                spatial[t] = std::exp(-float(i * i + j * j) / (2.f * kSpatialSigma * kSpatialSigma));
                offsets[t] = cv::Point(int(std::lround(i * step)), int(std::lround(j * step)));
            }
    }

    QImage result(width, height, QImage::Format_ARGB32);
    if (result.isNull()) return image;  // no memory for the result
    parallelRows(height, threads, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
            const float* edgeRow = magnitude.ptr<float>(y);
            for (int x = 0; x < width; ++x) {
                const cv::Vec4f centre = padded.at<cv::Vec4f>(y + offsetMax, x + offsetMax);
                float sum[3] = {0, 0, 0}, total = 0;
                for (size_t t = 0; t < spatial.size(); ++t) {
                    const cv::Vec4f s = padded.at<cv::Vec4f>(y + offsetMax + offsets[t].y, x + offsetMax + offsets[t].x);
                    const float db = s[0] - centre[0], dg = s[1] - centre[1], dr = s[2] - centre[2];
                    const float distance = std::sqrt(db * db + dg * dg + dr * dr);
                    const float closeness = std::max(0.f, 1.f - distance * factor);
                    const float w = spatial[t] * closeness * closeness;
                    sum[0] += w * s[0];
                    sum[1] += w * s[1];
                    sum[2] += w * s[2];
                    total += w;
                }
                // The centre always weighs 1, so total > 0.
                const float edge = std::clamp(edgeRow[x] * edgeStrength / kEdgeGradient, 0.f, 1.f);
                const float mix = degree * (1.f - edge);
                auto channel = [&](int c) {
                    const float v = centre[c] + (sum[c] / total - centre[c]) * mix;
                    return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
                };
                out[x] = qRgba(channel(2), channel(1), channel(0), qAlpha(in[x]));
            }
        }
    }, 8);
    QImage premultiplied = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    premultiplied.setDevicePixelRatio(image.devicePixelRatio());
    return premultiplied;
}

}  // namespace glint::fx
