/*
 * Turns GIF frames of unequal delay into entries of equal time. The file reader passes its bytes
 * to the data reader, which decodes them into parallel lists of images and delays and has
 * framesRepeatedByDelay() expand those. A failure at one step makes the final result nullopt.
 */
#include "media/AnimatedImage.h"
#include "media/GifDecoder.h"

#include <QFile>
#include <QUrl>

#include <utility>

namespace glint::media {

int delayGcd(int a, int b) {
    if (a < b) std::swap(a, b);
    if (b == 0) return a;
    // For 15 and 10 the remainder is 5, the pair becomes 10 and 5, and 5 divides 10, so the answer
    // is 5.
    while (a % b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return b;
}

QList<QImage> framesRepeatedByDelay(const std::vector<QImage>& images, const std::vector<int>& delays, int maxEntries) {
    if (images.empty() || images.size() != delays.size()) return {};
    // Delays 10, 15 and 20 bring g from 10 to 5, and the frames then repeat 2, 3 and 4 times. A
    // delay of 0 leaves g unchanged.
    int g = delays[0];
    long long total = delays[0];
    for (size_t i = 1; i < delays.size(); ++i) {
        g = delayGcd(delays[i], g);
        total += delays[i];
    }
    if (g <= 0) return {};  // every delay is 0: nothing to show
    // Checked before memory is reserved: delays 1 and 200000 alone would ask for 200001 entries.
    if (total / g > maxEntries) return {};
    QList<QImage> out;
    out.reserve(qsizetype(total / g));
    for (size_t i = 0; i < images.size(); ++i)
        for (int k = 0; k < delays[i] / g; ++k) out.append(images[i]);
    return out;
}

std::optional<AnimatedImage> animatedImageWithAnimatedGIFData(const QByteArray& data) {
    const auto frames = GifDecoder::decode(data);
    if (!frames) return std::nullopt;
    std::vector<QImage> images;
    std::vector<int> delays;
    long long total = 0;
    for (const GifFrame& f : *frames) {
        images.push_back(f.image);
        delays.push_back(f.delay);
        total += f.delay;
    }
    AnimatedImage result;
    result.images = framesRepeatedByDelay(images, delays);
    if (result.images.isEmpty()) return std::nullopt;
    // Delays are hundredths of a second, so 10, 15 and 20 last 0.45 seconds.
    result.duration = double(total) / 100.0;
    return result;
}

std::optional<AnimatedImage> animatedImageWithAnimatedGIFURL(const QString& path) {
    const QUrl url(path);
    // Takes a file: URL as well as a plain path.
    QFile f(url.isLocalFile() ? url.toLocalFile() : path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A GIF larger than this is refused before it is read.
    if (f.size() > 256LL * 1024 * 1024) return std::nullopt;
    return animatedImageWithAnimatedGIFData(f.readAll());
}

}  // namespace glint::media
