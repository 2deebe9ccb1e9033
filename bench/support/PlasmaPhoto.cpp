/*
 * Builds a JPEG from seeded random numbers and keeps it as a file for later runs. plasmaPhoto
 * picks a size, derives the path from it and calls ensurePlasmaPhoto, which returns at once if the
 * file exists. Otherwise the image is filled one colour channel at a time, each from its own
 * plasma field and grain sequence, then saved.
 */
#include "support/PlasmaPhoto.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace glint::bench {
namespace {

// A small fixed generator: the same numbers on every machine.
struct Random {
    // Must not start at zero: the shifts and XORs would then yield zero for ever.
    std::uint64_t state;
    float next() {  // uniform in [-1, 1)
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return float(state >> 40) / float(1 << 23) - 1.f;
    }
};

// One channel of plasma: a coarse grid of random values, doubled in size
// again and again (bilinear) with noise of half the previous strength added
// at each step, then cut to width x height.
std::vector<float> plasma(int width, int height, std::uint64_t seed) {
    Random rng{seed};
    int levels = 0;
    while ((std::max(width, height) >> levels) > 48) ++levels;
    // The two extra cells make up for the bits shifted out, so the grown grid covers the image:
    // 8000 wide takes 8 levels, starts at 31 + 2 = 33 cells and ends at 33 * 256 = 8448.
    int w = (width >> levels) + 2, h = (height >> levels) + 2;
    std::vector<float> grid(size_t(w) * size_t(h));
    for (float& v : grid) v = rng.next();
    float amplitude = 0.6f;
    for (int level = 0; level < levels; ++level) {
        const int nw = w * 2, nh = h * 2;
        std::vector<float> next(size_t(nw) * size_t(nh));
        for (int y = 0; y < nh; ++y) {
            // The last row would fall half a cell past the grid, so it is held at h - 1; y0 is
            // then h - 2 with ty = 1, and r1 stays inside.
            const float fy = std::min(float(y) * 0.5f, float(h - 1));
            const int y0 = std::min(int(fy), h - 2);
            const float ty = fy - float(y0);
            const float* r0 = &grid[size_t(y0) * size_t(w)];
            const float* r1 = r0 + w;
            float* out = &next[size_t(y) * size_t(nw)];
            for (int x = 0; x < nw; ++x) {
                const float fx = std::min(float(x) * 0.5f, float(w - 1));
                const int x0 = std::min(int(fx), w - 2);
                const float tx = fx - float(x0);
                const float top = r0[x0] + (r0[x0 + 1] - r0[x0]) * tx;
                const float bottom = r1[x0] + (r1[x0 + 1] - r1[x0]) * tx;
                out[x] = top + (bottom - top) * ty + amplitude * rng.next();
            }
        }
        grid = std::move(next);
        w = nw;
        h = nh;
        amplitude *= 0.6f;
    }
    std::vector<float> out(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(&grid[size_t(y) * size_t(w)], width, &out[size_t(y) * size_t(width)]);
    return out;
}

}  // namespace

QString plasmaPhotoPath(QSize size) {
    return QDir::temp().filePath(QStringLiteral("glint-plasma-%1x%2.jpg").arg(size.width()).arg(size.height()));
}

bool ensurePlasmaPhoto(const QString& path, QSize size) {
    // A file is accepted by its path alone, so a change to the generator shows only once the old
    // file is deleted.
    if (QFile::exists(path)) return true;
    const int width = size.width(), height = size.height();
    QImage img(width, height, QImage::Format_RGB32);
    for (int channel = 0; channel < 3; ++channel) {
        const std::vector<float> p = plasma(width, height, 0x9E3779B97F4A7C15ull + channel);
        Random grain{0xD1B54A32D192ED03ull + channel};
        const int shift = 16 - 8 * channel;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
            const float* in = &p[size_t(y) * size_t(width)];
            for (int x = 0; x < width; ++x) {
                const int v = std::clamp(int(128.f + 90.f * in[x] + 11.f * grain.next()), 0, 255);
                // The first pass sets alpha and overwrites the unset pixels; later passes OR their
                // byte in, so channel 0 has to come first.
                row[x] = (channel == 0 ? 0xFF000000u : row[x]) | (quint32(v) << shift);
            }
        }
    }
    // The file appears at the path only on commit(), so a failed save leaves no partial photo for
    // the exists check to accept.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!img.save(&file, "JPEG", 92)) return false;
    return file.commit();
}

QString plasmaPhoto(int megapixels) {
    const QSize size = megapixels >= 48 ? QSize(kPlasmaWidth, kPlasmaHeight) : QSize(4032, 3024);
    const QString path = plasmaPhotoPath(size);
    return ensurePlasmaPhoto(path, size) ? path : QString();
}

}  // namespace glint::bench
