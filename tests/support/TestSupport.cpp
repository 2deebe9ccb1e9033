/*
 * Makes pictures for tests and measures images pixel by pixel. The two makers return premultiplied
 * ARGB32, the format the comparison converts to and the opacity scan reads as it is. The functions
 * share no state, so they can be called in any order.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace glint::test {

QImage solidImage(int width, int height, QColor colour) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(colour);
    return img;
}

QImage naturalImage(int width, int height, unsigned seed) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.f, 6.f);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The divisor is at least 1, so an image one pixel wide gives 0 rather than 0/0.
            const float u = float(x) / std::max(1, width - 1);
            const float v = float(y) / std::max(1, height - 1);
            float r = 200 * u + 40 * std::sin(v * 9.f);
            float g = 160 * v + 50 * std::cos(u * 7.f);
            float b = 120 + 90 * std::sin((u + v) * 5.f);
            // Darkens diagonal runs of 64-pixel tiles, leaving blue alone: tile sums 0, 5, 10
            // match, so (0, 0) and (320, 0) are dark and (64, 0) is not.
            if ((x / 64 + y / 64) % 5 == 0) { r *= 0.4f; g *= 0.5f; }
            // The draws run row by row in the order r, g, b; reordering them changes the picture
            // for a given seed.
            r += noise(rng); g += noise(rng); b += noise(rng);
            // Noise can pass either end, and qRgb keeps only the low 8 bits, so an unclamped -3
            // would turn into 253.
            auto c = [](float f) { return std::clamp(int(std::lround(f)), 0, 255); };
            row[x] = qRgb(c(r), c(g), c(b));
        }
    }
    return img;
}

int maxChannelDifference(const QImage& a, const QImage& b) {
    // One more than any real channel difference, so no tolerance up to 255 accepts it.
    if (a.size() != b.size()) return 256;
    // Premultiplied, fully transparent pixels compare equal whatever colour they held.
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage cb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int y = 0; y < ca.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(ca.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(cb.constScanLine(y));
        for (int x = 0; x < ca.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(ra[x]) - qRed(rb[x])),
                              std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                              std::abs(qBlue(ra[x]) - qBlue(rb[x])),
                              std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
        }
    }
    return worst;
}


QString seeThroughPixels(const QImage& image, const std::function<bool(int x, int y)>& skip) {
    // Premultiplying keeps alpha: no copy for the images the app makes.
    const QImage img = image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    qint64 count = 0;
    QString first;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // An empty skip is tested first, since calling it would throw.
            if (qAlpha(row[x]) == 255 || (skip && skip(x, y))) continue;
            if (count++ == 0) first = QStringLiteral("(%1, %2) alpha %3").arg(x).arg(y).arg(qAlpha(row[x]));
        }
    }
    return count ? QStringLiteral("%1 see-through pixels, first at %2").arg(count).arg(first) : QString();
}

double greenVariance(const QImage& img, QRect area) {
    double sum = 0, sum2 = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double g = qGreen(img.pixel(x, y));
            sum += g;
            sum2 += g * g;
            ++count;
        }
    // The area needs at least one pixel. Greens 10 and 14 give mean 12 and 296 / 2 - 144 = 4.
    const double mean = sum / count;
    return sum2 / count - mean * mean;
}

}  // namespace glint::test
