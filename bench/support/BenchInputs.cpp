/*
 * Computes two test images from formulas and reads machine and process figures from Linux. The
 * functions share no state: the frame's random generator is local and starts from a fixed seed, so
 * repeated calls with one size give the same pixels.
 */
#include "support/BenchInputs.h"

#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <random>

namespace glint::bench {

QImage syntheticFrame(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.f, 5.f);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // u and v run from 0 to 1 inclusive, so both sides must be at least 2 pixels.
            const float u = float(x) / float(width - 1), v = float(y) / float(height - 1);
            float r = 200 * u + 40 * std::sin(v * 9.f), g = 160 * v + 50 * std::cos(u * 7.f),
                  b = 120 + 90 * std::sin((u + v) * 5.f);
            if ((x / 64 + y / 64) % 5 == 0) r *= 0.4f, g *= 0.5f;
            const float dx = (u - 0.5f) / 0.2f, dy = (v - 0.45f) / 0.3f;
            if (dx * dx + dy * dy < 1.f) r = 205, g = 160, b = 140;
            // One draw serves all three channels, so the grain changes brightness more than
            // colour.
            const float n = noise(rng);
            auto c = [](float f) { return std::clamp(int(std::lround(f)), 0, 255); };
            row[x] = qRgb(c(r + n), c(g + n), c(b + 0.8f * n));
        }
    }
    return img;
}

QImage syntheticLookup() {
    QImage img(512, 512, QImage::Format_ARGB32);
    for (int z = 0; z < 64; ++z)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                double c[3] = {x / 63.0, y / 63.0, z / 63.0};
                // A smoothstep curve blended with a straight line: 0 maps to 0.06 and 1 to 0.96.
                // The red gain can then reach 1.008, hence the cap.
                for (double& v : c) v = 0.06 + 0.9 * (0.7 * v * v * (3 - 2 * v) + 0.3 * v);
                c[0] = std::min(1.0, c[0] * 1.05);
                c[2] *= 0.92;
                // Blue picks the tile, red and green the place in it: z = 10 is column 2, row 1,
                // starting at pixel (128, 64).
                img.setPixel((z % 8) * 64 + x, (z / 8) * 64 + y,
                             qRgb(int(c[0] * 255 + 0.5), int(c[1] * 255 + 0.5), int(c[2] * 255 + 0.5)));
            }
    return img;
}

std::string cpuModel() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly))
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("model name")) return line.mid(line.indexOf(':') + 1).trimmed().toStdString();
    return "unknown";
}

std::string loadAverage() {
    QFile info(QStringLiteral("/proc/loadavg"));
    if (!info.open(QIODevice::ReadOnly)) return "unknown";
    const QList<QByteArray> fields = info.readAll().split(' ');
    return fields.size() >= 3 ? (fields[0] + ' ' + fields[1] + ' ' + fields[2]).toStdString() : "unknown";
}

long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A running total: subtract two readings to measure a stretch of work.
    return usage.ru_minflt;
}

}  // namespace glint::bench
