// libFuzzer entry for the GIF decoder: any bytes must decode or be refused
// without a crash, a leak, undefined behaviour or unbounded memory.
#include "media/AnimatedImage.h"
#include "media/GifDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    glint::media::GifLimits limits;
    limits.maxSide = 1024;
    limits.maxCanvasPixels = 1024 * 1024;
    limits.maxFrames = 64;
    limits.maxTotalPixels = 8 * 1024 * 1024;
    const auto frames = glint::media::GifDecoder::decode(bytes, limits);
    if (frames) {
        std::vector<QImage> images;
        std::vector<int> delays;
        for (const auto& f : *frames) {
            if (f.image.isNull() || f.delay <= 0) __builtin_trap();
            images.push_back(f.image);
            delays.push_back(f.delay);
        }
        (void)glint::media::framesRepeatedByDelay(images, delays, 10000);
    }
    return 0;
}
