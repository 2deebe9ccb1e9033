#pragma once
// An animated image: frames that each show for the same time, and the total
// duration. Frames of unequal delay are made equal by repeating each frame a
// whole number of times (the greatest common divisor of all delays is the
// time of one entry). Entries repeat the same QImage (shared, not copied).
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace glint::media {

struct AnimatedImage {
    QList<QImage> images;   // entries in play order
    double duration = 0;    // seconds for one pass over all entries

    bool isEmpty() const { return images.isEmpty(); }
    // Seconds each entry shows.
    double frameDuration() const { return images.isEmpty() ? 0.0 : duration / images.size(); }
};

// Greatest common divisor by Euclid's algorithm; gcd(a, 0) is a.
int delayGcd(int a, int b);

// Entries for frames with delays (centiseconds): frame i repeated
// delay(i) / g times, g the GCD of all delays. A frame whose delay is 0 adds
// no entry; when every delay is 0 (or the inputs disagree in length) the
// result is empty. At most maxEntries entries; beyond that the result is empty.
QList<QImage> framesRepeatedByDelay(const std::vector<QImage>& images, const std::vector<int>& delays,
                                    int maxEntries = 100000);

// The animated image of GIF data or of a GIF file; none for data that is not
// a readable GIF (see GifDecoder), a missing file, or delays that are all 0.
std::optional<AnimatedImage> animatedImageWithAnimatedGIFData(const QByteArray& data);
std::optional<AnimatedImage> animatedImageWithAnimatedGIFURL(const QString& path);

}  // namespace glint::media
