#include "fx/ColorCube.h"

#include <algorithm>
#include <cmath>

namespace glint::fx {

ColorCube::ColorCube(int dimension, std::vector<float> rgba)
    : dimension_(dimension), rgba_(std::move(rgba)) {
    if (!isValid()) {
        dimension_ = 0;
        rgba_.clear();
        return;
    }
    table8_.resize(rgba_.size());
    for (size_t i = 0; i < rgba_.size(); ++i)
        table8_[i] = uint8_t(std::clamp(std::lround(rgba_[i] * 255.0f), 0L, 255L));
}

ColorCube ColorCube::fromFunction(int n, const std::function<std::array<float, 3>(float, float, float)>& f) {
    if (n < 2) return {};
    std::vector<float> data(size_t(n) * n * n * 4);
    size_t i = 0;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const auto c = f(float(r) / (n - 1), float(g) / (n - 1), float(b) / (n - 1));
                data[i++] = std::clamp(c[0], 0.f, 1.f);
                data[i++] = std::clamp(c[1], 0.f, 1.f);
                data[i++] = std::clamp(c[2], 0.f, 1.f);
                data[i++] = 1.f;
            }
    return ColorCube(n, std::move(data));
}

ColorCube ColorCube::identity(int n) {
    return fromFunction(n, [](float r, float g, float b) { return std::array<float, 3>{r, g, b}; });
}

// Reference implementation; the fast kernel replaces it.
void applyColorCubeInPlace(QImage& image, const ColorCube& cube, float intensity, int) {
    if (image.isNull() || !cube.isValid()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int n = cube.dimension();
    const auto& d = cube.data();
    auto at = [&](int r, int g, int b, int c) { return d[((size_t(b) * n + g) * n + r) * 4 + c]; };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a == 0) continue;
            const QRgb u = qUnpremultiply(p);
            float in[3] = {qRed(u) / 255.f, qGreen(u) / 255.f, qBlue(u) / 255.f};
            float pos[3], fr[3];
            int i0[3], i1[3];
            for (int c = 0; c < 3; ++c) {
                pos[c] = in[c] * (n - 1);
                i0[c] = std::min(int(pos[c]), n - 2);
                fr[c] = pos[c] - i0[c];
                i1[c] = i0[c] + 1;
            }
            float out[3];
            for (int c = 0; c < 3; ++c) {
                float v = 0;
                for (int k = 0; k < 8; ++k) {
                    const int rr = (k & 1) ? i1[0] : i0[0];
                    const int gg = (k & 2) ? i1[1] : i0[1];
                    const int bb = (k & 4) ? i1[2] : i0[2];
                    const float w = ((k & 1) ? fr[0] : 1 - fr[0]) * ((k & 2) ? fr[1] : 1 - fr[1]) *
                                    ((k & 4) ? fr[2] : 1 - fr[2]);
                    v += w * at(rr, gg, bb, c);
                }
                out[c] = in[c] + (v - in[c]) * intensity;
            }
            auto q = [](float f) { return int(std::clamp(std::lround(f * 255.f), 0L, 255L)); };
            row[x] = qPremultiply(qRgba(q(out[0]), q(out[1]), q(out[2]), a));
        }
    }
}

QImage applyColorCube(const QImage& src, const ColorCube& cube, float intensity, int threads) {
    if (src.isNull() || !cube.isValid()) return src;
    QImage out = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.detach();
    applyColorCubeInPlace(out, cube, intensity, threads);
    return out;
}

}  // namespace glint::fx
