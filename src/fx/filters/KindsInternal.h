#pragma once
// Makers of the kinds, one per source file, and helpers they share.
#include "fx/Cpu.h"
#include "fx/filters/FilterKinds.h"

#include <opencv2/core.hpp>

#include <cstdint>

namespace glint::fx::detail {

std::shared_ptr<FilterKind> makeColorKind(FilterKindId id);    // ColorKinds.cpp
std::shared_ptr<FilterKind> makeLookKind(FilterKindId id);     // PhotoLooks.cpp
std::shared_ptr<FilterKind> makeSpatialKind(FilterKindId id);  // SpatialKinds.cpp

// A programming error in the use of a kind (unknown parameter, wrong value
// type): throws std::logic_error with the message, which stops the program
// unless a test expects it.
[[noreturn]] void usageBreach(const QString& message);

// Luma of encoded colour (Rec. 709 weights).
constexpr float kLumaR = 0.2126f, kLumaG = 0.7152f, kLumaB = 0.0722f;

// Tables of the sRGB curve over 0..1 with linear interpolation between
// entries; accurate to well under 1/4096.
float srgbToLinearFast(float v);
float linearToSrgbFast(float v);

// The image's pixels as an 8-bit, four-channel matrix on its own memory.
inline cv::Mat matOf(QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}
inline cv::Mat constMatOf(const QImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   size_t(image.bytesPerLine()));
}

// A premultiplied ARGB32 image of the given size for a kind's output: a
// spare intermediate of this thread when one of that size is free, else a
// new one (null when memory runs out). Reusing spares saves the page faults
// of fresh large allocations, which dominate the cheaper kinds.
QImage outputImage(QSize size);
// Hands an intermediate that nobody else holds back as this thread's spare.
void recycleImage(QImage&& image);

// Gives out the alpha of src and keeps its premultiplied colour within it.
void restoreAlpha(QImage& out, const QImage& src);

// Noise reduction's step: each smoothed byte moves by round(d x t x gain)
// away from its smoothed value, d = original - smoothed and
// t = clamp((|d| - level) / level, 0, 1), so differences up to `level` are
// smoothed away and larger ones are kept and sharpened.
struct NoiseOffsets {
    NoiseOffsets(float level, float gain);
    float level, gain;
    int16_t offset[511];  // the step for d = -255..255
};
// The step over n bytes: o holds the smoothed bytes and gets the result
// (clamped to 0..255), s the original ones. Every loop gives the same bytes.
void noiseReductionRow(const uchar* s, uchar* o, int n, const NoiseOffsets& table, VectorLoop loop = VectorLoop::Auto);

// Gaussian blur with standard deviation sigma, clamped edges. Large sigmas
// blur a reduced copy and scale it back up, which is indistinguishable at
// those sizes and far cheaper. src and dst may be the same matrix.
void gaussianBlur(const cv::Mat& src, cv::Mat& dst, double sigma);

}  // namespace glint::fx::detail
